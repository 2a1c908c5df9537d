// The camp's upgrade panel: its size for the cost entries, the rewarded offer and the button.
#include "CampTestSupport.h"

#include "app/App.h"
#include "app/WeaponConfig.h"
#include "camp/CampBehaviour.h"
#include "camp/WeaponUpgradeDialog.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/Button.h"
#include "ui/UIManager.h"

namespace CampTest {
namespace {

using Framework::WeaponUpgradeDialog;

TEST(WeaponUpgradeDialogRules, PanelHeightAndRewardAmounts) {
    // One or two entries fit the base height. Four entries add 170, or 85 for each one past the
    // second, and twenty would reach 500 + 18 * 85 = 2030 but stop at 1000.
    EXPECT_FLOAT_EQ(WeaponUpgradeDialog::PanelHeight(500, 1), 500);
    EXPECT_FLOAT_EQ(WeaponUpgradeDialog::PanelHeight(500, 2), 500);
    EXPECT_FLOAT_EQ(WeaponUpgradeDialog::PanelHeight(500, 4), 670);
    EXPECT_FLOAT_EQ(WeaponUpgradeDialog::PanelHeight(500, 20), 1000);
    struct Case {
        int required, offered;
    };
    // The offer is 25 percent of the requirement, with halves rounded to the even number: 7.5
    // gives 8, but 2.5 gives 2. For 2 required, 0.5 would round to 0, so a minimum of 1 applies.
    for (Case c : {Case{30, 8}, Case{10, 2}, Case{4, 1}, Case{2, 1}, Case{100, 25}})
        EXPECT_EQ(WeaponUpgradeDialog::RewardAmount(c.required, 25), c.offered) << c.required;
}

struct UpgradeDialogTest : CampFixture {
    Framework::CampBehaviour* camp = nullptr;
    WeaponUpgradeDialog* dialog = nullptr;
    // Stock is set before the building exists, and the player then stands half a unit from it, so
    // the dialog opens by nearness as it does in play. Nothing here opens it directly.
    void Open(int wood, int metal) {
        MakeScene();
        SetAmount("Wood", wood);
        SetAmount("Metal", metal);
        camp = MakeBuilding<Framework::CampBehaviour>("5b7f3c2a-9d41-4e8b-a6c0-1f2e3d4c5b6a", {6, 0, 5});
        dialog = ui->GetDialog<WeaponUpgradeDialog>();
        MovePlayer({6, 0, 4.5f});
        Frames(2);
    }
};

TEST_F(UpgradeDialogTest, OffersPartOfAMissingCostAndCreditsItAfterTheAd) {
    Open(10, 2); // Wood 30 is short, Metal 2 is met
    ASSERT_TRUE(dialog->IsActive());
    EXPECT_EQ(dialog->LevelText()->GetText(), "LVL 2");
    EXPECT_FLOAT_EQ(dialog->UpgradeRect()->sizeDelta().y, dialog->UpgradeRectMinYSize()); // two entries
    ASSERT_TRUE(dialog->WatchAdButton()->gameObject()->activeSelf());
    // A quarter of the full 30 wood, rounded. A quarter of the missing 20 would read +5.
    EXPECT_EQ(dialog->RewardText()->GetText(), "+8");
    EXPECT_FALSE(dialog->UpgradeButton()->Interactable());

    // 10 + 8 = 18, still short of 30: one ad covers part of the cost, not the whole gap.
    dialog->WatchAdButton()->ForceClick();
    EXPECT_EQ(ads->shown, std::vector<std::string>{"AD_REWARDED_RESOURCE_CRAFT_TABLE"});
    // No HUD to fly through in this scene: the unit is credited at once.
    EXPECT_EQ(Live("Wood"), 18);
    EXPECT_EQ(Saved("Wood"), 18);
}

TEST_F(UpgradeDialogTest, NoOfferWhenEveryCostIsMetAndTheButtonFollowsTheStock) {
    Open(30, 2);
    ASSERT_TRUE(dialog->IsActive());
    EXPECT_FALSE(dialog->WatchAdButton()->gameObject()->activeSelf());
    EXPECT_TRUE(dialog->UpgradeButton()->Interactable());
    // One unit short is enough to lock the button, and the open dialog has to notice the change by
    // itself on the next frame.
    SetAmount("Wood", 29);
    Frames(1);
    EXPECT_FALSE(dialog->UpgradeButton()->Interactable());
    SetAmount("Wood", 30);
    Frames(1);
    dialog->UpgradeButton()->ForceClick();
    EXPECT_EQ(Framework::App::gameSaveData->weaponUpgrades.size(), 1u);
    // The click pays through the building: 30 - 30 leaves nothing.
    EXPECT_EQ(Live("Wood"), 0);
}

} // namespace
} // namespace CampTest
