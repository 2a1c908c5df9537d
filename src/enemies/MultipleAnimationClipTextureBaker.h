// The authoring tool that bakes several clips of a skinned model into one set of animation
// textures (rows of every clip stacked in the order of `clips`), named
// "{object}.{nameToSave}.posTex" / ".normTex" / ".tanTex". Put it on the object the clips
// animate, above the skinned mesh; the command-line baker (tools/bake) runs it and stores what
// it made. See AnimationTextureBaking.h for the layout.
#pragma once

#include "enemies/AnimationTextureBaking.h"
#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace Engine {
class AnimationClip;
class ComputeShader;
} // namespace Engine

namespace Framework {

class MultipleAnimationClipTextureBaker : public Engine::Component {
public:
    std::string nameToSave;
    Engine::Ref<Engine::ComputeShader> infoTexGen;
    std::string playShader; // the shader of the material made for the textures
    std::vector<Engine::Ref<Engine::AnimationClip>> clips;

    // Takes the clips of a legacy Animation on this object, else those of its Animator's controller.
    void Reset();
    // Σ F over the clips: the height of the baked textures.
    static int CalculateFrames(const std::vector<Engine::AnimationClip*>& clips);
    // Bakes into `result`; false (logged) when the object can't be baked.
    bool Bake();

    AnimationBaking::BakedTextureSet result;

    void Fields(Engine::FieldVisitor& f) override;
};

// Clips of the legacy Animation on `object` (its list, the default clip first when it is not
// listed), else of its Animator's controller; empty when it has neither.
std::vector<Engine::Ref<Engine::AnimationClip>> AnimationClipsOf(Engine::GameObject& object);

} // namespace Framework
