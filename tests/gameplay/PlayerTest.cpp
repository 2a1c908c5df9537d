// The player on foot: the attack cone and the target choice, the hit frame, the animator
// states, walking relative to the camera, the axes and the floating joystick.
#include "GameplayTestSupport.h"

#include "cameras/CameraBehaviour.h"
#include "gameplay/AnimationEvents.h"
#include "gameplay/FloatingJoystick.h"
#include "gameplay/InputSystem.h"
#include "gameplay/Movement.h"
#include "gameplay/PlayerAnimationBehaviour.h"
#include "gameplay/PlayerBehaviour.h"
#include "gameplay/ResourceBehaviour.h"
#include "gameplay/TooLowLevelFloatingInfo.h"
#include "gameplay/WeaponSystem.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/null/NullHapticsBackend.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <cmath>

using namespace Framework;
using GameplayTest::Fixture;

namespace {

// Checks how the player picks and ranks targets, deals hits, changes animation state and turns
// input into motion. Targets are refreshed as frames run, so a test places its resources, runs a
// frame and only then reads the target list or calls DoHit. Input comes from scripted axes or from
// pointer events handed straight to the joystick. AtAngle places resources on the ground around
// the origin: 0 degrees is +Z, the way the player faces, and positive angles turn towards +X.
Engine::Vector3 AtAngle(float degrees, float distance) {
    float r = degrees * Engine::Mathf::Deg2Rad;
    return {std::sin(r) * distance, 0, std::cos(r) * distance};
}

struct Player : Fixture {
    PlayerBehaviour* player = nullptr;
    WeaponSystem* weapon = nullptr;
    Player() {
        MakeWorldDialog();
        weapon = MakeWeapon();
        player = MakePlayer();
    }
    // Keeps the player's own order, so comparing names checks the ranking as well as the
    // selection. A null entry shows up as "?" and fails the comparison.
    std::vector<std::string> Targets() const {
        std::vector<std::string> names;
        for (auto& t : player->TargetsInRange())
            names.push_back(t ? t->GetName() : "?");
        return names;
    }
    Engine::Input& input() { return Engine::Input::Of(*world); }
};

TEST_F(Player, TheConeIsOpenBelowHalfTheAttackAngleOnly) {
    MakeResource("at29", AtAngle(29, 2));
    // Exactly on the edge: the half angle is 30 degrees and the comparison is strict, so this one
    // is left out.
    MakeResource("at30", AtAngle(30, 2));
    MakeResource("atMinus29", AtAngle(-29, 2.5f));
    MakeResource("behind", AtAngle(180, 1));
    // Straight ahead but beyond the attack range, which lies between the 2.5 accepted above and
    // 3.6.
    MakeResource("far", AtAngle(0, 3.6f));
    Frames(1);
    // Both are level 1, so distance decides: at29 at 2 comes before atMinus29 at 2.5.
    EXPECT_EQ(Targets(), (std::vector<std::string>{"at29", "atMinus29"}));
    EXPECT_EQ(player->CurrentTarget()->GetName(), "at29");
}

TEST_F(Player, AResourceWithAnActiveStackedOneIsNotATarget) {
    ResourceBehaviour* bottom = MakeResource("bottom", {0, 0, 2});
    ResourceBehaviour* top = MakeResource("top", {0, 0, 8}); // out of range: only its state matters
    bottom->stackedResources.emplace_back(top);
    Frames(1);
    EXPECT_TRUE(Targets().empty());
    // Deactivating the top one is enough to free the bottom one; the stack list itself is not
    // changed.
    top->gameObject()->SetActive(false);
    Frames(1);
    EXPECT_EQ(Targets(), std::vector<std::string>{"bottom"});
}

TEST_F(Player, TheLowestLevelComesFirstThenTheNearest) {
    MakeResource("level2Near", {0, 0, 1}, 2);
    MakeResource("level1Far", {0, 0, 2}, 1);
    MakeResource("level1Mid", {0.3f, 0, 1.5f}, 1);
    // Level 1 and nearest of all, so it would come first if locked resources were not filtered
    // out.
    ResourceBehaviour* locked = MakeResource("locked", {0, 0, 0.8f}, 1);
    locked->SetLocked(true, false);
    ResourceBehaviour* broken = MakeResource("broken", {-0.3f, 0, 1.2f}, 1);
    // 1000 is far above its 100 health, so it is broken before the first target search.
    broken->TakeDamage(1000);
    Frames(1);
    // Level outranks distance: level2Near is only 1 away, yet it follows level1Mid at about 1.53
    // and level1Far at 2.
    EXPECT_EQ(Targets(), (std::vector<std::string>{"level1Mid", "level1Far", "level2Near"}));
    EXPECT_EQ(player->CurrentTarget()->GetName(), "level1Mid");
}

TEST_F(Player, AHitDamagesOnlyWhatTheWeaponCanWhenAnythingIsHittable) {
    ResourceBehaviour* weak = MakeResource("weak", {0.4f, 0, 2}, 1);
    ResourceBehaviour* strong = MakeResource("strong", {-0.4f, 0, 2}, 3);
    // The cast holds only while the test world runs the null haptics backend, whose list of played
    // presets the test counts.
    auto& haptics = static_cast<Engine::NullHapticsBackend&>(world->Module<Engine::Haptics>().Backend());
    Frames(1);
    player->DoHit();
    // 7 is the damage of the level 1 axe.
    EXPECT_EQ(weak->CurrentHealth(), 100 - 7);
    EXPECT_EQ(strong->CurrentHealth(), 100);
    EXPECT_FALSE(strong->tooLowLevelFloatingInfo) << "skipped, not refused";
    EXPECT_EQ(player->AttackedTargets.size(), 1u);
    EXPECT_EQ(haptics.presets.size(), 1u);

    // With only the strong one in range the hit reaches it and is refused.
    weak->gameObject()->SetActive(false);
    // The frame refreshes the targets; without it DoHit would still work from a list that includes
    // the weak one.
    Frames(1);
    player->DoHit();
    EXPECT_EQ(strong->CurrentHealth(), 100);
    // An ASSERT, because the next line dereferences the popup.
    ASSERT_TRUE(strong->tooLowLevelFloatingInfo);
    EXPECT_EQ(strong->tooLowLevelFloatingInfo->infoText->GetText(), "You need level 3");

    // Nothing in range: no haptic.
    strong->gameObject()->SetActive(false);
    Frames(1);
    // Cleared after the frame, so that anything in the list must come from the next DoHit.
    haptics.presets.clear();
    player->DoHit();
    EXPECT_TRUE(haptics.presets.empty());
}

TEST_F(Player, TheAnimationEventsHitFrameDealsTheHit) {
    ResourceBehaviour* tree = MakeResource("tree", {0, 0, 2});
    Frames(1);
    Engine::AnimationEvent hit;
    hit.function = "OnHitEvent";
    Engine::AnimationClip clip;
    // The event is matched by its function name; true means it was handled. The health of 93 below
    // is 100 less one hit of 7.
    EXPECT_TRUE(player->animEvents->OnAnimationEvent(hit, clip));
    EXPECT_EQ(tree->CurrentHealth(), 93);
}

struct Animated : Player {
    Engine::Animator* animator = nullptr;
    std::unique_ptr<Engine::AnimatorController> controller = std::make_unique<Engine::AnimatorController>();
    // Builds the smallest controller these tests need: a movement layer with one state and an arms
    // layer that can enter Block. Attack and ResetToMovement exist as parameters only, with no
    // transition that uses them.
    Animated() {
        for (const char* p : {"MoveSpeed", "MoveSpeedMultiplier"})
            controller->AddParameter(p, Engine::AnimatorParameterType::Float);
        for (const char* p : {"Idle", "Block", "Attack"})
            controller->AddParameter(p, Engine::AnimatorParameterType::Bool);
        controller->AddParameter("ResetToMovement", Engine::AnimatorParameterType::Trigger);
        controller->AddLayer("Base");
        controller->AddState(0, "Move");
        controller->AddLayer("Arms");
        controller->AddState(1, "Empty");
        controller->AddState(1, "Block");
        auto& toBlock = controller->AddTransition(1, "Empty", "Block");
        toBlock.conditions.push_back({"Block", Engine::AnimatorConditionMode::If, 0});
        // Without a blend time the Block state is entered at once, which keeps the timing below
        // simple.
        toBlock.duration = 0;
        Engine::GameObject* model = player->animEvents->gameObject();
        animator = model->AddComponent<Engine::Animator>();
        animator->SetController(controller.get());
        // The animator is added after the player was built, so the reference is set by hand.
        player->AnimationBehaviour()->animator = animator;
    }
    AnimationState State() { return player->AnimationBehaviour()->State(); }
};

TEST_F(Animated, AttacksWhatItCanBlocksOnceWhatItCantAndMovingResets) {
    ResourceBehaviour* tree = MakeResource("tree", {0, 0, 2}, 1);
    Frames(1);
    // A second frame leaves room for the animation state to react to the target found in the
    // first.
    Frames(1);
    EXPECT_EQ(State(), AnimationState::Attacking);
    EXPECT_TRUE(animator->GetBool("Attack"));
    EXPECT_FALSE(animator->GetBool("Idle"));
    EXPECT_TRUE(player->AnimationBehaviour()->IsAttacking());

    // Moving clears the target at once and fires the reset.
    input().SetScriptedAxis("Vertical", 1);
    Frames(2); // the input reader and the player are not ordered within a frame
    EXPECT_EQ(player->CurrentTarget(), nullptr);
    EXPECT_EQ(State(), AnimationState::Idle);
    // No transition here consumes the trigger, so it stays set and can be read like a flag. For
    // the same reason it is reset by hand below.
    EXPECT_TRUE(animator->GetBool("ResetToMovement"));
    EXPECT_TRUE(animator->GetBool("Idle"));
    EXPECT_FALSE(player->AnimationBehaviour()->IsAttacking());
    // The player must stand still again, since moving clears its target.
    input().ClearScriptedAxes();
    animator->ResetTrigger("ResetToMovement");

    // A level-3 wreck: one block, then idle while it stays the target.
    tree->gameObject()->SetActive(false);
    // Placed from the player's present position and facing, because the walk above moved it away
    // from the origin. Level 3 is beyond the level 1 axe.
    ResourceBehaviour* wreck =
        MakeResource("wreck", player->transform()->position() + player->transform()->forward() * 2.0f, 3);
    Frames(2);
    ASSERT_EQ(player->CurrentTarget(), wreck);
    EXPECT_EQ(State(), AnimationState::Blocking);
    EXPECT_TRUE(animator->GetBool("Block"));
    player->DoHit(); // the block clip's hit frame
    EXPECT_EQ(wreck->CurrentHealth(), 100);
    // 1.1 s outlasts the one-second state, so the block has ended by the check.
    Seconds(1.1); // the (empty, one-second) block state plays through
    EXPECT_EQ(State(), AnimationState::Idle);
    EXPECT_FALSE(player->AnimationBehaviour()->IsAttacking());
    // The wreck is still in range, so extra frames would reveal a second block if one could start.
    Frames(5);
    EXPECT_EQ(State(), AnimationState::Idle);
}

TEST_F(Player, WalksRelativeToTheCameraAtFullSpeedForAnyDeflection) {
    Movement* movement = player->MovementBehaviour();
    // A yaw of 90 degrees turns forward from +Z to +X. The 55 degree pitch must not shorten the
    // motion along the ground.
    CameraBehaviour::Instance()->transform()->SetEulerAngles({55, 90, 0}); // looking along +X
    input().SetScriptedAxis("Vertical", 0.5f);
    Seconds(1);
    EXPECT_NEAR(movement->SmoothedMoveSpeed(), 1.0f, 1e-3f) << "half a stick, full speed";
    Engine::Vector3 motion = movement->InputMotion();
    // Full speed is 5 units a second, although the axis is only at 0.5.
    EXPECT_NEAR(motion.x, 5.0f, 1e-2f);
    EXPECT_NEAR(motion.z, 0.0f, 1e-2f);
    // A full second at top speed would cover 5 units; 3.5 leaves room for the smoothed start.
    EXPECT_GT(player->transform()->position().x, 3.5f);
    EXPECT_NEAR(player->transform()->forward().x, 1.0f, 1e-2f) << "turned to walk";
    input().ClearScriptedAxes();
    // Long enough for the smoothing to end at exactly zero, which the comparison below requires.
    Seconds(2);
    EXPECT_EQ(movement->InputMotion(), Engine::Vector3(0));
}

TEST_F(Player, AxisInputReplacesTheJoystickInTheSameFrame) {
    // Joystick on an overlay canvas, 400 × 400 in the screen's middle.
    Engine::GameObject* canvas = world->Attach(Engine::GameObject::CreateDetachedWith<Engine::RectTransform>("Canvas"));
    canvas->AddComponent<Engine::Canvas>();
    Engine::GameObject* area = Engine::CreateUiChild(canvas->transform, "Joystick");
    Engine::AsRect(area->transform)->SetSizeDelta({400, 400});
    Engine::GameObject* holder = Engine::CreateUiChild(area->transform, "Stick");
    Engine::GameObject* knob = Engine::CreateUiChild(holder->transform, "Knob");
    auto* joystick = area->AddComponent<FloatingJoystick>();
    joystick->handle = Engine::AsRect(knob->transform);
    InputSystem* inputSystem = InputSystem::Current();
    inputSystem->floatingJoystick = joystick;

    Engine::PointerEventData e;
    // The press lands in the middle of the joystick area, and the stick is shown from then on.
    e.position = {270, 480};
    joystick->OnPointerDown(e);
    EXPECT_TRUE(holder->activeSelf());
    e.position = {270 + 80, 480};
    joystick->OnDrag(e);
    // The drag is 80 to the right, but the knob stops at its radius of 50 and the direction is
    // capped at length 1.
    Engine::Vector2 knobAt = Engine::AsRect(knob->transform)->anchoredPosition();
    EXPECT_NEAR(knobAt.x, 50.0f, 1e-3f);
    EXPECT_NEAR(knobAt.y, 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(joystick->Direction()), 1.0f, 1e-5f);
    Frames(1);
    EXPECT_NEAR(inputSystem->inputDirection().x, 1.0f, 1e-5f);

    input().SetScriptedAxis("Vertical", -1);
    Frames(1);
    // The joystick is still held to the right, so an x of 0 shows that the axis replaces its
    // direction and is not added to it.
    EXPECT_EQ(inputSystem->inputDirection(), Engine::Vector2(0, -1));
    input().ClearScriptedAxes();

    // Inside the radius the direction is proportional: 20 / 50 = 0.4 and 15 / 50 = 0.3.
    e.position = {270 + 20, 480 + 15};
    joystick->OnDrag(e);
    EXPECT_NEAR(joystick->Direction().x, 0.4f, 1e-5f);
    EXPECT_NEAR(joystick->Direction().y, 0.3f, 1e-5f);
    // Releasing zeroes the direction, hides the stick and recentres the knob, so the next press
    // starts clean.
    joystick->OnPointerUp(e);
    EXPECT_EQ(joystick->Direction(), Engine::Vector2(0));
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_EQ(Engine::AsRect(knob->transform)->anchoredPosition(), Engine::Vector2(0));
}

TEST_F(Fixture, ASecondPlayerRemovesItself) {
    PlayerBehaviour* first = MakePlayer();
    Engine::GameObject* other = world->CreateGameObject("Other");
    other->AddComponent<PlayerBehaviour>();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "PlayerBehaviour already exists, deleting this component"));
    // The duplicate is reported at once, but the frame is run before checking that it is gone.
    Frames(1);
    EXPECT_EQ(PlayerBehaviour::Instance(), first);
    // Only the component is removed; its object remains and can still be queried.
    EXPECT_EQ(other->GetComponent<PlayerBehaviour>(), nullptr);
}

} // namespace
