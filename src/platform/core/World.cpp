/*
 * Steps the engine one frame at a time and keeps the lists of components that want callbacks.
 * Frame turns clock readings into scaled and unscaled time, then runs module phases and component
 * lists in a fixed order, with destroys and scene activation near the end. A component remembers
 * its index in each list; removal leaves a null hole, and Compact closes the holes once no loop is
 * walking that list. Destroy requests wait in a queue until FlushDestroys.
 */
#include "platform/core/World.h"

#include "platform/core/FrameStats.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace Engine {

World::World(WorldOptions options) : scenes(*this) {
    // One SystemClock fills in for whichever clock is missing, so it is created even when only one
    // of them is.
    if (!options.realtimeClock || !options.wallClock) ownedClock = std::make_unique<SystemClock>();
    realtime = options.realtimeClock ? options.realtimeClock : ownedClock.get();
    wall = options.wallClock ? options.wallClock : ownedClock.get();
    lastRealtime = realtime->Seconds();
}

World::~World() {
    Shutdown();
    // Modules go in reverse order of creation, after every object is gone.
    while (!modules.empty()) modules.pop_back();
}

void World::SetClocks(IRealtimeClock* r, IWallClock* w) {
    if (r) realtime = r;
    if (w) wall = w;
    // Restarting from the new clock's reading keeps the difference between two unrelated clocks
    // out of the next frame's delta.
    lastRealtime = realtime->Seconds();
}

void World::Shutdown() {
    if (shutDown) return;
    // Set before unloading, so a Shutdown call made from an object's teardown returns at once.
    shutDown = true;
    scenes.UnloadAll();
    destroyQueue.clear();
}

void World::AddModule(std::unique_ptr<WorldModule> module, const std::type_info& asType) {
    // The raw pointer has to be read before the move below empties `module`.
    moduleIndex[std::type_index(asType)] = module.get();
    modules.push_back(std::move(module));
}

void World::AliasModule(WorldModule* module, const std::type_info& asType) {
    // Only the index gains an entry; ownership stays where it was, so the module must already be
    // kept alive elsewhere.
    moduleIndex[std::type_index(asType)] = module;
}

std::vector<Scene*> World::AllScenes() const {
    std::vector<Scene*> out = scenes.GetLoadedScenes();
    out.push_back(&scenes.PersistentScene());
    return out;
}

GameObject* World::CreateGameObject(std::string name) {
    Scene* s = scenes.GetActiveScene();
    if (!s) s = &scenes.PersistentScene();
    return s->CreateGameObject(std::move(name));
}

GameObject* World::Attach(std::unique_ptr<GameObject> object, Transform* parent, bool worldPositionStays) {
    if (parent) return parent->AdoptChild(std::move(object), worldPositionStays);
    Scene* s = scenes.GetActiveScene();
    if (!s) s = &scenes.PersistentScene();
    // worldPositionStays has no effect here, since it is only passed on when there is a parent.
    return s->AddRoot(std::move(object));
}

// ---- frame ---------------------------------------------------------------------------------
void World::RunPhase(FramePhase phase) {
    // Looping by index with a fresh size check lets a module be added during a phase; the new one
    // still gets that phase.
    for (size_t i = 0; i < modules.size(); ++i) modules[i]->OnPhase(phase);
}

void World::Frame() {
    double now = realtime->Seconds();
    // A clock that steps backwards gives a zero-length frame instead of negative time.
    double real = lastRealtime < 0.0 ? 0.0 : std::max(0.0, now - lastRealtime);
    lastRealtime = now;

    time.unscaledDeltaTime = static_cast<float>(real);
    unscaledTimeAccum += real;
    time.unscaledTime = static_cast<float>(unscaledTimeAccum);
    time.realtimeSinceStartup = now;
    // The cap applies before the scale: with real 0.5, maximumDeltaTime 0.1 and timeScale 2, the
    // frame advances 0.2. Unscaled time is not capped.
    double scaled = std::min(real, static_cast<double>(time.maximumDeltaTime)) * std::max(0.0f, time.timeScale);
    timeAccum += scaled;
    time.deltaTime = static_cast<float>(scaled);
    time.time = static_cast<float>(timeAccum);
    time.frameCount++;

    RunPhase(FramePhase::Input);
    scenes.AdvanceLoads();
    RunStarts();
    Mark(FramePhaseStat::Input);

    float frameDelta = time.deltaTime;
    // Fixed time catches up with scaled time in whole steps. With a step of 0.02 and 0.05 elapsed
    // from zero, it runs at 0.02 and 0.04 and leaves 0.01 for later frames. The small tolerance
    // stops rounding from delaying a step that is just due. fixedDeltaTime must be positive, or
    // the loop cannot end.
    while (fixedTimeAccum + time.fixedDeltaTime <= timeAccum + 1e-7) {
        fixedTimeAccum += time.fixedDeltaTime;
        time.fixedTime = static_cast<float>(fixedTimeAccum);
        time.inFixedTimeStep = true;
        // Code reading deltaTime during a fixed step sees the step length; the frame's own value
        // is put back after each step.
        time.deltaTime = time.fixedDeltaTime;
        RunList(Component::LIST_FIXED);
        RunPhase(FramePhase::FixedStep);
        time.inFixedTimeStep = false;
        time.deltaTime = frameDelta;
    }
    Mark(FramePhaseStat::FixedSteps);

    // Second pass, for components registered since the first one, such as those created in a fixed
    // step.
    RunStarts();
    RunPhase(FramePhase::BeforeUpdate);
    RunList(Component::LIST_UPDATE);
    Mark(FramePhaseStat::Update);
    RunPhase(FramePhase::AfterUpdate);
    RunPhase(FramePhase::Tweens);
    Mark(FramePhaseStat::RoutinesAndTweens);
    RunList(Component::LIST_LATE);
    RunPhase(FramePhase::AfterLateUpdate);
    Mark(FramePhaseStat::LateUpdate);
    RunPhase(FramePhase::Render);
    Mark(FramePhaseStat::RenderSubmission);
    RunPhase(FramePhase::EndOfFrame);
    FlushDestroys();
    scenes.ActivatePending();
    RunPhase(FramePhase::FrameDone);
    Mark(FramePhaseStat::EndOfFrame);
}

void World::Mark(FramePhaseStat phase) {
    if (frameStats) frameStats->EndPhase(phase);
}

void World::StepFrames(int n, double dt, FakeClock& clock) {
    for (int i = 0; i < n; ++i) {
        // The clock must be the one this world reads as real time, or the frames will not see dt.
        clock.Advance(dt);
        Frame();
    }
}

// ---- component lists -----------------------------------------------------------------------
void World::RegisterComponent(Component* c) {
    // Indexed by list number, so the order must match the LIST_ constants. A slot below zero means
    // "not listed", which makes repeated registration harmless.
    static const std::uint8_t bits[4] = {Component::UPDATE, Component::FIXED_UPDATE, Component::LATE_UPDATE,
                                         Component::APPLICATION};
    for (int l = 0; l < 4; ++l)
        if ((c->overrides & bits[l]) && c->slots[l] < 0) {
            c->slots[l] = static_cast<int>(lists[l].size());
            lists[l].push_back(c);
        }
    if (!c->started && c->slots[Component::LIST_START] < 0) {
        c->slots[Component::LIST_START] = static_cast<int>(lists[Component::LIST_START].size());
        lists[Component::LIST_START].push_back(c);
    }
}

void World::Remove(std::vector<Component*>& list, int& slot, int& holeCount) {
    if (slot < 0) return;
    // Erasing would shift later entries, breaking their stored slots and any loop in progress.
    list[slot] = nullptr;
    slot = -1;
    holeCount++;
}

void World::UnregisterComponent(Component* c) {
    for (int l = 0; l < Component::LIST_COUNT; ++l) Remove(lists[l], c->slots[l], holes[l]);
}

void World::Compact(int l) {
    // Moving entries under a running loop would make it skip or repeat some, so nested passes
    // leave compaction to the outermost one.
    if (iterating[l] || holes[l] == 0) return;
    auto& list = lists[l];
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r)
        if (Component* c = list[r]) {
            // Order is kept: [A, null, C] becomes [A, C], and C's slot changes from 2 to 1.
            c->slots[l] = static_cast<int>(w);
            list[w++] = c;
        }
    list.resize(w);
    holes[l] = 0;
}

std::size_t World::UpdateListSize() const {
    return lists[Component::LIST_UPDATE].size() - static_cast<std::size_t>(holes[Component::LIST_UPDATE]);
}

void World::RunList(int l) {
    auto& list = lists[l];
    iterating[l]++;
    // The size is fixed up front, so components registered during the pass wait for the next one.
    // Access stays by index because push_back may reallocate the list.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        std::uint8_t bit;
        switch (l) {
        case Component::LIST_UPDATE:
            c->Update();
            bit = Component::UPDATE;
            break;
        case Component::LIST_FIXED:
            c->FixedUpdate();
            bit = Component::FIXED_UPDATE;
            break;
        default:
            c->LateUpdate();
            bit = Component::LATE_UPDATE;
            break;
        }
        // The base version clears its bit: this component does not need the list.
        if (list[i] == c && !(c->overrides & bit)) Remove(list, c->slots[l], holes[l]);
    }
    iterating[l]--;
    Compact(l);
}

void World::RunStarts() {
    const int l = Component::LIST_START;
    auto& list = lists[l];
    if (list.empty()) return;
    iterating[l]++;
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        // Leaves the list before the checks, so a disabled component is dropped and must be
        // registered again to get its Start.
        Remove(list, c->slots[l], holes[l]);
        if (c->started || !c->enabledState) continue;
        // Set before the call, so registering again from inside Start does not queue a second one.
        c->started = true;
        c->Start();
    }
    iterating[l]--;
    Compact(l);
}

// ---- application ---------------------------------------------------------------------------
void World::BroadcastApplication(int kind, bool value) {
    const int l = Component::LIST_APP;
    auto& list = lists[l];
    iterating[l]++;
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) continue;
        // The three callbacks share one bit, so the bit is restored after a base version ran:
        // an unused focus callback must not hide an overridden pause callback.
        std::uint8_t before = c->overrides;
        if (kind == 0)
            c->OnApplicationFocus(value);
        else if (kind == 1)
            c->OnApplicationPause(value);
        else
            c->OnApplicationQuit();
        if (list[i] == c) c->overrides = before;
    }
    iterating[l]--;
    Compact(l);
}

void World::RaiseApplicationFocus(bool hasFocus) { BroadcastApplication(0, hasFocus); }
void World::RaiseApplicationPause(bool paused) { BroadcastApplication(1, paused); }
void World::RaiseApplicationQuit() { BroadcastApplication(2, false); }

// ---- destruction ---------------------------------------------------------------------------
void World::QueueDestroy(Object* object, float delay) {
    if (!object) return;
    // Without a delay the object is marked at once, though it stays alive until the flush.
    if (delay <= 0.0f) object->destroyRequested = true;
    // Due times use scaled time: a delay of 2.5 requested at 10 falls due at 12.5, and a timeScale
    // of 0 holds it back. The queue keeps the life block, not the object, so an entry whose object
    // is already gone can be recognised and skipped.
    destroyQueue.push_back({object->Life(), static_cast<float>(timeAccum) + std::max(0.0f, delay)});
}

void World::FlushDestroys() {
    // Destroys queued by OnDestroy handlers run in the same flush, up to a sane depth.
    for (int round = 0; round < 16 && !destroyQueue.empty(); ++round) {
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& d : destroyQueue)
            (d.dueTime <= static_cast<float>(timeAccum) ? due : later).push_back(std::move(d));
        // Replaced before anything is destroyed, so requests made by handlers join the new queue
        // and not the list being walked. Whatever is left after the last round waits for the next
        // flush.
        destroyQueue = std::move(later);
        if (due.empty()) return;
        for (auto& d : due)
            if (Object* o = d.life->object) Object::DestroyImmediate(o);
    }
}

} // namespace Engine
