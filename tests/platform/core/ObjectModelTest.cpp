/*
 * Runs small worlds on a fake clock and checks what their objects do between and during frames.
 * Probes write callbacks to the fixture's journal; tests compare its joined text and clear it
 * between steps, so that a comparison covers just the last step. Attaching, activating and
 * enabling act at once, whereas Start, the per-frame callbacks and the removal of destroyed
 * objects wait for Frames. A probe logs its per-frame callbacks only the first time, so running
 * more frames adds no repeats. Other tests cover references, hierarchy searches, transforms and
 * rotations.
 */
#include "CoreTestSupport.h"

using namespace Engine;
using namespace EngineTest;

namespace {

struct ObjectModel : WorldFixture {};

TEST_F(ObjectModel, LifecycleRunsInEngineOrder) {
    // Building the object outside the world gives the probe its journal before Awake and OnEnable
    // run. On an active object already in the world both run inside AddComponent, before a journal
    // can be set, and go unrecorded.
    auto detached = GameObject::CreateDetached("B");
    Probe* b = detached->AddComponent<Probe>();
    b->journal = &journal;
    b->tagName = "b";
    EXPECT_TRUE(journal.lines.empty()) << "objects outside a scene receive no callbacks";
    world->Attach(std::move(detached));
    EXPECT_EQ(journal.Joined(), "b.Awake b.OnEnable");

    Frames(1);
    EXPECT_EQ(journal.Joined(), "b.Awake b.OnEnable b.Start b.FixedUpdate b.Update b.LateUpdate");
    journal.lines.clear();
    Object::Destroy(b->gameObject());
    EXPECT_TRUE(journal.lines.empty()) << "destroy waits for the end of the frame";
    // The probe is gone after this frame, so b must not be used below; the journal belongs to the
    // fixture and can still be read.
    Frames(1);
    EXPECT_EQ(journal.Joined(), "b.OnDisable b.OnDestroy");
}

TEST_F(ObjectModel, DisabledComponentStartsOnlyWhenEnabled) {
    auto d = GameObject::CreateDetached("A");
    Probe* p = d->AddComponent<Probe>();
    p->journal = &journal;
    // Disabling comes before Attach, or OnEnable would be logged there. Awake does not depend on
    // the enabled flag, while OnEnable and Start wait for it, even across the two frames run
    // below.
    p->SetEnabled(false);
    world->Attach(std::move(d));
    Frames(2);
    EXPECT_EQ(journal.Joined(), "p.Awake");
    p->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(journal.Joined(), "p.Awake p.OnEnable p.Start p.FixedUpdate p.Update p.LateUpdate");
}

TEST_F(ObjectModel, SetActiveCascadesToActiveChildrenOnly) {
    GameObject* root = world->CreateGameObject("root");
    GameObject* a = GameObject::CreateChild(root->transform, "a");
    GameObject* b = GameObject::CreateChild(root->transform, "b");
    GameObject* a1 = GameObject::CreateChild(a->transform, "a1");
    for (auto* g : {root, a, b, a1}) AddProbe(g, g->GetName());
    // With its own flag off, b is already inactive, so switching root off and on brings it no
    // callback.
    b->SetActive(false);
    journal.lines.clear();

    root->SetActive(false);
    // Parents come before their children, and a's whole branch is finished before a sibling would
    // follow.
    EXPECT_EQ(journal.Joined(), "root.OnDisable a.OnDisable a1.OnDisable");
    EXPECT_FALSE(a1->activeInHierarchy());
    // Switching an ancestor off leaves a1's own flag set; that is how root's return knows to wake
    // a and a1 but not b.
    EXPECT_TRUE(a1->activeSelf());
    journal.lines.clear();

    root->SetActive(true);
    EXPECT_EQ(journal.Joined(), "root.OnEnable a.OnEnable a1.OnEnable");
    journal.lines.clear();
    b->SetActive(true); // first activation of b: Awake then OnEnable
    // Awake is absent because b was still active when its probe was added, so it ran then, once
    // and for good.
    EXPECT_EQ(journal.Joined(), "b.OnEnable");
}

TEST_F(ObjectModel, AwakeWaitsForFirstActivation) {
    auto d = GameObject::CreateDetached("A");
    d->SetActive(false);
    Probe* p = d->AddComponent<Probe>();
    p->journal = &journal;
    GameObject* go = world->Attach(std::move(d));
    // Being in the world is not enough: Awake waits until the object is active in its hierarchy.
    EXPECT_FALSE(p->HasAwoken());
    go->SetActive(true);
    EXPECT_EQ(journal.Joined(), "p.Awake p.OnEnable");
    journal.lines.clear();
    go->SetActive(false);
    Object::Destroy(go);
    Frames(1);
    // OnDisable comes from SetActive and is not repeated by the destruction. Start is missing
    // because the object was active only between frames.
    EXPECT_EQ(journal.Joined(), "p.OnDisable p.OnDestroy");
}

TEST_F(ObjectModel, HierarchyQueriesWalkPreOrderAndSeeInactiveOnRequest) {
    GameObject* root = world->CreateGameObject("root");
    GameObject* a = GameObject::CreateChild(root->transform, "a");
    GameObject* a1 = GameObject::CreateChild(a->transform, "a1");
    GameObject* b = GameObject::CreateChild(root->transform, "b");
    for (auto* g : {root, a, a1, b}) AddProbe(g, g->GetName());
    a->SetActive(false);

    auto names = [](const std::vector<Probe*>& ps) {
        std::string s;
        for (auto* p : ps) s += p->tagName + ",";
        return s;
    };
    EXPECT_EQ(names(root->GetComponentsInChildren<Probe>(true)), "root,a,a1,b,");
    // The inactive a hides its whole branch: a1 is left out although its own flag is on, and the
    // next line finds nothing even when the search starts at a1 itself.
    EXPECT_EQ(names(root->GetComponentsInChildren<Probe>(false)), "root,b,");
    EXPECT_EQ(a1->GetComponentInChildren<Probe>(false), nullptr);
    // Find takes a path below the object it is called on, so root is not named; GetPath starts
    // from the topmost object and does name it.
    EXPECT_EQ(root->transform->Find("a/a1"), a1->transform);
    EXPECT_EQ(a1->transform->GetPath(), "root/a/a1");
}

TEST_F(ObjectModel, RefTurnsNullAtEndOfFrameAfterDestroy) {
    GameObject* go = world->CreateGameObject("A");
    Probe* p = go->AddComponent<Probe>();
    Ref<GameObject> goRef(go);
    Ref<Probe> probeRef(p);
    // Converting to a reference of the base type must keep track of the same component, so this
    // one has to turn null together with the others.
    Ref<Component> asBase = probeRef;
    Object::Destroy(go);
    EXPECT_TRUE(goRef != nullptr) << "still there until the frame ends";
    Frames(1);
    EXPECT_TRUE(goRef == nullptr);
    EXPECT_TRUE(probeRef == nullptr);
    EXPECT_TRUE(asBase == nullptr);
    // Both a reference to something destroyed and one that was never set compare equal to null;
    // IsDead tells them apart.
    EXPECT_TRUE(probeRef.IsDead());
    EXPECT_FALSE(Ref<Probe>().IsDead());
}

TEST_F(ObjectModel, DestroyComponentLeavesObject) {
    GameObject* go = world->CreateGameObject("A");
    Probe* p = AddProbe(go, "p");
    journal.lines.clear();
    Object::Destroy(p);
    Frames(1);
    EXPECT_EQ(journal.Joined(), "p.Start p.FixedUpdate p.Update p.LateUpdate p.OnDisable p.OnDestroy")
        << "the frame runs to its end before the component goes";
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    // The one component left is the one the object had before the probe was added.
    EXPECT_EQ(go->Components().size(), 1u);
}

TEST_F(ObjectModel, DelayedDestroyUsesScaledTime) {
    GameObject* go = world->CreateGameObject("A");
    Ref<GameObject> ref(go);
    Object::Destroy(go, 0.1f);
    // Four frames make 0.08 s, short of the delay. The ten at time scale 0 add nothing, and two
    // more reach 0.12 s. Stopping at 0.10 s would leave the result to floating-point rounding.
    Frames(4, 0.02);
    EXPECT_TRUE(ref);
    world->time.timeScale = 0;
    Frames(10, 0.02);
    EXPECT_TRUE(ref) << "no scaled time passed";
    world->time.timeScale = 1;
    Frames(2, 0.02);
    EXPECT_FALSE(ref);
}

TEST_F(ObjectModel, TransformHierarchyKeepsWorldValues) {
    GameObject* parent = world->CreateGameObject("parent");
    parent->transform->SetPosition({10, 0, 0});
    parent->transform->SetEulerAngles({0, 90, 0});
    GameObject* child = world->CreateGameObject("child");
    child->transform->SetPosition({10, 0, 5});
    // Passing true keeps the world position, so the local one has to be worked out anew from the
    // parent's place and turn.
    child->transform->SetParent(parent->transform, true);
    Vector3 p = child->transform->position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
    Vector3 local = child->transform->localPosition();
    EXPECT_NEAR(local.x, -5, 1e-4); // parent faces +X, so world +Z is its local -X
    EXPECT_NEAR(local.z, 0, 1e-4);
    Vector3 f = parent->transform->forward();
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.z, 0, 1e-5);
    // The child's local position stays at (-5, 0, 0), so its world position moves from (10, 0, 5)
    // to (0, 0, 5).
    parent->transform->SetPosition({0, 0, 0});
    EXPECT_NEAR(child->transform->position().x, 0, 1e-4) << "children follow their parent";
}

TEST(EulerAngles, RoundTripInEngineOrder) {
    // Angles come back in the range from 0 to 360, so 350 must not return as -10. No case tilts X
    // by 90 degrees, where Y and Z turn about the same axis and the angles are no longer unique.
    struct Case {
        Vector3 euler;
    } cases[] = {{{0, 0, 0}}, {{30, 0, 0}}, {{0, 45, 0}}, {{0, 0, 60}}, {{10, 20, 30}}, {{350, 270, 15}}};
    for (auto& c : cases) {
        Vector3 back = Rotation::EulerAngles(Rotation::Euler(c.euler));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], c.euler[i], 1e-3) << i;
    }
    // Y rotates +Z towards +X; X tilts +Z down.
    Vector3 f = Rotation::Euler(0, 90, 0) * Vec3::Forward;
    EXPECT_NEAR(f.x, 1, 1e-6);
    Vector3 down = Rotation::Euler(90, 0, 0) * Vec3::Forward;
    EXPECT_NEAR(down.y, -1, 1e-6);
}

TEST_F(ObjectModel, ComponentsWithoutUpdateLeaveTheList) {
    GameObject* go = world->CreateGameObject("A");
    for (int i = 0; i < 10; ++i) go->AddComponent<Quiet>();
    go->AddComponent<Probe>();
    Frames(1);
    // Ten components override nothing and one overrides Update. The count is read after a frame
    // has run, when only the probe may remain.
    EXPECT_EQ(world->UpdateListSize(), 1u);
}

TEST_F(ObjectModel, FindObjectOfTypeSearchesLoadedAndPersistentScenes) {
    GameObject* keep = world->CreateGameObject("keep");
    keep->AddComponent<Quiet>();
    // This moves the object to the persistent scene. It holds the one Quiet component, so a search
    // of the loaded scene alone would return null.
    world->scenes.DontDestroyOnLoad(keep);
    EXPECT_EQ(world->FindObjectOfType<Quiet>(), keep->GetComponent<Quiet>());
    GameObject* hidden = world->CreateGameObject("hidden");
    hidden->AddComponent<Probe>();
    hidden->SetActive(false);
    // The only Probe sits on an inactive object, which the search skips unless told to include
    // such objects.
    EXPECT_EQ(world->FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(world->FindObjectOfType<Probe>(true), hidden->GetComponent<Probe>());
}

} // namespace
