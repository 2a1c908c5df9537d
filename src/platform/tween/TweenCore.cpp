// Sections: callbacks · TweenCore · SequenceCore
#include "platform/tween/TweenCore.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace Engine {

// ---- callbacks ---------------------------------------------------------------------------
TweenCallback MakeTweenCallback(InlineAction action) {
    // An empty action becomes null, which takes no pool block and which InvokeTweenCallback skips.
    if (!action) return nullptr;
    return std::allocate_shared<InlineAction>(PoolAllocator<InlineAction>(), std::move(action));
}

void InvokeTweenCallback(const TweenCallback& callback) {
    if (!callback) return;
    // The copy keeps the function alive when the callback puts another one in its own slot and so
    // drops the tween's reference.
    TweenCallback keep = callback;
    // A throwing callback is logged and the tween plays on. Exceptions from getters and setters
    // are not caught here; they leave through Startup or Goto.
    try {
        (*keep)();
    } catch (const std::exception& e) {
        Log::Exception(std::string("Tween callback threw: ") + e.what());
    } catch (...) {
        Log::Exception("Tween callback threw an unknown exception");
    }
}

// ---- TweenCore ---------------------------------------------------------------------------
float TweenCore::Progress(float t) const {
    if (curve) {
        float end = curve->EndTime();
        // With the last key at 2 s, t = 0.5 reads the curve at 1 s. A curve whose end time is not
        // positive is read at t itself.
        return curve->Evaluate(t * (end > 0.0f ? end : 1.0f));
    }
    return EvaluateEase(ease, t);
}

void TweenCore::Startup() {
    if (started) return;
    // Set first, so that completing the tween from inside onStart does not start it twice.
    // OnStartup reads the start value before onStart runs, so what that callback changes no longer
    // moves the start.
    started = true;
    OnStartup();
    InvokeTweenCallback(onStart);
}

void TweenCore::Goto(double pos) {
    int loop = 0;
    double t = 1.0;
    if (duration > 0.0) {
        const double total = Total();
        if (pos >= total) {
            loop = loops - 1;
        } else {
            // With a duration of 0.5, position 1.25 gives loop 2 and t = (1.25 - 1.0) / 0.5 = 0.5.
            // The exact end is handled above, because floor would name a loop after the last one.
            loop = static_cast<int>(std::floor(pos / duration));
            t = (pos - loop * duration) / duration;
        }
    } else if (loops > 0) {
        loop = loops - 1;
    }
    // Odd loops run backward, so a tween with two Yoyo loops ends at t = 0, back on its start
    // value.
    if (loopType == LoopType::Yoyo && (loop % 2) == 1) t = 1.0 - t;
    Apply(static_cast<float>(t), loopType == LoopType::Incremental ? loop : 0);
}

// ---- SequenceCore ------------------------------------------------------------------------
void SequenceCore::Insert(Item item) {
    // Play stops at the first item that starts after its goal, so this order must hold. Shift
    // moves all items equally and therefore needs no new sort.
    auto at =
        std::upper_bound(items.begin(), items.end(), item.start, [](double s, const Item& i) { return s < i.start; });
    duration = std::max(duration, item.start + item.span);
    items.insert(at, std::move(item));
}

void SequenceCore::Shift(double seconds) {
    for (Item& i : items)
        i.start += seconds;
    duration += seconds;
}

void SequenceCore::MarkKilled() {
    killed = true;
    for (Item& i : items)
        if (i.tween) i.tween->MarkKilled();
}

void SequenceCore::Rewound() {
    prevLoop = -1;
    prevLocal = -1.0;
    for (Item& i : items) {
        i.done = false;
        if (i.tween) i.tween->Rewound();
    }
}

void SequenceCore::Goto(double pos) {
    int loop = 0;
    double local = 0.0;
    if (duration > 0.0) {
        if (pos >= Total()) {
            loop = std::max(0, loops - 1);
            local = duration;
        } else {
            loop = static_cast<int>(std::floor(pos / duration));
            local = pos - loop * duration;
        }
    }
    const bool yoyo = loopType == LoopType::Yoyo;
    const bool backward = yoyo && (loop % 2) == 1;
    // Turns linear time in the loop into an eased point on the timeline. With Linear ease and a
    // duration of 2, local 0.5 gives 0.5 in a forward loop and 1.5 in a backward one. The clamp
    // holds eases that overshoot inside the timeline.
    auto timeline = [&](double l) {
        if (duration <= 0.0) return 0.0;
        double t = l / duration;
        if (backward) t = 1.0 - t;
        return std::clamp(static_cast<double>(Progress(static_cast<float>(t))) * duration, 0.0, duration);
    };

    if (loop != prevLoop) {
        if (prevLoop >= 0) {
            // Finish the loop that was playing, then set up the new one. Loops skipped whole
            // by a long step are not played.
            const bool wasBackward = yoyo && (prevLoop % 2) == 1;
            const double loopEnd = wasBackward ? 0.0 : duration;
            Play(prevLocal, loopEnd, false);
            // A callback in the pass above may have killed the sequence; its parts must not move
            // after that.
            if (killed) return;
            prevLocal = loopEnd;
            if (!yoyo) {
                // The backward pass goes from the last part to the first. If A moves x from 0 to 5
                // and B then from 5 to 8, B is put back to 5 first and A to 0 last.
                Play(prevLocal, 0.0, true); // rewind the parts to their start values
                Rewound();
            } else if (!backward) {
                for (Item& i : items)
                    i.done = false;
                prevLocal = -1.0;
            }
        }
        prevLoop = loop;
    }
    const double to = timeline(local);
    Play(prevLocal, to, false);
    prevLocal = to;
}

void SequenceCore::Play(double from, double to, bool silent) {
    if (to >= from) {
        for (size_t k = 0; k < items.size() && !killed; ++k) {
            Item& i = items[k];
            if (i.done) continue;
            if (i.start > to) break; // ordered by start: nothing later is reached yet
            if (!i.tween) {
                // Marked before the call, so the item already counts as fired while its callback
                // runs.
                i.done = true;
                if (!silent) InvokeTweenCallback(i.callback);
                continue;
            }
            TweenCore& t = *i.tween;
            if (t.TargetDead()) { // its object died: leave it alone, the rest plays on
                i.done = true;
                continue;
            }
            // A part starts only when the timeline reaches it, so its getter sees what earlier
            // parts left behind. Later loops keep that start value, since started is not cleared.
            if (!t.started) t.Startup();
            // A step that jumps past a part still lands on its exact end: start 1, span 0.5 and a
            // goal of 2 give min(1, 0.5) = 0.5.
            const double local = std::min(to - i.start, i.span);
            t.position = local;
            t.Goto(local);
            if (!silent) InvokeTweenCallback(t.onUpdate);
            if (local >= i.span) {
                i.done = true;
                t.completed = true;
                if (!silent) InvokeTweenCallback(t.onComplete);
            }
        }
        return;
    }
    // Backward (yoyo loops, rewinds): parts already reached go back; no callbacks fire.
    for (size_t k = items.size(); k-- > 0 && !killed;) {
        Item& i = items[k];
        if (!i.tween) {
            // A callback passed on the way back may fire again in the next forward pass.
            if (i.start > to) i.done = false;
            continue;
        }
        TweenCore& t = *i.tween;
        if (!t.started || t.TargetDead() || i.start > from) continue;
        const double local = std::clamp(to - i.start, 0.0, i.span);
        t.position = local;
        t.Goto(local);
        if (local < i.span) {
            i.done = false;
            t.completed = false;
        }
        if (!silent) InvokeTweenCallback(t.onUpdate);
    }
}

} // namespace Engine
