// The save store: key names, the stored text member by member, loading with defaults, the
// registry, and stored texts that can't be read (kept aside, never lost).
#include "AppTestSupport.h"

#include "app/DataManager.h"
#include "app/SaveRecords.h"
#include "platform/prefs/PlayerPrefs.h"

#include <regex>

using namespace Framework;
using AppTest::ReadText;
using AppTest::TempDir;
using AppTest::WriteText;

namespace {

// Names of the top-level members, in order (the indented form puts each on its own line).
std::vector<std::string> TopLevelKeys(const std::string& text) {
    std::vector<std::string> keys;
    // Two spaces and then a quote match the outermost level. A nested member is indented further,
    // so its third character is a space and the line is skipped. Text written on a single line
    // would give no names.
    std::regex member(R"re(^  "([A-Za-z]+)":)re");
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, member)) keys.push_back(m[1]);
    }
    return keys;
}

// Gives DataManager a real preference store in a temporary folder and a clock that stands still.
// The members' order matters: they are destroyed in reverse, so the store goes before the folder
// it writes to.
struct Store : ::testing::Test {
    TempDir data{"saves"};
    // The names of records set aside are built from this time: 2026-12-23 11:45:00 becomes
    // 20261223-114500 in the expectations below.
    Engine::FakeClock clock{Engine::DateTime::FromParts(2026, 12, 23, 11, 45, 0)};
    std::unique_ptr<Engine::PlayerPrefs> prefs;
    Engine::LogCapture log;
    Store() {
        Engine::Log::SetConsoleEnabled(false);
        prefs = std::make_unique<Engine::PlayerPrefs>(data.str());
        DataManager::UseStore(prefs.get(), &clock);
        // The registry is static, so an instance registered by an earlier test would otherwise be
        // returned here without any file being read.
        DataManager::ClearRegistry();
    }
    ~Store() override {
        DataManager::ClearRegistry();
        // DataManager was given a plain pointer to the store. The destructor's body runs before
        // the members are destroyed, so the pointer is dropped while the store still exists.
        DataManager::UseStore(nullptr);
    }
    AppTest::fs::path File(const std::string& key) const { return data.path() / "Saves" / (key + ".json"); }
};

TEST_F(Store, KeysAreTheSimpleTypeNames) {
    EXPECT_EQ(DataManager::KeyOf(typeid(GameSaveData)), "GameSaveData");
    EXPECT_EQ(DataManager::KeyOf(typeid(SettingsSaveData)), "SettingsSaveData");
    // The key is also the file's name, in the Saves folder under the store's root. File() builds
    // the same path by hand, so the tests don't rely on DataManager to find what it wrote.
    EXPECT_EQ(DataManager::GetEditorSavePath("GameSaveData"), (data.path() / "Saves" / "GameSaveData.json").string());
}

TEST_F(Store, AFreshGameRecordHasNineteenMembersInOrderWithEmptyStrings) {
    DataManager::SaveData(GameSaveData{});
    std::string text = ReadText(File("GameSaveData"));
    // These names are the stored format. A member renamed in the code would be missing from older
    // saves and would load with its default, so a change to this list is a change for existing
    // saves.
    std::vector<std::string> expected{"resources",
                                      "weaponUpgrades",
                                      "weapons",
                                      "resourceConversionData",
                                      "bikeConstructData",
                                      "resourcePileData",
                                      "objectiveResources",
                                      "completedLevel",
                                      "newGame",
                                      "tutorialCompleted",
                                      "rateUpPopupShowed",
                                      "completedObjectives",
                                      "destroyedObjects",
                                      "knownResources",
                                      "currentWeaponId",
                                      "lastCheckpointGuid",
                                      "bikeCompleted",
                                      "lastWeaponLevelInfoChecked",
                                      "levelEvents"};
    EXPECT_EQ(TopLevelKeys(text), expected) << text;
    // Spot checks of the defaults: empty lists and strings are written out, not left away, and
    // newGame starts as true.
    for (const char* part :
         {R"("resources": [])", R"("completedLevel": 0)", R"("newGame": true)", R"("tutorialCompleted": false)",
          R"("currentWeaponId": "")", R"("lastCheckpointGuid": "")", R"("levelEvents": [])"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    EXPECT_NE(text.find('\n'), std::string::npos) << "indented";
}

TEST_F(Store, NestedRecordsAndSettingsKeepTheirMemberOrder) {
    GameSaveData save;
    save.resourceConversionData.push_back({"Wood", 10, {"b1", "2026-12-23 11:45:00", false}});
    save.levelEvents.push_back({true, false});
    DataManager::SaveData(save);
    std::string text = ReadText(File("GameSaveData"));
    // Removing all whitespace makes the comparison independent of the indentation, but it also
    // reaches into strings: the start time "2026-12-23 11:45:00" is expected below as
    // "2026-12-2311:45:00".
    std::string compact = std::regex_replace(text, std::regex(R"(\s+)"), "");
    EXPECT_NE(
        compact.find(
            R"({"convertResourceKey":"Wood","amount":10,"actionData":{"buildingId":"b1","startTime":"2026-12-2311:45:00","isCompleted":false}})"),
        std::string::npos)
        << text;
    EXPECT_NE(compact.find(R"("levelEvents":[{"completed":true,"sent":false}])"), std::string::npos) << text;

    // The settings are small enough to compare the whole text, which fixes names, order and
    // defaults at once.
    DataManager::SaveData(SettingsSaveData{});
    EXPECT_EQ(std::regex_replace(ReadText(File("SettingsSaveData")), std::regex(R"(\s+)"), ""),
              R"({"effectsEnabled":true,"musicEnabled":true,"hapticsEnabled":true})");
}

TEST_F(Store, LoadingKeepsDefaultsForMissingMembersAndIgnoresUnknownOnes) {
    // One text covers three cases: members that are present, members that are absent, and
    // "someday", which the record doesn't have.
    WriteText(File("GameSaveData"), R"({"completedLevel": 1, "tutorialCompleted": true, "someday": 3,
        "resources": [{"Key": "Wood", "Amount": 12}]})");
    auto save = DataManager::LoadRawData<GameSaveData>();
    EXPECT_EQ(save->completedLevel, 1);
    EXPECT_TRUE(save->tutorialCompleted);
    EXPECT_TRUE(save->newGame);             // absent: construction default
    EXPECT_TRUE(save->levelEvents.empty()); // absent: empty, start-up fills it
    ASSERT_EQ(save->resources.size(), 1u);
    EXPECT_EQ(save->resources[0].Amount, 12);
    // Neither the absent members nor the unknown one is worth a log line, so a save with a
    // different set of members loads quietly.
    EXPECT_TRUE(log.Entries().empty());

    // With no stored record the result is still an object holding its defaults, not null.
    EXPECT_TRUE(DataManager::LoadRawData<SettingsSaveData>()->hapticsEnabled); // nothing stored
}

TEST_F(Store, RegistryHoldsOneInstanceAndCreateDataBypassesIt) {
    EXPECT_FALSE(DataManager::SaveExist<GameSaveData>());
    // The first call finds nothing, so it creates the record, stores it and registers it; the
    // second returns the same instance.
    auto first = DataManager::RetrieveOrCreateData<GameSaveData>();
    EXPECT_TRUE(DataManager::HasData<GameSaveData>()); // stored at once with its defaults
    EXPECT_EQ(DataManager::RetrieveOrCreateData<GameSaveData>(), first);

    // Changes the registered instance in memory alone. CreateData then stores a new default
    // record, so the file says 0 while first still says 1, and the registry keeps pointing to
    // first.
    first->completedLevel = 1;
    auto fresh = DataManager::CreateData<GameSaveData>();
    EXPECT_NE(fresh, first);
    EXPECT_EQ(DataManager::RetrieveOrCreateData<GameSaveData>(), first);
    EXPECT_EQ(DataManager::LoadRawData<GameSaveData>()->completedLevel, 0); // overwritten by the fresh one

    // Two stores in a row leave exactly the second.
    fresh->completedLevel = 2;
    DataManager::SaveData(*fresh);
    fresh->completedLevel = 3;
    DataManager::SaveData(*fresh);
    EXPECT_EQ(DataManager::LoadRawData<GameSaveData>()->completedLevel, 3);
}

TEST_F(Store, DeletingAMissingKeyTouchesNothing) {
    // There is no file at this point. The call must neither create one nor log anything, which the
    // empty log at the end confirms.
    DataManager::DeleteRawData("GameSaveData");
    EXPECT_FALSE(AppTest::fs::exists(data.path() / "Saves" / "GameSaveData.json"));
    DataManager::SaveData(GameSaveData{});
    DataManager::DeleteData<GameSaveData>();
    EXPECT_FALSE(DataManager::HasData<GameSaveData>());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(Store, AnUnreadableRecordIsKeptAsideAndAFreshOneIsUsed) {
    // The damage is the cut-off "tru" on the third line, which is why the message is searched for
    // "3:" further down.
    const std::string broken = "{\n  \"completedLevel\": 1,\n  \"tutorialCompleted\": tru\n}\n";
    WriteText(File("GameSaveData"), broken);
    auto save = DataManager::RetrieveOrCreateData<GameSaveData>();
    EXPECT_EQ(save->completedLevel, 0);
    // The copy is compared with the whole broken text: the player's bytes are kept exactly, under
    // a name that carries the clock's time.
    EXPECT_EQ(ReadText(File("GameSaveData.corrupt-20261223-114500")), broken);
    // Exactly one error line, holding the record's key, the place of the problem and the name of
    // the copy, so that the log alone is enough to find the old save.
    ASSERT_EQ(log.Count(Engine::LogLevel::Error), 1);
    const std::string& line = log.Entries().back().message;
    EXPECT_NE(line.find("GameSaveData"), std::string::npos) << line;
    EXPECT_NE(line.find("3:"), std::string::npos) << "line:column of the problem: " << line;
    EXPECT_NE(line.find("GameSaveData.corrupt-20261223-114500"), std::string::npos) << line;
    // The fresh record is what is stored now.
    EXPECT_EQ(DataManager::LoadRawData<GameSaveData>()->completedLevel, 0);

    // A second one in the same second gets its own name.
    DataManager::ClearRegistry();
    // Valid JSON this time, but a list where a record is expected; it is treated like broken text.
    // The clock hasn't moved, so the plain name is taken and the copy gets "-2".
    WriteText(File("GameSaveData"), "[1, 2]");
    DataManager::RetrieveOrCreateData<GameSaveData>();
    EXPECT_EQ(ReadText(File("GameSaveData.corrupt-20261223-114500-2")), "[1, 2]");
}

TEST_F(Store, ARecordThatCannotBeReadIsMovedAsideNotOverwrittenAndAnEmptyOneIsSaid) {
    // A folder where the file should be: reading it fails the way an I/O error does.
    AppTest::fs::create_directories(File("GameSaveData"));
    // A file inside the folder shows that the folder was moved with its contents and not deleted
    // and replaced.
    WriteText(File("GameSaveData") / "inside", "the player's bytes");
    auto save = DataManager::RetrieveOrCreateData<GameSaveData>();
    EXPECT_EQ(save->completedLevel, 0);
    // Text that could not be read at all is marked "unreadable"; text that was read but not
    // understood is marked "corrupt". The move also frees the path, so the fresh record can be
    // stored there.
    EXPECT_EQ(ReadText(File("GameSaveData.unreadable-20261223-114500") / "inside"), "the player's bytes");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "DataManager: the stored GameSaveData can't be read (cannot read " +
                                                          File("GameSaveData").string() + ": Is a directory)"));
    EXPECT_NE(ReadText(File("GameSaveData")).find("\"completedLevel\": 0"), std::string::npos) << "the fresh record";

    // An empty file gives the defaults as well, but with a warning instead of an error.
    WriteText(File("SettingsSaveData"), "");
    EXPECT_TRUE(DataManager::LoadRawData<SettingsSaveData>()->musicEnabled);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "DataManager: the stored SettingsSaveData is empty (" +
                                                            File("SettingsSaveData").string() + ")"));
}

TEST_F(Store, AWrongTypedMemberKeepsTheGoodMembersAndTheOriginalText) {
    const std::string text = R"({"completedLevel": "one", "tutorialCompleted": true, "knownResources": ["Wood"]})";
    WriteText(File("GameSaveData"), text);
    auto save = DataManager::RetrieveOrCreateData<GameSaveData>();
    // Only the member with the wrong type falls back to its default; the two after it are still
    // read.
    EXPECT_EQ(save->completedLevel, 0);
    EXPECT_TRUE(save->tutorialCompleted);
    EXPECT_EQ(save->knownResources, std::vector<std::string>{"Wood"});
    // The whole original is kept although most of it loaded, because the next save would replace
    // "one" with a number and lose it.
    EXPECT_EQ(ReadText(File("GameSaveData.corrupt-20261223-114500")), text);
    ASSERT_EQ(log.Count(Engine::LogLevel::Error), 1);
    EXPECT_NE(log.Entries().back().message.find("1:"), std::string::npos) << log.Entries().back().message;
}

TEST_F(Store, WithoutAStoreNothingIsWrittenAndTheCallSaysSo) {
    // Takes away the store that the fixture set. File() still points into the temporary folder, so
    // the last check proves that nothing was written there.
    DataManager::UseStore(nullptr);
    DataManager::SaveData(GameSaveData{});
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "no preference store"));
    EXPECT_FALSE(AppTest::fs::exists(File("GameSaveData")));
}

} // namespace
