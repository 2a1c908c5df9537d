/*
 * Builds the small game that the camp tests run in and gives them short helpers to drive and read
 * it. The constructor installs the ad and waypoint receivers, writes a resource and a UI prefab
 * into the content folder, and registers planks with the database, the save data and the live
 * counters. MakeScene then turns the prefab into a live UI and adds the player and weapon, and has
 * to run before buildings or the UI helpers are used. Resource amounts live in two places, a
 * running counter and a saved entry, which SetAmount writes together and Live and Saved read
 * apart. The destructor takes the receivers out again.
 */
#include "CampTestSupport.h"

#include "app/App.h"
#include "app/DatabaseConfig.h"
#include "app/ResourceConfig.h"
#include "app/WeaponConfig.h"
#include "camp/ActionProgressFloatingInfo.h"
#include "camp/WaypointRequests.h"
#include "gameplay/PlayerBehaviour.h"
#include "gameplay/WeaponSystem.h"
#include "hud/ActionCompletedNotificationDialog.h"
#include "platform/content/Instantiate.h"
#include "platform/core/GameObject.h"
#include "ui/UIManager.h"

#include <fstream>

namespace CampTest {

// Turns each request into one string in the fixture's list, so a test can compare the whole
// sequence of adds and removals at once.
class RecordingWaypoints final : public Framework::IWaypointRequests {
public:
    // Keeps a reference, not a copy, so the vector has to outlive this object. The fixture
    // declares waypoints before waypointReceiver, and members are destroyed in reverse order,
    // which ensures that.
    explicit RecordingWaypoints(std::vector<std::string>& out) : out(out) {}
    // The transform and the waypoint type are dropped; a test can tell requests apart only by tag
    // and order.
    void AddWaypoint(const std::string& tag, Engine::Transform*, Framework::WaypointType) override {
        out.push_back("+" + tag);
    }
    void RemoveWaypoint(const std::string& tag) override { out.push_back("-" + tag); }

private:
    std::vector<std::string>& out;
};

namespace {

// Every widget and dialog the buildings reach, with only the parts the tests look at.
const char* TEST_UI = R"({"name": "UI", "transform": {"type": "RectTransform", "fields": {"sizeDelta": [540, 960]}},
 "components": [{"type": "Canvas"}, {"type": "Framework.UIManager"}],
 "children": [
  {"name": "WorldSpace", "transform": {"type": "RectTransform"},
   "components": [{"type": "Framework.WorldSpaceDialog", "fields": {"floatingInfoPool": {"ref": "pool", "component": "Framework.GameObjectPool"}}}],
   "children": [{"name": "Widgets", "id": "pool", "transform": {"type": "RectTransform"},
     "components": [{"type": "Framework.GameObjectPool"}],
     "children": [
      {"name": "Progress", "active": false, "transform": {"type": "RectTransform"},
       "components": [{"type": "Framework.ActionProgressFloatingInfo", "fields": {
         "upgradeInfo": {"ref": "info", "component": "RectTransform"}, "progressBar": {"ref": "bar", "component": "Framework.ProgressBar"},
         "timer": {"ref": "timer", "component": "Text"}, "claimButton": {"ref": "claim", "component": "Framework.Button"},
         "watchAdButton": {"ref": "skip", "component": "Framework.Button"}, "escapeVehicle": {"ref": "escape", "component": "RectTransform"},
         "claimEscapeVehicle": {"ref": "escapeClaim", "component": "Framework.Button"},
         "popupOpenedWidth": 300, "popupClosedWidth": 100, "widgetExpandOpenDuration": 0.3, "adRange": 4}}],
       "children": [
        {"name": "Info", "id": "info", "transform": {"type": "RectTransform", "fields": {"sizeDelta": [100, 80]}},
         "children": [
          {"name": "Bar", "id": "bar", "transform": {"type": "RectTransform"}, "components": [{"type": "Framework.ProgressBar"}]},
          {"name": "Timer", "id": "timer", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
          {"name": "Claim", "id": "claim", "transform": {"type": "RectTransform"}, "components": [{"type": "Framework.Button"}]},
          {"name": "Skip", "id": "skip", "transform": {"type": "RectTransform"}, "components": [{"type": "Framework.Button"}]}]},
        {"name": "Escape", "id": "escape", "transform": {"type": "RectTransform"},
         "children": [{"name": "Claim", "id": "escapeClaim", "transform": {"type": "RectTransform"}, "components": [{"type": "Framework.Button"}]}]}]},
      {"name": "Converter", "active": false, "transform": {"type": "RectTransform"},
       "components": [{"type": "Framework.ResourceConverterWidget", "fields": {
         "convertSlider": {"ref": "slider", "component": "Slider"}, "fromText": {"ref": "from", "component": "Text"},
         "toText": {"ref": "to", "component": "Text"}, "convertButton": {"ref": "convert", "component": "Framework.Button"},
         "conversionBarRectTransform": {"ref": "cbar", "component": "RectTransform"}, "conversionBarMinVal": 40, "conversionBarMaxVal": 240}}],
       "children": [
        {"name": "Slider", "id": "slider", "transform": {"type": "RectTransform"}, "components": [{"type": "Slider"}]},
        {"name": "From", "id": "from", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
        {"name": "To", "id": "to", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
        {"name": "Convert", "id": "convert", "transform": {"type": "RectTransform"}, "components": [{"type": "Framework.Button"}]},
        {"name": "Bar", "id": "cbar", "transform": {"type": "RectTransform", "fields": {"sizeDelta": [40, 20]}}}]}]}]},
  {"name": "Banner", "active": false, "transform": {"type": "RectTransform"},
   "components": [{"type": "Framework.ActionCompletedNotificationDialog"}]},
  {"name": "Hud", "active": false, "transform": {"type": "RectTransform"}, "components": [{"type": "Framework.GameplayDialog"}]},
  {"name": "Soon", "active": false, "transform": {"type": "RectTransform"}, "components": [{"type": "Framework.CommingSoonDialog"}]},
  {"name": "Upgrade", "active": false, "transform": {"type": "RectTransform"},
   "components": [{"type": "Framework.WeaponUpgradeDialog", "fields": {
     "levelText": {"ref": "lvl", "component": "Text"}, "resourceWidgetPool": {"ref": "costs", "component": "Framework.GameObjectPool"},
     "upgradeButton": {"ref": "upgrade", "component": "Framework.Button"}, "upgradeRect": {"ref": "panel", "component": "RectTransform"},
     "contentHolder": {"ref": "content"}, "contentCommingSoon": {"ref": "soon"},
     "watchAdButton": {"ref": "ad", "component": "Framework.Button"}, "rewardText": {"ref": "reward", "component": "Text"}}}],
   "children": [
    {"name": "Panel", "id": "panel", "transform": {"type": "RectTransform", "fields": {"sizeDelta": [400, 500]}}},
    {"name": "Content", "id": "content", "transform": {"type": "RectTransform"}, "children": [
      {"name": "Level", "id": "lvl", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
      {"name": "Upgrade", "id": "upgrade", "transform": {"type": "RectTransform"}, "components": [{"type": "Framework.Button"}]},
      {"name": "Ad", "id": "ad", "transform": {"type": "RectTransform"}, "components": [{"type": "Framework.Button"}], "children": [
        {"name": "Reward", "id": "reward", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]}]},
      {"name": "Costs", "id": "costs", "transform": {"type": "RectTransform"}, "components": [{"type": "Framework.GameObjectPool"}], "children": [
        {"name": "Cost", "active": false, "transform": {"type": "RectTransform"}, "components": [{"type": "Framework.ResourceInfoWidget",
          "fields": {"amountText": {"ref": "costText", "component": "Text"}}}], "children": [
          {"name": "Amount", "id": "costText", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]}]}]}]},
    {"name": "Soon", "id": "soon", "transform": {"type": "RectTransform"}}]},
  {"name": "Vehicle", "active": false, "transform": {"type": "RectTransform"},
   "components": [{"type": "Framework.VehicleDialog", "fields": {
     "actionButton": {"ref": "assemble", "component": "Framework.Button"}, "itemsPool": {"ref": "rows", "component": "Framework.GameObjectPool"},
     "mainContent": {"ref": "main"}, "moreContent": {"ref": "more"}}}],
   "children": [
    {"name": "Main", "id": "main", "transform": {"type": "RectTransform"}, "children": [
      {"name": "Assemble", "id": "assemble", "active": false, "transform": {"type": "RectTransform"}, "components": [{"type": "Framework.Button"}]},
      {"name": "Rows", "id": "rows", "transform": {"type": "RectTransform"}, "components": [{"type": "Framework.GameObjectPool"}], "children": [
        {"name": "Row", "active": false, "transform": {"type": "RectTransform"}, "components": [{"type": "Framework.VehicleItem", "fields": {
          "collectedAmountText": {"ref": "count", "component": "Text"}, "fixButton": {"ref": "place", "component": "Framework.Button"}}}],
         "children": [
          {"name": "Count", "id": "count", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
          {"name": "Place", "id": "place", "transform": {"type": "RectTransform"}, "components": [{"type": "Framework.Button"}]}]}]}]},
    {"name": "More", "id": "more", "active": false, "transform": {"type": "RectTransform"}}]},
  {"name": "Upgraded", "active": false, "transform": {"type": "RectTransform"},
   "components": [{"type": "Framework.WeaponUpgradedNotificationDialog", "fields": {
     "titleLevel": {"ref": "title", "component": "Text"}, "newDamage": {"ref": "dmg", "component": "Text"},
     "weaponUpgradeEvents": {"ref": "anim", "component": "Framework.WeaponUpgradeAnimEvents"}}}],
   "children": [
    {"name": "Title", "id": "title", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
    {"name": "Damage", "id": "dmg", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]},
    {"name": "Weapon", "id": "anim", "transform": {"type": "RectTransform"}, "components": [{"type": "Framework.WeaponUpgradeAnimEvents"}]}]}]})";

} // namespace

// The base fixture is constructed first, so the content folder, the database and the save data
// used below already exist.
CampFixture::CampFixture(const std::string& saved) : GameplayTest::Fixture(saved) {
    PallixSpace::PallixServiceHooks::InstallAds(ads);
    waypointReceiver = std::make_unique<RecordingWaypoints>(waypoints);
    // Only a raw pointer is handed over and the fixture keeps ownership, which is why the
    // destructor has to uninstall it.
    Framework::WaypointRequests::Install(waypointReceiver.get());
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete on disk before the Load below reads it.
        std::ofstream(content / "Resources" / "WoodenPlanks.asset.json")
            << R"({"type": "Framework.ResourceConfig", "fields": {"key": "WoodenPlanks"}})";
        // Only written here; MakeScene loads it by the name TestUI.
        std::ofstream(content / "TestUI.prefab.json") << TEST_UI;
    }
    // Planks have to be entered in three places: the config list, the save data and the live
    // counters. Without the saved entry Saved would return -1 and SetAmount would change the live
    // counter alone; without the counter Live and SetAmount would have nothing to work on.
    planks = database->Load<Framework::ResourceConfig>("Resources/WoodenPlanks");
    Framework::AppBase::Database()->resourcesConfigs.emplace_back(planks);
    Framework::App::gameSaveData->resources.push_back(Framework::ResourceInfo{"WoodenPlanks", 0});
    Framework::App::resources.push_back(std::make_unique<Framework::Resource>("WoodenPlanks"));
}

// This body runs before the members and the base fixture are destroyed, so the receiver is
// uninstalled while it still exists and no later waypoint request can reach a dead object.
CampFixture::~CampFixture() {
    Framework::WaypointRequests::Install(nullptr);
    PallixSpace::PallixServiceHooks::InstallAds(nullptr);
}

// Sets ui, player and weapon, which are null until then. MakeBuilding does not call it, so each
// test has to do so first.
void CampFixture::MakeScene() {
    Engine::GameObject* original = database->Load<Engine::GameObject>("TestUI");
    if (!original) {
        // Shows why the prefab did not load by repeating the logged messages as test failures.
        // ADD_FAILURE does not stop the test, and ui, player and weapon stay null after this
        // return.
        for (const auto& e : log.Entries())
            ADD_FAILURE() << e.message;
        return;
    }
    // The loaded object belongs to the asset database, so a copy is attached to the world and the
    // tests' changes stay off the asset.
    Engine::GameObject* root = world->Attach(Engine::CloneDetached(*original));
    ui = root->GetComponent<Framework::UIManager>();
    ui->Init();
    player = MakePlayer();
    weapon = MakeWeapon();
    // Drops whatever was logged during setup, so LogCount starts from zero for the test itself.
    log.Clear();
}

// The counter is changed by a difference, not assigned: going from 12 to 4 calls Add(-8). The
// saved entry is then overwritten with the same amount. The key needs a live counter, since the
// pointer is used unchecked; if no saved entry has the key, only the counter changes.
void CampFixture::SetAmount(const std::string& key, int amount) {
    Framework::Resource* r = Framework::App::GetResource(key);
    r->Add(amount - r->Amount());
    for (auto& info : Framework::App::gameSaveData->resources)
        if (info.Key == key) info.Amount = amount;
}

// Reads the running counter only. Tests pair it with Saved to check that a purchase or claim
// reached both places.
int CampFixture::Live(const std::string& key) const { return Framework::App::GetResource(key)->Amount(); }

// Returns the first entry with the key, or -1 if there is none, so a missing entry can be told
// from a saved amount of 0.
int CampFixture::Saved(const std::string& key) const {
    for (auto& info : Framework::App::gameSaveData->resources)
        if (info.Key == key) return info.Amount;
    return -1;
}

// Moves the transform at once, without walking. Buildings react to the new distance when a frame
// runs, so tests step at least one frame before looking at widgets or dialogs.
void CampFixture::MovePlayer(Engine::Vector3 to) { player->transform()->SetPosition(to); }

// Level 4, for example, loads AxeLevels/L4.
Framework::WeaponUpgradeConfig* CampFixture::AxeLevel(int level) const {
    return database->Load<Framework::WeaponUpgradeConfig>("AxeLevels/L" + std::to_string(level));
}

// Passing false leaves out inactive objects, and with them the Progress template, which the prefab
// keeps inactive in the pool. With no action on show the list is empty, so tests use at(0), which
// throws instead of reading past the end.
std::vector<Framework::ActionProgressFloatingInfo*> CampFixture::ProgressWidgets() const {
    std::vector<Framework::ActionProgressFloatingInfo*> out;
    for (auto* w : ui->GetComponentsInChildren<Framework::ActionProgressFloatingInfo>(false))
        out.push_back(w);
    return out;
}

// The prefab keeps this dialog inactive, so it is fetched through the UI manager and not by
// searching active objects.
Framework::ActionCompletedNotificationDialog* CampFixture::Banner() const {
    return ui->GetDialog<Framework::ActionCompletedNotificationDialog>();
}

// Counts entries that contain the text, whatever their level. An entry that contains it twice
// still counts once.
int CampFixture::LogCount(const std::string& text) const {
    int n = 0;
    for (const auto& e : log.Entries())
        if (e.message.find(text) != std::string::npos) ++n;
    return n;
}

} // namespace CampTest
