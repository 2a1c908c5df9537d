// RenderSettings: a scene's ambient light, fog and blob-shadow settings. The first enabled one
// in the world is used; without one the defaults below apply.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace Engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };
inline EnumNames EnumNamesOf(FogMode) {
    static const char* n[] = {"Linear", "Exponential", "ExponentialSquared"};
    return {n, 3};
}

// Plain values, so the module can hold the defaults without a component.
struct RenderEnvironment {
    Color ambientLight{0.42f, 0.40f, 0.40f, 1.0f};
    bool fog = true;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.72f, 0.64f, 0.56f, 1.0f}; // dusty orange-grey
    float fogDensity = 0.01f;                  // exponential modes, per world unit
    float fogStartDistance = 25.0f;            // linear mode, world units from the camera
    float fogEndDistance = 90.0f;
    float groundHeight = 0.0f;   // blob shadows lie on this height
    float shadowStrength = 0.45f; // darkness of a blob shadow's centre, 0..1
    float shadowSize = 1.1f;      // shadow radius per unit of the caster's horizontal half-size
    float shadowFadeHeight = 4.0f; // casters this high above the ground have no shadow left

    void Fields(FieldVisitor& f);
};

class RenderSettings : public Component {
public:
    RenderEnvironment environment;
    void Fields(FieldVisitor& f) override;

    int renderSlot = -1;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
