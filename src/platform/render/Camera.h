// Camera component: perspective (or orthographic) projection looking along its transform's +Z.
// Screen points are in pixels with the origin at the bottom-left; viewport points are 0..1;
// the z of a projected point is its distance in front of the camera along the view axis.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace Engine {

class World;

// What a camera clears before drawing: Skybox clears to the background colour as well (there is
// no sky box), Depth only the depth buffer, Nothing keeps what earlier cameras drew.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
inline EnumNames EnumNamesOf(CameraClearFlags) {
    static const char* n[] = {"Skybox", "SolidColor", "Depth", "Nothing"};
    return {n, 4};
}

class Camera : public Component {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the vertical size in world units
    Color backgroundColor{0.55f, 0.5f, 0.45f, 1};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float depth = 0;               // cameras draw in increasing depth
    int cullingMask = ~0;          // layers drawn
    Rect viewport{0, 0, 1, 1};     // normalised rectangle of the screen

    // The enabled camera tagged "MainCamera" (or the first enabled camera) of the world.
    static Camera* Main(World& world);

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Matrix4 projectionMatrix() const;
    Matrix4 worldToCameraMatrix() const; // view matrix, camera looks down -Z in view space

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const; // z: distance from the camera
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    void Fields(FieldVisitor& f) override;

    int renderSlot = -1; // the render module's camera list keeps it while enabled

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
