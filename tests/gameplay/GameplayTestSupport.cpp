/*
 * Builds a small running game for the gameplay tests: JSON assets and an optional save go into
 * temporary directories, then a world is set up over them with its modules, ground, App, Scene and
 * camera. The Make methods add a player, resources, a weapon and the widget pools on top, wiring
 * by hand the references that content would supply. MakeResource also creates the effect pool and
 * passes it on with the test loot pool. The order matters: files precede the asset database, and
 * references precede Init. The destructor takes the world down before the assets it uses.
 */
#include "GameplayTestSupport.h"

#include "app/App.h"
#include "app/DataManager.h"
#include "app/PoolableVfx.h"
#include "app/ResourceConfig.h"
#include "app/Scene.h"
#include "app/ScenePools.h"
#include "cameras/CameraBehaviour.h"
#include "cameras/CameraFollowTargetConfig.h"
#include "gameplay/AnimationEvents.h"
#include "gameplay/FloatingDamageInfo.h"
#include "gameplay/FloatingHealthbar.h"
#include "gameplay/InputSystem.h"
#include "gameplay/LootDrop.h"
#include "gameplay/MaterialController.h"
#include "gameplay/Movement.h"
#include "gameplay/PlayerAnimationBehaviour.h"
#include "gameplay/PlayerBehaviour.h"
#include "gameplay/PlayerLookPoint.h"
#include "gameplay/ResourceBehaviour.h"
#include "gameplay/TooLowLevelFloatingInfo.h"
#include "gameplay/WeaponSystem.h"
#include "platform/content/ContentModule.h"
#include "platform/content/Guid.h"
#include "platform/haptics/Haptics.h"
#include "platform/inject/SceneContainers.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/RectTransform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/routines/RoutineScheduler.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "program/EngineTypes.h"
#include "scenes/GameTypes.h"
#include "ui/UIManager.h"
#include "ui/WorldDialog.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace GameplayTest {
namespace {

// The stream is a temporary, closed at the end of its statement, so the text is in the file before
// the next step reads it. Binary mode keeps the bytes as given.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The process id keeps test processes running side by side apart, and the serial keeps calls
// within one process apart: process 4711 gets scrapwood_gameplay_data_4711_0, then
// scrapwood_gameplay_content_4711_1. Leftovers under a reused process id are removed first.
fs::path NewTemp(const std::string& tag) {
    static std::atomic<int> serial{0};
    fs::path d = fs::path(::testing::TempDir()) /
                 ("scrapwood_gameplay_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// The player's updatables in component order, ticked once per frame as the update service does.
// Read off the component list in place (those there when the frame's ticks began), so that
// the allocation tests see the game's frames alone.
class PlayerTicker : public Engine::Component {
protected:
    void Update() override {
        const auto& components = gameObject()->Components();
        const std::size_t count = components.size();
        // A tick may add or remove components. The first bound leaves out those added during this
        // pass, the second stops in time if the list has shrunk.
        for (std::size_t i = 0; i < count && i < components.size(); ++i) {
            // Fetched by index on each turn, since a tick that adds a component may move the
            // list's storage.
            Engine::Component* c = components[i].get();
            if (auto* u = dynamic_cast<Framework::IUpdatable*>(c); u && !c->IsDestroyRequested()) u->Tick();
        }
    }
};

// Asset names are paths below the content directory without the .asset.json ending, so
// Resources/Wood is the file the constructor writes to Resources/Wood.asset.json. A name changed
// here must change there too.
const char* DATABASE = R"({"type": "Framework.DatabaseConfig", "fields": {
  "hapticsDb": {"asset": "Haptics"}, "decorationConfig": {"asset": "Decoration"},
  "resourcesConfigs": [{"asset": "Resources/Wood"}, {"asset": "Resources/Metal"}, {"asset": "Resources/Tire"}],
  "weapons": [{"asset": "Axe"}]}})";

const char* AXE = R"({"type": "Framework.WeaponConfig", "fields": {"Id": "3f2b8c4e-1a5d-4e6f-9b7a-2c8d4e6f8a0b",
  "levels": [{"asset": "AxeLevels/L0"}, {"asset": "AxeLevels/L1"}, {"asset": "AxeLevels/L2"},
             {"asset": "AxeLevels/L3"}, {"asset": "AxeLevels/L4"}]}})";

// One file holds several assets, addressed as AxeLevels/L0 and so on. L0 and L1 share a model, so
// that step changes the damage but not the mesh; only L2 lists a price, 30 wood and 2 metal.
const char* AXE_LEVELS = R"({"assets": {
  "L0": {"type": "Framework.WeaponUpgradeConfig", "fields": {"damage": 1, "model": {"asset": "Meshes/Axe1"}}},
  "L1": {"type": "Framework.WeaponUpgradeConfig", "fields": {"damage": 7, "model": {"asset": "Meshes/Axe1"}}},
  "L2": {"type": "Framework.WeaponUpgradeConfig", "fields": {"damage": 20, "model": {"asset": "Meshes/Axe2"},
         "upgradeResources": [{"resource": {"asset": "Resources/Wood"}, "amount": 30},
                              {"resource": {"asset": "Resources/Metal"}, "amount": 2}]}},
  "L3": {"type": "Framework.WeaponUpgradeConfig", "fields": {"damage": 35, "model": {"asset": "Meshes/Axe3"}}},
  "L4": {"type": "Framework.WeaponUpgradeConfig", "fields": {"damage": 60, "model": {"asset": "Meshes/Axe4"}}}}})";

// The shapes are all the same box, so tests must tell these meshes apart by asset, not by
// geometry.
const char* MESHES = R"({"assets": {
  "Axe1": {"type": "Model", "fields": {"parts": [{"shape": "box"}]}},
  "Axe2": {"type": "Model", "fields": {"parts": [{"shape": "box"}]}},
  "Axe3": {"type": "Model", "fields": {"parts": [{"shape": "box"}]}},
  "Axe4": {"type": "Model", "fields": {"parts": [{"shape": "box"}]}},
  "Intact": {"type": "Model", "fields": {"parts": [{"shape": "box"}]}},
  "Damaged": {"type": "Model", "fields": {"parts": [{"shape": "box"}]}},
  "Broken": {"type": "Model", "fields": {"parts": [{"shape": "box"}]}}}})";

} // namespace

// ---- loot pool -----------------------------------------------------------------------------
Framework::LootDrop* TestLootDropPool::Take() {
    // Each call makes a new object and none is handed out again, so `taken` keeps the whole
    // history in order and its size numbers the names: Drop 0, Drop 1.
    Engine::GameObject* go = world.CreateGameObject("Drop " + std::to_string(taken.size()));
    go->layer = 6;
    auto* body = go->AddComponent<Engine::Rigidbody>();
    body->mass = 0.2f;
    go->AddComponent<Engine::SphereCollider>()->radius = 0.15f;
    auto* drop = go->AddComponent<Framework::LootDrop>();
    drop->rigidBody = body;
    drop->dropForce = 4;
    taken.emplace_back(drop);
    Engine::Ref<Framework::LootDrop> ref(drop);
    // The handler holds a pointer to this pool, so the pool has to outlive the drops' pickups; the
    // fixture shuts its world down while the pool still exists.
    drop->OnPickup.Add([this, ref](Framework::LootDrop* d) { Put(d); });
    return drop;
}

void TestLootDropPool::Put(Framework::LootDrop* item) {
    // Counted before the null check, so a null return counts as well. The drop is only switched
    // off, not destroyed, and tests can still look at it through `taken`.
    ++puts;
    if (item) item->gameObject()->SetActive(false);
}

// ---- fixture -------------------------------------------------------------------------------
Fixture::Fixture(const std::string& saved) {
    Engine::Log::SetConsoleEnabled(false);
    Program::RegisterEngineTypes();
    Framework::RegisterGameTypes();
    // The type registry is shared by the whole process while a fixture is built per test, so the
    // ticker is registered only the first time.
    static bool tickerRegistered = false;
    if (!tickerRegistered) {
        tickerRegistered = true;
        Engine::TypeRegistry::Instance().Register<PlayerTicker>("GameplayTest::PlayerTicker");
    }
    // Statics outlive a single test; they are cleared before the new App is made.
    Framework::App::ResetStatics();
    data = NewTemp("data");
    content = NewTemp("content");
    Write(content / "Database.asset.json", DATABASE);
    Write(content / "Haptics.asset.json", R"({"type": "Framework.HapticsDb", "fields": {}})");
    Write(content / "Decoration.asset.json", R"({"type": "Framework.DecorationConfig", "fields": {
      "resourceFlashValue": 0.65, "resourceHitColor": "#ffd9b0", "chunkUnlockAnimationTime": 1}})");
    for (const char* key : {"Wood", "Metal", "Tire"})
        Write(content / "Resources" / (std::string(key) + ".asset.json"),
              std::string(R"({"type": "Framework.ResourceConfig", "fields": {"key": ")") + key + "\"}}");
    Write(content / "Axe.asset.json", AXE);
    Write(content / "AxeLevels.asset.json", AXE_LEVELS);
    Write(content / "Meshes.asset.json", MESHES);
    Write(content / "Follow.asset.json", R"({"type": "Framework.CameraFollowTargetConfig",
      "fields": {"positionOffset": [0, 14, -10], "positionSmoothing": 6}})");
    // The save has to be on disk before App starts below. With no text given no file is written,
    // and the game starts without a save.
    if (!saved.empty()) Write(data / "Saves" / "GameSaveData.json", saved);

    // Both clock slots get the same test clock, so the world's two times advance together.
    world = std::make_unique<Engine::World>(Engine::WorldOptions{&clock, &clock});
    // Set before the modules and App exist, so that saves land in this test's own directory, where
    // StoredGame looks for them.
    world->application.persistentDataPath = data.string();
    Engine::InstallInjection(*world);
    world->Module<Engine::RoutineScheduler>();
    world->Module<Engine::TweenManager>();
    world->Module<Engine::PlayerPrefs>();
    world->Module<Engine::Physics>();
    world->Module<Engine::Input>();
    world->Module<Engine::Haptics>();
    // Created after the asset files are written. The static main pointer below only borrows it;
    // the fixture remains the owner.
    database = std::make_unique<Engine::AssetDatabase>(content.string());
    Engine::AssetDatabase::SetMain(database.get());
    Engine::InstallContent(*world, *database);
    world->scenes.SetBuildList({"Level"});
    // The builder adds no objects and reports success, so "Level" loads as an empty scene and its
    // contents come from the code below.
    world->scenes.SetBuilder([](int, std::string&, std::vector<std::unique_ptr<Engine::GameObject>>&) { return true; });
    world->scenes.LoadScene(0);

    Engine::GameObject* ground = world->CreateGameObject("Ground");
    ground->layer = 7;
    auto* floor = ground->AddComponent<Engine::BoxCollider>();
    // Half a unit thick and centred at -0.25, so the walkable top lies exactly at y = 0, reaching
    // 50 units to each side of the origin.
    floor->center = {0, -0.25f, 0};
    floor->size = {100, 0.5f, 100};
    app = world->CreateGameObject("App")->AddComponent<Framework::App>();
    // App gets two frames to start before the Scene is initialised.
    Frames(2);
    // The scene is ready: the camera follows and the controllers have run.
    world->CreateGameObject("Controller")->AddComponent<Framework::Scene>()->Init();
    Engine::GameObject* rig = world->CreateGameObject("Main Camera");
    rig->tag = "MainCamera";
    rig->AddComponent<Engine::Camera>();
    rig->AddComponent<Framework::CameraBehaviour>();
    // The Follow config sets the camera 14 up and 10 back; atan(14 / 10) is about 54.5°, so a
    // pitch of 55° looks at the target.
    rig->transform->SetEulerAngles({55, 0, 0});
    // The order from intact to broken matters: MakeResource copies these into healthMeshes by
    // index.
    healthMesh[0] = database->Load<Engine::Mesh>("Meshes/Intact");
    healthMesh[1] = database->Load<Engine::Mesh>("Meshes/Damaged");
    healthMesh[2] = database->Load<Engine::Mesh>("Meshes/Broken");
    lootPool = std::make_unique<TestLootDropPool>(*world);
    // Messages from the set-up are dropped, so a test sees only what it causes itself.
    log.Clear();
}

Fixture::~Fixture() {
    // Shutdown runs while the assets and the loot pool still exist. The world goes before the
    // database because its components hold plain pointers to assets.
    if (world) world->Shutdown();
    world.reset();
    database.reset();
    // App and the data store are reached through statics, which must not carry objects of this
    // world into the next test.
    Framework::App::ResetStatics();
    Framework::DataManager::UseStore(nullptr);
    // The overloads taking an error code do not throw, so a file that cannot be deleted does not
    // end the test run from a destructor.
    std::error_code ec;
    fs::remove_all(data, ec);
    fs::remove_all(content, ec);
}

std::string Fixture::StoredGame() const {
    // What is on the disk: the store's writer thread finishes its queue first.
    if (Engine::PlayerPrefs* store = Framework::DataManager::Store()) store->Save();
    // If nothing was saved the file does not open, and the result is an empty string.
    std::ifstream in(data / "Saves" / "GameSaveData.json", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Fixture::MakePools() {
    // Called for each resource, but only the first call builds the pool; later resources share it.
    if (vfxPool) return;
    Engine::GameObject* vfx = world->CreateGameObject("VfxPool");
    for (int kind = 0; kind < 2; ++kind) {
        auto go = Engine::GameObject::CreateDetached(kind == 0 ? "Spark" : "Puff");
        // Inactive before it joins the world, so the template itself does not play.
        go->SetActive(false);
        auto* particles = go->AddComponent<Engine::ParticleSystem>();
        particles->main.duration = 0.5f;
        // Half a second without looping, so an effect comes to an end on its own.
        particles->main.loop = false;
        if (kind == 0)
            go->AddComponent<Framework::HitSparkVfx>();
        else
            go->AddComponent<Framework::LootDropVfx>();
        vfx->transform->AdoptChild(std::move(go));
    }
    // Added last, when both templates are already children of its object.
    vfxPool = vfx->AddComponent<Framework::VfxPool>();
}

void Fixture::MakeWorldDialog() {
    // One dialog per world; a second call keeps the first.
    if (worldDialog) return;
    Engine::GameObject* pool = world->CreateGameObject("FloatingInfoPool");
    // World-space widgets: canvas units at a hundredth of a world unit, sized as the content's.
    pool->transform->SetLocalScale(Engine::Vector3(0.01f));
    auto add = [&](const char* name, auto makeItem, Engine::Vector2 size) {
        // A width of zero asks for a plain transform, as the TooLow widget does; AsRect then gives
        // null and the size is skipped.
        auto go = size.x > 0 ? Engine::GameObject::CreateDetachedWith<Engine::RectTransform>(name)
                             : Engine::GameObject::CreateDetached(name);
        if (Engine::RectTransform* rect = Engine::AsRect(go->transform)) rect->SetSizeDelta(size);
        go->SetActive(false);
        // The group is added before makeItem runs, because each item keeps a pointer to it for its
        // alpha.
        auto* group = go->AddComponent<Engine::CanvasGroup>();
        makeItem(*go, group);
        pool->transform->AdoptChild(std::move(go));
    };
    add("Healthbar", [](Engine::GameObject& go, Engine::CanvasGroup* group) {
        go.AddComponent<Framework::FloatingHealthbar>()->canvasGroup = group;
    }, {150, 24});
    add("Damage", [](Engine::GameObject& go, Engine::CanvasGroup* group) {
        auto* text = go.AddComponent<Engine::Text>();
        auto* info = go.AddComponent<Framework::FloatingDamageInfo>();
        info->damageText = text;
        info->canvasGroup = group;
    }, {220, 80});
    add("TooLow", [](Engine::GameObject& go, Engine::CanvasGroup* group) {
        auto* text = go.AddComponent<Engine::Text>();
        auto* info = go.AddComponent<Framework::TooLowLevelFloatingInfo>();
        info->infoText = text;
        info->canvasGroup = group;
    }, {0, 0});
    // The pool component comes after its three templates have been adopted as children.
    infoPool = pool->AddComponent<Framework::FloatingInfoPool>();
    Engine::GameObject* ui = world->CreateGameObject("UI");
    auto* manager = ui->AddComponent<Framework::UIManager>();
    Engine::GameObject* dialog = Engine::GameObject::CreateChild(ui->transform, "World");
    worldDialog = dialog->AddComponent<Framework::WorldDialog>();
    worldDialog->Construct(infoPool);
    // Runs last, once the dialog hangs below the manager's object and has received its pool.
    manager->Init();
}

Framework::WeaponSystem* Fixture::MakeWeapon() {
    Engine::GameObject* go = world->CreateGameObject("Weapon");
    go->AddComponent<Engine::MeshFilter>();
    go->AddComponent<Engine::MeshRenderer>();
    auto* weapon = go->AddComponent<Framework::WeaponSystem>();
    // Init comes after both references are set, since nothing else here fills them in.
    weapon->meshFilter = go->GetComponent<Engine::MeshFilter>();
    weapon->meshRenderer = go->GetComponent<Engine::MeshRenderer>();
    weapon->Init();
    return weapon;
}

Framework::PlayerBehaviour* Fixture::MakePlayer() {
    // Built outside the world and attached only when its references are set, so its components do
    // not start with null fields.
    auto go = Engine::GameObject::CreateDetached("Player");
    go->layer = 8;
    auto* controller = go->AddComponent<Engine::CharacterController>();
    // Height 1.8 centred at 0.9 puts the bottom of the capsule at the object's origin, so a player
    // at y = 0 stands on the ground.
    controller->center = {0, 0.9f, 0};
    controller->radius = 0.35f;
    controller->height = 1.8f;
    auto* player = go->AddComponent<Framework::PlayerBehaviour>();
    auto* movement = go->AddComponent<Framework::Movement>();
    go->AddComponent<Framework::PlayerAnimationBehaviour>();
    // The ticker follows the component list, so the order of these additions is the tick order:
    // player, movement, animation.
    go->AddComponent<PlayerTicker>();
    Engine::GameObject* model = Engine::GameObject::CreateChild(go->transform, "Model");
    auto* events = model->AddComponent<Framework::AnimationEvents>();
    Engine::GameObject* back = Engine::GameObject::CreateChild(go->transform, "Back");
    // The hand hangs below the model and moves with it, while the back mount stays with the
    // player's root.
    Engine::GameObject* hand = Engine::GameObject::CreateChild(model->transform, "Hand");
    Engine::GameObject* look = Engine::GameObject::CreateChild(go->transform, "LookPoint");
    player->lookPoint = look->AddComponent<Framework::PlayerLookPoint>();
    player->animEvents = events;
    player->movementBehaviour = movement;
    player->weaponBackTransform = back->transform;
    player->weaponHandTransform = hand->transform;
    player->cameraFollowTargetConfig = database->Load<Framework::CameraFollowTargetConfig>("Follow");
    Engine::GameObject* placed = world->Attach(std::move(go));
    // A test may make several players or its own InputSystem; one is added only if none is there,
    // and before Init runs.
    if (!world->FindObjectOfType<Framework::InputSystem>())
        world->CreateGameObject("Input")->AddComponent<Framework::InputSystem>();
    player = placed->GetComponent<Framework::PlayerBehaviour>();
    player->Init();
    return player;
}

void Fixture::TickPlayer() {
    // Ticks the updatables by hand, in addition to the ticker's pass in each frame. Without a
    // current player it does nothing.
    if (Framework::PlayerBehaviour* player = Framework::PlayerBehaviour::Instance())
        for (Framework::IUpdatable* u : player->GetComponents<Framework::IUpdatable>())
            u->Tick();
}

Framework::ResourceBehaviour* Fixture::MakeResource(const std::string& name, Engine::Vector3 at, int level,
                                                    int health) {
    auto go = Engine::GameObject::CreateDetached(name);
    go->layer = 9;
    go->transform->SetLocalPosition(at);
    auto* box = go->AddComponent<Engine::BoxCollider>();
    // The box is one unit high and centred at 0.5, so it stands on the ground at the object's
    // position.
    box->center = {0, 0.5f, 0};
    box->size = {0.8f, 1.0f, 0.8f};
    auto* resource = go->AddComponent<Framework::ResourceBehaviour>();
    Engine::GameObject* visual = Engine::GameObject::CreateChild(go->transform, "Visual");
    auto* filter = visual->AddComponent<Engine::MeshFilter>();
    visual->AddComponent<Engine::MeshRenderer>();
    resource->materialController = go->AddComponent<Framework::MaterialController>();
    resource->visualMeshObject = visual;
    resource->cachedMeshFilter = filter;
    for (Engine::Mesh* m : healthMesh)
        resource->healthMeshes.emplace_back(m);
    resource->level = level;
    resource->health = health;
    // The configuration is Wood whatever name is passed; the name only labels the object.
    resource->resourceConfig = database->Load<Framework::ResourceConfig>("Resources/Wood");
    // Each resource gets its own id, so two made with the same name remain distinct.
    resource->Id = Engine::NewGuid();
    Engine::GameObject* placed = world->Attach(std::move(go));
    resource = placed->GetComponent<Framework::ResourceBehaviour>();
    // Must come before Construct, which takes the effect pool; on the first resource it does not
    // exist yet.
    MakePools();
    resource->Construct(vfxPool, lootPool.get(), nullptr);
    resource->Init();
    return resource;
}

} // namespace GameplayTest
