// Automatic layout: layout groups place their children in a row or a column, content size
// fitters size a rectangle to its content, LayoutElement overrides the sizes an element asks
// for. The UI pass runs every layout in the active canvases each frame (parents before
// children, the horizontal pass before the vertical one); ForceRebuildLayoutImmediate runs
// it at once for a subtree, for code that reads sizes right after changing content.
//
// Sections: sizes and LayoutElement · layout groups · ContentSizeFitter · LayoutRebuilder
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/ILayoutElement.h"
#include "platform/ui/TextAnchor.h"

namespace Engine {

class GameObject;
class RectTransform;

// ---- sizes and LayoutElement ---------------------------------------------------------------
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    // Self controllers (fitters) run before the groups of the same object.
    virtual bool isSelfController() const { return false; }
};

class LayoutElement : public Component, public ILayoutElement {
public:
    bool ignoreLayout = false; // groups leave this child alone
    float minWidthValue = -1, minHeightValue = -1;
    float preferredWidthValue = -1, preferredHeightValue = -1;
    float flexibleWidthValue = -1, flexibleHeightValue = -1;
    int priority = 1;

    float minWidth() const override { return minWidthValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    int layoutPriority() const override { return priority; }

    void Fields(FieldVisitor& f) override;
};

namespace LayoutUtility {
// Axis 0 horizontal, 1 vertical. Preferred is never below min.
float GetMinSize(const RectTransform& rect, int axis);
float GetPreferredSize(const RectTransform& rect, int axis);
float GetFlexibleSize(const RectTransform& rect, int axis);
} // namespace LayoutUtility

// ---- layout groups -------------------------------------------------------------------------
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    void Fields(FieldVisitor& f);
};

class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    float minWidth() const override { return Totals(0).min; }
    float preferredWidth() const override { return Totals(0).preferred; }
    float flexibleWidth() const override { return Totals(0).flexible; }
    float minHeight() const override { return Totals(1).min; }
    float preferredHeight() const override { return Totals(1).preferred; }
    float flexibleHeight() const override { return Totals(1).flexible; }

    void Fields(FieldVisitor& f) override;

protected:
    struct Sizes {
        float min = 0, preferred = 0, flexible = 0;
    };
    virtual Sizes Totals(int axis) const = 0;
    // Calls f(RectTransform&) for the active children that take part, in sibling order.
    template <class F> void ForEachChild(F&& f) const;
    static bool TakesPart(const RectTransform& child);
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos);
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = false; // the group sets the children's widths
    bool childControlHeight = false;

    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1); }
    void Fields(FieldVisitor& f) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : isVertical(vertical) {}
    Sizes Totals(int axis) const override;

private:
    void ChildSizes(RectTransform& child, int axis, bool control, bool expand, float& min, float& pref,
                    float& flex) const;
    void SetChildrenAlongAxis(int axis);
    bool isVertical;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Fixed-size cells in rows, left to right then top to bottom; the block of cells is placed by
// childAlignment. Flexible fits as many columns as the width allows; FixedColumnCount uses
// constraintCount. A row holds at most as many columns as there are children, so a short list
// still lines up with the alignment.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount };
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }
    void Fields(FieldVisitor& f) override;

protected:
    Sizes Totals(int axis) const override;

private:
    int ChildCount() const;
    int Columns() const; // for the current width
    void SetCellsAlongAxis(int axis);
};

inline EnumNames EnumNamesOf(GridLayoutGroup::Constraint) {
    static const char* n[] = {"Flexible", "FixedColumnCount"};
    return {n, 2};
}

// ---- ContentSizeFitter ---------------------------------------------------------------------
class ContentSizeFitter : public Component, public ILayoutController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    bool isSelfController() const override { return true; }
    void Fields(FieldVisitor& f) override;

private:
    void Fit(int axis);
};

inline EnumNames EnumNamesOf(ContentSizeFitter::FitMode) {
    static const char* n[] = {"Unconstrained", "MinSize", "PreferredSize"};
    return {n, 3};
}

// ---- LayoutRebuilder -----------------------------------------------------------------------
namespace LayoutRebuilder {
// Runs every layout controller of the subtree now: fitters and groups, parents first,
// horizontal then vertical.
void ForceRebuildLayoutImmediate(RectTransform* rect);
// Layout runs every frame; kept for code written against the engine's API.
inline void MarkLayoutForRebuild(RectTransform*) {}
bool HasController(const GameObject& object);
} // namespace LayoutRebuilder

} // namespace Engine
