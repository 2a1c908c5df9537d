// Light: the scene's directional light. It shines along its transform's forward; the first
// enabled light of the world lights the lit shader.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace Engine {

enum class LightType { Directional };
inline EnumNames EnumNamesOf(LightType) {
    static const char* n[] = {"Directional"};
    return {n, 1};
}

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color{1.0f, 0.95f, 0.85f, 1.0f};
    float intensity = 1.0f;

    Vector3 direction() const; // world direction the light travels
    void Fields(FieldVisitor& f) override;

    int renderSlot = -1;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
