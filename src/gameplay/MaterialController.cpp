// Sections: renderers · hit flash · locked look · objective flash
#include "gameplay/MaterialController.h"

#include "app/AppBase.h"
#include "app/DatabaseConfig.h"
#include "app/DecorationConfig.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"

namespace Framework {
namespace {

// Null without a database or a decoration entry. HitFlash then uses white and a flash value of 0,
// while SetLocked does nothing.
const DecorationConfig* Decoration() {
    DatabaseConfig* db = AppBase::Database();
    return db ? db->decorationConfig.Get() : nullptr;
}

// Reads the renderer's block, changes one value and writes it back, so values written by
// others (the lock tint, a flash) survive.
template <class R, class F> void WriteBlock(R* renderer, Engine::MaterialPropertyBlock& block, F&& change) {
    if (!renderer) return;
    // The block is only scratch space, refilled from the renderer before each change. That is why
    // one materialBlock can serve all renderers and all running tweens in turn.
    renderer->GetPropertyBlock(block);
    change(block);
    renderer->SetPropertyBlock(block);
}

// A colour as the 32-bit colour the renderer keeps between tween steps.
Engine::Color Quantised(const Engine::Color& c) { return Engine::ToColor(Engine::ToColor32(c)); }

} // namespace

// ---- renderers -----------------------------------------------------------------------------
void MaterialController::Awake() { Collect(); }

// Gathers the renderers once and is called by each method that needs them, so it also works before
// Awake has run. Children added after the first call are not picked up.
void MaterialController::Collect() {
    if (collected) return;
    collected = true;
    for (Engine::MeshRenderer* r : GetComponentsInChildren<Engine::MeshRenderer>(true))
        meshRenderers.emplace_back(r);
    for (Engine::SkinnedMeshRenderer* r : GetComponentsInChildren<Engine::SkinnedMeshRenderer>(true))
        skinnedMeshRenderers.emplace_back(r);
}

const std::vector<Engine::Ref<Engine::MeshRenderer>>& MaterialController::MeshRenderers() {
    Collect();
    return meshRenderers;
}

const std::vector<Engine::Ref<Engine::SkinnedMeshRenderer>>& MaterialController::SkinnedMeshRenderers() {
    Collect();
    return skinnedMeshRenderers;
}

// Stops only the tweens that HitFlash stored. Those of SetLocked and ObjectiveFlash are not kept
// in this list and run on.
void MaterialController::KillFlashes() {
    for (Engine::Tween& t : flashTweens)
        t.Kill(false);
    flashTweens.clear();
}

// ---- hit flash -----------------------------------------------------------------------------
void MaterialController::HitFlash(bool isWhiteFlash, float animTime) {
    // Flashes the mesh renderers in one of two ways. The white flash only fades the flash value
    // from 1 to 0; the other also tints the object and lets the tint fade back to white. Skinned
    // renderers are collected but take no part.
    Collect();
    // Has to come before the new start values are written, otherwise a flash still running would
    // overwrite them at its next step.
    KillFlashes();
    const int flashId = Engine::Shader::FlashId();
    const int colorId = Engine::Shader::ColorId();
    const int flashColorId = Engine::Shader::FlashColorId();
    const DecorationConfig* deco = Decoration();
    const Engine::Color hitColor = deco ? deco->resourceHitColor : Engine::Colors::White;
    const Engine::Color flashColor = deco ? deco->resourceFlashColor : Engine::Colors::White;
    const float flashValue = deco ? deco->resourceFlashValue : 0.0f;
    // The tweens can outlive this component or a renderer. They hold Refs and test them at each
    // step, and they capture the shader ids by value because these locals are gone by then.
    Engine::Ref<MaterialController> self(this);

    for (auto& ref : meshRenderers) {
        Engine::MeshRenderer* renderer = ref.Get();
        if (!renderer) continue;
        Engine::Ref<Engine::MeshRenderer> target(renderer);
        if (isWhiteFlash) {
            // The peak is written at once, so it shows without waiting for the tween's first step.
            // InSine starts slowly: halfway through animTime the value is still about 0.71.
            WriteBlock(renderer, materialBlock, [&](auto& b) { b.SetFloat(flashId, 1.0f); });
            flashTweens.push_back(Engine::Tween::Value(1.0f, 0.0f, animTime,
                                                       [self, target, flashId](float v) {
                                                           if (self && target)
                                                               WriteBlock(target.Get(), self->materialBlock,
                                                                          [&](auto& b) { b.SetFloat(flashId, v); });
                                                       })
                                      .SetEase(Engine::Ease::InSine)
                                      .SetTarget(renderer));
            continue;
        }
        // All three values go in with one write, so the renderer never shows the tint without its
        // flash.
        WriteBlock(renderer, materialBlock, [&](auto& b) {
            b.SetColor(colorId, hitColor);
            b.SetColor(flashColorId, flashColor);
            b.SetFloat(flashId, flashValue);
        });
        flashTweens.push_back(Engine::Tween::Value(0.0f, 1.0f, animTime,
                                                   [self, target, hitColor, flashValue, colorId, flashId](float v) {
                                                       if (!self || !target) return;
                                                       // Only the colour mix uses the clamped value, which
                                                       // keeps it between hitColor and white.
                                                       float t = Engine::Mathf::Clamp01(v);
                                                       // With a hit colour of (1, 0, 0) and a flash value
                                                       // of 0.8, v = 0.5 gives the colour (1, 0.5, 0.5) and
                                                       // a flash of 0.4. At v = 1 the object is plain white
                                                       // with no flash.
                                                       Engine::Color c =
                                                           hitColor + (Engine::Colors::White - hitColor) * t;
                                                       WriteBlock(target.Get(), self->materialBlock, [&](auto& b) {
                                                           b.SetColor(colorId, c);
                                                           b.SetFloat(flashId, (1.0f - v) * flashValue);
                                                       });
                                                   })
                                  .SetEase(Engine::Ease::InSine)
                                  .SetTarget(renderer)
                                  .OnComplete([self, target, flashColorId] {
                                      // The flash colour is put back only at the end, when the
                                      // flash value has reached 0 and the change can't be seen as
                                      // a jump.
                                      if (self && target)
                                          WriteBlock(target.Get(), self->materialBlock,
                                                     [&](auto& b) { b.SetColor(flashColorId, Engine::Colors::White); });
                                  }));
    }
}

// ---- locked look ---------------------------------------------------------------------------
void MaterialController::SetLocked(bool locked, bool doAnimation) {
    // Locking takes effect at once, whatever doAnimation says; only unlocking fades, over
    // chunkUnlockAnimationTime or a duration of 0. As in HitFlash, only mesh renderers are
    // affected.
    Collect();
    const DecorationConfig* deco = Decoration();
    // The locked look is defined entirely by the config, so without one the renderers stay as they
    // are.
    if (!deco) return;
    const int flashId = Engine::Shader::FlashId();
    const int colorId = Engine::Shader::ColorId();
    const int flashColorId = Engine::Shader::FlashColorId();
    const float duration = doAnimation ? deco->chunkUnlockAnimationTime : 0.0f;
    Engine::Ref<MaterialController> self(this);

    for (auto& ref : meshRenderers) {
        Engine::MeshRenderer* renderer = ref.Get();
        if (!renderer) continue;
        if (locked) {
            // These are the same three properties that HitFlash writes, so whichever writes last
            // decides the look.
            WriteBlock(renderer, materialBlock, [&](auto& b) {
                b.SetFloat(flashId, deco->chunkObjectsFlashValue);
                b.SetColor(flashColorId, deco->chunkObjectsFlashColor);
                b.SetColor(colorId, deco->chunkObjectsHiddenColor);
            });
            continue;
        }
        Engine::Ref<Engine::MeshRenderer> target(renderer);
        // OutSine changes fastest at the start: from a flash value of 0.6, about 0.18 is left at
        // half the duration.
        Engine::Tween::Value(deco->chunkObjectsFlashValue, 0.0f, duration,
                             [self, target, flashId](float v) {
                                 if (self && target)
                                     WriteBlock(target.Get(), self->materialBlock,
                                                [&](auto& b) { b.SetFloat(flashId, v); });
                             })
            .SetEase(Engine::Ease::OutSine)
            .SetTarget(renderer);
        // Switches to white immediately, while the flash value above and the colour below are
        // still fading.
        WriteBlock(renderer, materialBlock, [&](auto& b) { b.SetColor(flashColorId, Engine::Colors::White); });
        // The colours are tweened as four-component vectors. Each step is then rounded to 32-bit
        // colour by Quantised, so channels move in steps of 1/255.
        Engine::Tween::Value(
            Engine::Vector4(deco->chunkObjectsFlashColor), Engine::Vector4(Engine::Colors::White), duration,
            [self, target, colorId](Engine::Vector4 c) {
                if (self && target)
                    WriteBlock(target.Get(), self->materialBlock, [&](auto& b) { b.SetColor(colorId, Quantised(c)); });
            })
            .SetEase(Engine::Ease::OutSine)
            .SetTarget(renderer);
    }
}

// ---- objective flash -----------------------------------------------------------------------
void MaterialController::ObjectiveFlash() {
    // Pulses both kinds of renderer, unlike HitFlash and SetLocked. Only the flash value is
    // changed; tint and flash colour stay as they were.
    Collect();
    const int flashId = Engine::Shader::FlashId();
    Engine::Ref<MaterialController> self(this);
    // Generic, so that one body serves both renderer lists. R recovers the concrete type for the
    // Ref, and a null renderer is skipped.
    auto flashOn = [&](auto* renderer) {
        if (!renderer) return;
        using R = std::remove_pointer_t<decltype(renderer)>;
        Engine::Ref<R> target(renderer);
        // Shared by the four tweens below and copied into each of them, so it must not capture
        // locals by reference.
        auto step = [self, target, flashId](float v) {
            if (self && target) WriteBlock(target.Get(), self->materialBlock, [&](auto& b) { b.SetFloat(flashId, v); });
        };
        // Two pulses one after the other, each rising to 0.5 in 0.2 s and falling back in 0.4 s.
        // The peaks come at 0.2 s and 0.8 s, and the whole takes 1.2 s. Each part starts at the
        // value where the one before ends, so a changed peak must be changed in all four.
        Engine::Sequence::Create()
            .Append(Engine::Tween::Value(0.0f, 0.5f, 0.2f, step).SetEase(Engine::Ease::InSine))
            .Append(Engine::Tween::Value(0.5f, 0.0f, 0.4f, step).SetEase(Engine::Ease::InSine))
            .Append(Engine::Tween::Value(0.0f, 0.5f, 0.2f, step).SetEase(Engine::Ease::InSine))
            .Append(Engine::Tween::Value(0.5f, 0.0f, 0.4f, step).SetEase(Engine::Ease::InSine))
            .SetTarget(renderer);
    };
    for (auto& r : meshRenderers)
        flashOn(r.Get());
    for (auto& r : skinnedMeshRenderers)
        flashOn(r.Get());
}

} // namespace Framework
