// Converters (offers, durations, claims and their flights) and the vehicle (placing parts,
// assembling, claiming).
#include "CampTestSupport.h"

#include "app/App.h"
#include "app/DatabaseConfig.h"
#include "app/DecorationConfig.h"
#include "app/ResourceConfig.h"
#include "camp/ActionProgressFloatingInfo.h"
#include "camp/BikePartConfig.h"
#include "camp/ResourceConverterBehaviour.h"
#include "camp/ResourceConverterWidget.h"
#include "camp/VehicleBehaviour.h"
#include "camp/VehicleDialog.h"
#include "camp/VehicleItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/Button.h"
#include "ui/CommingSoonDialog.h"
#include "ui/UIManager.h"

namespace CampTest {
namespace {

// MakeBuilding uses the id both as the object's name and as the building's Id.
constexpr const char* SAW_ID = "0d6c2b1a-4e3f-4a5b-8c7d-9e0f1a2b3c4d";
constexpr const char* TRUCK_ID = "7a8b9c0d-1e2f-4a3b-9c5d-6e7f8a9b0c1d";
const Engine::Vector3 SAW_AT{-6.5f, 0, 1.5f};

// saw stays null until Make runs, so every test calls Make first and can set amounts before
// walking up.
struct ConverterTest : CampFixture {
    Framework::ResourceConverterBehaviour* saw = nullptr;
    void Make() {
        MakeScene();
        // SetRefs runs after the component is added but before Init, so Init already sees both
        // resources.
        saw = MakeBuilding<Framework::ResourceConverterBehaviour>(SAW_ID, SAW_AT, [this](auto& b) { SetRefs(b); });
    }
    void SetRefs(Framework::ResourceConverterBehaviour& b);
    // Stands half a unit from the converter and steps one frame so that it can notice the player.
    // Returns null when no widget is offered, for example during a conversion.
    Framework::ResourceConverterWidget* WalkUp() {
        MovePlayer(SAW_AT + Engine::Vector3(0.5f, 0, 0));
        Frames(1);
        return saw->Widget();
    }
    // Throws if no conversion is stored, as after a claim. The reference points into the saved
    // vector, so fetch it again after anything that adds or removes records.
    Framework::ResourceConversionActionData& Record() {
        return Framework::App::gameSaveData->resourceConversionData.at(0);
    }
};

void ConverterTest::SetRefs(Framework::ResourceConverterBehaviour& b) {
    b.convertFrom = database->Load<Framework::ResourceConfig>("Resources/Wood");
    b.convertTo = planks;
}

TEST_F(ConverterTest, OffersFollowTheSliderAndTheStock) {
    Make();
    SetAmount("Wood", 12);
    auto* widget = WalkUp();
    ASSERT_NE(widget, nullptr);
    auto* from = widget->gameObject()->transform->Find("From")->gameObject()->GetComponent<Engine::Text>();
    // Five wood make one plank. With 12 wood the offers are 5 and 10: the slider at 0 gives 5 wood
    // for 1 plank, and at 1 gives 10 for 2, leaving 2 wood out of reach.
    EXPECT_EQ(widget->ConvertAmount(), 5);
    EXPECT_EQ(widget->ConvertedAmount(), 1);
    EXPECT_EQ(from->GetText(), "5");
    widget->ConvertSlider()->SetValue(1.0f);
    EXPECT_EQ(widget->ConvertAmount(), 10);
    EXPECT_EQ(widget->ConvertedAmount(), 2);

    SetAmount("Wood", 4); // a stock change drops the offer to the minimum, the slider stays
    EXPECT_FLOAT_EQ(widget->ConvertSlider()->value(), 1.0f);
    // Four wood do not cover the smallest offer of 5. The offer is still shown, but in red and
    // with the button disabled.
    EXPECT_EQ(widget->ConvertAmount(), 5);
    EXPECT_EQ(widget->ConvertedAmount(), 1);
    EXPECT_EQ(from->GetColor(), Framework::AppBase::Database()->decorationConfig->red);
    EXPECT_FALSE(widget->ConvertButton()->Interactable());
    EXPECT_FALSE(saw->CanPerformAction());
}

TEST_F(ConverterTest, LeavingRemovesTheWidgetAndReturningShowsAFreshOne) {
    Make();
    SetAmount("Wood", 30);
    auto* widget = WalkUp();
    widget->ConvertSlider()->SetValue(1.0f);
    MovePlayer({30, 0, 30});
    Frames(1);
    EXPECT_EQ(saw->Widget(), nullptr);
    // The widget is switched off and not destroyed, so the old pointer can still be read here.
    EXPECT_FALSE(widget->gameObject()->activeSelf());
    widget = WalkUp();
    ASSERT_NE(widget, nullptr);
    // The slider was left at 1; returning has to start again at 0 with the smallest offer, not
    // with the earlier choice.
    EXPECT_FLOAT_EQ(widget->ConvertSlider()->value(), 0.0f);
    EXPECT_EQ(widget->ConvertAmount(), 5);
}

TEST_F(ConverterTest, TenWoodLastsAHundredSecondsAndClaimsFlyStaggered) {
    Make();
    SetAmount("Wood", 17);
    auto* widget = WalkUp();
    widget->ConvertSlider()->SetValue(1.0f); // 15 wood for 3 planks
    widget->ConvertButton()->ForceClick();
    // 17 wood allow three full lots of 5, so 15 are taken and 2 stay, in the live counter and the
    // save alike.
    EXPECT_EQ(Live("Wood"), 2);
    EXPECT_EQ(Saved("Wood"), 2);
    EXPECT_EQ(Record().amount, 15);
    EXPECT_EQ(Record().convertResourceKey, "Wood");
    // Ten seconds for each wood: 15 wood take 150 s, and 10 would take 100 s.
    EXPECT_EQ(saw->actionDuration, 150);
    EXPECT_EQ(saw->Widget(), nullptr); // no widget while a conversion is attached
    EXPECT_EQ(saw->GetConversionDuration(10), 100);
    Frames(1);
    EXPECT_EQ(saw->Widget(), nullptr);

    // One second short of the 150 s, then exactly on it, so the boundary itself counts as done. A
    // frame follows each jump because completion is noticed while the game updates.
    clock.JumpWallClock(149);
    Frames(1);
    EXPECT_FALSE(Record().actionData.isCompleted);
    clock.JumpWallClock(1);
    Frames(1);
    EXPECT_TRUE(Record().actionData.isCompleted);

    // Earlier messages are dropped so that only the flights of this claim are counted.
    log.Clear();
    int converted = 0;
    saw->OnResourcesConverted.Add([&] { ++converted; });
    ProgressWidgets().at(0)->ClaimButton()->ForceClick();
    // The planks are credited by the click itself, before the first flight starts; the flights are
    // only for show.
    EXPECT_EQ(Live("WoodenPlanks"), 3);
    EXPECT_EQ(Saved("WoodenPlanks"), 3);
    EXPECT_TRUE(Framework::App::gameSaveData->resourceConversionData.empty());
    EXPECT_EQ(converted, 1);
    // Flights start 0, 0.06 and 0.12 s after the claim (the test HUD logs each one).
    const std::string flight = "can't fly WoodenPlanks";
    // The steps add up to 0.01, 0.05, 0.07, 0.11 and 0.13 s, which is 0.01 s either side of the
    // starts at 0.06 and 0.12 s, so rounding in the summed time cannot change the counts.
    Frames(1, 0.01);
    EXPECT_EQ(LogCount(flight), 1);
    Frames(4, 0.01); // 0.05 s
    EXPECT_EQ(LogCount(flight), 1);
    Frames(2, 0.01); // 0.07 s
    EXPECT_EQ(LogCount(flight), 2);
    Frames(4, 0.01); // 0.11 s
    EXPECT_EQ(LogCount(flight), 2);
    Frames(2, 0.01); // 0.13 s
    EXPECT_EQ(LogCount(flight), 3);
    // Another 0.2 s would bring out a fourth flight, if more were started than the 3 planks
    // claimed.
    Frames(20, 0.01);
    EXPECT_EQ(LogCount(flight), 3);
    EXPECT_NE(saw->Widget(), nullptr); // still near: offered again
}

// With no conversion started, each of the two calls has to log once and return, which makes two
// messages.
TEST_F(ConverterTest, WithoutARecordCompletingAndClaimingOnlyLog) {
    Make();
    saw->CompleteProgress();
    saw->FinishAction();
    EXPECT_EQ(LogCount("convertionData is null"), 2);
}

// ---- vehicle -------------------------------------------------------------------------------
struct VehicleTest : CampFixture {
    Framework::VehicleBehaviour* truck = nullptr;
    Framework::BikePartConfig* woodPart = nullptr;
    Framework::BikePartConfig* tirePart = nullptr;
    Engine::MeshFilter* filter = nullptr;
    void Make() {
        MakeScene();
        // The parts are made before the building because SetFields, called during MakeBuilding,
        // points the vehicle at them.
        woodPart = Part("Wood", 10);
        tirePart = Part("Tire", 2);
        truck = MakeBuilding<Framework::VehicleBehaviour>(TRUCK_ID, {30, 0, 2}, [this](auto& b) {
            // The filter has to exist before Init, which puts the finished model on it when the
            // truck is already assembled. The template keyword is needed because b has a deduced
            // type here.
            filter = b.gameObject()->template AddComponent<Engine::MeshFilter>();
            b.ConstructionTime = 90;
            SetFields(b);
        });
    }
    // Each config has its own allocation, so the returned pointer stays valid when the vector
    // grows. The fixture keeps ownership.
    Framework::BikePartConfig* Part(const std::string& key, int amount) {
        parts.push_back(std::make_unique<Framework::BikePartConfig>());
        parts.back()->resource = database->Load<Framework::ResourceConfig>("Resources/" + key);
        parts.back()->requiredAmount = amount;
        return parts.back().get();
    }
    void SetFields(Framework::VehicleBehaviour& b);
    Framework::VehicleDialog* Dialog() const { return ui->GetDialog<Framework::VehicleDialog>(); }
    std::vector<std::unique_ptr<Framework::BikePartConfig>> parts;
};

void VehicleTest::SetFields(Framework::VehicleBehaviour& b) {
    b.requiredItems = {Engine::Ref<Framework::BikePartConfig>(woodPart),
                       Engine::Ref<Framework::BikePartConfig>(tirePart)};
    // Any mesh that loads will do, as the tests only check which mesh the filter holds.
    b.completedModel = database->Load<Engine::Mesh>("Meshes/Axe4");
    b.meshFiler = filter;
}

TEST_F(VehicleTest, PlacingTakesOnlyWhatThePartStillNeeds) {
    Make();
    auto& collected = truck->CollectedResources();
    ASSERT_EQ(collected.size(), 2u);
    // The list is the save data itself and not a copy, so setting an amount below changes the
    // saved progress directly.
    EXPECT_EQ(&collected, &Framework::App::gameSaveData->objectiveResources);
    collected[0].Amount = 4;
    SetAmount("Wood", 20);
    MovePlayer({30, 0, 1});
    Frames(1);
    ASSERT_TRUE(Dialog()->IsActive());
    ASSERT_EQ(Dialog()->Items().size(), 2u);
    auto* row = Dialog()->Items()[0].Get();
    EXPECT_EQ(row->CollectedAmountText()->GetText(), "4/10");
    int placedEvents = 0;
    truck->OnResourcesPlaced.Add([&](Framework::ResourceConfig*) { ++placedEvents; });
    row->FixButton()->ForceClick();
    // The part has 4 of 10, so only 6 of the 20 wood are taken and 14 remain.
    EXPECT_EQ(Live("Wood"), 14);
    EXPECT_EQ(Saved("Wood"), 14);
    EXPECT_EQ(truck->Placed("Wood"), 10);
    EXPECT_EQ(placedEvents, 1);
    // The stock and the placed amount are right at once, while the row's text and button are
    // checked after a second has passed.
    Seconds(1);
    EXPECT_EQ(row->CollectedAmountText()->GetText(), "10/10");
    EXPECT_FALSE(row->FixButton()->gameObject()->activeSelf());

    row->FixButton()->ForceClick(); // complete: nothing is spent or raised
    EXPECT_EQ(Live("Wood"), 14);
    EXPECT_EQ(placedEvents, 1);

    SetAmount("Tire", 1); // fewer than needed: all of them go in
    truck->PlaceResources("Tire", nullptr);
    EXPECT_EQ(truck->Placed("Tire"), 1);
    EXPECT_EQ(Live("Tire"), 0);
    // One tire of two is placed, so the vehicle is not complete even though the wood is, and
    // assembling stays blocked.
    EXPECT_LT(truck->ItemCollectionProgress(), 1.0f);
    EXPECT_FALSE(truck->CanPerformAction());
}

TEST_F(VehicleTest, AssemblingAndClaimingFinishTheTruck) {
    Make();
    SetAmount("Wood", 10);
    SetAmount("Tire", 2);
    MovePlayer({30, 0, 1});
    Frames(1);
    // Goes straight to the vehicle, without the rows' buttons. The stock matches the needs
    // exactly, 10 wood and 2 tires, so the second call completes the collection.
    truck->PlaceResources("Wood", nullptr);
    truck->PlaceResources("Tire", nullptr);
    EXPECT_FLOAT_EQ(truck->ItemCollectionProgress(), 1.0f);
    // 0.9 s and then 1.1 s in total lie either side of the one-second delay.
    Seconds(0.9);
    EXPECT_FALSE(Dialog()->ActionButton()->gameObject()->activeSelf());
    Seconds(0.2); // the assemble button appears 1 s after the completing placement
    EXPECT_TRUE(Dialog()->ActionButton()->gameObject()->activeSelf());
    Dialog()->ActionButton()->ForceClick();
    ASSERT_EQ(Framework::App::gameSaveData->bikeConstructData.size(), 1u);
    EXPECT_EQ(truck->actionDuration, 90);
    // One second more than the construction time of 90 s.
    clock.JumpWallClock(91);
    Frames(2);
    EXPECT_TRUE(truck->Constructed());
    EXPECT_FALSE(Dialog()->IsActive()); // busy
    auto* widget = ProgressWidgets().at(0);
    // A finished vehicle shows the widget's escape part with its own claim button, in place of the
    // usual progress info.
    EXPECT_TRUE(widget->EscapeVehicle()->gameObject()->activeSelf());
    EXPECT_FALSE(widget->UpgradeInfo()->gameObject()->activeSelf());
    int completed = 0;
    truck->OnAssembleCompleted.Add([&] { ++completed; });
    widget->ClaimEscapeVehicle()->ForceClick();
    // The claim removes the construction record and sets a lasting flag instead, which is what a
    // later Init can go by.
    EXPECT_TRUE(Framework::App::gameSaveData->bikeConstructData.empty());
    EXPECT_TRUE(Framework::App::gameSaveData->bikeCompleted);
    EXPECT_EQ(filter->mesh(), database->Load<Engine::Mesh>("Meshes/Axe4"));
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(ui->GetDialog<Framework::CommingSoonDialog>()->IsActive());

    // After a restart the finished model shows at Init.
    filter->SetMesh(nullptr);
    // The mesh was cleared just before, so the filter can only hold the finished model again if
    // Init itself puts it there.
    truck->Init();
    EXPECT_TRUE(truck->Assembled());
    EXPECT_EQ(filter->mesh(), database->Load<Engine::Mesh>("Meshes/Axe4"));
}

} // namespace
} // namespace CampTest
