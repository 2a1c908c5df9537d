// Instantiate: deep copies with remapped inner references, kept outer references, names,
// placement, and a lifecycle that starts once the copy is complete.
#include "ContentTestTypes.h"
#include "platform/core/CoreTestSupport.h"

#include "platform/content/ContentModule.h"
#include "platform/content/Instantiate.h"

using namespace Engine;
using namespace ContentTest;

namespace {

// Copies prefabs and scene objects and checks where each reference of the copy ends up, where the
// copy is placed and when it wakes. Most of it goes through Instantiate, which does the whole job
// in one call; one test takes the separate steps CloneDetached, SetDetachedPose and
// AttachDetached. The fixture clears the shared Awake log before each test, so log checks see just
// that test's entries. One test runs without the fixture to have no world at all.
struct Copies : EngineTest::WorldFixture {
    Errors errors;
    std::unique_ptr<AssetDatabase> db;
    Copies() {
        RegisterTestTypes();
        AwakeLog().clear();
        db = std::make_unique<AssetDatabase>(Fixture("good"), errors.Options());
        InstallContent(*world, *db);
    }
};

// Compares a copy with its prefab member by member. References into the prefab's tree must point
// to the matching parts of the copy, and the one to an asset must stay.
TEST_F(Copies, PrefabCopyIsCompleteAndRemapped) {
    GameObject* prefab = db->Load<GameObject>("Prefabs/Thing");
    ASSERT_NE(prefab, nullptr) << errors.Joined();
    GameObject* copy = Instantiate(*prefab, Vector3(5, 0, 0), IdentityRotation());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Thing(Clone)");
    EXPECT_EQ(copy->transform->Find("Body")->GetName(), "Body") << "only the root gets the suffix";
    EXPECT_EQ(copy->scene(), world->scenes.GetActiveScene());
    // The position passed in replaces the prefab's own (1, 2, 3), while the scale still comes from
    // the prefab.
    EXPECT_EQ(copy->transform->position(), Vector3(5, 0, 0));
    EXPECT_EQ(copy->transform->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(copy->layer, 6);
    EXPECT_EQ(copy->tag, "Loot");

    auto* h = copy->GetComponent<Holder>();
    GameObject* body = copy->transform->Find("Body")->gameObject();
    ASSERT_NE(h, prefab->GetComponent<Holder>());
    EXPECT_EQ(h->value, 5);
    EXPECT_EQ(h->note, "root holder");
    EXPECT_EQ(h->target.Get(), body) << "inner references go to the copies";
    EXPECT_EQ(h->peer.Get(), body->GetComponent<Holder>());
    EXPECT_EQ(h->anchor.Get(), copy->transform->Find("Body/Tip"));
    // The prefab's holder lists itself as a friend, so the copy must list itself and not the
    // template.
    EXPECT_EQ(h->friends[0].Get(), h);
    EXPECT_EQ(body->GetComponent<Holder>()->peer.Get(), h);
    EXPECT_EQ(h->config.Get(), db->Load<TestConfig>("Configs/Basic")) << "outer references stay";
    EXPECT_FALSE(copy->transform->Find("Body/Tip")->gameObject()->activeSelf());
    EXPECT_FALSE(copy->GetComponent<Marker>()->enabled());
    EXPECT_EQ(copy->GetComponent<Marker>()->what, "off");
    auto* panel = dynamic_cast<PanelTransform*>(copy->transform->Find("Panel"));
    ASSERT_NE(panel, nullptr) << "the derived transform kind is kept";
    EXPECT_EQ(panel->size, Vector2(30, 40));

    // Awake ran once per holder, with the fields already set.
    EXPECT_EQ(h->awakeCount, 1);
    // Also fixes the order, parent before child, and shows that the root already had its new name
    // when Awake ran.
    EXPECT_EQ(AwakeLog(), (std::vector<std::string>{"Thing(Clone) value=5 peer=Body", "Body value=6 peer=Thing(Clone)"}));
    Frames(2);
    // Running frames must not wake the copy a second time.
    EXPECT_EQ(h->awakeCount, 1);
}

// Builds the source in the scene by hand, with references to its own child, to an object outside
// its tree and to nothing.
TEST_F(Copies, SceneObjectCopyKeepsReferencesOutsideTheTree) {
    GameObject* outside = world->CreateGameObject("Outside");
    auto* outsideHolder = outside->AddComponent<Holder>();
    GameObject* original = world->CreateGameObject("Original");
    original->transform->SetPosition({1, 1, 1});
    auto* h = original->AddComponent<Holder>();
    GameObject* child = GameObject::CreateChild(original->transform, "Child");
    auto* childHolder = child->AddComponent<Holder>();
    h->peer = childHolder;
    h->target = outside;
    // One list mixes all three kinds, so remapping has to decide entry by entry and keep the null
    // in its place.
    h->friends = {outsideHolder, childHolder, nullptr};
    childHolder->peer = h;

    GameObject* parent = world->CreateGameObject("Parent");
    parent->transform->SetPosition({0, 10, 0});
    // Passing a component copies its whole game object, children included, and returns the
    // matching component of the copy.
    auto* copy = Instantiate(*h, parent->transform);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, h);
    EXPECT_EQ(copy->gameObject()->GetName(), "Original(Clone)");
    EXPECT_EQ(copy->transform()->parent(), parent->transform);
    // The parent is at y 10, so the copy ends up at y 11 in the world.
    EXPECT_EQ(copy->transform()->localPosition(), Vector3(1, 1, 1)) << "under a parent the local pose is kept";
    GameObject* copiedChild = copy->transform()->Find("Child")->gameObject();
    EXPECT_EQ(copy->peer.Get(), copiedChild->GetComponent<Holder>());
    EXPECT_EQ(copy->target.Get(), outside);
    EXPECT_EQ(copy->friends[0].Get(), outsideHolder);
    EXPECT_EQ(copy->friends[1].Get(), copiedChild->GetComponent<Holder>());
    EXPECT_EQ(copy->friends[2].Get(), nullptr);
    EXPECT_EQ(copiedChild->GetComponent<Holder>()->peer.Get(), copy);

    // With true the world position is kept instead, so the local y becomes 1 - 10 = -9.
    auto* worldCopy = Instantiate(*h, parent->transform, true);
    EXPECT_EQ(worldCopy->transform()->position(), Vector3(1, 1, 1)) << "world pose kept";
    GameObject* rootCopy = Instantiate(*original);
    EXPECT_EQ(rootCopy->transform->parent(), nullptr);
    EXPECT_EQ(rootCopy->transform->position(), Vector3(1, 1, 1));
}

// Splits a copy into its steps to show that waking needs both a scene and an active object.
TEST_F(Copies, InactiveCopyWakesWhenActivatedAndDetachedCopyNotAtAll) {
    GameObject* prefab = db->Load<GameObject>("Prefabs/Thing");
    ASSERT_NE(prefab, nullptr);
    std::unique_ptr<GameObject> detached = CloneDetached(*prefab);
    EXPECT_EQ(detached->GetName(), "Thing(Clone)");
    EXPECT_EQ(detached->GetComponent<Holder>()->awakeCount, 0);
    EXPECT_TRUE(AwakeLog().empty());
    // Must come before attaching, since an active copy would wake as soon as it joined the scene.
    detached->SetActive(false);
    Transform* parent = world->CreateGameObject("Holder")->transform;
    SetDetachedPose(*detached, {0, 0, 3}, Rotation::Euler(0, 90, 0), parent);
    // Ownership moves into the call and detached is empty afterwards, so the test goes on with the
    // returned plain pointer.
    GameObject* attached = AttachDetached(std::move(detached), parent, nullptr);
    EXPECT_EQ(attached->GetComponent<Holder>()->awakeCount, 0);
    attached->SetActive(true);
    EXPECT_EQ(attached->GetComponent<Holder>()->awakeCount, 1);
    EXPECT_EQ(attached->transform->position(), Vector3(0, 0, 3));
}

// Without a parent or a default world there is no scene to choose, so Instantiate must return null
// and log the reason.
TEST(CopiesWithoutWorld, NoSceneToPutTheCopyInIsAnError) {
    RegisterTestTypes();
    // The default world is shared by the process, so it is cleared here in case an earlier test
    // left one.
    SetDefaultInstantiateWorld(nullptr);
    auto prefab = GameObject::CreateDetached("Loose");
    LogCapture log;
    EXPECT_EQ(Instantiate(*prefab), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Instantiate: no scene to put a copy of Loose in"));
}

TEST_F(Copies, UnregisteredComponentIsLeftOutWithAnError) {
    // Never registered, so the copy has no registered type to create for it.
    struct Unregistered : Component {};
    GameObject* original = world->CreateGameObject("Mixed");
    original->AddComponent<Unregistered>();
    original->AddComponent<Marker>()->what = "kept";
    LogCapture log;
    GameObject* copy = Instantiate(*original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Marker>()->what, "kept");
    EXPECT_EQ(copy->GetComponent<Unregistered>(), nullptr);
    // One error for the one component left out; Marker is copied without any.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

} // namespace
