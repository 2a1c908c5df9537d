// The authoring tool that bakes each clip of a skinned model into its own set of animation
// textures ("{object}.{clip}.posTex" / ".normTex" / ".tanTex", F rows each), for the
// single-clip crowd driver (ZombieMaterialController). Same layout and sampling as the
// multi-clip tool (AnimationTextureBaking.h).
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

class AnimationClipTextureBaker : public Engine::Component {
public:
    Engine::Ref<Engine::ComputeShader> infoTexGen;
    std::string playShader;
    std::vector<Engine::Ref<Engine::AnimationClip>> clips;

    void Reset(); // the clips of the object's legacy Animation, else of its Animator's controller
    bool Bake();  // one set per clip into `results`, in clip order; false (logged) on the first failure

    std::vector<AnimationBaking::BakedTextureSet> results;

    void Fields(Engine::FieldVisitor& f) override;
};

} // namespace Framework
