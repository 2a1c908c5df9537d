// A full-screen cover: once open, its image fades in and out again (scaled game time), then
// the dialog closes itself. The cinematic player opens it and waits FadeInDuration seconds.
#pragma once

#include "platform/tween/AnimationCurve.h"
#include "ui/Dialog.h"

namespace Engine {
class Image;
}

namespace Framework {

class FadeDialog : public Dialog {
public:
    float FadeInDuration() const { return fadeInDuration; }

    void Fields(Engine::FieldVisitor& f) override;

protected:
    void OpenOver() override;

private:
    Engine::Ref<Engine::Image> fadeImage;
    float fadeInDuration = 0.5f;  // seconds
    float fadeOutDuration = 0.5f; // seconds
    Engine::AnimationCurve fadeInCurve;
    Engine::AnimationCurve fadeOutCurve;
};

} // namespace Framework
