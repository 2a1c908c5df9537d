// The once-a-second frame-rate ping and the exception reports.
#include "PublisherTestSupport.h"

#include "publisher/Pallix.h"
#include "publisher/PallixDebug.h"

using namespace PallixSpace;
using namespace PublisherTest;

namespace {

using Ping = PublisherFixture;

// Frames of 0.125 s: 8 frames, so 8 fps, per second of real time.
TEST_F(Ping, SamplesGoOutEveryTwentySecondsAndAtOnceWhenTheLevelStateChanges) {
    StartLayer();
    Pallix::StageStart(0, 4, "");
    Frames(8 * 3); // three samples
    Frames(4);
    Pallix::LevelStart(2, "");
    Frames(4); // the tick of the change: the ping goes out, this second's sample is dropped
    auto pings = Events("ping");
    ASSERT_EQ(pings.size(), 1u);
    EXPECT_EQ(pings[0].fps, "[8,8,8]");
    EXPECT_EQ(pings[0].payload.level, 0); // the level was not running before
    EXPECT_EQ(pings[0].payload.stage, 0);
    EXPECT_EQ(pings[0].payload.context, "");

    Frames(8 * 2);
    Pallix::LevelComplete(2, "");
    Frames(8);
    pings = Events("ping");
    ASSERT_EQ(pings.size(), 2u);
    EXPECT_EQ(pings[1].fps, "[8,8]");
    EXPECT_EQ(pings[1].payload.level, 2); // it was running: the saved level and stage
    EXPECT_EQ(pings[1].payload.stage, 4);

    // Unchanged state: the twentieth second sends the nineteen samples before it.
    Frames(8 * 20);
    pings = Events("ping");
    ASSERT_EQ(pings.size(), 3u);
    EXPECT_EQ(pings[2].fps, "[8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8,8]");
}

TEST_F(Ping, RealTimeCountsWhileTheGameIsPaused) {
    StartLayer();
    world->time.timeScale = 0.0f;
    Frames(8 * 20);
    auto pings = Events("ping");
    ASSERT_EQ(pings.size(), 1u);
    EXPECT_EQ(pings[0].fps.substr(0, 3), "[8,");
}

using Exceptions = PublisherFixture;

TEST_F(Exceptions, AtMostOneReportEveryFiveSecondsOfRealTime) {
    StartLayer();
    Frames(8 * 10); // t = 10 s
    Engine::Log::Exception("first");
    Frames(8 * 3);
    Engine::Log::Exception("three seconds later");
    Frames(8 * 2); // exactly 5 s after the first report: still ignored
    Engine::Log::Exception("five seconds later");
    Frames(1);
    Engine::Log::Exception("just over five seconds later");
    Engine::Log::Error("an error is no exception");
    auto reports = Events("engine_exception");
    ASSERT_EQ(reports.size(), 2u);
    PallixDebug::PallixEngineException first;
    ASSERT_TRUE(Engine::Json::FromText(reports[0].payload.context, first));
    EXPECT_EQ(first.exception, "first");
    EXPECT_EQ(first.scene, world->scenes.GetActiveScene()->name());
    EXPECT_EQ(reports[0].payload.context.find("{\"scene\":"), 0u);
    EXPECT_NE(reports[1].payload.context.find("just over five seconds later"), std::string::npos);
}

TEST_F(Exceptions, TheFirstFiveSecondsAndADisabledObjectReportNothing) {
    StartLayer();
    Engine::Log::Exception("early");
    Frames(8 * 6);
    PallixManager::instance->gameObject()->SetActive(false);
    Engine::Log::Exception("while disabled");
    PallixManager::instance->gameObject()->SetActive(true);
    Engine::Log::Exception("enabled again");
    auto reports = Events("engine_exception");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].payload.context.find("enabled again"), std::string::npos);
}

} // namespace
