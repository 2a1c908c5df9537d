// The floating indicators over hit objects: the health bar's lifetime and fade, the rising
// damage number, and the too-low-level notice.
#include "GameplayTestSupport.h"

#include "app/ScenePools.h"
#include "gameplay/FloatingDamageInfo.h"
#include "gameplay/FloatingHealthbar.h"
#include "gameplay/ResourceBehaviour.h"
#include "gameplay/TooLowLevelFloatingInfo.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>

using namespace Framework;

namespace {

// The tree's 1000 health outlasts the hits of 10 in these tests, so its bar can only end by time.
struct Floating : GameplayTest::Fixture {
    ResourceBehaviour* tree = nullptr;
    Floating() {
        MakeWorldDialog();
        tree = MakeResource("tree", {2, 0, 3}, 1, 1000);
    }
};

TEST_F(Floating, RegularHitsKeepTheBarAndTwoQuietSecondsFadeIt) {
    // HitInfo holds the hitter's level, then the damage; level 1 is enough for this level 1 tree.
    tree->GetHit(HitInfo{1, 10});
    FloatingHealthbar* bar = tree->floatingHealthbar.Get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->AttachedParent(), tree);
    // Six seconds pass in all, three times the bar's quiet time, but no gap exceeds 1.5 s, so each
    // hit must restart the wait.
    for (int i = 0; i < 4; ++i) {
        Seconds(1.5);
        EXPECT_TRUE(bar->gameObject()->activeSelf()) << i;
        EXPECT_FLOAT_EQ(bar->canvasGroup->alpha(), 1.0f);
        tree->GetHit(HitInfo{1, 10});
        EXPECT_EQ(tree->floatingHealthbar.Get(), bar) << "the same bar";
    }
    int ended = 0;
    bar->OnLifetimeEnds.Add([&] { ++ended; });
    // Just 0.05 s past the two quiet seconds, the fade has begun but not finished; 0.25 s later it
    // must be over.
    Seconds(2.05);
    EXPECT_TRUE(bar->Fading());
    EXPECT_LT(bar->canvasGroup->alpha(), 1.0f);
    Seconds(0.25);
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    EXPECT_EQ(ended, 1);
    // The tree lets go of the bar when its lifetime ends; the next hit then has to fetch one from
    // the pool.
    EXPECT_FALSE(tree->floatingHealthbar);

    tree->GetHit(HitInfo{1, 10});
    ASSERT_TRUE(tree->floatingHealthbar) << "the next hit brings a new bar";
    // The previous bar ended its fade transparent, so a bar taken from the pool has to be made
    // opaque again.
    EXPECT_FLOAT_EQ(tree->floatingHealthbar->canvasGroup->alpha(), 1.0f);
}

TEST_F(Floating, AHitDuringTheFadeRestoresTheBar) {
    tree->GetHit(HitInfo{1, 10});
    FloatingHealthbar* bar = tree->floatingHealthbar.Get();
    Seconds(2.1);
    ASSERT_TRUE(bar->Fading());
    tree->GetHit(HitInfo{1, 10});
    EXPECT_FALSE(bar->Fading());
    EXPECT_FLOAT_EQ(bar->canvasGroup->alpha(), 1.0f);
    // Longer than the rest of the fade: had the hit not cancelled it, the bar would be inactive by
    // now.
    Seconds(1);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
}

TEST_F(Floating, TheEmptyBarGoesWithTheBreak) {
    ResourceBehaviour* bush = MakeResource("bush", {-2, 0, 3}, 1, 20);
    bush->GetHit(HitInfo{1, 10});
    // The pointer is taken before the breaking hit, so the bar can still be checked once the bush
    // is done with it.
    FloatingHealthbar* bar = bush->floatingHealthbar.Get();
    ASSERT_NE(bar, nullptr);
    bush->GetHit(HitInfo{1, 10}); // broken
    // No frame runs between the hit and this check, so the bar is hidden within GetHit itself,
    // without waiting for a fade.
    EXPECT_FLOAT_EQ(bar->canvasGroup->alpha(), 0.0f) << "hidden at the breaking hit";
    Seconds(0.25);
    EXPECT_FALSE(bar->gameObject()->activeSelf()) << "and freed";
}

// World height of a widget's rectangle as it is drawn now.
float WorldHeight(Engine::Component* widget) {
    // lossyScale includes the pool's 0.01 and the widget's own scale: the 80-unit number at its
    // starting scale of 0.3 is 80 × 0.01 × 0.3 = 0.24 units high.
    return Engine::AsRect(widget->transform())->rect().height * widget->transform()->lossyScale().y;
}

TEST_F(Floating, TheDamageNumberRisesClearOfTheHealthBarAndIsGoneAfterSixTenths) {
    struct Case {
        const char* name;
        float groundY; // the bar stands 2 units over the object's position
    };
    // The bars stand at about y = 1.5 and y = 4.6, so the number's start has to follow the bar and
    // not a fixed height.
    for (const Case& c : {Case{"low bar", -0.5f}, Case{"big tree's high bar", 2.6f}}) {
        SCOPED_TRACE(c.name);
        ResourceBehaviour* target = MakeResource("tree", {2, c.groundY, 3}, 1, 1000);
        target->GetHit(HitInfo{1, 12});
        FloatingHealthbar* bar = target->floatingHealthbar.Get();
        ASSERT_NE(bar, nullptr);
        FloatingDamageInfo* info = nullptr;
        // Only active widgets are searched, and the text picks out the number of this hit.
        for (FloatingDamageInfo* shown : infoPool->GetComponentsInChildren<FloatingDamageInfo>(false))
            if (shown->damageText->GetText() == "12") info = shown;
        ASSERT_NE(info, nullptr);
        float barTop = bar->transform()->position().y + WorldHeight(bar) * 0.5f;
        float startY = info->transform()->position().y;
        EXPECT_NEAR(info->transform()->position().x, 2.0f, 0.6f + 1e-4f) << "beside the object";
        EXPECT_LT(startY - barTop, 0.8f) << "close over the bar, not floating off";
        EXPECT_FLOAT_EQ(info->transform()->localScale().x, 0.3f);
        float largest = 0;
        // 33 frames are 0.55 s, just short of the 0.6 s at which the number goes. Its bottom edge
        // is measured anew each frame because it grows while it rises.
        for (int frame = 0; frame < 33; ++frame) { // the whole show, at 60 frames a second
            float bottom = info->transform()->position().y - WorldHeight(info) * 0.5f;
            EXPECT_GT(bottom, barTop) << "frame " << frame << ": the number covers the bar";
            largest = std::max(largest, info->transform()->localScale().x);
            Seconds(1.0 / 60);
        }
        EXPECT_GT(largest, 1.1f) << "grown towards 1.2 in the first half";
        EXPECT_TRUE(info->gameObject()->activeSelf());
        EXPECT_NEAR(info->transform()->position().y, startY + 1.2f, 0.1f);
        EXPECT_LT(info->canvasGroup->alpha(), 0.3f);
        // 0.65 s after the hit, the number must be back in the pool.
        Seconds(0.1);
        EXPECT_FALSE(info->gameObject()->activeSelf());
        Seconds(2.5); // the bar goes too
    }
}

TEST_F(Floating, TheTooLowLevelNoticeShowsForOnePointThreeFiveSeconds) {
    // A level 1 hit on this level 4 object is refused, which brings up the notice.
    ResourceBehaviour* container = MakeResource("container", {-2, 0, 3}, 4);
    container->GetHit(HitInfo{1, 10});
    TooLowLevelFloatingInfo* notice = container->tooLowLevelFloatingInfo.Get();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->infoText->GetText(), "You need level 4");
    EXPECT_EQ(notice->transform()->position(), container->FloatingInfoOrigin());
    // The checks fall at 1.2, 1.3 and 1.4 s: opaque, fading, and gone after 1.35 s.
    Seconds(1.2);
    EXPECT_FLOAT_EQ(notice->canvasGroup->alpha(), 1.0f);
    Seconds(0.1);
    EXPECT_TRUE(notice->gameObject()->activeSelf());
    EXPECT_LT(notice->canvasGroup->alpha(), 1.0f);
    Seconds(0.1);
    EXPECT_FALSE(notice->gameObject()->activeSelf());
    EXPECT_FALSE(container->tooLowLevelFloatingInfo);
    container->GetHit(HitInfo{1, 10});
    EXPECT_TRUE(container->tooLowLevelFloatingInfo) << "a later refused hit shows a new one";
}

} // namespace
