// AudioListener: the ears of the scene, usually on the main camera. Its position and rotation
// place 3D sources; the most recently enabled listener is the one that hears (a second one
// logs a warning). Without any listener sources are heard from the world origin.
// The listener's volume and pause apply to the whole audio world.
#pragma once

#include "platform/core/Component.h"

namespace Engine {

class World;

class AudioListener : public Component {
public:
    // Master volume 0..1 of every source that does not ignore it.
    static float volume(World& world);
    static void SetVolume(World& world, float volume);
    // Pauses every source that does not ignore the listener's pause.
    static bool pause(World& world);
    static void SetPause(World& world, bool paused);

    void Fields(FieldVisitor& f) override; // no fields of its own

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Engine
