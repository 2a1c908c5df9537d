/*
 * Binds the curves of clips to the parts and float properties under a root object, then mixes
 * weighted samples into one pose and writes it out. Bind gives each animated target a shared
 * channel and records, per curve, which channel it feeds. A frame runs BeginFrame, then for each
 * layer BeginLayer, an AddClip per playing clip and EndLayer, and finally Apply. AddClip only
 * accumulates; EndLayer turns the sums into a layer pose and blends it over the result of the
 * layers below.
 */
#include "platform/animation/PoseBuffer.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"

#include <algorithm>

namespace Engine::AnimationDetail {

namespace {
// q and -q are the same rotation, but summing or interpolating across opposite signs cancels out
// or takes the long way round.
Quaternion Aligned(const Quaternion& q, const Quaternion& reference) {
    return glm::dot(q, reference) < 0.0f ? -q : q;
}
Quaternion SlerpTowards(const Quaternion& a, const Quaternion& b, float t) {
    // The ends are returned exactly, without interpolation or rounding; b keeps its own sign
    // there.
    if (t >= 1.0f) return b;
    if (t <= 0.0f) return a;
    return glm::normalize(glm::slerp(a, Aligned(b, a), t));
}
Quaternion NormalizedOr(const Quaternion& q, const Quaternion& fallback) {
    // Opposing rotations can sum to almost zero, where dividing by the length would give garbage;
    // the fallback is used instead.
    float len = glm::length(q);
    return len > 1e-6f ? q / len : fallback;
}
} // namespace

// Leaves the objects in their current pose, so call RestoreDefaults first if the rest pose should
// return. Pointers handed out by Bind die here, as clips owns what they point to.
void PoseBuffer::Reset(GameObject* newRoot, bool defaults) {
    root = newRoot;
    writeDefaults = defaults;
    transforms.clear();
    floats.clear();
    clips.clear();
    layerClipWeight = 0.0f;
}

void PoseBuffer::RestoreDefaults() {
    for (auto& ch : transforms) {
        Transform* t = ch.target.Get();
        if (!t) continue;
        // Just the components that some bound clip animates are put back; a part with rotation
        // curves alone keeps a position set by other code.
        if (ch.animated & POS) t->SetLocalPosition(ch.defPos);
        if (ch.animated & ROT) t->SetLocalRotation(ch.defRot);
        if (ch.animated & SCALE) t->SetLocalScale(ch.defScale);
    }
    for (auto& ch : floats)
        if (IAnimatedFloats* f = ch.target.Get()) f->SetAnimatedFloat(ch.property, ch.def);
}

int PoseBuffer::TransformChannelFor(Transform* part) {
    for (size_t i = 0; i < transforms.size(); ++i)
        if (transforms[i].target.Get() == part) return static_cast<int>(i);
    TransformChannel ch;
    ch.target = part;
    // The rest pose is whatever the part holds when its first curve is bound, so bind before
    // anything has moved it. Later clips on the same part reuse the channel and its defaults.
    ch.defPos = ch.pos = part->localPosition();
    ch.defRot = ch.rot = part->localRotation();
    ch.defScale = ch.scale = part->localScale();
    transforms.push_back(ch);
    return static_cast<int>(transforms.size() - 1);
}

int PoseBuffer::FloatChannelFor(IAnimatedFloats* target, const std::string& property) {
    for (size_t i = 0; i < floats.size(); ++i)
        if (floats[i].target.Get() == target && floats[i].property == property) return static_cast<int>(i);
    FloatChannel ch;
    ch.target = target;
    ch.property = property;
    // The result can be ignored because Bind has already probed that the target has this property.
    target->GetAnimatedFloat(property, ch.def);
    ch.value = ch.def;
    floats.push_back(std::move(ch));
    return static_cast<int>(floats.size() - 1);
}

// Cached per clip, so the lookups and their warnings happen once until Reset. The entries are held
// by unique_ptr, so a returned pointer survives later growth of the list.
const ClipChannels* PoseBuffer::Bind(const AnimationClip& clip) {
    for (auto& c : clips)
        if (c->clip.Get() == &clip) return c.get();
    auto bound = std::make_unique<ClipChannels>();
    bound->clip = &clip;
    GameObject* r = root.Get();
    for (auto& curve : clip.curves) {
        Transform* part = r ? FindAnimatedPart(*r->transform, curve.path) : nullptr;
        int index = -1;
        if (part) {
            index = TransformChannelFor(part);
            if (std::find(bound->transforms.begin(), bound->transforms.end(), index) != bound->transforms.end())
                index = -1; // two curves of one clip on the same part: the first wins
        } else if (r) {
            Log::Warning("AnimationClip \"" + clip.ClipName() + "\": no part \"" + curve.path + "\" under \"" +
                             r->GetName() + "\"",
                         r);
        }
        if (index >= 0) {
            auto& ch = transforms[index];
            // Flags add up over all bound clips, so Apply and RestoreDefaults cover each component
            // that any of them drives.
            ch.animated |= (curve.HasPosition() ? POS : 0) | (curve.HasRotation() ? ROT : 0) |
                           (curve.HasScale() ? SCALE : 0);
        }
        // Pushed even when -1, because AddClip pairs entry i with curve i of the clip.
        bound->transforms.push_back(index);
    }
    for (auto& curve : clip.floatCurves) {
        Transform* part = r ? FindAnimatedPart(*r->transform, curve.path) : nullptr;
        IAnimatedFloats* target = part ? FindAnimatedFloats(*part, curve.component) : nullptr;
        float probe = 0.0f;
        if (target && !target->GetAnimatedFloat(curve.property, probe)) target = nullptr;
        if (!target && r)
            Log::Warning("AnimationClip \"" + clip.ClipName() + "\": no animated property \"" + curve.property +
                             "\" at \"" + curve.path + "\" under \"" + r->GetName() + "\"",
                         r);
        bound->floats.push_back(target ? FloatChannelFor(target, curve.property) : -1);
    }
    clips.push_back(std::move(bound));
    return clips.back().get();
}

void PoseBuffer::BeginFrame() {
    for (auto& ch : transforms) {
        // With writeDefaults, parts that no clip drives this frame fall back to rest; otherwise
        // the pose starts from what the objects hold now.
        if (writeDefaults) {
            ch.pos = ch.defPos;
            ch.rot = ch.defRot;
            ch.scale = ch.defScale;
        } else if (Transform* t = ch.target.Get()) {
            ch.pos = t->localPosition();
            ch.rot = t->localRotation();
            ch.scale = t->localScale();
        }
    }
    for (auto& ch : floats) {
        ch.value = ch.def;
        if (!writeDefaults)
            if (IAnimatedFloats* f = ch.target.Get()) f->GetAnimatedFloat(ch.property, ch.value);
    }
}

void PoseBuffer::BeginLayer() { layerClipWeight = 0.0f; }

// Needs a matching EndLayer before the next layer begins, since that is where the per-channel sums
// are cleared.
void PoseBuffer::AddClip(const ClipChannels& channels, float t, float weight) {
    const AnimationClip* clip = channels.clip.Get();
    if (!clip || weight <= 0.0f) return;
    layerClipWeight += weight;
    // Taking the smaller size keeps the indexing in range if the clip's curve count has changed
    // since Bind.
    const size_t n = std::min(channels.transforms.size(), clip->curves.size());
    for (size_t i = 0; i < n; ++i) {
        int index = channels.transforms[i];
        if (index < 0) continue;
        TransformChannel& ch = transforms[index];
        const TransformCurve& curve = clip->curves[i];
        if (curve.HasPosition()) {
            ch.accPos += curve.SamplePosition(t) * weight;
            ch.wPos += weight;
        }
        if (curve.HasRotation()) {
            Quaternion q = curve.SampleRotation(t);
            // The first rotation sets the sign, and later ones are flipped to agree with the
            // running sum.
            ch.accRot = ch.wRot > 0.0f ? ch.accRot + Aligned(q, ch.accRot) * weight : q * weight;
            ch.wRot += weight;
        }
        if (curve.HasScale()) {
            ch.accScale += curve.SampleScale(t) * weight;
            ch.wScale += weight;
        }
    }
    const size_t m = std::min(channels.floats.size(), clip->floatCurves.size());
    for (size_t i = 0; i < m; ++i) {
        int index = channels.floats[i];
        if (index < 0) continue;
        floats[index].acc += clip->floatCurves[i].Sample(t) * weight;
        floats[index].w += weight;
    }
}

void PoseBuffer::EndLayer(float layerWeight) {
    const float total = layerClipWeight;
    layerClipWeight = 0.0f;
    // Nothing needs clearing here: AddClip raises the layer total together with any channel
    // weight, so a zero total means empty channels.
    if (total <= 0.0f) return;
    // Over-full layers (fades that overlap) are normalised; under-full ones blend partly.
    const float share = layerWeight * std::min(total, 1.0f);
    for (auto& ch : transforms) {
        if (ch.wPos > 0.0f) {
            Vector3 fill = writeDefaults ? ch.defPos : ch.pos;
            float denom = std::max(total, ch.wPos);
            // Clips that skip this part count as holding the fill value. With two clips at 0.5,
            // one putting x at 2 and the other silent, and a fill of 0, v is (1 + 0 * 0.5) / 1 =
            // 1.
            Vector3 v = (ch.accPos + fill * (denom - ch.wPos)) / denom;
            // With a single clip at weight 0.4 and x = 2, v is 0.8 / 0.4 = 2, and the 0.4 share
            // then moves x from 0 to 0.8.
            ch.pos += (v - ch.pos) * share;
            ch.accPos = Vector3(0);
            ch.wPos = 0.0f;
        }
        if (ch.wRot > 0.0f) {
            Quaternion fill = writeDefaults ? ch.defRot : ch.rot;
            float denom = std::max(total, ch.wRot);
            Quaternion sum = ch.accRot + Aligned(fill, ch.accRot) * (denom - ch.wRot);
            ch.rot = SlerpTowards(ch.rot, NormalizedOr(sum, ch.rot), share);
            ch.accRot = Quaternion(0, 0, 0, 0);
            ch.wRot = 0.0f;
        }
        if (ch.wScale > 0.0f) {
            Vector3 fill = writeDefaults ? ch.defScale : ch.scale;
            float denom = std::max(total, ch.wScale);
            Vector3 v = (ch.accScale + fill * (denom - ch.wScale)) / denom;
            ch.scale += (v - ch.scale) * share;
            ch.accScale = Vector3(0);
            ch.wScale = 0.0f;
        }
    }
    for (auto& ch : floats) {
        if (ch.w <= 0.0f) continue;
        float fill = writeDefaults ? ch.def : ch.value;
        // Two float curves of one clip may share a channel, making ch.w exceed the layer total;
        // the larger divisor then averages them.
        float denom = std::max(total, ch.w);
        float v = (ch.acc + fill * (denom - ch.w)) / denom;
        ch.value += (v - ch.value) * share;
        ch.acc = 0.0f;
        ch.w = 0.0f;
    }
}

void PoseBuffer::Apply() {
    for (auto& ch : transforms) {
        Transform* t = ch.target.Get();
        if (!t) continue;
        // Components no clip animates are not written, which leaves them free for other code.
        if ((ch.animated & (POS | ROT)) == (POS | ROT))
            t->SetLocalPositionAndRotation(ch.pos, ch.rot);
        else if (ch.animated & POS)
            t->SetLocalPosition(ch.pos);
        else if (ch.animated & ROT)
            t->SetLocalRotation(ch.rot);
        if (ch.animated & SCALE) t->SetLocalScale(ch.scale);
    }
    for (auto& ch : floats)
        if (IAnimatedFloats* f = ch.target.Get()) f->SetAnimatedFloat(ch.property, ch.value);
}

} // namespace Engine::AnimationDetail
