// Containers of scenes: installers at activation, injection of every object before any Awake,
// copies made through the container, per-frame ticks and teardown with the scene.
#include "platform/content/ContentTypes.h"
#include "platform/content/Instantiate.h"
#include "platform/core/CoreTestSupport.h"
#include "platform/inject/Inject.h"
#include "platform/inject/Installer.h"
#include "platform/inject/SceneContainers.h"

using namespace Engine;
using EngineTest::Journal;

namespace {

Journal* activeJournal = nullptr; // the running test's journal
// The null check lets services and components run outside a test, when no journal is set.
void Note(const std::string& s) {
    if (activeJournal) activeJournal->Add(s);
}

struct IUpdateService {
    virtual ~IUpdateService() = default;
    virtual int Count() const = 0;
};
// Ticks are both counted and journaled: the count serves totals over several frames, the journal
// serves order within one frame.
struct UpdateService : IUpdateService, ITickable {
    int ticks = 0;
    UpdateService() { Note("UpdateService()"); }
    ~UpdateService() override { Note("~UpdateService"); }
    void Tick() override {
        ticks++;
        Note("Tick");
    }
    int Count() const override { return ticks; }
};

struct ICharacterFactory {
    virtual ~ICharacterFactory() = default;
    virtual GameObject* CreatePlayer() = 0;
};

// Injected component: records Construct and Awake with what it had then.
struct Consumer : Component {
    std::string label = "c";
    IUpdateService* updates = nullptr;
    void Construct(IUpdateService* u) {
        updates = u;
        Note(label + ".Construct");
    }
    // Only the label is offered to the visitor; updates is left out. A copy of the prefab still
    // reports as "player", while its service pointer has to come from injection.
    void Fields(FieldVisitor& f) override { f("label", label); }

protected:
    void Awake() override { Note(label + ".Awake(" + (updates ? "injected" : "not injected") + ")"); }
    void Update() override {
        // The count is 1 only in the first frame, and only if the service ticked before this
        // Update. The entry therefore proves the order once and later frames stay quiet.
        if (updates && updates->Count() == 1) Note(label + ".Update");
    }
};

// Factory that copies a template through the container's object-creation service.
struct CharacterFactory : ICharacterFactory {
    IInstantiator* instantiator;
    GameObject* prefab;
    // The template comes from WithArguments and the instantiator from the container. The
    // constructor writes no entry, so the creation of this service is not visible in the journal.
    CharacterFactory(GameObject* template_, IInstantiator* i) : instantiator(i), prefab(template_) {}
    ~CharacterFactory() override { Note("~CharacterFactory"); }
    GameObject* CreatePlayer() override { return instantiator->InstantiatePrefab(*prefab, Vec3::Zero, IdentityRotation(), nullptr); }
};

struct SpawnPoint : Component {
    Ref<GameObject> player;
    // Creates an object in the middle of the injection pass, so the copy has to be injected while
    // its scene is still being prepared.
    void Construct(ICharacterFactory* factory) { player = factory->CreatePlayer(); }
};

// A plain installer that the scene installer runs.
struct GameplayInstaller : Installer {
    GameObject* playerPrefab;
    explicit GameplayInstaller(GameObject* prefab) : playerPrefab(prefab) {}
    void InstallBindings(DiContainer& c) override {
        c.BindInterfacesTo<CharacterFactory, ICharacterFactory>().WithArguments(playerPrefab);
    }
};

struct SceneInstaller : MonoInstaller {
    GameObject* playerPrefab = nullptr;
    void InstallBindings(DiContainer& c) override {
        Note("InstallBindings");
        // Both interfaces are listed: IUpdateService is what consumers ask for, and ITickable is
        // what the per-frame tick uses.
        c.BindInterfacesTo<UpdateService, IUpdateService, ITickable>();
        // The prefab is handed to the installer's constructor, and its bindings land in the same
        // container, so both services share one lifetime.
        c.Install<GameplayInstaller>(playerPrefab);
    }
};

struct SceneInjection : EngineTest::WorldFixture {
    std::unique_ptr<GameObject> playerPrefab;
    SceneInjection() {
        activeJournal = &journal;
        RegisterContentTypes();
        TypeRegistry::Instance().Register<Consumer>("Test::Consumer");
        Inject::Register<Consumer>(&Consumer::Construct);
        Inject::Register<SpawnPoint>(&SpawnPoint::Construct);
        // Stays detached, owned by the fixture and outside any scene, so the template itself
        // neither wakes nor gets injected. Only its copies do.
        playerPrefab = GameObject::CreateDetached("Player");
        playerPrefab->AddComponent<Consumer>()->label = "player";

        // Has to come before the first load, because installers and injection run while a scene is
        // being activated.
        InstallInjection(*world);
        world->scenes.SetBuildList({"Level", "Next"});
        world->scenes.SetBuilder([this](int index, std::string&, std::vector<std::unique_ptr<GameObject>>& roots) {
            // Scene 1 stays empty, which gives the teardown test a next scene without services of
            // its own.
            if (index == 1) return true;
            auto context = GameObject::CreateDetached("Context");
            context->AddComponent<SceneInstaller>()->playerPrefab = playerPrefab.get();
            auto hidden = GameObject::CreateDetached("Hidden");
            hidden->SetActive(false);
            // Sits below an inactive parent, so it must be injected on load but must not wake
            // until "Hidden" is switched on.
            GameObject::CreateChild(hidden->transform, "Deep")->AddComponent<Consumer>()->label = "deep";
            auto visible = GameObject::CreateDetached("Visible");
            visible->AddComponent<Consumer>()->label = "visible";
            visible->AddComponent<SpawnPoint>();
            // Tests address roots by position: 0 is the context, 1 is "Hidden" and 2 is "Visible".
            roots.push_back(std::move(context));
            roots.push_back(std::move(hidden));
            roots.push_back(std::move(visible));
            return true;
        });
    }
    ~SceneInjection() override {
        // The world goes first, while the journal and the prefab still exist. Its services write
        // entries as they are destroyed, and without this line the prefab, a member of this class,
        // would be freed before the world in the base.
        world.reset();
        activeJournal = nullptr;
    }
};

TEST_F(SceneInjection, InstallersThenEveryObjectBeforeAnyAwake) {
    ASSERT_TRUE(world->scenes.LoadScene(0));
    Scene* scene = world->scenes.GetActiveScene();
    // The spawn point's Construct creates the player through the container: the copy is
    // injected before it joins the scene and wakes.
    EXPECT_EQ(journal.Joined(),
              "InstallBindings UpdateService() deep.Construct visible.Construct player.Construct "
              "player.Awake(injected) visible.Awake(injected)");
    DiContainer* c = ContainerFor(*scene);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->scene(), scene);
    auto* spawn = scene->GetRoot(2)->GetComponent<SpawnPoint>();
    // A component finds its container through the scene it belongs to, so both lookups must give
    // the same one.
    EXPECT_EQ(ContainerFor(*spawn), c);
    ASSERT_TRUE(spawn->player);
    EXPECT_EQ(spawn->player->GetName(), "Player(Clone)");
    EXPECT_EQ(spawn->player->scene(), scene);
    EXPECT_EQ(spawn->player->GetComponent<Consumer>()->updates, c->Resolve<IUpdateService>());

    journal.lines.clear();
    scene->GetRoot(1)->SetActive(true);
    // Only the Awake is new. The Construct entry was already written during the load, before the
    // journal was cleared.
    EXPECT_EQ(journal.Joined(), "deep.Awake(injected)") << "inactive objects were injected too";
}

TEST_F(SceneInjection, TickablesTickOncePerFrameBeforeUpdate) {
    ASSERT_TRUE(world->scenes.LoadScene(0));
    journal.lines.clear();
    Frames(1);
    EXPECT_EQ(journal.Joined(), "Tick player.Update visible.Update");
    Frames(2);
    // One frame and then two more give three ticks, so the service ticks once per frame and not
    // once per consumer.
    EXPECT_EQ(ContainerFor(*world->scenes.GetActiveScene())->Resolve<IUpdateService>()->Count(), 3);
}

TEST_F(SceneInjection, CopiesThroughTheContainerAreInjectedBeforeTheyWake) {
    ASSERT_TRUE(world->scenes.LoadScene(0));
    DiContainer* c = ContainerFor(*world->scenes.GetActiveScene());
    GameObject* parent = world->scenes.GetActiveScene()->GetRoot(2);
    journal.lines.clear();
    // The prefab is named by one of its components; the whole object is copied and the matching
    // component of the copy is returned.
    auto* item = c->InstantiatePrefabForComponent(*playerPrefab->GetComponent<Consumer>(), parent->transform);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(journal.Joined(), "player.Construct player.Awake(injected)");
    EXPECT_EQ(item->transform()->parent(), parent->transform);
    EXPECT_NE(item, playerPrefab->GetComponent<Consumer>());

    // A plain Instantiate is not injected, as in the engine.
    journal.lines.clear();
    GameObject* plain = Instantiate(*playerPrefab, parent->transform);
    EXPECT_EQ(journal.Joined(), "player.Awake(not injected)");
    EXPECT_EQ(plain->GetComponent<Consumer>()->updates, nullptr);
}

TEST_F(SceneInjection, ServicesGoWithTheirSceneInReverseCreationOrder) {
    ASSERT_TRUE(world->scenes.LoadScene(0));
    SceneInfo first = world->scenes.GetActiveScene()->Info();
    journal.lines.clear();
    ASSERT_TRUE(world->scenes.LoadScene(1));
    std::string j = journal.Joined();
    // The update service was made first, when "deep" was injected, and the factory later, when the
    // spawn point asked for it. Teardown runs the other way round.
    EXPECT_NE(j.find("~CharacterFactory ~UpdateService"), std::string::npos) << j;
    // TryResolve is used because a missing service is the expected result here and should not be
    // logged.
    EXPECT_EQ(world->GetModule<SceneContainers>()->For(*world->scenes.GetActiveScene())->TryResolve<IUpdateService>(), nullptr)
        << "the next scene has its own, empty container";
    (void)first;
}

} // namespace
