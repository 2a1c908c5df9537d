/*
 * Exercises the engine core through a small world driven by hand-stepped frames: scene loading,
 * events, frame timing, text formatting and dates. The scene tests share a fixture whose builder
 * gives each scene one root with a journaling probe, so the order of lifecycle calls can be read
 * back as a string. Scene and time tests change state first, step frames and then assert, while
 * the event, formatting and date tests call their subject directly.
 */
#include "CoreTestSupport.h"

using namespace Engine;
using namespace EngineTest;

namespace {

struct Scenes : WorldFixture {
    Scenes() {
        world->scenes.SetBuildList({"Intro", "Level"});
        // The builder runs for both build indices, so loading index 1 yields a root "LevelRoot"
        // whose probe writes entries such as "Level.Awake" to the fixture's journal.
        world->scenes.SetBuilder([this](int index, std::string& name, std::vector<std::unique_ptr<GameObject>>& roots) {
            auto root = GameObject::CreateDetached(name + "Root");
            Probe* p = root->AddComponent<Probe>();
            p->journal = &journal;
            p->tagName = name;
            roots.push_back(std::move(root));
            return true;
        });
    }
};

TEST_F(Scenes, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
    ASSERT_TRUE(world->scenes.LoadScene(0));
    std::vector<std::string> changes;
    world->scenes.activeSceneChanged.Add(
        [&](const SceneInfo& from, const SceneInfo& to) { changes.push_back(from.name + ">" + to.name); });

    auto op = world->scenes.LoadSceneAsync(1);
    ASSERT_TRUE(op);
    // While activation is held back, ten frames leave progress at 0.9 and "Intro" active. Once it
    // is allowed, a single frame finishes the load.
    op->allowSceneActivation = false;
    Frames(10);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(world->scenes.GetActiveScene()->name(), "Intro");
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(world->scenes.GetActiveScene()->name(), "Level");
    EXPECT_EQ(world->scenes.GetActiveScene()->buildIndex(), 1);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], "Intro>Level");
    // The old scene must be destroyed before the new one wakes, so the three entries have to be
    // adjacent and in this order.
    EXPECT_NE(journal.Joined().find("Intro.OnDestroy Level.Awake Level.OnEnable"), std::string::npos)
        << journal.Joined();
}

TEST_F(Scenes, PersistentObjectsSurviveSingleLoads) {
    ASSERT_TRUE(world->scenes.LoadScene(0));
    GameObject* keep = world->CreateGameObject("keep");
    AddProbe(keep, "keep");
    GameObject* child = GameObject::CreateChild(keep->transform, "child");
    world->scenes.DontDestroyOnLoad(child); // warns and keeps the root
    // The Ref tests true only while the object lives, so it is checked before the raw pointer is
    // used again.
    Ref<GameObject> ref(keep);
    ASSERT_TRUE(world->scenes.LoadScene(1));
    EXPECT_TRUE(ref);
    EXPECT_EQ(keep->scene(), &world->scenes.PersistentScene());
    EXPECT_EQ(journal.Joined().find("keep.OnDisable"), std::string::npos);
}

TEST_F(Scenes, InjectionHookRunsBeforeAwake) {
    std::string seen;
    world->scenes.sceneActivating.Add([&](Scene& s) {
        auto* p = s.GetRoot(0)->GetComponent<Probe>();
        seen = p->HasAwoken() ? "awake" : "not awake";
    });
    ASSERT_TRUE(world->scenes.LoadScene(1));
    EXPECT_EQ(seen, "not awake");
}

TEST_F(Scenes, UnknownBuildIndexIsAnError) {
    LogCapture log;
    // The build list has two entries, so 7 lies past its end and -1 before its start. Each call
    // logs one error, which makes two.
    EXPECT_FALSE(world->scenes.LoadScene(7));
    EXPECT_EQ(world->scenes.LoadSceneAsync(-1), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST(Events, RemovalDuringRaiseAndMemberBinding) {
    struct Listener {
        int hits = 0;
        void Hit(int v) { hits += v; }
    } listener;
    Event<int> e;
    std::vector<int> order;
    // Declared before the first handler because that lambda captures it by reference, and its real
    // value exists only once the second Add returns.
    EventHandle second = 0;
    e.Add([&](int) {
        order.push_back(1);
        e.Remove(second); // removed while raising: not called afterwards
    });
    second = e.Add([&](int) { order.push_back(2); });
    e.Add(&listener, &Listener::Hit);
    e.Raise(5);
    EXPECT_EQ(order, std::vector<int>{1});
    EXPECT_EQ(listener.hits, 5);
    e.Remove(&listener, &Listener::Hit);
    e.Raise(5);
    EXPECT_EQ(listener.hits, 5);
    // Only the first handler is left. Its repeated Remove of the same handle in the second raise
    // did not disturb the count.
    EXPECT_EQ(e.Count(), 1);
}

TEST(Events, HandlerAddedWhileRaisingWaitsForNextRaise) {
    Event<> e;
    int late = 0;
    // Every raise adds one more inner handler. The one added by the second raise also waits, so
    // late is 1 and not 2.
    e.Add([&] { e.Add([&] { late++; }); });
    e.Raise();
    EXPECT_EQ(late, 0);
    e.Raise();
    EXPECT_EQ(late, 1);
}

TEST(Time, FixedStepsFollowScaledTime) {
    FakeClock clock;
    World world({&clock, &clock});
    struct Counter : Component {
        int n = 0;
        void FixedUpdate() override { n++; }
    };
    auto* c = world.CreateGameObject("c")->AddComponent<Counter>();
    world.StepFrames(1, 0.0, clock);
    world.StepFrames(10, 0.01, clock); // 0.1 s: five fixed steps
    EXPECT_EQ(c->n, 5);
    world.time.timeScale = 0;
    // Half a second of real time passes here, yet at scale 0 no fixed step is added.
    world.StepFrames(10, 0.05, clock);
    EXPECT_EQ(c->n, 5);
    EXPECT_FLOAT_EQ(world.time.deltaTime, 0.0f);
    EXPECT_NEAR(world.time.unscaledDeltaTime, 0.05f, 1e-6);
    world.time.timeScale = 1;
    world.StepFrames(1, 5.0, clock); // a long hitch is capped at maximumDeltaTime
    EXPECT_NEAR(world.time.deltaTime, 1.0f / 3.0f, 1e-5);
}

TEST(Formatting, CompositeFormatsAndRounding) {
    EXPECT_EQ(Format("Gained <color=yellow>{0}</color> {1}", 3, "Wood"), "Gained <color=yellow>3</color> Wood");
    EXPECT_EQ(Format("AD IN {0:F0}", 4.6f), "AD IN 5");
    EXPECT_EQ(Format("{0:D2}:{1:D2}", 2, 5), "02:05");
    EXPECT_EQ(Format("{0}", 0.1f), "0.1");
    // A placeholder without a matching argument stays in the text as written.
    EXPECT_EQ(Format("{0} {2}", 1), "1 {2}");
    // Ties go to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
    EXPECT_EQ(Mathf::RoundToInt(12.5f), 12);
    EXPECT_EQ(Mathf::RoundToInt(13.5f), 14);
    EXPECT_EQ(Log::ConvertColorTags("a <color=red>b</color> c", false), "a b c");
}

TEST(DateTimes, CalendarRoundTrip) {
    DateTime d = DateTime::FromParts(2026, 12, 23, 11, 35, 49);
    EXPECT_EQ(d.Year(), 2026);
    EXPECT_EQ(d.Month(), 12);
    EXPECT_EQ(d.Day(), 23);
    EXPECT_EQ(d.Hour(), 11);
    EXPECT_EQ(d.Minute(), 35);
    EXPECT_EQ(d.Second(), 49);
    EXPECT_EQ(DateTime::FromUnixSeconds(0).Year(), 1970);
    EXPECT_DOUBLE_EQ(d.AddSeconds(90).SecondsSince(d), 90.0);
    // 2024 is a leap year, so one day after 29 February is 1 March.
    EXPECT_EQ(DateTime::FromParts(2024, 2, 29).AddSeconds(86400).Month(), 3);
}

} // namespace
