/*
 * Checks a key-value store that keeps one file per key in a Saves folder, both through its own
 * calls and by looking at the files directly. Setters change the value in memory at once and queue
 * the write; Save waits for the queue and tells whether all of it reached the disk, and closing
 * the store writes what is left. Many tests therefore close a store or open a second one on the
 * same folder to see what survived. Each fixture test works in its own temporary folder with its
 * own log capture. The atomic file write and the folder lock are also tested alone.
 */
#include "platform/core/Core.h"
#include "platform/prefs/AtomicFile.h"
#include "platform/prefs/DataFolderLock.h"
#include "platform/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on disk. A missing file reads as "", so tests where that
// matters check for existence as well.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Sorted because a directory is listed in no fixed order. Folders inside are listed by name too,
// and a missing folder gives an empty list.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> out;
    if (fs::exists(folder))
        for (auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

struct Prefs : ::testing::Test {
    fs::path data;
    fs::path saves;
    LogCapture log;
    Prefs() {
        // mkdtemp replaces the XXXXXX in place, so it needs a writable string and not a literal.
        std::string tmpl = (fs::temp_directory_path() / "prefs-XXXXXX").string();
        data = ::mkdtemp(tmpl.data());
        // Only the path is set here. The folder is left for the store to create, which lets tests
        // check when that happens.
        saves = data / "Saves";
    }
    // Stores are locals of the test body and are gone by now, so their final writes are over
    // before the folder is removed.
    ~Prefs() override { fs::remove_all(data); }
};

const char* RECORD = "{\n    \"effectsEnabled\": true,\n    \"musicEnabled\": true,\n    \"hapticsEnabled\": false\n}";

TEST_F(Prefs, ValuesOfEachTypeSurviveReopeningAndStringsAreThePlainFileText) {
    {
        // The inner block closes this store before the files are read, so the second one can only
        // know what is on disk.
        PlayerPrefs prefs(data.string());
        EXPECT_TRUE(prefs.SetString("SettingsSaveData", RECORD));
        EXPECT_TRUE(prefs.SetString("Empty", ""));
        // Multi-byte characters, a newline and a tab must come back byte for byte.
        EXPECT_TRUE(prefs.SetString("Unicode", "Holz \xE2\x9C\x93\n\ttab"));
        EXPECT_TRUE(prefs.SetInt("GDPRConsent", 1));
        EXPECT_TRUE(prefs.SetInt("Min", INT_MIN));
        EXPECT_TRUE(prefs.SetInt("Max", INT_MAX));
        EXPECT_TRUE(prefs.SetFloat("Volume", 0.1f));
        // A very small negative value shows that the text form keeps sign, exponent and all needed
        // digits.
        EXPECT_TRUE(prefs.SetFloat("Tiny", -1.5e-30f));
        EXPECT_TRUE(prefs.Save());
    }
    // The type decides the extension, and the file holds the bare value with nothing wrapped
    // around it.
    EXPECT_EQ(ReadAll(saves / "SettingsSaveData.json"), RECORD);
    EXPECT_EQ(ReadAll(saves / "GDPRConsent.int"), "1");
    EXPECT_EQ(ReadAll(saves / "Volume.float"), "0.1");

    PlayerPrefs reopened(data.string());
    EXPECT_EQ(reopened.GetString("SettingsSaveData"), RECORD);
    EXPECT_TRUE(reopened.HasKey("Empty"));
    // A stored empty string is a value, so the default must not replace it.
    EXPECT_EQ(reopened.GetString("Empty", "default"), "");
    EXPECT_EQ(reopened.GetString("Unicode"), "Holz \xE2\x9C\x93\n\ttab");
    EXPECT_EQ(reopened.GetInt("GDPRConsent"), 1);
    EXPECT_EQ(reopened.GetInt("Min"), INT_MIN);
    EXPECT_EQ(reopened.GetInt("Max"), INT_MAX);
    // Compared exactly: the text "0.1" must read back as the very same float.
    EXPECT_EQ(reopened.GetFloat("Volume"), 0.1f);
    EXPECT_EQ(reopened.GetFloat("Tiny"), -1.5e-30f);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(Prefs, MissingKeysAndOtherTypesGiveTheDefault) {
    PlayerPrefs prefs(data.string());
    EXPECT_FALSE(prefs.HasKey("GameSaveData"));
    EXPECT_EQ(prefs.GetString("GameSaveData"), "");
    EXPECT_EQ(prefs.GetString("GameSaveData", "none"), "none");
    EXPECT_EQ(prefs.GetInt("firstInstallation", 7), 7);
    EXPECT_EQ(prefs.GetFloat("x", 2.5f), 2.5f);

    prefs.SetInt("k", 3);
    // Types are not converted: the integer 3 reads as neither "3" nor 3.0, and the caller's
    // default comes back without an error.
    EXPECT_EQ(prefs.GetString("k", "s"), "s");
    EXPECT_EQ(prefs.GetFloat("k", 9.0f), 9.0f);
    // Another type replaces the value and its file.
    prefs.SetString("k", "text");
    EXPECT_EQ(prefs.GetInt("k", -1), -1);
    EXPECT_EQ(prefs.GetString("k"), "text");
    EXPECT_TRUE(prefs.Save());
    // The earlier k.int must be gone, or the key would have two files with different values.
    EXPECT_EQ(Names(saves), std::vector<std::string>{"k.json"});
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(Prefs, AWriteReplacesTheWholeValue) {
    PlayerPrefs prefs(data.string());
    prefs.SetString("GameSaveData", std::string(5000, 'a'));
    // Far shorter than the first value, so any remains of the 5000 characters would show up in the
    // file.
    prefs.SetString("GameSaveData", "{}");
    prefs.Save();
    EXPECT_EQ(ReadAll(saves / "GameSaveData.json"), "{}");
    EXPECT_EQ(Names(saves), std::vector<std::string>{"GameSaveData.json"}); // no temporary left
}

TEST_F(Prefs, DeletingAMissingKeyTouchesNothing) {
    PlayerPrefs prefs(data.string());
    EXPECT_TRUE(prefs.DeleteKey("GameSaveData"));
    // Deleting a key that was never there succeeds and does not even create the folder.
    EXPECT_FALSE(fs::exists(saves));

    prefs.SetString("GameSaveData", "{}");
    prefs.SetFloat("f", 1.0f);
    EXPECT_TRUE(prefs.DeleteKey("GameSaveData"));
    EXPECT_FALSE(prefs.HasKey("GameSaveData"));
    EXPECT_TRUE(prefs.HasKey("f"));
    EXPECT_TRUE(prefs.DeleteKey("GameSaveData"));
}

TEST_F(Prefs, DeleteAllRemovesOnlyStoredKeys) {
    PlayerPrefs prefs(data.string());
    prefs.SetString("a", "1");
    prefs.SetInt("b", 2);
    // The slash belongs to the key and does not make a subfolder, so this also checks that
    // DeleteAll finds keys with encoded file names.
    prefs.SetFloat("c/d", 3.0f);
    ASSERT_TRUE(prefs.Save());
    // The temporary stream closes at the end of the statement, so the file is complete before
    // DeleteAll runs. It is not a stored key and must survive.
    std::ofstream(saves / "notes.txt") << "keep me";
    EXPECT_TRUE(prefs.DeleteAll());
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_FALSE(prefs.HasKey("c/d"));
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(Names(saves), std::vector<std::string>{"notes.txt"});
}

TEST_F(Prefs, DeleteKeysWithPrefixRemovesStoredAndQueuedKeysOfThatPrefixOnly) {
    PlayerPrefs prefs(data.string());
    prefs.SetInt("Played.a", 1);
    // The prefix has to match the key as the caller wrote it, even where the file name needs
    // encoding.
    prefs.SetString("Played.b/c", "x");
    prefs.SetInt("Played", 1); // the prefix itself is not a key that starts with "Played."
    prefs.SetInt("Other.a", 1);
    ASSERT_TRUE(prefs.Save());
    prefs.SetFloat("Played.queued", 1.0f); // still on its way to the disk
    EXPECT_TRUE(prefs.DeleteKeysWithPrefix("Played."));
    for (const char* gone : {"Played.a", "Played.b/c", "Played.queued"})
        EXPECT_FALSE(prefs.HasKey(gone)) << gone;
    EXPECT_TRUE(prefs.HasKey("Played"));
    EXPECT_TRUE(prefs.HasKey("Other.a"));
    // Opening a second store after this shows that the queued key was not written to disk later
    // on.
    ASSERT_TRUE(prefs.Save());
    PlayerPrefs reopened(data.string());
    EXPECT_FALSE(reopened.HasKey("Played.queued"));
    EXPECT_FALSE(reopened.HasKey("Played.a"));
    EXPECT_TRUE(reopened.HasKey("Other.a"));
    // An empty prefix would match every key, so it is refused.
    EXPECT_FALSE(prefs.DeleteKeysWithPrefix(""));
}

TEST_F(Prefs, AWriteInterruptedBeforeItsRenameKeepsThePreviousValue) {
    const std::string before = "{\n    \"completedLevel\": 1\n}";
    {
        PlayerPrefs prefs(data.string());
        ASSERT_TRUE(prefs.SetString("GameSaveData", before));
        ASSERT_TRUE(prefs.SetInt("GDPRConsent", 0));
        ASSERT_TRUE(prefs.Save());
        // Switched on only after a successful Save, so the first two values are on disk and can be
        // compared with later.
        prefs.SimulateCrashBeforeRename(true);
        // A setter's true means the change was accepted into memory, not that it is on disk.
        EXPECT_TRUE(prefs.SetString("GameSaveData", "{\n    \"completedLevel\": 2\n}"));
        EXPECT_TRUE(prefs.SetInt("GDPRConsent", 1));
        EXPECT_TRUE(prefs.SetString("NewKey", "x"));
        // This process still sees its changes; the disk never got them.
        EXPECT_EQ(prefs.GetInt("GDPRConsent"), 1);
        EXPECT_FALSE(prefs.Save());
        // lastChange numbers the newest change made and durableChange the newest one on disk. The
        // gap between them is what would be lost now.
        EXPECT_LT(prefs.durableChange(), prefs.lastChange()) << "nothing is acknowledged that is not on the disk";
    } // the process "dies": the last attempts stop before their renames as well
    // The three are the new GameSaveData, the new GDPRConsent and NewKey, none of which reached
    // its rename.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "3 changes could not be saved before the end"));
    EXPECT_GE(Names(saves).size(), 3u); // two values and the leftover temporary files

    PlayerPrefs reopened(data.string());
    // Opening the store clears away the leftover temporary files, which leaves only the two
    // finished values.
    EXPECT_EQ(Names(saves), (std::vector<std::string>{"GDPRConsent.int", "GameSaveData.json"}));
    EXPECT_EQ(reopened.GetString("GameSaveData"), before);
    EXPECT_EQ(reopened.GetInt("GDPRConsent", -1), 0);
    EXPECT_FALSE(reopened.HasKey("NewKey"));
    // The store must be usable again after the cleanup, not just readable.
    EXPECT_TRUE(reopened.SetString("GameSaveData", "{}"));
    EXPECT_EQ(reopened.GetString("GameSaveData"), "{}");
}

TEST_F(Prefs, ChangesReachTheDiskInOrderOffTheCallerAndBurstsCoalesce) {
    PlayerPrefs prefs(data.string());
    EXPECT_EQ(prefs.durableChange(), 0u);
    // The loop makes 500 changes, the extra key at i = 250 one more and the delete below another,
    // which gives the 502 expected from lastChange.
    for (int i = 0; i < 500; ++i) {
        ASSERT_TRUE(prefs.SetString("GameSaveData", "{\"n\": " + std::to_string(i) + "}"));
        // Every reader of this process sees the newest value at once, before the disk has it.
        ASSERT_EQ(prefs.GetString("GameSaveData"), "{\"n\": " + std::to_string(i) + "}");
        if (i == 250) prefs.SetString("SettingsSaveData", "{}");
    }
    prefs.DeleteKey("SettingsSaveData");
    EXPECT_TRUE(prefs.HasKey("GameSaveData"));
    EXPECT_FALSE(prefs.HasKey("SettingsSaveData"));
    EXPECT_EQ(prefs.lastChange(), 502u);
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(prefs.durableChange(), prefs.lastChange());
    EXPECT_EQ(ReadAll(saves / "GameSaveData.json"), "{\"n\": 499}");
    // The key was written and deleted again before Save, so no file may remain, whether or not its
    // write had already run.
    EXPECT_FALSE(fs::exists(saves / "SettingsSaveData.json"));
    EXPECT_EQ(Names(saves), std::vector<std::string>{"GameSaveData.json"});
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(Prefs, TheEndOfTheStoreWritesWhatIsStillQueued) {
    {
        PlayerPrefs prefs(data.string());
        // Two keys overwritten in turn: the last value of both must be there, 99, and not just
        // that of the key written last.
        for (int i = 0; i < 100; ++i) {
            prefs.SetString("GameSaveData", std::to_string(i));
            prefs.SetInt("n", i);
        }
    } // no Save: a normal quit
    PlayerPrefs reopened(data.string());
    EXPECT_EQ(reopened.GetString("GameSaveData"), "99");
    EXPECT_EQ(reopened.GetInt("n"), 99);
}

TEST_F(Prefs, AFailingDiskIsReportedOnceKeptInMemoryAndRetriedUntilItWorks) {
    PlayerPrefs prefs(data.string());
    int problems = 0, recoveries = 0;
    std::string reason;
    // The handlers count calls, because the store should speak up when its state changes and not
    // for every failed attempt.
    prefs.storageProblem.Add([&](const std::string& why) {
        ++problems;
        reason = why;
    });
    prefs.storageRecovered.Add([&] { ++recoveries; });
    ASSERT_TRUE(prefs.SetString("GameSaveData", "old"));
    ASSERT_TRUE(prefs.Save());
    // Root ignores permission bits: a folder standing where the file goes fails every write.
    fs::create_directories(saves / "SettingsSaveData.json");
    for (int i = 0; i < 50; ++i) {
        prefs.SetString("SettingsSaveData", std::to_string(i));
        prefs.SetString("GameSaveData", std::to_string(i)); // waits behind the failing change
        // Each Save tries again and fails again, so the single report checked below is not due to
        // a single attempt.
        EXPECT_FALSE(prefs.Save());
    }
    EXPECT_EQ(problems, 1);
    // The reason names the target file and carries the system's own error text.
    EXPECT_NE(reason.find((saves / "SettingsSaveData.json").string() + ": Is a directory"), std::string::npos) << reason;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one line, not one per save";
    EXPECT_TRUE(prefs.failing());
    // Readers get the newest value from memory although its write has been held up since the first
    // round.
    EXPECT_EQ(prefs.GetString("GameSaveData"), "49");
    EXPECT_EQ(ReadAll(saves / "GameSaveData.json"), "old") << "the previous file stays intact";

    fs::remove(saves / "SettingsSaveData.json");
    // No new change is made here: Save alone retries what was kept, the blocked key as well as the
    // one waiting behind it.
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(recoveries, 1);
    EXPECT_FALSE(prefs.failing());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "saving works again"));
    EXPECT_EQ(ReadAll(saves / "SettingsSaveData.json"), "49");
    EXPECT_EQ(ReadAll(saves / "GameSaveData.json"), "49");
}

TEST_F(Prefs, AnUnreadableValueIsToldApartFromAMissingOne) {
    PlayerPrefs prefs(data.string());
    std::string text, error;
    // ReadString returns a status besides the text, which GetString cannot do: there, a missing
    // value just gives the default.
    EXPECT_EQ(prefs.ReadString("GameSaveData", text, &error), PlayerPrefs::ReadStatus::Missing);
    // A folder with the file's name exists but cannot be read as a file, which forces the failure
    // even for root.
    fs::create_directories(saves / "GameSaveData.json");
    EXPECT_EQ(prefs.ReadString("GameSaveData", text, &error), PlayerPrefs::ReadStatus::Failed);
    EXPECT_EQ(error, "cannot read " + (saves / "GameSaveData.json").string() + ": Is a directory");
    fs::remove(saves / "GameSaveData.json");
    std::ofstream(saves / "GameSaveData.json") << "{}";
    // The rename works on the file of the given type and keeps its extension, so the old content
    // stays available under the new key.
    EXPECT_TRUE(prefs.RenameKey("GameSaveData", PlayerPrefs::ValueType::String, "GameSaveData.unreadable"));
    EXPECT_EQ(Names(saves), std::vector<std::string>{"GameSaveData.unreadable.json"});
}

TEST_F(Prefs, AnInterruptedTypeChangeKeepsTheNewerValue) {
    {
        PlayerPrefs prefs(data.string());
        prefs.SetString("k", "old");
    }
    // A crash between writing the new type's file and removing the old one.
    std::ofstream(saves / "k.int") << "5";
    // The first entry leaves the access time alone. The second sets the modification time to 1000
    // s after the epoch, so k.json is clearly older than k.int however fast the test runs.
    timespec times[2] = {{0, UTIME_OMIT}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (saves / "k.json").c_str(), times, 0), 0);
    PlayerPrefs reopened(data.string());
    // With two files for one key, opening keeps the one modified last and removes the other.
    EXPECT_EQ(reopened.GetInt("k"), 5);
    EXPECT_EQ(Names(saves), std::vector<std::string>{"k.int"});
}

TEST_F(Prefs, PlainKeysUseTheirOwnNames) {
    PlayerPrefs prefs(data.string());
    // Letters, digits, underscores and inner dots pass through unchanged, so these files can be
    // found by their key.
    for (const char* key : {"GameSaveData", "SettingsSaveData", "GameConfig_0123456789abcdef0123456789abcdef_1.2.3"}) {
        EXPECT_EQ(PlayerPrefs::EncodeKey(key), key);
        EXPECT_EQ(prefs.PathFor(key, PlayerPrefs::ValueType::String), (saves / (std::string(key) + ".json")).string());
    }
    EXPECT_EQ(prefs.PathFor("GDPRConsent", PlayerPrefs::ValueType::Int), (saves / "GDPRConsent.int").string());
}

TEST_F(Prefs, HostileKeysStayInsideTheFolderAndApart) {
    // "a/b" and "a%2Fb" would share a file if the percent sign were not encoded as well. The
    // explicit length of 8 keeps the zero byte inside its key, where a plain literal would end
    // after "nul".
    const std::string keys[] = {"..",          ".",      "../../escape", "/etc/passwd", "a/b",      "a%2Fb",
                                "a\\b",        ".hidden", ".tmp.GameSaveData.json.1", std::string("nul\0byte", 8),
                                "line\nbreak", "\x01\x7f", "sp ace",      "\xC3\xA9t\xC3\xA9"};
    PlayerPrefs prefs(data.string());
    std::set<std::string> paths;
    for (auto& key : keys) {
        SCOPED_TRACE(::testing::PrintToString(key));
        std::string path = prefs.PathFor(key, PlayerPrefs::ValueType::String);
        ASSERT_FALSE(path.empty());
        // An equal parent folder means that no key can climb out or create a subfolder.
        EXPECT_EQ(fs::path(path).parent_path(), saves);
        std::string name = fs::path(path).filename().string();
        // With no leading dot, a key can become neither "." nor ".." nor a hidden file.
        EXPECT_NE(name.front(), '.');
        // The length of 4 is needed because the set of forbidden characters contains a zero byte
        // itself.
        EXPECT_EQ(name.find_first_of(std::string("/\\\0\n", 4)), std::string::npos);
        // insert reports false for a path that is already in the set.
        EXPECT_TRUE(paths.insert(path).second) << "two keys share a file";
        ASSERT_TRUE(prefs.SetString(key, "v:" + key));
    }
    for (auto& key : keys) EXPECT_EQ(prefs.GetString(key), "v:" + key);
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(Names(data), std::vector<std::string>{"Saves"});
    // One file per key on disk, which confirms what the path check found for the names alone.
    EXPECT_EQ(Names(saves).size(), std::size(keys));
    // A stored key whose name looks like a temporary file is not mistaken for one on opening.
    PlayerPrefs reopened(data.string());
    EXPECT_EQ(reopened.GetString(".tmp.GameSaveData.json.1"), "v:.tmp.GameSaveData.json.1");
    EXPECT_TRUE(reopened.DeleteAll());
    EXPECT_TRUE(reopened.Save());
    EXPECT_TRUE(Names(saves).empty());
}

TEST_F(Prefs, KeysThatCannotBeStoredAreRefused) {
    PlayerPrefs prefs(data.string());
    EXPECT_FALSE(prefs.SetString("", "x"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PlayerPrefs: empty key"));
    // With its extension this would exceed the 255 bytes that common file systems allow for a
    // name, so it is refused up front.
    EXPECT_FALSE(prefs.SetInt(std::string(300, 'k'), 1));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "key too long"));
    EXPECT_EQ(prefs.GetInt(std::string(300, 'k'), 4), 4);
    // Nothing was queued, yet Save returns false: a refused change counts as one that was not
    // saved.
    EXPECT_FALSE(prefs.Save());
    EXPECT_FALSE(fs::exists(saves));
}

TEST_F(Prefs, AnUnwritableFolderIsReportedAsFailure) {
    // Root ignores permission bits, so the places are made impossible instead: a file stands
    // where the Saves folder should be.
    std::ofstream(saves) << "not a folder";
    PlayerPrefs prefs(data.string());
    // Accepted all the same, because the folder is only needed once the value is written.
    EXPECT_TRUE(prefs.SetString("GameSaveData", "{}"));
    EXPECT_FALSE(prefs.Save());
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    // rfind with position 0 matches only at the start, so this tests the beginning of the message
    // whatever follows it.
    EXPECT_EQ(log.Entries().back().message.rfind("PlayerPrefs: cannot create " + saves.string() + ": Not a directory", 0),
              0u)
        << log.Entries().back().message;
    EXPECT_EQ(prefs.GetString("GameSaveData", "d"), "{}") << "kept in memory";
    // The delete replaces the pending write, so Save can succeed although the folder still cannot
    // be created.
    EXPECT_TRUE(prefs.DeleteKey("GameSaveData"));
    EXPECT_TRUE(prefs.Save()) << "nothing left to write";
}

TEST_F(Prefs, AValueThatCannotReplaceItsFileIsReportedAsFailure) {
    PlayerPrefs prefs(data.string());
    // A rename cannot put a file in the place of a folder, so the write fails at its last step.
    fs::create_directories(saves / "GameSaveData.json");
    EXPECT_TRUE(prefs.SetString("GameSaveData", "{}"));
    EXPECT_FALSE(prefs.Save());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PlayerPrefs: cannot write " + (saves / "GameSaveData.json").string() +
                                                  ": Is a directory"));
    EXPECT_EQ(Names(saves), std::vector<std::string>{"GameSaveData.json"}); // no temporary left behind
}

TEST_F(Prefs, ACorruptNumberFileIsReportedAndGivesTheDefault) {
    PlayerPrefs prefs(data.string());
    prefs.SetInt("n", 1);
    ASSERT_TRUE(prefs.Save());
    // Changed behind the store's back after a Save. GetInt notices, so it reads the file again and
    // does not rely on what it wrote.
    std::ofstream(saves / "n.int") << "12abc";
    // The whole text must be a number: "12abc" is not read as 12, and the caller gets the default
    // of 9.
    EXPECT_EQ(prefs.GetInt("n", 9), 9);
    EXPECT_TRUE(log.Contains(LogLevel::Error, (saves / "n.int").string() + ": not an integer"));
}

TEST_F(Prefs, TheWorldModuleUsesTheApplicationDataFolder) {
    // Declared before the world that points to it, so it is destroyed after it.
    FakeClock clock;
    World world(WorldOptions{&clock, &clock});
    // Must be set before the module is first requested, as the store takes its folder from here.
    world.application.persistentDataPath = data.string();
    PlayerPrefs& prefs = world.Module<PlayerPrefs>();
    EXPECT_EQ(prefs.folder(), saves.string());
    EXPECT_TRUE(prefs.SetInt("GDPRConsent", 1));
    EXPECT_TRUE(prefs.Save());
    EXPECT_TRUE(fs::exists(saves / "GDPRConsent.int"));
}

TEST(AtomicFile, ReportsTheTargetAndTheOsError) {
    std::string error;
    EXPECT_FALSE(WriteFileAtomically("/nonexistent-folder/x.json", "{}", &error));
    // The message names the file the caller asked for, not a temporary one used on the way.
    EXPECT_EQ(error, "/nonexistent-folder/x.json: No such file or directory");
}

} // namespace

namespace {
TEST(DataFolder, OneHolderAtATimeAndFreeAgainOnceReleased) {
    // The process id keeps test runs that happen at the same time from using the same folder.
    fs::path folder = fs::path(::testing::TempDir()) / ("lock_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::string why;
    {
        Engine::DataFolderLock first, second;
        ASSERT_TRUE(first.Acquire(folder.string(), why)) << why;
        // The second holder is refused although it lives in the same process, so the lock belongs
        // to the object and not to the process.
        EXPECT_FALSE(second.Acquire(folder.string(), why));
        EXPECT_EQ(why, "the data folder " + folder.string() + " is in use by another running game");
    }
    Engine::DataFolderLock later;
    // Both earlier holders have gone out of scope, and that alone must free the folder, as there
    // is no explicit release here.
    EXPECT_TRUE(later.Acquire(folder.string(), why)) << "released with its holder";
    fs::remove_all(folder);
}
} // namespace
