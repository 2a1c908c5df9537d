// The death splash: its fixed pool (never grows, hands out nothing when all are out) and the
// return after delayOfPooling, which a second Play restarts.
#include "gameplay/GameplayTestSupport.h"

#include "enemies/DeathSplashVfx.h"
#include "enemies/DeathSplashVfxPool.h"
#include "enemies/IVfxFactory.h"
#include "platform/render/ParticleSystem.h"

using namespace Framework;

namespace {

struct Splashes : GameplayTest::Fixture, Infrastructure::Services::IVfxFactory {
    int made = 0;
    DeathSplashVfx* CreateDeathSplashVfx(Engine::Vector3 at) override {
        ++made;
        Engine::GameObject* go = world->CreateGameObject("Splash");
        go->transform->SetPosition(at);
        auto* vfx = go->AddComponent<DeathSplashVfx>();
        vfx->deathSplashEffect = Engine::GameObject::CreateChild(go->transform, "Effect")->AddComponent<Engine::ParticleSystem>();
        vfx->delayOfPooling = 1.0f;
        vfx->Construct();
        return vfx;
    }
};

TEST_F(Splashes, PoolNeverGrowsAndASplashReturnsItsDelayAfterTheLastPlay) {
    DeathSplashVfxPool pool(2, this);
    EXPECT_EQ(made, 2);
    DeathSplashVfx* a = pool.Take();
    DeathSplashVfx* b = pool.Take();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(pool.Take(), nullptr); // all out: the smash shows no splash
    EXPECT_EQ(made, 2);

    int finished = 0;
    a->OnFinish.Add([&](DeathSplashVfx*) { finished++; });
    a->Play();
    EXPECT_TRUE(a->deathSplashEffect->isPlaying());
    Seconds(0.6);
    a->Play(); // again within the delay: the wait starts over
    Seconds(0.6);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    Seconds(0.5);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(a->deathSplashEffect->isPlaying());
    EXPECT_FALSE(a->gameObject()->activeSelf()); // back in the pool
    EXPECT_EQ(pool.Take(), a);
}

} // namespace
