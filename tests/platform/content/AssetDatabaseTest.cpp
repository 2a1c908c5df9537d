// The asset database: data assets, bundles, prefabs, nested prefab instances, references,
// scenes from content and the errors for missing or wrong assets.
#include "ContentTestTypes.h"
#include "platform/core/CoreTestSupport.h"

#include "platform/content/ContentModule.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace Engine;
using namespace ContentTest;

namespace {

// Loads content from the "good" fixture folder through AssetDatabase and compares the resulting
// objects, and the lines sent to the error sink, with expected ones. Tests on Database need no
// world and look at assets and prefab templates; those on ContentScenes connect a database to a
// world with InstallContent and then load scenes by build index. In both fixtures errors is
// declared before db, so it is built first and destroyed last, which matters because the sink
// holds a pointer to it. The test types are registered before the first load.
struct Database : ::testing::Test {
    Errors errors;
    std::unique_ptr<AssetDatabase> db;
    Database() {
        Log::SetConsoleEnabled(false);
        RegisterTestTypes();
        db = std::make_unique<AssetDatabase>(Fixture("good"), errors.Options());
    }
};

// Loads one asset that sets many kinds of field, then follows its references into a bundle. The
// file's count is 42 while the class default is 7, so a member that was skipped would show.
TEST_F(Database, DataAssetLoadsEveryFieldKind) {
    auto* c = db->Load<TestConfig>("Configs/Basic");
    ASSERT_NE(c, nullptr) << errors.Joined();
    EXPECT_TRUE(errors.lines.empty()) << errors.Joined();
    EXPECT_EQ(c->GetName(), "Basic");
    EXPECT_EQ(c->AssetPath(), "Configs/Basic");
    EXPECT_TRUE(c->flag);
    EXPECT_EQ(c->count, 42);
    // The value needs more than 32 bits, so this fails if it is narrowed on the way in.
    EXPECT_EQ(c->big, 9000000000LL);
    EXPECT_FLOAT_EQ(c->ratio, 0.25f);
    EXPECT_DOUBLE_EQ(c->precise, 3.5);
    EXPECT_EQ(c->label, "basic");
    EXPECT_EQ(c->v2, Vector2(1, 2));
    EXPECT_EQ(c->v3, Vector3(1, 2, 3));
    EXPECT_EQ(c->v4, Vector4(1, 2, 3, 4));
    // Colour channels are compared as 8-bit values, which hides the rounding of the float
    // channels.
    EXPECT_EQ(ToColor32(c->tint).r, 255);
    EXPECT_EQ(ToColor32(c->tint).g, 128);
    EXPECT_EQ(ToColor32(c->tint).a, 128);
    // Rotations are compared by the angle between them, since converting from Euler angles leaves
    // small rounding differences.
    EXPECT_LT(Rotation::Angle(c->rot, Rotation::Euler(0, 90, 0)), 0.01f);
    EXPECT_EQ(c->mood, Mood::Angry);
    EXPECT_EQ(c->plain, Plain::Two);
    EXPECT_EQ(c->Id, "0f8fad5b-d9cb-469f-a165-70867728950e");
    // The numbers are not sorted, so the check also covers that a list keeps its order.
    EXPECT_EQ(c->numbers, (std::vector<int>{3, 1, 2}));
    ASSERT_EQ(c->stats.size(), 2u);
    EXPECT_EQ(c->stats[0].key, "Wood");
    EXPECT_EQ(c->stats[0].amount, 5);
    EXPECT_EQ(c->stats[1].amount, 0) << "a missing member keeps its default";
    EXPECT_EQ(c->main.key, "Main");

    // References to assets of a bundle, which refer to each other.
    auto* a = db->Load<TestConfig>("Configs/Bundle/A");
    auto* b = db->Load<TestConfig>("Configs/Bundle/B");
    ASSERT_TRUE(a && b);
    // Basic was loaded before A and B were asked for by name, so equal pointers show that a
    // reference and a later load yield the same object.
    EXPECT_EQ(c->other.Get(), a);
    ASSERT_EQ(c->others.size(), 3u);
    EXPECT_EQ(c->others[0].Get(), a);
    // A null entry keeps its slot, so B stays at index 2 instead of moving up.
    EXPECT_EQ(c->others[1].Get(), nullptr);
    EXPECT_EQ(c->others[2].Get(), b);
    // A and B point at each other, so loading has to cope with a cycle inside one bundle.
    EXPECT_EQ(a->other.Get(), b);
    EXPECT_EQ(b->other.Get(), a);
    EXPECT_EQ(a->AssetPath(), "Configs/Bundle/A");
    EXPECT_EQ(db->Load<TestConfig>("Configs/Basic"), c) << "assets are kept for the process";
    auto* size = db->Load<OtherAsset>("Configs/Bundle/Size");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->holder.Get(), db->Load<GameObject>("Prefabs/Thing")->GetComponent<Holder>())
        << "a data asset refers to a component of a prefab";
}

// Each failed load must return null and report exactly one line. The cases cover a missing name, a
// wrong asset type, a missing bundle entry, a bundle asked for as an asset, a component the
// prefab's root lacks, and names that climb out of the folder or are absolute.
TEST_F(Database, MissingOrWrongTypeIsNullWithOneErrorLine) {
    struct Case {
        // Returning the common base Object lets loads of different types share one table.
        std::function<Object*()> load;
        // Matched as a part of the line, so a case may give the whole message or just the telling
        // piece.
        const char* error;
    } cases[] = {
        {[&] { return db->Load<TestConfig>("Configs/Nope"); },
         "Content: no asset named \"Configs/Nope\" (looked for Configs/Nope.asset.json and Configs/Nope.prefab.json in good/)"},
        {[&] { return db->Load<TestConfig>("Configs/Bundle/Size"); },
         "Content: \"Configs/Bundle/Size\" is asset \"Configs/Bundle/Size\" (Test.OtherAsset), not a Test.TestConfig"},
        {[&] { return db->Load<TestConfig>("Configs/Bundle/Z"); }, "bundle good/Configs/Bundle.asset.json has no asset \"Z\""},
        {[&] { return db->Load<TestConfig>("Configs/Bundle"); }, "\"Configs/Bundle\" is a bundle"},
        {[&] { return db->Load<Identified>("Prefabs/Thing"); }, "is object \"Thing\", not a Test.Identified"},
        {[&] { return db->Load<TestConfig>("../good/Configs/Basic"); }, "is not an asset name"},
        {[&] { return db->Load<TestConfig>("/etc/passwd"); }, "is not an asset name"},
    };
    for (auto& c : cases) {
        // Without this, lines of earlier cases would add to the count below.
        errors.lines.clear();
        EXPECT_EQ(c.load(), nullptr) << c.error;
        // Stops the test here on a wrong count, because the next check reads the first line.
        ASSERT_EQ(errors.lines.size(), 1u) << c.error << "\n" << errors.Joined();
        EXPECT_NE(errors.lines[0].find(c.error), std::string::npos) << errors.lines[0];
    }
}

// Loads a prefab whose parts refer to each other and to an asset, and checks the template itself,
// without making a copy.
TEST_F(Database, PrefabTreeWithReferencesInsideTheFile) {
    GameObject* root = db->Load<GameObject>("Prefabs/Thing");
    ASSERT_NE(root, nullptr) << errors.Joined();
    EXPECT_TRUE(errors.lines.empty()) << errors.Joined();
    EXPECT_EQ(root->GetName(), "Thing");
    EXPECT_FALSE(root->IsInScene()) << "prefabs are templates outside any scene";
    EXPECT_EQ(root->layer, 6);
    EXPECT_EQ(root->tag, "Loot");
    EXPECT_EQ(root->transform->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(root->transform->localScale(), Vector3(2, 2, 2));

    auto* holder = root->GetComponent<Holder>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(db->Load<Holder>("Prefabs/Thing"), holder) << "a component of the prefab's root";
    EXPECT_EQ(holder->awakeCount, 0) << "templates get no lifecycle";
    GameObject* body = root->transform->Find("Body")->gameObject();
    GameObject* tip = root->transform->Find("Body/Tip")->gameObject();
    // References inside the file resolve to a game object, a component or a transform, depending
    // on the type of the Ref.
    EXPECT_EQ(holder->target.Get(), body);
    EXPECT_EQ(holder->peer.Get(), body->GetComponent<Holder>());
    EXPECT_EQ(holder->anchor.Get(), tip->transform);
    EXPECT_EQ(holder->config.Get(), db->Load<TestConfig>("Configs/Basic"));
    ASSERT_EQ(holder->friends.size(), 2u);
    // The first friend is the holder itself, so a component can be the target of its own
    // reference.
    EXPECT_EQ(holder->friends[0].Get(), holder);
    EXPECT_EQ(holder->friends[1].Get(), body->GetComponent<Holder>());
    EXPECT_EQ(body->GetComponent<Holder>()->peer.Get(), holder);
    EXPECT_FALSE(tip->activeSelf());
    EXPECT_LT(Rotation::Angle(tip->transform->localRotation(), Rotation::Euler(0, 0, 90)), 0.01f);
    auto* marker = root->GetComponent<Marker>();
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->enabled());
    EXPECT_EQ(marker->what, "off");
    // Find returns a plain Transform pointer, so the cast is what proves that the object was built
    // with the derived type.
    auto* panel = dynamic_cast<PanelTransform*>(root->transform->Find("Panel"));
    ASSERT_NE(panel, nullptr) << "a derived transform kind";
    EXPECT_EQ(panel->size, Vector2(30, 40));
}

// Outer contains an instance of Thing named Inner. Overridden members must differ in that
// instance, the others must match Thing, and Thing itself must stay as it was.
TEST_F(Database, NestedPrefabInstanceWithOverrides) {
    GameObject* outer = db->Load<GameObject>("Prefabs/Outer");
    ASSERT_NE(outer, nullptr) << errors.Joined();
    EXPECT_TRUE(errors.lines.empty()) << errors.Joined();
    GameObject* thing = db->Load<GameObject>("Prefabs/Thing");
    Transform* inner = outer->transform->Find("Inner");
    ASSERT_NE(inner, nullptr);
    // Thing has its root at (1, 2, 3), so this position comes from the override, while the scale
    // below comes from Thing.
    EXPECT_EQ(inner->localPosition(), Vector3(0, 0, 9));
    EXPECT_EQ(inner->localScale(), Vector3(2, 2, 2)) << "members not overridden keep the prefab's values";
    auto* h = inner->gameObject()->GetComponent<Holder>();
    EXPECT_EQ(h->value, 50);
    EXPECT_EQ(h->note, "root holder");
    EXPECT_EQ(h->peer.Get(), inner->Find("Body")->gameObject()->GetComponent<Holder>()) << "remapped into the instance";
    EXPECT_EQ(inner->Find("Body")->gameObject()->GetComponent<Holder>()->note, "overridden");
    EXPECT_TRUE(inner->Find("Body/Tip")->gameObject()->activeSelf());
    EXPECT_FALSE(thing->transform->Find("Body/Tip")->gameObject()->activeSelf()) << "the prefab is unchanged";
    // The instance has 50 here and the template still 5, so the override was applied to separate
    // objects.
    EXPECT_EQ(thing->GetComponent<Holder>()->value, 5);
    auto* watcher = outer->transform->Find("Watcher")->gameObject()->GetComponent<Holder>();
    // Watcher lies outside the instance, yet its reference reaches a child within it.
    EXPECT_EQ(watcher->target.Get(), inner->Find("Body")->gameObject()) << "{\"ref\": \"inner/Body\"}";
}

// Subscribes before the first load, then loads the same asset twice; the second load must raise no
// event.
TEST_F(Database, AssetLoadedEventOncePerDataAsset) {
    std::vector<std::string> seen;
    db->assetLoaded.Add([&](Asset& a) { seen.push_back(a.AssetPath()); });
    db->Load<TestConfig>("Configs/Basic");
    db->Load<TestConfig>("Configs/Basic");
    // Bundle assets come before Basic, which refers to A and B, so the event for an asset follows
    // those it depends on. Size is listed as well because the bundle is loaded as a whole.
    EXPECT_EQ(seen, (std::vector<std::string>{"Configs/Bundle/A", "Configs/Bundle/B", "Configs/Bundle/Size", "Configs/Basic"}));
}

struct ContentScenes : EngineTest::WorldFixture {
    Errors errors;
    std::unique_ptr<AssetDatabase> db;
    ContentScenes() {
        RegisterTestTypes();
        // The log is shared by all tests in the process, so entries of earlier tests have to go
        // first.
        AwakeLog().clear();
        db = std::make_unique<AssetDatabase>(Fixture("good"), errors.Options());
    }
};

// Loads the scene at build index 0 and checks its roots in file order, among them a placed prefab
// with overrides.
TEST_F(ContentScenes, LoadSceneBuildsTheSceneFileWithReferences) {
    ASSERT_TRUE(InstallContent(*world, *db)) << errors.Joined();
    EXPECT_EQ(world->scenes.sceneCountInBuildSettings(), 1);
    ASSERT_TRUE(world->scenes.LoadScene(0)) << errors.Joined();
    EXPECT_TRUE(errors.lines.empty()) << errors.Joined();
    Scene* scene = world->scenes.GetActiveScene();
    EXPECT_EQ(scene->name(), "Level One");
    ASSERT_EQ(scene->rootCount(), 5);
    GameObject* boss = scene->GetRoot(0);
    GameObject* minion = scene->GetRoot(1);
    GameObject* placed = scene->GetRoot(2);
    // Boss and Minion refer to each other, so one of the references points to an object further
    // down the file. Both must be resolved before Awake, as the log entry checked below already
    // names the peer.
    EXPECT_EQ(boss->GetComponent<Holder>()->peer.Get(), minion->GetComponent<Holder>());
    EXPECT_EQ(minion->GetComponent<Holder>()->peer.Get(), boss->GetComponent<Holder>());
    EXPECT_FALSE(minion->activeSelf());
    EXPECT_EQ(placed->GetName(), "Placed");
    EXPECT_EQ(placed->transform->position(), Vector3(10, 0, 0));
    // The prefab has 5 here, so 77 is the value set by the scene.
    EXPECT_EQ(placed->GetComponent<Holder>()->value, 77);
    EXPECT_EQ(placed->GetComponent<Holder>()->peer.Get(), placed->transform->Find("Body")->gameObject()->GetComponent<Holder>());
    // Awake saw loaded fields; the inactive minion has not woken.
    EXPECT_NE(std::find(AwakeLog().begin(), AwakeLog().end(), "Boss value=1 peer=Minion"), AwakeLog().end());
    EXPECT_EQ(minion->GetComponent<Holder>()->awakeCount, 0);
}

TEST_F(ContentScenes, LoadSceneAsyncBuildsFromContentToo) {
    ASSERT_TRUE(InstallContent(*world, *db));
    auto op = world->scenes.LoadSceneAsync(0);
    ASSERT_TRUE(op);
    // The load is finished by running frames, and three must be enough for it.
    Frames(3);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(world->scenes.GetActiveScene()->name(), "Level One");
    EXPECT_EQ(world->scenes.GetActiveScene()->rootCount(), 5);
    EXPECT_TRUE(errors.lines.empty()) << errors.Joined();
}

// Writes a small content folder with two faults: a build list that names a scene without a file,
// and a scene file with a trailing comma.
TEST_F(ContentScenes, BrokenSceneFileFailsTheLoadWithPosition) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path root = fs::temp_directory_path() / ("scrapwood-content-" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before the database reads it.
    std::ofstream(root / "build.json") << R"({"scenes": ["Broken", "Gone"]})";
    std::ofstream(root / "scenes" / "Broken.scene.json") << "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}";
    AssetDatabase local(root.string(), errors.Options());
    EXPECT_FALSE(InstallContent(*world, local)) << "build list names a missing scene";
    // Column 23 is the opening quote of "Gone" in the build list.
    EXPECT_TRUE(errors.Has("build.json:1:23: no scene file for \"Gone\"")) << errors.Joined();
    errors.lines.clear();
    // Index 0 is still known after the failed install, so the load gets as far as parsing Broken.
    EXPECT_FALSE(world->scenes.LoadScene(0));
    ASSERT_EQ(errors.lines.size(), 1u) << errors.Joined();
    EXPECT_EQ(errors.lines[0].rfind(root.filename().string() + "/scenes/Broken.scene.json:3:18: syntax error", 0), 0u)
        << errors.lines[0];
    fs::remove_all(root);
}

} // namespace
