// TweenManager: the world module that owns and updates every tween of its world, once per
// frame in FramePhase::Tweens, scaled tweens by the frame's deltaTime and real-time tweens by
// its unscaledDeltaTime.
//
// Tween::To and Sequence::Create have no object to find a world from; they use the default
// manager, the most recently created one that is still alive (a program has one world).
// The Transform shortcuts use the manager of the transform's world.
#pragma once

#include "platform/core/World.h"
#include "platform/tween/Tween.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Engine {

class AnimationCurve;

class TweenManager final : public WorldModule {
public:
    explicit TweenManager(World& world);
    ~TweenManager() override;

    // The most recently created manager still alive; null when there is none.
    static TweenManager* Default();
    // The manager of the object's world (created on first need), else the default one.
    static TweenManager* For(const Object* context);

    // Kills the running tweens (not those inside sequences) whose target is `target` / whose
    // id is `id` / all of them; complete: jump to the end and run OnComplete first.
    // Returns how many were killed. Tweens started by those callbacks keep running.
    int Kill(const Object* target, bool complete = false);
    int KillById(std::string_view id, bool complete = false);
    int KillAll(bool complete = false);
    bool IsTweening(const Object* target) const;
    int ActiveCount() const; // running top-level tweens and sequences

    const World& world() const { return owner; }
    void OnPhase(FramePhase phase) override;

    // ---- internal: used by the tween handles
    Tween Add(std::shared_ptr<TweenCore> core);
    // Removes a tween from the update list because a sequence now owns it.
    void Adopt(TweenCore& core);
    void KillCore(TweenCore& core, bool complete);
    void CompleteCore(TweenCore& core);
    // A copy of `curve` shared by the tweens eased with the same keys, so tweens eased by one
    // authored curve (every loot flight) do not copy it each.
    std::shared_ptr<const AnimationCurve> SharedCurve(const AnimationCurve& curve);

private:
    struct Busy;
    void Update();
    void Step(TweenCore& core, double dt);
    void Compact();

    World& owner;
    std::vector<std::shared_ptr<TweenCore>> tweens; // update order = creation order
    static constexpr std::size_t SHARED_CURVES = 16;
    std::vector<std::shared_ptr<const AnimationCurve>> curves; // used last at the back
    int updating = 0;
    bool holes = false;
};

// Kills the tweens of `target` on the manager of its world (TweenManager::For); returns how
// many were killed. complete: jump to the end and run OnComplete first.
int KillTweens(const Object* target, bool complete = false);

// Registers the animation curve record and the tween module with the type registry.
void RegisterTweenTypes();

} // namespace Engine
