// Sections: registry of managers · kill · frame update · registration
#include "platform/tween/TweenManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/TweenCore.h"

#include <algorithm>
#include <exception>

namespace Engine {

namespace {
// A step that lands this close to the end completes the tween, so that 1 s played in 0.02 s
// frames (not exact in binary) completes on the 50th frame.
constexpr double END_TOLERANCE = 1e-6;

std::vector<TweenManager*>& Managers() {
    static std::vector<TweenManager*> managers;
    return managers;
}
} // namespace

// ---- registry of managers ----------------------------------------------------------------
TweenManager::TweenManager(World& world) : owner(world) {
    // Appended in order of creation, which makes Default() return the newest manager that still
    // exists.
    Managers().push_back(this);
    curves.reserve(SHARED_CURVES);
}

TweenManager::~TweenManager() {
    std::erase(Managers(), this);
    // The world is going away: no callbacks, the objects they would touch are gone.
    for (auto& t : tweens)
        if (t) {
            // Another holder of the shared pointer can keep a core alive beyond this point, so it
            // is marked as ended and loses its pointer to this manager. For a sequence the mark
            // reaches its parts too.
            t->MarkKilled();
            t->manager = nullptr;
        }
    tweens.clear();
}

TweenManager* TweenManager::Default() { return Managers().empty() ? nullptr : Managers().back(); }

// A null context, an object that is neither a GameObject nor a Component, and one without a world
// all end up at Default(), which may itself be null.
TweenManager* TweenManager::For(const Object* context) {
    World* w = nullptr;
    if (auto* go = dynamic_cast<const GameObject*>(context))
        w = go->world();
    else if (auto* c = dynamic_cast<const Component*>(context))
        w = c->world();
    return w ? &w->Module<TweenManager>() : Default();
}

Tween TweenManager::Add(std::shared_ptr<TweenCore> core) {
    core->manager = this;
    core->createdFrame = owner.time.frameCount;
    // The slot is the core's index in the list. It lets Adopt find the entry without a search, and
    // Compact renews it whenever entries move.
    core->slot = tweens.size();
    tweens.push_back(core);
    return Tween(core);
}

// Takes a core out of the list, so that the manager no longer steps it. The caller must hold its
// own shared pointer, because the list's reference is dropped here and the core is still written
// to afterwards.
void TweenManager::Adopt(TweenCore& core) {
    if (core.slot < tweens.size() && tweens[core.slot].get() == &core) {
        // The entry is emptied, not erased: a running loop may be walking the list by index, and
        // the other cores' slots must stay right. The next Compact closes the gap.
        tweens[core.slot] = nullptr;
        holes = true;
    }
    core.slot = TweenCore::NO_SLOT;
}

// Returns one shared copy for curves with equal keys, so repeated use of the same curve does not
// copy it each time. The list is ordered by last use, oldest first.
std::shared_ptr<const AnimationCurve> TweenManager::SharedCurve(const AnimationCurve& curve) {
    auto same = [&curve](const std::shared_ptr<const AnimationCurve>& c) {
        const auto &a = c->keys(), &b = curve.keys();
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Keyframe& x, const Keyframe& y) {
            return x.time == y.time && x.value == y.value && x.inTangent == y.inTangent &&
                   x.outTangent == y.outTangent && x.inWeight == y.inWeight && x.outWeight == y.outWeight;
        });
    };
    auto found = std::find_if(curves.begin(), curves.end(), same);
    std::shared_ptr<const AnimationCurve> shared;
    if (found != curves.end()) {
        shared = *found;
        // Taken out here and appended again below, which makes it the most recently used.
        curves.erase(found);
    } else {
        shared = std::make_shared<const AnimationCurve>(curve);
        // Dropping the oldest entry only gives up the list's reference; tweens that play this
        // curve keep it alive.
        if (curves.size() >= SHARED_CURVES) curves.erase(curves.begin());
    }
    curves.push_back(shared);
    return shared;
}

// ---- kill --------------------------------------------------------------------------------
// Holds compaction back while callbacks run, so no tween is freed under a running call.
struct TweenManager::Busy {
    TweenManager& m;
    // A count, not a flag, because callbacks can call Kill or Complete inside an update or inside
    // each other. Only the outermost scope brings it back to 0 and lets Compact work.
    explicit Busy(TweenManager& manager) : m(manager) { ++m.updating; }
    ~Busy() {
        // Must come before Compact, which returns at once while the count is above 0.
        --m.updating;
        m.Compact();
    }
};

void TweenManager::KillCore(TweenCore& core, bool complete) {
    if (core.killed) return;
    Busy busy(*this);
    if (core.owner) {
        Log::Warning("Tween: a tween inside a Sequence is controlled by its Sequence");
        return;
    }
    if (core.TargetDead()) { // its callbacks belong to the dead object's owner
        core.MarkKilled();
        holes = true;
        return;
    }
    if (complete) {
        CompleteCore(core);
        return;
    }
    // Marked before onKill runs, so a Kill from inside that callback finds the tween ended and
    // returns.
    core.MarkKilled();
    holes = true;
    InvokeTweenCallback(core.onKill);
}

void TweenManager::CompleteCore(TweenCore& core) {
    // The completing flag stops a Complete called from this tween's own callbacks from entering
    // here a second time.
    if (core.killed || core.completing) return;
    if (core.owner) {
        Log::Warning("Tween: a tween inside a Sequence is controlled by its Sequence");
        return;
    }
    Busy busy(*this);
    if (core.TargetDead()) {
        core.MarkKilled();
        holes = true;
        return;
    }
    core.completing = true;
    // A tween still waiting for its delay skips the rest of it, but it must start: otherwise its
    // start value would not be read and onStart would be left out.
    if (!core.started) {
        core.delayElapsed = core.delay;
        core.Startup();
    }
    if (!core.killed) {
        // Total() is infinite for an endless tween, which gives no end position to jump to.
        if (core.loops < 0) core.loops = 1; // forever: complete the loop it is in
        core.position = core.Total();
        core.Goto(core.position);
        InvokeTweenCallback(core.onUpdate);
        core.completed = true;
        if (!core.killed) InvokeTweenCallback(core.onComplete);
    }
    // If one of the callbacks above killed the tween, KillCore has already run onKill, so it must
    // not run again.
    if (!core.killed) {
        core.MarkKilled();
        holes = true;
        InvokeTweenCallback(core.onKill);
    }
    core.completing = false;
}

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    const size_t count = tweens.size(); // tweens that these callbacks start keep running
    // Keeps indices and cores in place during the loop. Callbacks may still append and make the
    // vector reallocate, so each round reads the list by index and holds the core's address, not a
    // reference to the entry.
    Busy busy(*this);
    for (size_t i = 0; i < count; ++i) {
        TweenCore* t = tweens[i].get();
        if (!t || t->killed || !t->hasTarget || t->target.Get() != target) continue;
        KillCore(*t, complete);
        // Counts only what this call ended. If the first of three tweens kills the other two in
        // its onKill, the result is 1.
        ++n;
    }
    return n;
}

int TweenManager::KillById(std::string_view id, bool complete) {
    int n = 0;
    const size_t count = tweens.size();
    Busy busy(*this);
    for (size_t i = 0; i < count; ++i) {
        TweenCore* t = tweens[i].get();
        if (!t || t->killed || t->id != id) continue;
        KillCore(*t, complete);
        ++n;
    }
    return n;
}

// A sequence counts as one tween. Its parts are marked as ended along with it, without running
// their own onKill.
int TweenManager::KillAll(bool complete) {
    int n = 0;
    const size_t count = tweens.size();
    Busy busy(*this);
    for (size_t i = 0; i < count; ++i) {
        TweenCore* t = tweens[i].get();
        if (!t || t->killed) continue;
        KillCore(*t, complete);
        ++n;
    }
    return n;
}

// Paused tweens and those waiting for their delay count as well; parts that a sequence has adopted
// are no longer in this list.
bool TweenManager::IsTweening(const Object* target) const {
    if (!target) return false;
    for (auto& t : tweens)
        if (t && !t->killed && t->hasTarget && t->target.Get() == target) return true;
    return false;
}

int TweenManager::ActiveCount() const {
    int n = 0;
    for (auto& t : tweens)
        n += t && !t->killed;
    return n;
}

// ---- frame update ------------------------------------------------------------------------
void TweenManager::OnPhase(FramePhase phase) {
    if (phase == FramePhase::Tweens) Update();
}

void TweenManager::Update() {
    const double scaled = owner.time.deltaTime;
    const double real = owner.time.unscaledDeltaTime;
    // Tweens created by callbacks during this pass take their first step next frame.
    const size_t count = tweens.size();
    ++updating;
    for (size_t i = 0; i < count; ++i) {
        TweenCore* t = tweens[i].get();
        if (!t || t->killed) continue;
        // An exception from a getter or setter ends only the tween that threw, without onKill, and
        // the other tweens still get their step.
        try {
            Step(*t, t->ignoreTimeScale ? real : scaled);
        } catch (const std::exception& e) {
            Log::Exception(std::string("Tween stopped by an exception: ") + e.what());
            t->MarkKilled();
            holes = true;
        } catch (...) {
            Log::Exception("Tween stopped by an unknown exception");
            t->MarkKilled();
            holes = true;
        }
    }
    --updating;
    Compact();
}

void TweenManager::Step(TweenCore& t, double dt) {
    if (t.TargetDead()) {
        t.MarkKilled(); // silently: see Tween.h
        holes = true;
        return;
    }
    // A pause holds the delay as well as the play time.
    if (t.paused) return;
    if (t.createdFrame == owner.time.frameCount) dt = 0.0; // the frame's time passed before it existed
    if (t.delayElapsed < t.delay) {
        t.delayElapsed += dt;
        if (t.delayElapsed < t.delay) return;
        // Time left over after the delay goes into play: a delay of 0.5 with 0.48 elapsed and a
        // step of 0.05 starts the tween 0.03 s in.
        dt = t.delayElapsed - t.delay;
        t.delayElapsed = t.delay;
    }
    if (!t.started) {
        t.Startup();
        if (t.killed) return;
    }
    const double total = t.Total();
    // An endless tween has an infinite total, so it is neither clamped here nor ever close enough
    // to the end to complete.
    t.position = std::min(t.position + dt, total);
    if (total - t.position <= END_TOLERANCE) t.position = total;
    t.Goto(t.position);
    if (t.killed) return;
    InvokeTweenCallback(t.onUpdate);
    // The value is set before onUpdate runs, and the killed test is repeated after each callback,
    // because any of them may have ended the tween and run onKill already.
    if (t.killed || t.position < total) return;
    t.completed = true;
    InvokeTweenCallback(t.onComplete);
    if (t.killed) return;
    t.MarkKilled();
    holes = true;
    InvokeTweenCallback(t.onKill);
}

// Closes the gaps in one pass and keeps the order. From A, empty, killed C, D the entry D moves
// from index 3 to 1 and the list shrinks to 2.
void TweenManager::Compact() {
    if (updating > 0 || !holes) return;
    size_t w = 0;
    for (size_t r = 0; r < tweens.size(); ++r) {
        if (!tweens[r] || tweens[r]->killed) {
            // A core that someone else still holds must not keep an index that now belongs to
            // another tween.
            if (tweens[r]) tweens[r]->slot = TweenCore::NO_SLOT;
            continue;
        }
        tweens[r]->slot = w;
        if (w != r) tweens[w] = std::move(tweens[r]);
        ++w;
    }
    tweens.resize(w);
    holes = false;
}

// Searches only the manager that For picks for the target; tweens on the same target in another
// world's manager go on.
int KillTweens(const Object* target, bool complete) {
    TweenManager* m = target ? TweenManager::For(target) : nullptr;
    return m ? m->Kill(target, complete) : 0;
}

// ---- registration ------------------------------------------------------------------------
void RegisterTweenTypes() {
    auto& registry = TypeRegistry::Instance();
    registry.Register<AnimationCurve>("Engine::AnimationCurve");
    registry.Register<Keyframe>("Engine::Keyframe");
    registry.Register<TweenManager>("Engine::TweenManager");
}

} // namespace Engine
