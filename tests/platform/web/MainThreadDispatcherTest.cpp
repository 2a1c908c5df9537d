#include "platform/core/Core.h"
#include "platform/web/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Engine;

namespace {

struct Dispatcher : ::testing::Test {
    FakeClock clock;
    World world{WorldOptions{&clock, &clock}};
    MainThreadDispatcher& dispatcher = world.Module<MainThreadDispatcher>();
    void Frames(int n, double dt) { world.StepFrames(n, dt, clock); }
};

// The offline tracker's shape: a step, then a cancellable one-second wait, until cancelled.
struct Tracker {
    MainThreadDispatcher& dispatcher;
    std::vector<double> stepTimes;
    FakeClock& clock;
    void Step(CancellationToken token) {
        stepTimes.push_back(clock.Seconds());
        dispatcher.Delay(1.0, token, [this, token] { Step(token); });
    }
};

TEST_F(Dispatcher, ADelayRunsOnRealTimeWhateverTheTimeScale) {
    world.time.timeScale = 0; // paused game
    bool ran = false;
    dispatcher.Delay(1.0, {}, [&] { ran = true; });
    Frames(4, 0.2);
    EXPECT_FALSE(ran);
    Frames(1, 0.2);
    EXPECT_TRUE(ran);
    EXPECT_EQ(dispatcher.pendingDelays(), 0u);
}

TEST_F(Dispatcher, CancellingStopsAStepLoopAndReleasesItsWait) {
    CancellationTokenSource source;
    Tracker tracker{dispatcher, {}, clock};
    tracker.Step(source.token());
    Frames(28, 0.125); // 3.5 s, in steps that add up exactly
    EXPECT_EQ(tracker.stepTimes.size(), 4u);
    ASSERT_GE(tracker.stepTimes.size(), 2u);
    EXPECT_NEAR(tracker.stepTimes[1] - tracker.stepTimes[0], 1.0, 1e-9);

    source.Cancel();
    EXPECT_TRUE(source.token().isCancellationRequested());
    Frames(24, 0.125);
    EXPECT_EQ(tracker.stepTimes.size(), 4u);
    EXPECT_EQ(dispatcher.pendingDelays(), 0u);
}

TEST_F(Dispatcher, DueDelaysRunEarliestFirstAndMayCancelLaterOnes) {
    std::vector<std::string> order;
    CancellationTokenSource laterSource;
    dispatcher.Delay(0.5, {}, [&] { order.push_back("b"); laterSource.Cancel(); });
    dispatcher.Delay(0.2, {}, [&] { order.push_back("a"); });
    dispatcher.Delay(0.7, laterSource.token(), [&] { order.push_back("c"); });
    dispatcher.Delay(0.0, {}, [&] {
        order.push_back("now");
        dispatcher.Delay(0.0, {}, [&] { order.push_back("next pass"); });
    });
    Frames(1, 1.0); // all four are due in the same pass
    EXPECT_EQ(order, (std::vector<std::string>{"now", "a", "b"}));
    Frames(1, 0.02);
    EXPECT_EQ(order.back(), "next pass");
}

TEST_F(Dispatcher, ActionsPostedFromAnotherThreadRunOnTheMainThread) {
    const auto mainId = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) dispatcher.Post([&] { ranOn.push_back(std::this_thread::get_id()); });
    });
    worker.join();
    EXPECT_TRUE(ranOn.empty());
    Frames(1, 0.02);
    ASSERT_EQ(ranOn.size(), 3u);
    for (auto id : ranOn) EXPECT_EQ(id, mainId);
}

} // namespace
