/*
 * Chains two opacity tweens from OpenOver: the completion of the fade to 1 starts the fade to 0,
 * whose completion closes the dialog.
 */
#include "ui/FadeDialog.h"

#include "platform/core/Fields.h"
#include "platform/ui/Image.h"
#include "ui/UiTweenUtil.h"

namespace Framework {

namespace {
// The image's opacity to `alpha` on scaled game time.
Engine::Tween FadeImage(Engine::Image* image, float alpha, float duration, const Engine::AnimationCurve& curve) {
    // Both lambdas test this reference on each call, so once the image is gone the tween reads 0
    // and writes nothing.
    Engine::Ref<Engine::Image> img(image);
    Engine::Tween tween = Engine::Tween::To([img] { return img ? img->color.a : 0.0f; },
                                            [img](float a) {
                                                if (img) img->color.a = a;
                                            },
                                            alpha, duration)
                              .SetTarget(image);
    UiTweenUtil::EaseWith(tween, curve);
    return tween;
}
} // namespace

void FadeDialog::Fields(Engine::FieldVisitor& f) {
    Dialog::Fields(f);
    f.Required("fadeImage", fadeImage);
    f("fadeInDuration", fadeInDuration);
    f("fadeOutDuration", fadeOutDuration);
    f("fadeInCurve", fadeInCurve);
    f("fadeOutCurve", fadeOutCurve);
}

void FadeDialog::OpenOver() {
    Engine::Image* image = fadeImage.Get();
    if (!image) return; // content without the cover image (the validator reports it)
    // The completions run after this method has returned, so they capture a reference they can
    // test, not a bare this pointer.
    Engine::Ref<FadeDialog> self(this);
    // With the default durations, Close() comes about 0.5 + 0.5 = 1 second of game time later.
    FadeImage(image, 1.0f, fadeInDuration, fadeInCurve).OnComplete([self] {
        if (!self || !self->fadeImage) return;
        FadeImage(self->fadeImage.Get(), 0.0f, self->fadeOutDuration, self->fadeOutCurve).OnComplete([self] {
            if (self) self->Close();
        });
    });
}

} // namespace Framework
