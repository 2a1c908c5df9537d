// The content validator over a clean fixture and a broken one. (The repository's content names
// game types; it is validated with every type registered by tests/app.)
#include "ContentTestTypes.h"

#include "platform/content/ContentValidator.h"

#include <filesystem>
#include <unistd.h>

using namespace Engine;
using namespace ContentTest;

namespace {

// Each message ends in a newline, so one search text cannot match across two messages. An empty
// list gives an empty string, which lets the result follow an assertion even when there is nothing
// to show.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += l + "\n";
    return out;
}

TEST(Validator, CleanFixtureHasNoErrors) {
    RegisterTestTypes();
    std::vector<std::string> errors;
    EXPECT_TRUE(ValidateContent(Fixture("good"), errors)) << Joined(errors);
}

// The broken fixture and the table below form a pair: every entry must occur inside some reported
// message, and the number of messages must equal the number of entries. A fault added to the
// fixture therefore needs its own entry here, and a reworded message or a shifted line in a
// fixture file needs its entry changed.
TEST(Validator, BrokenFixtureReportsEachFaultWithItsPosition) {
    RegisterTestTypes();
    std::vector<std::string> errors;
    EXPECT_FALSE(ValidateContent(Fixture("broken"), errors));
    // Entries read file:line:column, then the message; the clash between Twin.asset.json and a
    // prefab concerns the whole file and has no position. For a GUID used twice, the message
    // stands at one use and names the other: B at 5:73 points to A at 4:73, and the asset Ids
    // points to the scene, so the order in which uses are visited shows in the text. Adjacent
    // literals join into one entry, so a lost comma would merge two faults and lower the count.
    const char* expected[] = {
        // syntax, of content files and of other JSON files
        "broken/Syntax.asset.json:5:3: syntax error while parsing object key - unexpected '}'",
        "broken/notes.json:1:18: syntax error while parsing value - unexpected ']'",
        // types and members
        "broken/UnknownType.asset.json:1:2: unknown asset type \"Test.Nope\"",
        "broken/BadRefs.prefab.json:5:6: unknown component type \"Test.Unknown\"",
        "broken/WrongFields.asset.json:5:5: field \"cuont\": unknown field",
        "broken/Twin.asset.json: a prefab of the same name exists",
        "broken/Loop.prefab.json:1:16: prefab \"Loop\": it contains itself (a prefab cycle)",
        "broken/build.json:1:22: no scene file for \"Missing\"",
        // field values
        "broken/WrongFields.asset.json:4:5: field \"count\": expected an integer",
        "broken/WrongFields.asset.json:6:31: field \"stats[0].amount\": expected an integer",
        "broken/WrongFields.asset.json:9:5: field \"mood\": unknown value \"Happy\" (one of Calm, Angry, Sleepy)",
        // references
        "broken/WrongFields.asset.json:7:5: field \"other\": {\"asset\": \"Size\"} is asset \"Size\" (Test.OtherAsset), "
        "not a Test.TestConfig",
        "broken/WrongFields.asset.json:8:16: field \"others[0]\": {\"asset\": \"Missing\"}: no asset named \"Missing\"",
        "broken/BadRefs.prefab.json:4:40: BadRefs: Test.Holder: field \"peer\": {\"ref\": \"ghost\"}: no object or "
        "component with id \"ghost\" in this file",
        "broken/BadRefs.prefab.json:4:66: BadRefs: Test.Holder: field \"target\": {\"ref\": \"me\"}: object \"BadRefs\" "
        "has no Test.Marker component",
        "broken/Required.prefab.json:3:34: Required: Test.NeedsConfig: field \"needed\" is required but not set",
        "broken/Required.prefab.json:3:57: Required: Test.NeedsConfig: field \"markers[0]\" is required but not set",
        // GUIDs: form, empty in a scene, used twice in a file and across files
        "broken/WrongFields.asset.json:10:5: field \"Id\": \"7C9E6679-7425-40DE-944B-E07FC1F90AE7\" is not a GUID",
        "broken/scenes/Guids.scene.json:6:73: C: Test.Identified: field \"Id\": \"not-a-guid\" is not a GUID",
        "broken/scenes/Guids.scene.json:7:34: D: Test.Identified: field \"Id\": the GUID is empty",
        "broken/scenes/Guids.scene.json:5:73: B: Test.Identified: field \"Id\": GUID \"16fd2706-8baf-433b-82eb-8c7fada847da\" "
        "is also used by broken/scenes/Guids.scene.json:4:73: A: Test.Identified",
        "broken/Ids.asset.json:1:40: asset \"Ids\": field \"Id\": GUID \"0f8fad5b-d9cb-469f-a165-70867728950e\" is also "
        "used by broken/scenes/Guids.scene.json:8:73",
    };
    // The match is by substring and in any order, so text before the entry, such as the path to
    // the fixtures, does not matter. EXPECT lets the loop go on, and one run names every missing
    // entry.
    for (const char* e : expected) {
        bool found = false;
        for (auto& line : errors) found = found || line.find(e) != std::string::npos;
        EXPECT_TRUE(found) << "missing: " << e << "\n" << Joined(errors);
    }
    // The loop alone would accept extra messages; the count turns an unexpected one into a
    // failure.
    EXPECT_EQ(errors.size(), std::size(expected)) << Joined(errors);
}

TEST(Validator, ASceneThatIsAFolderIsNoSceneNotASyntaxError) {
    namespace fs = std::filesystem;
    // The process id keeps test runs in parallel processes out of each other's folder. Work
    // happens on a copy because the test replaces a file, which must not touch the shared fixture.
    fs::path root = fs::temp_directory_path() / ("scrapwood-validator-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::copy(Fixture("good"), root, fs::copy_options::recursive);
    fs::path scene;
    // There is no break, so the last scene visited is the one replaced; directory order is
    // unspecified, and the checks below do not depend on which scene it was.
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.path().string().ends_with(".scene.json")) scene = e.path();
    ASSERT_FALSE(scene.empty());
    // The file has to go first, since a folder cannot be created under a name a file still holds.
    // The nested folder means the path exists and has an entry in it, yet is no scene file.
    fs::remove(scene);
    fs::create_directories(scene / "inside");
    std::vector<std::string> errors;
    EXPECT_FALSE(ValidateContent(root.string(), errors));
    EXPECT_NE(Joined(errors).find("no scene file for"), std::string::npos) << Joined(errors);
    // Reading a folder as a file can yield no text at all, which a JSON parser would report as an
    // unexpected end of input and so hide the real cause.
    EXPECT_EQ(Joined(errors).find("unexpected end of input"), std::string::npos) << Joined(errors);
    fs::remove_all(root);
}

TEST(Validator, MissingFolderIsAnError) {
    std::vector<std::string> errors;
    EXPECT_FALSE(ValidateContent(Fixture("no-such-folder"), errors));
    // ASSERT stops the test here when the count is wrong, because indexing an empty vector below
    // would be undefined.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("not a content folder"), std::string::npos);
}

} // namespace
