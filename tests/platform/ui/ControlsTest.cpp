/*
 * Drives sliders, layout groups and scroll views through a simulated UI and checks the geometry
 * and values they end up with. Each test builds its objects under the fixture's canvas, then
 * either sends pointer gestures or forces a layout rebuild, and reads results back as world
 * corners, rect sizes or component values. Pointer positions and world corners share one set of
 * numbers here, so an object placed at (270, 300) is pressed at (270, 300). Steps within a test
 * build on each other: later expectations depend on the value, offset or active state left by
 * earlier ones.
 */
#include "UiTestSupport.h"

#include "platform/ui/Layout.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"

using namespace Engine;
using namespace UiTest;

namespace {

// Anchors at opposite corners of the parent with a zero size delta make the rect equal to the
// parent's, so it follows when the parent is resized.
RectTransform* Stretch(GameObject* go) {
    auto* rt = AsRect(go->transform);
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    return rt;
}

struct Controls : UiFixture {
    // A 200×20 slider centred at (270, 300): the track runs from x 170 to 370.
    Slider* MakeSlider() {
        RectTransform* root = MakeRect(canvasRect, "Slider", {270, 300}, {200, 20});
        root->gameObject()->AddComponent<Image>();
        Slider* s = root->gameObject()->AddComponent<Slider>();
        // Both areas cover the whole track, so value 0 lies at x 170 and value 1 at x 370 with no
        // inset for the handle's width.
        RectTransform* fillArea = Stretch(CreateUiChild(root, "Fill Area"));
        s->fillRect = Stretch(CreateUiChild(fillArea, "Fill"));
        RectTransform* slide = Stretch(CreateUiChild(root, "Handle Slide Area"));
        RectTransform* handle = AsRect(CreateUiChild(slide, "Handle")->transform);
        handle->SetSizeDelta({20, 20});
        handle->gameObject()->AddComponent<Image>();
        s->handleRect = handle;
        // The fill and handle are assigned straight to fields after the component was added, so
        // they are placed explicitly before a test reads them.
        s->UpdateVisuals();
        return s;
    }
};

TEST_F(Controls, SliderFollowsPressesAndDrags) {
    Slider* s = MakeSlider();
    std::vector<float> changes;
    s->onValueChanged.Add([&](float v) { changes.push_back(v); });
    Frame();
    // The track starts at 170 and is 200 long, so 220 gives (220 - 170) / 200 = 0.25.
    Press({220, 300});
    EXPECT_NEAR(s->value(), 0.25f, 1e-4) << "a press on the track jumps there";
    // The slider shows its value by moving the fill's right anchor, which makes the anchor equal
    // to the normalised value.
    EXPECT_NEAR(s->fillRect->anchorMax().x, 0.25f, 1e-4);
    MoveTo({320, 300});
    EXPECT_NEAR(s->value(), 0.75f, 1e-4) << "drags follow at once (no threshold)";
    MoveTo({500, 300});
    EXPECT_FLOAT_EQ(s->value(), 1.0f) << "clamped";
    Release({500, 300});
    // The press and the two moves each report one change; the release leaves the value alone and
    // adds none.
    EXPECT_EQ(changes.size(), 3u);
    Vector3 corners[4];
    s->handleRect->GetWorldCorners(corners);
    EXPECT_NEAR((corners[0].x + corners[2].x) * 0.5f, 370, 1e-3) << "the handle sits at the value";

    // Grabbing the handle off-centre does not make it jump.
    Press({365, 300});
    // At value 1 the handle covers x 360 to 380, so this press lands on it, 5 left of its centre,
    // and that offset is kept for the drag.
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
    MoveTo({315, 300});
    // With the kept offset of 5 the handle's centre goes to 320, and (320 - 170) / 200 = 0.75;
    // without it the result would be 0.725.
    EXPECT_NEAR(s->value(), 0.75f, 1e-4);
    Release({315, 300});

    s->minValue = 0;
    s->maxValue = 10;
    s->wholeNumbers = true;
    Press({253, 300}); // 41.5 % → 4.15
    Release({253, 300});
    EXPECT_FLOAT_EQ(s->value(), 4);

    changes.clear();
    s->SetValueWithoutNotify(2);
    EXPECT_TRUE(changes.empty());
    // The group sits on the slider's own object. A press at 350 would otherwise set (350 - 170) /
    // 200 = 0.9, which is 9 on the 0 to 10 range.
    s->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    Press({350, 300});
    Release({350, 300});
    EXPECT_FLOAT_EQ(s->value(), 2) << "a non-interactable group freezes the slider";
    EXPECT_TRUE(changes.empty());
}

TEST_F(Controls, LayoutGroupsPlaceChildrenAndFittersSizeToThem) {
    RectTransform* column = MakeRect(canvasRect, "Column", {270, 480}, {200, 300});
    auto* v = column->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->padding = {10, 10, 10, 10};
    v->spacing = 5;
    v->childAlignment = TextAnchor::UpperCenter;
    v->childForceExpandWidth = v->childForceExpandHeight = false;
    RectTransform* items[3];
    for (int i = 0; i < 3; ++i)
        items[i] = MakeRect(column, "Item" + std::to_string(i), {0, 0}, {50, 40});
    // Rebuilding at once lets the corners be read without running a frame.
    LayoutRebuilder::ForceRebuildLayoutImmediate(column);
    // The column's top is at 630; items go down from 620 with 5 between them, centred at 270.
    for (int i = 0; i < 3; ++i) {
        Vector3 c[4];
        items[i]->GetWorldCorners(c);
        // Corner 1 is the top left one, so the tops are 620, 575 and 530: each item takes its own
        // 40 plus the spacing of 5.
        EXPECT_NEAR(c[1].y, 620 - i * 45, 1e-3) << "item " << i;
        EXPECT_NEAR((c[0].x + c[2].x) * 0.5f, 270, 1e-3) << "item " << i;
    }
    EXPECT_NEAR(v->preferredHeight(), 10 + 40 * 3 + 5 * 2 + 10, 1e-3);

    v->childControlHeight = v->childForceExpandHeight = true;
    v->childControlWidth = v->childForceExpandWidth = true;
    items[1]->gameObject()->SetActive(false);
    Frame(); // the frame's UI pass lays out too
    // An inactive child takes neither a share nor a gap: 300 less 20 of padding and one spacing of
    // 5 leaves 275, or 137.5 each.
    EXPECT_NEAR(items[0]->rect().height, (300 - 20 - 5) / 2.0f, 1e-3) << "two active children share the height";
    EXPECT_NEAR(items[2]->rect().width, 180, 1e-3);

    auto* fitter = column->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    // The group now reads heights from the items instead of setting them. Items 0 and 2 were
    // stretched to 137.5 above and must be put back to 40; item 1 was inactive during that pass.
    v->childControlHeight = false;
    items[1]->gameObject()->SetActive(true);
    items[0]->SetSizeDelta({50, 40});
    items[2]->SetSizeDelta({50, 40});
    LayoutRebuilder::ForceRebuildLayoutImmediate(column);
    EXPECT_NEAR(column->rect().height, 150, 1e-3);

    RectTransform* row = MakeRect(canvasRect, "Row", {270, 100}, {300, 50});
    auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->childControlWidth = true;
    RectTransform* a = MakeRect(row, "A", {0, 0}, {10, 10});
    RectTransform* b = MakeRect(row, "B", {0, 0}, {10, 10});
    auto* le = b->gameObject()->AddComponent<LayoutElement>();
    le->preferredWidthValue = 100;
    le->flexibleWidthValue = 0;
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    // A prefers nothing and B prefers 100, so 200 of the row's 300 is left over. Each child gets
    // 100 of it, B too, although its own flexible width is 0.
    EXPECT_NEAR(b->rect().width, 100 + 100, 1e-3) << "extra space split between the expanding children";
    EXPECT_NEAR(a->rect().width, 100, 1e-3);
}

TEST_F(Controls, GridLayoutFillsRowsAndCentresAShortList) {
    RectTransform* grid = MakeRect(canvasRect, "Grid", {270, 480}, {440, 180});
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {80, 80};
    g->spacing = {10, 10};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 5;
    g->childAlignment = TextAnchor::UpperCenter;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 7; ++i)
        cells.push_back(MakeRect(grid, "Cell" + std::to_string(i), {0, 0}, {30, 30}));
    // Five cells of 80 with four gaps of 10 come to exactly 440. Row two starts 90 lower, at 480,
    // and its two cells line up with the first columns instead of being centred.
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    // The grid spans x 50..490 and y 390..570; five cells fill its width, the rest start row two.
    struct Case {
        int cell;
        float left, top;
    } cases[] = {{0, 50, 570}, {4, 410, 570}, {5, 50, 480}, {6, 140, 480}};
    for (const Case& c : cases) {
        Vector3 corners[4];
        cells[c.cell]->GetWorldCorners(corners);
        EXPECT_NEAR(corners[0].x, c.left, 1e-3) << "cell " << c.cell;
        EXPECT_NEAR(corners[1].y, c.top, 1e-3) << "cell " << c.cell;
        EXPECT_NEAR(cells[c.cell]->rect().width, 80, 1e-3) << "cells take the cell size";
    }
    EXPECT_NEAR(g->preferredHeight(), 170, 1e-3);

    // Three cells are one row of three, centred; a flexible grid fits what the width allows.
    for (int i = 3; i < 7; ++i)
        cells[i]->gameObject()->SetActive(false);
    // The column count is capped by the active children: three cells need 3 × 80 + 2 × 10 = 260,
    // not the 440 of five columns, so the block starts at 50 + 90 = 140.
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    Vector3 corners[4];
    cells[0]->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, 50 + (440 - 260) * 0.5f, 1e-3);
    for (int i = 3; i < 7; ++i)
        cells[i]->gameObject()->SetActive(true);
    g->constraint = GridLayoutGroup::Constraint::Flexible;
    g->cellSize = {100, 100};
    // Four columns take 430 of the 440 and a fifth would need 540, so cell 4 opens the second row,
    // 110 below the top.
    LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
    cells[4]->GetWorldCorners(corners);
    EXPECT_NEAR(corners[1].y, 570 - 110, 1e-3) << "four columns of 100 fit in 440";
}

TEST_F(Controls, ScrollRectDragsCoastsAndSpringsBack) {
    RectTransform* view = MakeRect(canvasRect, "Scroll", {270, 480}, {200, 200});
    view->gameObject()->AddComponent<Image>();
    view->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    RectTransform* content = AsRect(CreateUiChild(view, "Content")->transform);
    // Anchored and pivoted at the view's top edge, the content has position 0 when scrolled to the
    // top, and a growing y moves it up to show what lies below.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 600});
    content->SetAnchoredPosition({0, 0});
    scroll->content = content;
    scroll->horizontal = false;
    Frame();
    EXPECT_NEAR(scroll->normalizedPosition().y, 1, 1e-4) << "at the top";

    Press({270, 400});
    MoveTo({270, 420}); // past the threshold: the drag begins here
    MoveTo({270, 470});
    MoveTo({270, 520});
    // Movement counts from 420, where the drag began, not from the press at 400, hence 100 and not
    // 120.
    EXPECT_NEAR(content->anchoredPosition().y, 100, 1e-3) << "content follows the finger";
    Release({270, 520});
    float released = content->anchoredPosition().y;
    EXPECT_GT(scroll->velocity().y, 100) << "a flick keeps going";
    Frames(120, 1.0 / 60.0);
    EXPECT_GT(content->anchoredPosition().y, released + 20);
    EXPECT_NEAR(scroll->velocity().y, 0, 1e-3) << "and comes to rest";

    // Pulled past the top, the elastic edge brings it back while the game is paused.
    world->time.timeScale = 0;
    // Starting from the top edge makes the downward pull below leave the bounds at once.
    scroll->SetNormalizedPosition({0, 1});
    Press({270, 500});
    MoveTo({270, 480});
    MoveTo({270, 400});
    EXPECT_LT(content->anchoredPosition().y, 0);
    // The finger travels 80 after the drag begins at 480, and the content must follow by less than
    // that.
    EXPECT_GT(content->anchoredPosition().y, -80) << "resisting the pull";
    Release({270, 400});
    // These frames run with a time scale of 0, so the spring has to advance on unscaled time.
    Frames(60, 1.0 / 60.0);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5);

    scroll->movementType = ScrollRect::MovementType::Clamped;
    Press({270, 500});
    MoveTo({270, 480});
    MoveTo({270, 400});
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3) << "clamped never leaves the bounds";
    Release({270, 400});
}

} // namespace
