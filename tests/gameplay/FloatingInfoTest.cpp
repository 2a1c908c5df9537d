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
#include "platform/ui/Text.h"

using namespace Framework;

namespace {

struct Floating : GameplayTest::Fixture {
    ResourceBehaviour* tree = nullptr;
    Floating() {
        MakeWorldDialog();
        tree = MakeResource("tree", {2, 0, 3}, 1, 1000);
    }
};

TEST_F(Floating, RegularHitsKeepTheBarAndTwoQuietSecondsFadeIt) {
    tree->GetHit(HitInfo{1, 10});
    FloatingHealthbar* bar = tree->floatingHealthbar.Get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->AttachedParent(), tree);
    for (int i = 0; i < 4; ++i) {
        Seconds(1.5);
        EXPECT_TRUE(bar->gameObject()->activeSelf()) << i;
        EXPECT_FLOAT_EQ(bar->canvasGroup->alpha(), 1.0f);
        tree->GetHit(HitInfo{1, 10});
        EXPECT_EQ(tree->floatingHealthbar.Get(), bar) << "the same bar";
    }
    int ended = 0;
    bar->OnLifetimeEnds.Add([&] { ++ended; });
    Seconds(2.05);
    EXPECT_TRUE(bar->Fading());
    EXPECT_LT(bar->canvasGroup->alpha(), 1.0f);
    Seconds(0.25);
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(tree->floatingHealthbar);

    tree->GetHit(HitInfo{1, 10});
    ASSERT_TRUE(tree->floatingHealthbar) << "the next hit brings a new bar";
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
    Seconds(1);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
}

TEST_F(Floating, TheEmptyBarGoesWithTheBreak) {
    ResourceBehaviour* bush = MakeResource("bush", {-2, 0, 3}, 1, 20);
    bush->GetHit(HitInfo{1, 10});
    FloatingHealthbar* bar = bush->floatingHealthbar.Get();
    ASSERT_NE(bar, nullptr);
    bush->GetHit(HitInfo{1, 10}); // broken
    EXPECT_FLOAT_EQ(bar->canvasGroup->alpha(), 0.0f) << "hidden at the breaking hit";
    Seconds(0.25);
    EXPECT_FALSE(bar->gameObject()->activeSelf()) << "and freed";
}

TEST_F(Floating, TheDamageNumberRisesAndIsGoneAfterSixTenths) {
    tree->GetHit(HitInfo{1, 12});
    FloatingDamageInfo* info = infoPool->GetComponentsInChildren<FloatingDamageInfo>(false).at(0);
    EXPECT_EQ(info->damageText->GetText(), "12");
    float startY = info->transform()->position().y;
    EXPECT_NEAR(startY, 1.8f, 1e-4f);
    EXPECT_NEAR(info->transform()->position().x, 2.0f, 0.6f + 1e-4f);
    EXPECT_FLOAT_EQ(info->transform()->localScale().x, 0.3f);
    Seconds(0.28);
    EXPECT_GT(info->transform()->localScale().x, 1.0f) << "grown towards 1.2 in the first half";
    EXPECT_FLOAT_EQ(info->canvasGroup->alpha(), 1.0f);
    Seconds(0.27);
    EXPECT_TRUE(info->gameObject()->activeSelf());
    EXPECT_NEAR(info->transform()->position().y, startY + 1.2f, 0.1f);
    EXPECT_LT(info->canvasGroup->alpha(), 0.3f);
    Seconds(0.1);
    EXPECT_FALSE(info->gameObject()->activeSelf());
}

TEST_F(Floating, TheTooLowLevelNoticeShowsForOnePointThreeFiveSeconds) {
    ResourceBehaviour* container = MakeResource("container", {-2, 0, 3}, 4);
    container->GetHit(HitInfo{1, 10});
    TooLowLevelFloatingInfo* notice = container->tooLowLevelFloatingInfo.Get();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->infoText->GetText(), "You need level 4");
    EXPECT_EQ(notice->transform()->position(), container->FloatingInfoOrigin());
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
