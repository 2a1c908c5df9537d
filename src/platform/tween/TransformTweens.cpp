// The Transform shortcuts of Tween: moves, scales, rotations, punches and Catmull-Rom paths.
// Every one targets its transform and reaches it through a Ref, so a transform that dies
// mid-tween is never touched.
//
// Sections: helpers · move, scale, rotate · punch · path
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenCore.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// ---- helpers -----------------------------------------------------------------------------
namespace {

// Common last step of the tweens here: looks up the manager for the transform, fills in duration
// and target, and only then hands the core over. Without a manager the core is dropped and the
// caller gets an empty Tween, on which chained settings do nothing.
Tween AddFor(Transform& t, std::shared_ptr<TweenCore> core, float duration) {
    TweenManager* m = TweenManager::For(&t);
    if (!m) {
        Log::Error("Tween: no TweenManager exists; create the world's tween module first", &t);
        return {};
    }
    // A negative duration becomes 0.
    core->duration = std::max(0.0f, duration);
    core->target = &t;
    core->hasTarget = true;
    return m->Add(std::move(core));
}

// Wraps a pair of accessors into a value tween. The lambdas capture a Ref instead of the reference
// t, which would dangle once the transform is gone. With a dead transform the getter returns a
// default value and the setter does nothing.
template <class T, class Get, class Set>
Tween TransformValue(Transform& t, T endValue, float duration, Get get, Set set) {
    auto core = NewTweenCore<ValueTween<T>>();
    Ref<Transform> ref(&t);
    core->getter = [ref, get]() -> T { return ref ? get(*ref.Get()) : T{}; };
    core->setter = [ref, set](T v) {
        if (Transform* x = ref.Get()) set(*x, v);
    };
    core->endValue = endValue;
    return AddFor(t, std::move(core), duration);
}

// Rotation by the shortest way (slerp; eases that overshoot swing past the end).
class RotationTween : public TweenCore {
public:
    // Set together with local and endValue by RotateTween before the core is added; startValue is
    // filled in by OnStartup.
    Ref<Transform> transform;
    bool local = false;
    Quaternion startValue{1, 0, 0, 0};
    Quaternion endValue{1, 0, 0, 0};

    void Apply(float t, int) override {
        Transform* x = transform.Get();
        if (!x) return;
        float p = Progress(t);
        // The exact ends skip slerp, so the final rotation is endValue itself without rounding. In
        // between, slerp takes the shorter arc: from 0 to 350 degrees about one axis it turns 10
        // degrees backwards. Progress beyond 1 extrapolates along the same arc.
        Quaternion q = p == 1.0f   ? endValue
                       : p == 0.0f ? startValue
                                   : glm::normalize(glm::slerp(startValue, endValue, p));
        local ? x->SetLocalRotation(q) : x->SetRotation(q);
    }

protected:
    void OnStartup() override {
        // Read at startup and not when the tween is built, so rotation done in between is taken as
        // the start.
        if (Transform* x = transform.Get()) startValue = local ? x->localRotation() : x->rotation();
    }
};

// Chooses between two ways of turning. FastBeyond360 interpolates the three Euler angles as plain
// numbers, so going from 0 to 720 spins twice; a quaternion cannot hold full turns, so the other
// mode would see no rotation at all there. The other mode uses RotationTween and the shortest arc.
Tween RotateTween(Transform& t, Vector3 endEuler, float duration, RotateMode mode, bool local) {
    if (mode == RotateMode::FastBeyond360) {
        if (local)
            return TransformValue<Vector3>(
                t, endEuler, duration, [](Transform& x) { return x.localEulerAngles(); },
                [](Transform& x, Vector3 v) { x.SetLocalEulerAngles(v); });
        return TransformValue<Vector3>(
            t, endEuler, duration, [](Transform& x) { return x.eulerAngles(); },
            [](Transform& x, Vector3 v) { x.SetEulerAngles(v); });
    }
    auto core = NewTweenCore<RotationTween>();
    core->transform = &t;
    core->local = local;
    core->endValue = Rotation::Euler(endEuler);
    return AddFor(t, std::move(core), duration);
}

} // namespace

// ---- move, scale, rotate -----------------------------------------------------------------
Tween Tween::Move(Transform& t, Vector3 end, float duration) {
    return TransformValue<Vector3>(
        t, end, duration, [](Transform& x) { return x.position(); }, [](Transform& x, Vector3 v) { x.SetPosition(v); });
}

Tween Tween::LocalMove(Transform& t, Vector3 end, float duration) {
    return TransformValue<Vector3>(
        t, end, duration, [](Transform& x) { return x.localPosition(); },
        [](Transform& x, Vector3 v) { x.SetLocalPosition(v); });
}

namespace {
// Tweens a single component, with axis 0, 1 or 2 for x, y or z, in local or world space.
Tween MoveAxis(Transform& t, int axis, bool local, float end, float duration) {
    return TransformValue<float>(
        t, end, duration, [axis, local](Transform& x) { return (local ? x.localPosition() : x.position())[axis]; },
        [axis, local](Transform& x, float v) {
            // Reads the current position at each step and replaces one component, so MoveX and
            // MoveY can run together on one transform without undoing each other.
            Vector3 p = local ? x.localPosition() : x.position();
            p[axis] = v;
            local ? x.SetLocalPosition(p) : x.SetPosition(p);
        });
}
} // namespace

Tween Tween::MoveX(Transform& t, float end, float duration) { return MoveAxis(t, 0, false, end, duration); }
Tween Tween::MoveY(Transform& t, float end, float duration) { return MoveAxis(t, 1, false, end, duration); }
Tween Tween::MoveZ(Transform& t, float end, float duration) { return MoveAxis(t, 2, false, end, duration); }
Tween Tween::LocalMoveX(Transform& t, float end, float duration) { return MoveAxis(t, 0, true, end, duration); }
Tween Tween::LocalMoveY(Transform& t, float end, float duration) { return MoveAxis(t, 1, true, end, duration); }
Tween Tween::LocalMoveZ(Transform& t, float end, float duration) { return MoveAxis(t, 2, true, end, duration); }

Tween Tween::Scale(Transform& t, Vector3 end, float duration) {
    return TransformValue<Vector3>(
        t, end, duration, [](Transform& x) { return x.localScale(); },
        [](Transform& x, Vector3 v) { x.SetLocalScale(v); });
}

// Uniform scale: the number goes to all three axes, replacing their old proportions at the end.
Tween Tween::Scale(Transform& t, float end, float duration) { return Scale(t, Vector3(end), duration); }

Tween Tween::Rotate(Transform& t, Vector3 endEuler, float duration, RotateMode mode) {
    return RotateTween(t, endEuler, duration, mode, false);
}

Tween Tween::LocalRotate(Transform& t, Vector3 endEuler, float duration, RotateMode mode) {
    return RotateTween(t, endEuler, duration, mode, true);
}

// ---- punch -------------------------------------------------------------------------------
namespace {

// Offsets from the start value at evenly spaced times: 0, then swings that alternate
// between +punch and -punch × elasticity while shrinking linearly, then 0 again. Each
// stretch between two offsets is eased with the tween's ease.
class PunchTween : public TweenCore {
public:
    Ref<Transform> transform;
    bool scale = true; // else local position
    Vector3 startValue{0};
    // At least four entries once Build has run: the two zeros and two or more swings. Apply relies
    // on that, so Build must come before the core is added.
    std::vector<Vector3> offsets;

    // Lays out the swings. With vibrato 10 over 0.4 seconds there are 4 swings, with amplitudes 1,
    // 0.75, 0.5 and 0.25. At elasticity 0.5 the offsets are 0, 1, -0.375, 0.5, -0.125 and 0 times
    // punch, which makes five stretches of 0.08 seconds. Elasticity 0 only returns to the start
    // value between swings and does not cross it.
    void Build(Vector3 punch, float seconds, int vibrato, float elasticity) {
        elasticity = std::clamp(elasticity, 0.0f, 1.0f);
        // Vibrato counts swings per second. The minimum of 2 keeps a very short punch, or one with
        // vibrato 0, from having no swing.
        const int swings = std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * seconds)));
        offsets.assign(1, Vector3(0));
        for (int i = 0; i < swings; ++i) {
            float amplitude = 1.0f - static_cast<float>(i) / static_cast<float>(swings);
            offsets.push_back(punch * (i % 2 == 0 ? amplitude : -amplitude * elasticity));
        }
        offsets.emplace_back(0.0f);
    }

    void Apply(float t, int) override {
        Transform* x = transform.Get();
        if (!x) return;
        Vector3 v = startValue;
        // At both ends the offset is left out, so the transform gets back exactly its start value.
        if (t > 0.0f && t < 1.0f) {
            const int segments = static_cast<int>(offsets.size()) - 1;
            const float at = t * static_cast<float>(segments);
            // Limits the index in case rounding makes at equal to segments; offsets[i + 1] must
            // exist. With five segments, t = 0.5 gives at = 2.5, so it is halfway in time through
            // stretch 2.
            const int i = std::min(static_cast<int>(at), segments - 1);
            const float p = Progress(at - static_cast<float>(i));
            v += offsets[i] + (offsets[i + 1] - offsets[i]) * p;
        }
        scale ? x->SetLocalScale(v) : x->SetLocalPosition(v);
    }

protected:
    void OnStartup() override {
        // The offsets are added to this value, so whatever else changes the same scale or position
        // during the punch is overwritten.
        if (Transform* x = transform.Get()) startValue = scale ? x->localScale() : x->localPosition();
    }
};

Tween Punch(Transform& t, bool scale, Vector3 punch, float duration, int vibrato, float elasticity) {
    auto core = NewTweenCore<PunchTween>();
    core->transform = &t;
    core->scale = scale;
    // Clamped as in AddFor, so the swings are counted for the duration the tween really gets.
    core->Build(punch, std::max(0.0f, duration), vibrato, elasticity);
    return AddFor(t, std::move(core), duration);
}

} // namespace

Tween Tween::PunchScale(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return Punch(t, true, punch, duration, vibrato, elasticity);
}

Tween Tween::PunchPosition(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    return Punch(t, false, punch, duration, vibrato, elasticity);
}

// ---- path --------------------------------------------------------------------------------
namespace {

// Point on the curve from p1 at s = 0 to p2 at s = 1. The neighbours p0 and p3 only shape the
// bend: the slope at p1 is half of p2 - p0, and since the next piece uses the same rule, pieces
// join without a corner.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float s) {
    const float s2 = s * s;
    const float s3 = s2 * s;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * s + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * s2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * s3);
}

class PathTween : public TweenCore {
public:
    Ref<Transform> transform;
    std::vector<Vector3> points; // the waypoints given
    // Samples per segment; must be at least 1, because At divides by it. More samples make the
    // speed more even and startup more costly.
    int resolution = 10;

    void Apply(float t, int) override {
        Transform* x = transform.Get();
        if (!x || nodes.empty()) return;
        // The path has no points beyond its ends, so an ease that overshoots waits at the end
        // instead.
        const float p = std::clamp(Progress(t), 0.0f, 1.0f);
        x->SetPosition(At(p));
    }

protected:
    void OnStartup() override {
        // Starts from an empty list, so a repeated startup does not append the waypoints twice.
        // The path begins where the transform is now. A waypoint closer than 1e-5 to the node
        // before it is dropped, while a later return to an earlier point stays.
        nodes.clear();
        if (Transform* x = transform.Get()) nodes.push_back(x->position());
        for (const Vector3& p : points)
            if (nodes.empty() || VectorMath::Distance(nodes.back(), p) > 1e-5f) nodes.push_back(p);
        // Arc length table: `resolution` samples per segment, so the speed along the curve is even.
        lengths.assign(1, 0.0f);
        // With fewer than two nodes the loop does not run and lengths keeps its single 0, which At
        // answers with the last node.
        const int segments = static_cast<int>(nodes.size()) - 1;
        Vector3 last = nodes.empty() ? Vector3(0) : nodes.front();
        for (int k = 0; k < segments; ++k)
            for (int i = 1; i <= resolution; ++i) {
                Vector3 q = Point(k, static_cast<float>(i) / static_cast<float>(resolution));
                lengths.push_back(lengths.back() + VectorMath::Distance(last, q));
                last = q;
            }
    }

private:
    // Needs two nodes or more. For nodes at x = 0 and 3, index -1 gives -3 and index 2 gives 6, so
    // a path of two points is a straight line.
    Vector3 Node(int i) const {
        const int n = static_cast<int>(nodes.size());
        if (i < 0) return 2.0f * nodes[0] - nodes[1]; // mirrored ends keep the ends natural
        if (i >= n) return 2.0f * nodes[n - 1] - nodes[n - 2];
        return nodes[i];
    }
    Vector3 Point(int segment, float s) const {
        return CatmullRom(Node(segment - 1), Node(segment), Node(segment + 1), Node(segment + 2), s);
    }
    // Finds the place by distance, not by curve parameter. The table holds `resolution` entries
    // per segment after the leading 0, so an entry's index yields both segment and s. With
    // resolution 10, sample 13 and f = 0.5, that is segment 1 at s = 0.35.
    Vector3 At(float p) const {
        const float total = lengths.back();
        if (nodes.size() < 2 || total <= 0.0f) return nodes.back();
        if (p >= 1.0f) return nodes.back();
        const float d = p * total;
        const auto it = std::upper_bound(lengths.begin(), lengths.end(), d);
        // The last sample at or before d. If rounding lifts d to the total, this is the final
        // entry; b then equals a, f is 0 and the result is the last node.
        const int sample = std::max(0, static_cast<int>(it - lengths.begin()) - 1);
        const float a = lengths[sample];
        const float b = lengths[std::min<std::size_t>(sample + 1, lengths.size() - 1)];
        const float f = b > a ? (d - a) / (b - a) : 0.0f;
        const int segment = sample / resolution;
        const float s = (static_cast<float>(sample % resolution) + f) / static_cast<float>(resolution);
        return Point(segment, s);
    }

    std::vector<Vector3> nodes; // start position + waypoints, without repeats
    std::vector<float> lengths; // distance along the curve at each sample
};

} // namespace

Tween Tween::Path(Transform& t, std::vector<Vector3> points, float duration, int resolution) {
    auto core = NewTweenCore<PathTween>();
    core->transform = &t;
    core->points = std::move(points);
    core->resolution = std::max(1, resolution);
    return AddFor(t, std::move(core), duration);
}

} // namespace Engine
