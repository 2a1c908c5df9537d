// Tree crowns thin while they stand between the game camera and the player.
#include "GameplayTestSupport.h"

#include "cameras/CameraBehaviour.h"
#include "gameplay/CanopyFade.h"
#include "gameplay/PlayerBehaviour.h"
#include "gameplay/ResourceBehaviour.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShaderLibrary.h"

#include <algorithm>

using namespace Framework;

namespace {

TEST(CanopySight, SegmentAgainstBox) {
    // The second triple is half the size, so the box spans x and z from -1.5 to 1.5 and y from 1
    // to 5.
    const Engine::Bounds crown{{0, 3, 0}, {1.5f, 2, 1.5f}};
    struct Case {
        const char* name;
        Engine::Vector3 from, to;
        bool hits;
    };
    // On the two axis cases x and z stay constant along the segment, so the answer rests on that
    // fixed position alone: x = 2 lies outside ±1.5, x = 1 inside.
    const Case cases[] = {
        {"the camera looks through the crown at a player behind it", {0, 14, -10}, {0, 1, 3}, true},
        {"the player stands inside the box", {0, 14, -10}, {0, 1.5f, 0}, true},
        {"the player in front of the tree", {0, 14, -10}, {0, 1, -4}, false},
        {"the player beside the tree", {0, 14, -10}, {4, 1, 0}, false},
        {"a sight line along an axis, outside the box", {2, 14, 0}, {2, 0, 0}, false},
        {"a sight line along an axis, through the box", {1, 14, 0}, {1, 0, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanopyFade::SegmentHitsBounds(c.from, c.to, crown), c.hits) << c.name;
}

struct Canopy : GameplayTest::Fixture {
    PlayerBehaviour* player = nullptr;
    Canopy() {
        player = MakePlayer();
        Engine::GameObject* rig = world->CreateGameObject("Rig");
        // The rig stands at the positionOffset of the fixture's Follow config, so sight lines come
        // from above and behind the player.
        rig->transform->SetPosition({0, 14, -10});
        Engine::GameObject::CreateChild(rig->transform, "Camera")->AddComponent<Engine::Camera>();
        rig->AddComponent<CameraBehaviour>();
    }
    // A tree whose crown box is 4 × 6 × 4 units around `at`.
    CanopyFade* Tree(Engine::Vector3 at) {
        ResourceBehaviour* tree = MakeResource("tree", at);
        tree->transform()->SetLocalScale({4, 6, 4});
        return tree->gameObject()->AddComponent<CanopyFade>();
    }
    // A renderer without a property block counts as 0, which is solid.
    static float ShaderFade(CanopyFade* canopy) {
        const Engine::MaterialPropertyBlock* block =
            canopy->GetComponentInChildren<Engine::Renderer>()->PropertyBlock();
        return block ? block->GetFloat("_Fade") : 0.0f;
    }
};

TEST_F(Canopy, ACrownOverThePlayerThinsAndComesBackWhenThePlayerLeaves) {
    CanopyFade* over = Tree({0, 0, 0}); // the player stands in it
    // The sight line runs at x = 0, while this crown reaches only from x = 6 to 10.
    CanopyFade* aside = Tree({8, 0, 8});
    Seconds(0.1);
    EXPECT_GT(over->Fade(), 0.0f) << "thinning, not at once";
    EXPECT_LT(over->Fade(), over->maxFade);
    // 0.6 s in all, by which time the fade must rest exactly at its limit.
    Seconds(0.5);
    EXPECT_FLOAT_EQ(over->Fade(), over->maxFade);
    EXPECT_FLOAT_EQ(ShaderFade(over), over->maxFade) << "the renderer draws it thinned";
    EXPECT_FLOAT_EQ(over->GetComponentInChildren<Engine::Renderer>()->PropertyBlock()->GetFloat("_FadeHeight"),
                    over->fromHeight);
    // Values in the block do not show that the lit shader receives them, so their ids are looked
    // up in its per-instance list as well.
    const std::vector<int>& drawn = Engine::ShaderLibrary::Instance().InstanceFloatIds(Engine::ShaderLibrary::LIT);
    for (const char* name : {"_Fade", "_FadeHeight"})
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), Engine::Shader::PropertyToID(name)), drawn.end())
            << name << " reaches the lit shader's instances";
    EXPECT_FLOAT_EQ(aside->Fade(), 0.0f) << "trees away from the sight line stay solid";
    EXPECT_FLOAT_EQ(ShaderFade(aside), 0.0f);

    // The player is now 8 units to the side and level with the crown's near face at z = -2, so the
    // line from behind no longer meets it.
    player->transform()->SetPosition({-8, 0, -2});
    Seconds(0.5);
    EXPECT_FLOAT_EQ(over->Fade(), 0.0f);
    EXPECT_FLOAT_EQ(ShaderFade(over), 0.0f) << "solid again";
}

} // namespace
