/*
 * Stores keyframed curves and timed events, and writes their values at a given time onto the parts
 * of an object. Loading reads rows of numbers, checks and sorts them, and turns them into typed
 * keys; the sampling code depends on that time order. A ClipSampler looks up its targets once, in
 * lists that run parallel to the clip's curves, so the curves should keep their order while it is
 * in use. Each Sample call then wraps the time, evaluates the curves and sets those targets that
 * still exist.
 */
#include "platform/animation/AnimationClip.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

// Sections: events · curve sampling · the clip · content fields · ClipSampler

namespace Engine {

// ---- events --------------------------------------------------------------------------------
void AnimationEvent::Fields(FieldVisitor& f) {
    f("time", time);
    f("function", function);
    f("float", floatParameter);
    f("int", intParameter);
    f("string", stringParameter);
    f("asset", asset);
}

// ---- curve sampling ------------------------------------------------------------------------
namespace {

// Needs at least one key, in time order; callers check for empty lists. Times outside the keys
// hold the first or last value. Between keys at 1 and 3 with values 10 and 20, t = 1.5 gives u =
// 0.25 and a result of 12.5.
template <class K, class Lerp>
auto SampleKeys(const std::vector<K>& keys, float t, Lerp lerp) -> decltype(keys.front().value) {
    if (keys.size() == 1 || t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key later than t. The two returns above guarantee that it exists and has a
    // key before it, so stepping back by one is valid.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const K& k) { return v < k.time; });
    const K& b = *it;
    const K& a = *(it - 1);
    float span = b.time - a.time;
    float u = span > 0.0f ? (t - a.time) / span : 1.0f;
    return lerp(a.value, b.value, u);
}

Vector3 LerpVector(const Vector3& a, const Vector3& b, float u) { return a + (b - a) * u; }

// Shortest-arc slerp; keys authored a full turn apart still take the short way.
Quaternion SlerpShortest(const Quaternion& a, Quaternion b, float u) {
    float d = glm::dot(a, b);
    // A quaternion and its negative are the same rotation, so flipping one when the dot product is
    // negative selects the shorter arc.
    if (d < 0.0f) {
        b = -b;
        d = -d;
    }
    // For nearly equal rotations slerp divides by a very small sine, so a straight blend,
    // normalised again, is used instead.
    if (d > 0.9995f) return glm::normalize(Quaternion(a.w + (b.w - a.w) * u, a.x + (b.x - a.x) * u,
                                                      a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u));
    return glm::normalize(glm::slerp(a, b, u));
}

} // namespace

Vector3 TransformCurve::SamplePosition(float t) const { return SampleKeys(position, t, LerpVector); }
Vector3 TransformCurve::SampleScale(float t) const { return SampleKeys(scale, t, LerpVector); }
Quaternion TransformCurve::SampleRotation(float t) const {
    // Euler keys win over quaternion keys. They are blended as angles before conversion, so keys
    // at 0 and 360 degrees make a full turn, which the quaternion path would not.
    if (!euler.empty()) return Rotation::Euler(SampleKeys(euler, t, LerpVector));
    return SampleKeys(quaternion, t, SlerpShortest);
}

float FloatCurve::Sample(float t) const {
    if (keys.empty()) return 0.0f;
    return SampleKeys(keys, t, [](float a, float b, float u) { return a + (b - a) * u; });
}

// ---- the clip ------------------------------------------------------------------------------
float AnimationClip::WrapTime(double playTime) const {
    double len = Length();
    // With length 2, a looping clip maps 5 to 1 and -0.5 to 1.5, since fmod keeps the sign of its
    // input. A time of exactly 2 maps to 0, the first frame; a clip that does not loop stays at 2.
    if (loop) {
        double t = std::fmod(playTime, len);
        if (t < 0.0) t += len;
        return static_cast<float>(t);
    }
    return static_cast<float>(std::clamp(playTime, 0.0, len));
}

// Without a name of its own, the clip uses the last part of its path: "Animations/Gates/Open"
// gives "Open".
std::string AnimationClip::ClipName() const {
    if (!GetName().empty()) return GetName();
    const std::string& path = AssetPath();
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string AnimationClip::Describe() const {
    std::string id = !AssetPath().empty() ? AssetPath() : GetName();
    return "AnimationClip \"" + (id.empty() ? std::string("unnamed") : id) + "\"";
}

// Returns the curve for this path, adding an empty one if there is none. The reference points into
// the vector, so a later call that adds a curve can invalidate it.
TransformCurve& AnimationClip::Curve(std::string_view path) {
    for (auto& c : curves)
        if (c.path == path) return c;
    curves.push_back(TransformCurve{std::string(path), {}, {}, {}, {}});
    return curves.back();
}

// Inserting at the upper bound keeps the list sorted and puts an event after others at the same
// time, so ties stay in the order they were added. The clip's length is not updated here.
void AnimationClip::AddEvent(AnimationEvent event) {
    auto at = std::upper_bound(events.begin(), events.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events.insert(at, std::move(event));
}

// The returned reference is for filling in parameters. It lasts only until the list changes, and
// changing the time through it does not sort the event again.
AnimationEvent& AnimationClip::AddEvent(float time, std::string function) {
    AnimationEvent e;
    e.time = time;
    e.function = std::move(function);
    auto at = std::upper_bound(events.begin(), events.end(), time,
                               [](float t, const AnimationEvent& ev) { return t < ev.time; });
    return *events.insert(at, std::move(e));
}

// Reads only the last key of each list, so keys must already be in time order. A clip with no keys
// and no events gets 0.
void AnimationClip::RecalculateLength() {
    float end = 0.0f;
    auto last = [&end](const auto& keys) {
        if (!keys.empty()) end = std::max(end, keys.back().time);
    };
    for (auto& c : curves) {
        last(c.position);
        last(c.euler);
        last(c.quaternion);
        last(c.scale);
    }
    for (auto& c : floatCurves) last(c.keys);
    for (auto& e : events) end = std::max(end, e.time);
    length = end;
}

// Looks up all the parts on each call; for repeated sampling, a ClipSampler that is kept does that
// work once.
void AnimationClip::SampleAnimation(GameObject& root, float time) const {
    ClipSampler sampler(*this, root);
    sampler.Sample(time);
}

// ---- content fields ------------------------------------------------------------------------
// Curves are stored as compact rows of numbers ([t, x, y, z]); these records carry the rows
// and are converted to typed keys after loading, where the clip's name is known for messages.
namespace {

using Rows = std::vector<std::vector<float>>;

struct CurveRecord {
    std::string path;
    Rows position, rotation, quaternion, scale;
    void Fields(FieldVisitor& f) {
        f("path", path);
        f("position", position);
        f("rotation", rotation);
        f("quaternion", quaternion);
        f("scale", scale);
    }
};

struct FloatCurveRecord {
    std::string path, component, property;
    Rows keys;
    void Fields(FieldVisitor& f) {
        f("path", path);
        f("component", component);
        f("property", property);
        f("keys", keys);
    }
};

// Converts the rows of one curve property. It only refers to the clip and path strings, so it must
// not outlive them. A malformed row is logged and skipped, and the other rows still load.
struct RowReader {
    const std::string& clip;
    const std::string& path;
    const char* property;

    void Bad(size_t index, size_t count, const char* expected) const {
        Log::Error(clip + ": curve \"" + path + "\" " + property + " key " + std::to_string(index) + " has " +
                   std::to_string(count) + " numbers, expected " + expected + "; key skipped");
    }
    template <class K>
    void Order(std::vector<K>& keys) const {
        auto before = [](const K& a, const K& b) { return a.time < b.time; };
        if (!std::is_sorted(keys.begin(), keys.end(), before)) {
            Log::Warning(clip + ": curve \"" + path + "\" " + property + " keys are not in time order; sorted");
            // A stable sort keeps keys with equal times in their written order, which is how a
            // sudden jump is made. With values 0 and then 5 both at time 1, sampling just before 1
            // heads for 0, and from 1 on it starts from 5, provided other keys surround them.
            std::stable_sort(keys.begin(), keys.end(), before);
        }
        if (!keys.empty() && keys.front().time < 0.0f)
            Log::Warning(clip + ": curve \"" + path + "\" " + property + " has a key before time 0");
    }
    // When uniform rows are allowed, [0.5, 2] becomes the value (2, 2, 2) at time 0.5. Only scale
    // allows this form.
    void Vectors(const Rows& rows, std::vector<Vector3Key>& out, bool uniformAllowed) const {
        out.clear();
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto& r = rows[i];
            if (r.size() == 4)
                out.push_back({r[0], {r[1], r[2], r[3]}});
            else if (uniformAllowed && r.size() == 2)
                out.push_back({r[0], Vector3(r[1])});
            else
                Bad(i, r.size(), uniformAllowed ? "4 (time, x, y, z) or 2 (time, s)" : "4 (time, x, y, z)");
        }
        Order(out);
    }
    void Quaternions(const Rows& rows, std::vector<QuaternionKey>& out) const {
        out.clear();
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto& r = rows[i];
            if (r.size() != 5) {
                Bad(i, r.size(), "5 (time, x, y, z, w)");
                continue;
            }
            // The constructor takes w first, while the row stores it last.
            Quaternion q(r[4], r[1], r[2], r[3]);
            float len = glm::length(q);
            // A zero quaternion has no direction, and dividing by its length below would give
            // invalid numbers.
            if (len < 1e-6f) {
                Log::Error(clip + ": curve \"" + path + "\" quaternion key " + std::to_string(i) +
                           " is zero; key skipped");
                continue;
            }
            // Normalising here evens out rounding in the written numbers, so sampling works with
            // unit rotations.
            out.push_back({r[0], q / len});
        }
        Order(out);
    }
    void Floats(const Rows& rows, std::vector<FloatKey>& out) const {
        out.clear();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].size() != 2) {
                Bad(i, rows[i].size(), "2 (time, value)");
                continue;
            }
            out.push_back({rows[i][0], rows[i][1]});
        }
        Order(out);
    }
};

// Writes the four-number form in each case, so a scale loaded from the short form is saved with x,
// y and z.
Rows ToRows(const std::vector<Vector3Key>& keys) {
    Rows rows;
    for (auto& k : keys) rows.push_back({k.time, k.value.x, k.value.y, k.value.z});
    return rows;
}

} // namespace

// Loading and saving share the field calls in the middle: saving fills the records beforehand, and
// loading converts them afterwards.
void AnimationClip::Fields(FieldVisitor& f) {
    Asset::Fields(f);
    f("length", length);
    f("loop", loop);
    f("frameRate", frameRate);

    std::vector<CurveRecord> curveRecords;
    std::vector<FloatCurveRecord> floatRecords;
    if (!f.IsLoading()) {
        for (auto& c : curves) {
            CurveRecord r{c.path, ToRows(c.position), ToRows(c.euler), {}, ToRows(c.scale)};
            for (auto& k : c.quaternion) r.quaternion.push_back({k.time, k.value.x, k.value.y, k.value.z, k.value.w});
            curveRecords.push_back(std::move(r));
        }
        for (auto& c : floatCurves) {
            FloatCurveRecord r{c.path, c.component, c.property, {}};
            for (auto& k : c.keys) r.keys.push_back({k.time, k.value});
            floatRecords.push_back(std::move(r));
        }
    }
    f("curves", curveRecords);
    f("floatCurves", floatRecords);
    f("events", events);
    // The rest applies to loading only, and its order matters: bad events go first, then the
    // length is settled, then events are clamped to it.
    if (!f.IsLoading()) return;

    const std::string clip = Describe();
    curves.clear();
    for (auto& r : curveRecords) {
        TransformCurve c;
        c.path = r.path;
        RowReader{clip, r.path, "position"}.Vectors(r.position, c.position, false);
        RowReader{clip, r.path, "rotation"}.Vectors(r.rotation, c.euler, false);
        RowReader{clip, r.path, "quaternion"}.Quaternions(r.quaternion, c.quaternion);
        RowReader{clip, r.path, "scale"}.Vectors(r.scale, c.scale, true);
        if (!c.euler.empty() && !c.quaternion.empty())
            Log::Warning(clip + ": curve \"" + r.path + "\" has both rotation and quaternion keys; using rotation");
        // Keeps one curve per path, the first, which is also the one Curve() would find.
        bool duplicate = std::any_of(curves.begin(), curves.end(), [&c](auto& o) { return o.path == c.path; });
        if (duplicate) {
            Log::Warning(clip + ": two curves for path \"" + c.path + "\"; the later one is ignored");
            continue;
        }
        curves.push_back(std::move(c));
    }
    floatCurves.clear();
    for (auto& r : floatRecords) {
        FloatCurve c{r.path, r.component, r.property, {}};
        RowReader{clip, r.path, "keys"}.Floats(r.keys, c.keys);
        if (c.property.empty()) {
            Log::Error(clip + ": float curve at \"" + r.path + "\" names no property; curve skipped");
            continue;
        }
        floatCurves.push_back(std::move(c));
    }

    // Removed before the length is worked out, since RecalculateLength counts event times and a
    // dropped event must not extend the clip.
    std::erase_if(events, [&clip](const AnimationEvent& e) {
        if (!e.function.empty()) return false;
        Log::Error(clip + ": event at " + std::to_string(e.time) + " s names no function; event skipped");
        return true;
    });
    std::stable_sort(events.begin(), events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    if (length < 0.0f) {
        Log::Error(clip + ": negative length " + std::to_string(length) + "; using the last key's time");
        // Zero sends a negative length into the recalculation below.
        length = 0.0f;
    }
    // A positive length from the content is kept even if keys lie beyond it; otherwise the latest
    // key or event sets it.
    if (length <= 0.0f) RecalculateLength();
    // With length 2, an event at 2.5 moves to 2 and one at -1 moves to 0. Clamping cannot swap two
    // events, so the list stays sorted.
    for (auto& e : events)
        if (e.time < 0.0f || e.time > length) {
            Log::Warning(clip + ": event \"" + e.function + "\" at " + std::to_string(e.time) +
                         " s lies outside the clip; moved to its edge");
            e.time = std::clamp(e.time, 0.0f, length);
        }
    if (frameRate <= 0.0f) frameRate = 30.0f;
}

// ---- ClipSampler ---------------------------------------------------------------------------
Transform* FindAnimatedPart(Transform& root, std::string_view path) {
    // An empty path means the root itself.
    if (path.empty()) return &root;
    return root.Find(path);
}

// Returns the first component that accepts animated floats and matches the type. The match is on
// the full type name or on the part after its last dot, so "Light" finds "Game.Light". If no type
// is wanted, the first such component is taken.
IAnimatedFloats* FindAnimatedFloats(Transform& part, std::string_view componentType) {
    GameObject* go = part.gameObject();
    if (!go) return nullptr;
    std::string wanted = TypeRegistry::Dotted(componentType);
    for (auto& c : go->Components()) {
        auto* target = dynamic_cast<IAnimatedFloats*>(c.get());
        // A component already marked for destruction is passed over, so that a live one of the
        // same type can be found.
        if (!target || c->IsDestroyRequested()) continue;
        if (wanted.empty()) return target;
        std::string name = c->GetTypeName();
        size_t dot = name.rfind('.');
        if (name == wanted || (dot != std::string::npos && name.compare(dot + 1, std::string::npos, wanted) == 0))
            return target;
    }
    return nullptr;
}

ClipSampler::ClipSampler(const AnimationClip& c, GameObject& root) : clip(&c) {
    for (auto& curve : c.curves) {
        Transform* part = FindAnimatedPart(*root.transform, curve.path);
        if (!part)
            Log::Warning(c.Describe() + ": no part \"" + curve.path + "\" under \"" + root.GetName() + "\"", &root);
        // A missing part is stored as null rather than left out, because Sample pairs parts[i]
        // with curves[i].
        parts.emplace_back(part);
    }
    for (auto& curve : c.floatCurves) {
        Transform* part = FindAnimatedPart(*root.transform, curve.path);
        // Float targets follow the same index rule, but a missing one is not logged.
        floats.emplace_back(part ? FindAnimatedFloats(*part, curve.component) : nullptr);
    }
}

// Counts only transform parts that were found and still exist; float targets are not included.
int ClipSampler::BoundCount() const {
    return static_cast<int>(std::count_if(parts.begin(), parts.end(), [](auto& p) { return p != nullptr; }));
}

void ClipSampler::Sample(float time) {
    const AnimationClip* c = clip.Get();
    if (!c) return;
    float t = c->WrapTime(time);
    // The second bound matters if the clip has lost curves since binding.
    for (size_t i = 0; i < parts.size() && i < c->curves.size(); ++i) {
        Transform* part = parts[i].Get();
        if (!part) continue;
        const TransformCurve& curve = c->curves[i];
        // A property without keys keeps its present value, and these checks also keep SampleKeys
        // from being given an empty list.
        if (curve.HasPosition()) part->SetLocalPosition(curve.SamplePosition(t));
        if (curve.HasRotation()) part->SetLocalRotation(curve.SampleRotation(t));
        if (curve.HasScale()) part->SetLocalScale(curve.SampleScale(t));
    }
    for (size_t i = 0; i < floats.size() && i < c->floatCurves.size(); ++i)
        if (IAnimatedFloats* target = floats[i].Get())
            target->SetAnimatedFloat(c->floatCurves[i].property, c->floatCurves[i].Sample(t));
}

} // namespace Engine
