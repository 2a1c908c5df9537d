#include "UiTestSupport.h"

#include "platform/core/TypeRegistry.h"
#include "platform/ui/UiTypes.h"

using namespace Engine;
using namespace UiTest;

namespace {

struct RectMath : UiFixture {
    RectTransform* parent = nullptr;
    RectMath() { parent = MakeRect(canvasRect->transform(), "Parent", {270, 480}, {200, 100}); }
    static void ExpectCorners(const RectTransform& rt, Vector2 lo, Vector2 hi, const std::string& what) {
        Vector3 c[4];
        rt.GetWorldCorners(c);
        EXPECT_NEAR(c[0].x, lo.x, 1e-3) << what;
        EXPECT_NEAR(c[0].y, lo.y, 1e-3) << what;
        EXPECT_NEAR(c[2].x, hi.x, 1e-3) << what;
        EXPECT_NEAR(c[2].y, hi.y, 1e-3) << what;
        EXPECT_NEAR(c[1].x, lo.x, 1e-3) << what << " (top-left)";
        EXPECT_NEAR(c[1].y, hi.y, 1e-3) << what << " (top-left)";
    }
};

TEST_F(RectMath, AnchorsPivotsAndSizesPlaceTheRectangle) {
    // Parent: 200×100 centred at (270, 480), so its corners are (170, 430) and (370, 530).
    struct Case {
        const char* name;
        Vector2 aMin, aMax, pivot, pos, size;
        Vector2 lo, hi;
    } cases[] = {
        {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 5}, {40, 20}, {260, 475}, {300, 495}},
        {"lower-left, pivot 0", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {40, 20}, {170, 430}, {210, 450}},
        {"upper-right, pivot 1", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {40, 20}, {325, 505}, {365, 525}},
        {"stretch both, inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {180, 450}, {360, 510}},
        {"stretch across, pivot bottom", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 10}, {-10, 30}, {175, 490}, {365, 520}},
    };
    for (const Case& c : cases) {
        RectTransform* rt = MakeRect(parent, c.name, {0, 0}, {0, 0});
        rt->SetAnchors(c.aMin, c.aMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.size);
        rt->SetAnchoredPosition(c.pos);
        ExpectCorners(*rt, c.lo, c.hi, c.name);
        Rect r = rt->rect();
        EXPECT_NEAR(r.width, c.hi.x - c.lo.x, 1e-3) << c.name;
        EXPECT_NEAR(r.x, -c.pivot.x * r.width, 1e-3) << c.name << ": rect is around the pivot";
    }
}

TEST_F(RectMath, StretchedChildrenFollowTheParentsSizeThroughNesting) {
    RectTransform* panel = MakeRect(parent, "Panel", {0, 0}, {0, 0});
    panel->SetAnchors({0, 0}, {1, 1});
    panel->SetOffsetMin({10, 10});
    panel->SetOffsetMax({-10, -10});
    RectTransform* bar = MakeRect(panel, "Bar", {0, 0}, {0, 0});
    bar->SetAnchors({0, 1}, {1, 1});
    bar->SetPivot({0.5f, 1});
    bar->SetSizeDelta({0, 20});
    ExpectCorners(*panel, {180, 440}, {360, 520}, "panel");
    ExpectCorners(*bar, {180, 500}, {360, 520}, "bar at the panel's top");

    parent->SetSizeDelta({300, 200}); // corners now (120, 380) – (420, 580)
    ExpectCorners(*panel, {130, 390}, {410, 570}, "panel after the resize");
    ExpectCorners(*bar, {130, 550}, {410, 570}, "bar after the resize");
    EXPECT_EQ(panel->offsetMin(), (Vector2{10, 10}));
    EXPECT_EQ(bar->sizeDelta(), (Vector2{0, 20}));

    // A scaled and moved canvas carries everything with it.
    canvasRect->SetLocalScale({2, 2, 1});
    ExpectCorners(*bar, {2 * 130 - 270, 2 * 550 - 480}, {2 * 410 - 270, 2 * 570 - 480}, "bar on a scaled canvas");
}

TEST_F(RectMath, OffsetsSizeDeltaAndEdgeInsetsAgree) {
    RectTransform* rt = MakeRect(parent, "R", {0, 0}, {0, 0});
    rt->SetAnchors({0.25f, 0}, {0.75f, 1});
    rt->SetPivot({0, 0});
    rt->SetOffsetMin({5, 6});
    rt->SetOffsetMax({-7, -8});
    EXPECT_NEAR(rt->sizeDelta().x, -12, 1e-4);
    EXPECT_NEAR(rt->sizeDelta().y, -14, 1e-4);
    EXPECT_NEAR(rt->anchoredPosition().x, 5, 1e-4);
    EXPECT_NEAR(rt->anchoredPosition().y, 6, 1e-4);
    EXPECT_NEAR(rt->rect().width, 100 - 12, 1e-4);

    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 60);
    EXPECT_NEAR(rt->rect().width, 60, 1e-4);
    EXPECT_NEAR(rt->sizeDelta().x, -40, 1e-4) << "60 minus the anchors' 100";

    rt->SetPivot({0.5f, 0.5f});
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 30);
    EXPECT_EQ(rt->anchorMin().y, 1);
    EXPECT_EQ(rt->anchorMax().y, 1);
    Vector3 c[4];
    rt->GetWorldCorners(c);
    EXPECT_NEAR(c[1].y, 520, 1e-3) << "10 below the parent's top";
    EXPECT_NEAR(c[0].y, 490, 1e-3);
}

TEST_F(RectMath, DirectMovesAndReparentingKeepTheRightValue) {
    RectTransform* rt = MakeRect(parent, "R", {0, 0}, {20, 20});
    rt->SetAnchors({0, 0}, {0, 0});
    // Moving the Transform itself (a tween of the position) becomes the anchored position.
    rt->SetPosition({200, 450, 0});
    EXPECT_NEAR(rt->anchoredPosition().x, 30, 1e-3);
    EXPECT_NEAR(rt->anchoredPosition().y, 20, 1e-3);
    parent->SetSizeDelta({400, 100}); // lower-left corner moves to (70, 430)
    EXPECT_NEAR(rt->position().x, 100, 1e-3) << "anchored to the lower-left corner";

    RectTransform* other = MakeRect(canvasRect->transform(), "Other", {100, 100}, {50, 50});
    rt->SetParent(other, false);
    EXPECT_NEAR(rt->anchoredPosition().x, 30, 1e-3) << "without worldPositionStays the layout values stay";
    EXPECT_NEAR(rt->position().x, 75 + 30, 1e-3);
    rt->SetParent(parent, true);
    EXPECT_NEAR(rt->position().x, 105, 1e-3) << "with worldPositionStays the screen position stays";
    EXPECT_NEAR(rt->anchoredPosition().x, 105 - 70, 1e-3);
}

TEST_F(RectMath, ScreenPointsConvertIntoScaledCanvases) {
    world->screen.width = 1080;
    world->screen.height = 1920;
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>(); // 540×960 reference
    canvas->UpdateRootRect();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
    EXPECT_NEAR(canvasRect->rect().width, 540, 1e-3);
    // The parent sits at canvas (270, 480): the screen centre.
    Vector2 local;
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*parent, {540 + 40, 960 - 20}, nullptr, local));
    EXPECT_NEAR(local.x, 20, 1e-3);
    EXPECT_NEAR(local.y, -10, 1e-3);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*parent, {540 + 199, 960}, nullptr));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*parent, {540 + 201, 960}, nullptr));
    Vector2 s = RectTransformUtility::WorldToScreenPoint(nullptr, parent->position());
    EXPECT_NEAR(s.x, 540, 1e-3);

    struct Case {
        int w, h;
        float match, scale;
    } cases[] = {
        {540, 960, 0, 1}, {1080, 1920, 0.5f, 2}, {1080, 960, 0, 2}, {1080, 960, 1, 1}, {1080, 960, 0.5f, 1.41421f}};
    for (const Case& c : cases) {
        scaler->matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler->ScaleFor(c.w, c.h), c.scale, 1e-4) << c.w << "x" << c.h << " match " << c.match;
    }
    // Expand keeps the whole 540×960 reference on screen, Shrink fills the screen with it.
    struct Fit {
        CanvasScaler::ScreenMatchMode mode;
        int w, h;
        float scale;
    } fits[] = {{CanvasScaler::ScreenMatchMode::Expand, 540, 1200, 1},
                {CanvasScaler::ScreenMatchMode::Expand, 1280, 720, 0.75f},
                {CanvasScaler::ScreenMatchMode::Shrink, 540, 1200, 1.25f},
                {CanvasScaler::ScreenMatchMode::Shrink, 1280, 720, 1280.0f / 540}};
    for (const Fit& f : fits) {
        scaler->screenMatchMode = f.mode;
        EXPECT_NEAR(scaler->ScaleFor(f.w, f.h), f.scale, 1e-4) << f.w << "x" << f.h;
    }
}

} // namespace

namespace {
TEST(UiTypes, ContentCanNameTheUiTypes) {
    Engine::RegisterUiTypes();
    Engine::RegisterUiTypes(); // twice is harmless
    for (const char* name :
         {"RectTransform", "Engine.Image", "Text", "Canvas", "CanvasScaler", "CanvasGroup", "Slider", "ScrollRect",
          "RectMask2D", "VerticalLayoutGroup", "ContentSizeFitter", "ProceduralSprite", "Font"}) {
        auto object = Engine::TypeRegistry::Instance().Create(name);
        EXPECT_NE(object, nullptr) << name;
    }
    auto rt = Engine::TypeRegistry::Instance().Create("RectTransform");
    EXPECT_NE(dynamic_cast<Engine::RectTransform*>(rt.get()), nullptr);
}
} // namespace
