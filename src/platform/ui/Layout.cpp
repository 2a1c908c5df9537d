/*
 * Works out the sizes layout elements ask for, then moves and sizes RectTransforms to match.
 * LayoutUtility reads sizes from an object's components; a group's Totals sums its children
 * through those calls, and as a group is itself a layout element, sizes flow upward through nested
 * groups. Placement flows downward: a rebuild runs an object's fitters, then its groups, then its
 * children. The horizontal pass covers the whole subtree before the vertical one, because a grid's
 * height follows from its width.
 */
#include "platform/ui/Layout.h"

#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void Mask::Fields(FieldVisitor& f) {
    Component::Fields(f);
    f("showMaskGraphic", showMaskGraphic);
}

// ---- sizes ---------------------------------------------------------------------------------
void LayoutElement::Fields(FieldVisitor& f) {
    Component::Fields(f);
    f("ignoreLayout", ignoreLayout);
    f("minWidth", minWidthValue);
    f("minHeight", minHeightValue);
    f("preferredWidth", preferredWidthValue);
    f("preferredHeight", preferredHeightValue);
    f("flexibleWidth", flexibleWidthValue);
    f("flexibleHeight", flexibleHeightValue);
    f("layoutPriority", priority);
}

namespace {
enum class Property { Min, Preferred, Flexible };

// The highest layoutPriority that gives a value wins outright, and equal priorities share the
// larger value. With 80 at priority 0 and 50 at priority 1 the result is 50; with both at priority
// 1 it is 80. With no value at all it is 0.
float LayoutProperty(const RectTransform& rect, int axis, Property p) {
    float best = 0;
    int bestPriority = -1 << 30;
    for (auto& c : rect.gameObject()->Components()) {
        auto* e = dynamic_cast<ILayoutElement*>(c.get());
        if (!e || !c->enabled() || c->IsDestroyRequested()) continue;
        float v = p == Property::Min         ? (axis == 0 ? e->minWidth() : e->minHeight())
                  : p == Property::Preferred ? (axis == 0 ? e->preferredWidth() : e->preferredHeight())
                                             : (axis == 0 ? e->flexibleWidth() : e->flexibleHeight());
        // Negative means unset. It is skipped before the priority test, so a LayoutElement that
        // sets only minWidth leaves the preferred width to other components.
        if (v < 0) continue;
        int prio = e->layoutPriority();
        if (prio > bestPriority) {
            bestPriority = prio;
            best = v;
        } else if (prio == bestPriority) {
            best = std::max(best, v);
        }
    }
    return best;
}
} // namespace

namespace LayoutUtility {
float GetMinSize(const RectTransform& rect, int axis) { return LayoutProperty(rect, axis, Property::Min); }
float GetPreferredSize(const RectTransform& rect, int axis) {
    return std::max(GetMinSize(rect, axis), LayoutProperty(rect, axis, Property::Preferred));
}
float GetFlexibleSize(const RectTransform& rect, int axis) { return LayoutProperty(rect, axis, Property::Flexible); }
} // namespace LayoutUtility

// ---- layout groups -------------------------------------------------------------------------
void RectOffset::Fields(FieldVisitor& f) {
    f("left", left);
    f("right", right);
    f("top", top);
    f("bottom", bottom);
}

void LayoutGroup::Fields(FieldVisitor& f) {
    Component::Fields(f);
    f("padding", padding);
    f("childAlignment", childAlignment);
}

bool LayoutGroup::TakesPart(const RectTransform& c) {
    // Looks at the child's own active flag, not its parents'. ignoreLayout counts only while its
    // LayoutElement is enabled.
    if (!c.gameObject()->activeSelf()) return false;
    const LayoutElement* le = c.gameObject()->GetComponent<LayoutElement>();
    return !(le && le->enabled() && le->ignoreLayout);
}

template <class F> void LayoutGroup::ForEachChild(F&& f) const {
    const Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (RectTransform* c = AsRect(t->GetChild(i)); c && TakesPart(*c)) f(*c);
}

// Leading padding plus the aligned share of the free space. A width of 200, padding of 10 on both
// sides, content of 100 and an alignment fraction of 0.5 give 10 + (200 - 120) * 0.5 = 50. Content
// that is too large makes the difference negative, so a centred block overflows at both ends.
float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    const RectTransform* rt = AsRect(transform());
    float required = requiredWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    float available = rt ? rt->rect().size()[axis] : 0;
    float alignment = axis == 0 ? HorizontalFraction(childAlignment) : VerticalFractionFromTop(childAlignment);
    return (axis == 0 ? padding.left : padding.top) + (available - required) * alignment;
}

// Both anchors are pinned to the parent's top-left corner, so pos counts right or down from there
// and vertical positions come out negative. With pos 10, size 40 and pivot 0.5, x becomes 30 and y
// becomes -30. Size and position are written only when they differ.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    if (child.anchorMin() != Vector2{0, 1} || child.anchorMax() != Vector2{0, 1}) child.SetAnchors({0, 1}, {0, 1});
    Vector2 sd = child.sizeDelta();
    if (sd[axis] != size) {
        sd[axis] = size;
        child.SetSizeDelta(sd);
    }
    Vector2 ap = child.anchoredPosition();
    float want = axis == 0 ? pos + size * child.pivot()[axis] : -pos - size * (1.0f - child.pivot()[axis]);
    if (ap[axis] != want) {
        ap[axis] = want;
        child.SetAnchoredPosition(ap);
    }
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    // The anchors must be pinned here already, because sizeDelta is read as the child's size
    // before the other overload runs.
    if (child.anchorMin() != Vector2{0, 1} || child.anchorMax() != Vector2{0, 1}) child.SetAnchors({0, 1}, {0, 1});
    SetChildAlongAxis(child, axis, pos, child.sizeDelta()[axis]);
}

void HorizontalOrVerticalLayoutGroup::Fields(FieldVisitor& f) {
    LayoutGroup::Fields(f);
    f("spacing", spacing);
    f("childForceExpandWidth", childForceExpandWidth);
    f("childForceExpandHeight", childForceExpandHeight);
    f("childControlWidth", childControlWidth);
    f("childControlHeight", childControlHeight);
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, bool control, bool expand, float& min,
                                                 float& pref, float& flex) const {
    if (!control) {
        min = child.sizeDelta()[axis];
        pref = min;
        flex = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        pref = LayoutUtility::GetPreferredSize(child, axis);
        flex = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Forced expansion gives even an uncontrolled child a share of the surplus: its slot grows
    // while its own size stays.
    if (expand) flex = std::max(flex, 1.0f);
}

LayoutGroup::Sizes HorizontalOrVerticalLayoutGroup::Totals(int axis) const {
    float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    // True on the cross axis: axis 0 of a vertical group, axis 1 of a horizontal one. There the
    // largest child counts instead of the sum.
    bool alongOther = isVertical ^ (axis == 1);
    Sizes s{pad, pad, 0};
    int count = 0;
    ForEachChild([&](RectTransform& c) {
        ++count;
        float min, pref, flex;
        ChildSizes(c, axis, control, expand, min, pref, flex);
        if (alongOther) {
            s.min = std::max(min + pad, s.min);
            s.preferred = std::max(pref + pad, s.preferred);
            s.flexible = std::max(flex, s.flexible);
        } else {
            // Each child adds one spacing and the extra one comes off after the loop. Three
            // children of 50 with spacing 10 and total padding 10 make 10 + 180 - 10 = 180. An
            // empty group reports its padding alone.
            s.min += min + spacing;
            s.preferred += pref + spacing;
            s.flexible += flex;
        }
    });
    if (!alongOther && count > 0) {
        s.min -= spacing;
        s.preferred -= spacing;
    }
    s.preferred = std::max(s.min, s.preferred);
    return s;
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
    RectTransform* rt = AsRect(transform());
    if (!rt) return;
    float size = rt->rect().size()[axis];
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignment = axis == 0 ? HorizontalFraction(childAlignment) : VerticalFractionFromTop(childAlignment);
    bool alongOther = isVertical ^ (axis == 1);
    Sizes totals = Totals(axis);
    if (alongOther) {
        float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());
        ForEachChild([&](RectTransform& c) {
            float min, pref, flex;
            ChildSizes(c, axis, control, expand, min, pref, flex);
            // A flexible child may fill the inner space, others stop at their preferred size. With
            // inner 180, min 50 and preferred 100 the result is 100, or 180 when flexible. min is
            // tested first, so it wins even when it exceeds upper.
            float upper = flex > 0 ? size : pref;
            float required = inner < min ? min : (inner > upper ? upper : inner);
            float start = StartOffset(axis, required);
            if (control)
                SetChildAlongAxis(c, axis, start, required);
            else
                SetChildAlongAxis(c, axis, start + (required - c.sizeDelta()[axis]) * alignment);
        });
        return;
    }
    float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float flexMultiplier = 0;
    // The totals include padding, so they compare with the full size. Surplus is split by flexible
    // weight: 120 left over with weights 1 and 2 adds 40 and 80. With no flexible child the whole
    // block is aligned instead.
    float surplus = size - totals.preferred;
    if (surplus > 0) {
        if (totals.flexible == 0)
            pos = StartOffset(axis, totals.preferred - pad);
        else if (totals.flexible > 0)
            flexMultiplier = surplus / totals.flexible;
    }
    // Below the preferred total, children shrink together towards min: totals of 100 and 200 in a
    // size of 150 give 0.5. Equal totals keep 0, which avoids dividing by zero. Below the min
    // total, children stay at min and overflow.
    float minMaxLerp = 0;
    if (totals.min != totals.preferred)
        minMaxLerp = std::clamp((size - totals.min) / (totals.preferred - totals.min), 0.0f, 1.0f);
    ForEachChild([&](RectTransform& c) {
        float min, pref, flex;
        ChildSizes(c, axis, control, expand, min, pref, flex);
        float childSize = min + (pref - min) * minMaxLerp + flex * flexMultiplier;
        if (control)
            SetChildAlongAxis(c, axis, pos, childSize);
        else
            SetChildAlongAxis(c, axis, pos + (childSize - c.sizeDelta()[axis]) * alignment);
        pos += childSize + spacing;
    });
}

// ---- GridLayoutGroup -----------------------------------------------------------------------
void GridLayoutGroup::Fields(FieldVisitor& f) {
    LayoutGroup::Fields(f);
    f("cellSize", cellSize);
    f("spacing", spacing);
    f("constraint", constraint);
    f("constraintCount", constraintCount);
}

int GridLayoutGroup::ChildCount() const {
    int n = 0;
    ForEachChild([&](RectTransform&) { ++n; });
    return n;
}

int GridLayoutGroup::Columns() const {
    int n = ChildCount();
    int columns = 1;
    if (constraint == Constraint::FixedColumnCount) {
        columns = std::max(1, constraintCount);
    } else if (const RectTransform* rt = AsRect(transform())) {
        float inner = rt->rect().width - static_cast<float>(padding.horizontal());
        float step = cellSize.x + spacing.x;
        // The last column has no spacing after it, so one is added before dividing: inner width
        // 320, cells of 100 and spacing 10 give 330 / 110 = 3. The 0.001 keeps rounding from
        // dropping a column that fits exactly.
        if (step > 0) columns = std::max(1, static_cast<int>(std::floor((inner + spacing.x + 0.001f) / step)));
    }
    // Stays at least 1 even without children, since callers divide by it.
    return std::max(1, std::min(columns, n));
}

LayoutGroup::Sizes GridLayoutGroup::Totals(int axis) const {
    int n = ChildCount();
    float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    auto span = [&](int cells) { return cells > 0 ? cells * cellSize[axis] + (cells - 1) * spacing[axis] + pad : pad; };
    if (axis == 0) {
        // Without a fixed count, min is one column and preferred is all cells in one row. fixed is
        // also 0 for an empty grid, where span returns just the padding.
        int fixed = constraint == Constraint::FixedColumnCount ? std::min(std::max(1, constraintCount), n) : 0;
        return {span(fixed ? fixed : std::min(n, 1)), span(fixed ? fixed : n), 0};
    }
    // Columns reads the current width, so the height is right only once the horizontal pass has
    // set it. Rows round up: 7 cells in 3 columns take 3.
    int columns = Columns();
    int rows = n > 0 ? (n + columns - 1) / columns : 0;
    return {span(rows), span(rows), 0};
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    int n = ChildCount();
    if (n == 0) return;
    int columns = Columns();
    int rows = (n + columns - 1) / columns;
    int cells = axis == 0 ? columns : rows;
    float start = StartOffset(axis, cells * cellSize[axis] + (cells - 1) * spacing[axis]);
    int i = 0;
    ForEachChild([&](RectTransform& c) {
        int index = axis == 0 ? i % columns : i / columns;
        SetChildAlongAxis(c, axis, start + index * (cellSize[axis] + spacing[axis]), cellSize[axis]);
        ++i;
    });
}

// ---- ContentSizeFitter ---------------------------------------------------------------------
void ContentSizeFitter::Fit(int axis) {
    RectTransform* rt = AsRect(transform());
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (!rt || mode == FitMode::Unconstrained) return;
    // Measures the fitter's own object, so a group beside it supplies the totals of its children.
    float size =
        mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis) : LayoutUtility::GetPreferredSize(*rt, axis);
    if (rt->rect().size()[axis] != size) rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

void ContentSizeFitter::Fields(FieldVisitor& f) {
    Component::Fields(f);
    f("horizontalFit", horizontalFit);
    f("verticalFit", verticalFit);
}

// ---- LayoutRebuilder -----------------------------------------------------------------------
namespace {
void RebuildAxis(RectTransform* rt, int axis) {
    GameObject* go = rt->gameObject();
    if (!go->activeSelf()) return;
    // Pass 0 runs the self controllers and pass 1 the rest, whatever the component order, so a
    // group divides the size its fitter has just set.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < go->Components().size(); ++i) {
            Component* c = go->Components()[i].get();
            auto* lc = dynamic_cast<ILayoutController*>(c);
            if (!lc || !c->enabled() || lc->isSelfController() != (pass == 0)) continue;
            if (axis == 0)
                lc->SetLayoutHorizontal();
            else
                lc->SetLayoutVertical();
        }
    for (int i = 0; i < rt->childCount(); ++i)
        if (RectTransform* child = AsRect(rt->GetChild(i))) RebuildAxis(child, axis);
}
} // namespace

namespace LayoutRebuilder {
void ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect) return;
    rect->EnsureSynced();
    RebuildAxis(rect, 0);
    RebuildAxis(rect, 1);
}

// Checks this object only, and counts an enabled controller even when the object is inactive.
bool HasController(const GameObject& object) {
    for (auto& c : object.Components())
        if (dynamic_cast<ILayoutController*>(c.get()) && c->enabled()) return true;
    return false;
}
} // namespace LayoutRebuilder

} // namespace Engine
