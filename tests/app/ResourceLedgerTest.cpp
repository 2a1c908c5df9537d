// The resource ledger: live counters, their logs and events, lookup, known resources and the
// converter ratios.
#include "AppTestSupport.h"

#include "app/App.h"
#include "app/Helper.h"
#include "app/ResourceConfig.h"
#include "platform/content/Json.h"

#include <climits>
#include "camp/ConversionRatio.h"

using namespace Framework;

namespace {

// Exercises the resource counters both as free-standing objects and through App's static list,
// which the lookup searches. The fixture resets that list before and after each test, so a counter
// added by one test can't be found by the next. Log lines go to a capture instead of the console,
// and most tests read it as part of the result, because gains, refusals and unknown keys are
// reported there.
struct Ledger : ::testing::Test {
    Engine::LogCapture log;
    Ledger() {
        Engine::Log::SetConsoleEnabled(false);
        App::ResetStatics();
    }
    ~Ledger() override { App::ResetStatics(); }
    // The list holds owning pointers, so the returned reference stays good when a later call makes
    // the list grow. The amount goes in through Add, so a gain is logged here too.
    Resource& AddCounter(const std::string& key, int amount) {
        App::resources.push_back(std::make_unique<Resource>(key));
        Resource& r = *App::resources.back();
        r.Add(amount);
        return r;
    }
};

TEST_F(Ledger, AmountsStopAtTheEndsOfTheirRangeAndStoredOnesOutsideAreReadAsTheNearest) {
    Resource gold("Gold");
    // Leaves room for 5 more, so the next gain of 100 has to stop at the maximum instead of
    // passing it.
    gold.Add(MAX_RESOURCE_AMOUNT - 5);
    gold.Add(100); // would wrap negative
    EXPECT_EQ(gold.Amount(), MAX_RESOURCE_AMOUNT);
    EXPECT_TRUE(gold.TrySpend(MAX_RESOURCE_AMOUNT));
    EXPECT_EQ(gold.Amount(), 0);
    EXPECT_FALSE(gold.CanAfford(1));
    // 10 - 20 would be -10; the lower end of the range is 0.
    EXPECT_EQ(AddAmount(10, -20), 0);

    struct Case {
        const char* text;
        int amount;
        bool warned;
    } cases[] = {
        {R"({"Key": "Wood", "Amount": 12})", 12, false},
        {R"({"Key": "Wood", "Amount": -5})", 0, true},
        {R"({"Key": "Wood", "Amount": 3000000000})", MAX_RESOURCE_AMOUNT, true},
    };
    for (const Case& c : cases) {
        // Each row starts with an empty log, or the warning of the -5 row would also count for a
        // later one.
        log.Clear();
        ResourceInfo info;
        std::string error;
        EXPECT_TRUE(Engine::Json::FromText(c.text, info, &error)) << c.text << ": " << error;
        EXPECT_EQ(info.Amount, c.amount) << c.text;
        EXPECT_EQ(log.Contains(Engine::LogLevel::Warning, "The stored amount of Wood"), c.warned) << c.text;
    }
    // Writing is the other direction: the largest amount comes out in full. The -1 asks for the
    // compact form without line breaks.
    ResourceInfo top{"Wood", MAX_RESOURCE_AMOUNT};
    EXPECT_EQ(Engine::Json::ToText(top, -1), R"({"Key":"Wood","Amount":2147483647})");
}

TEST_F(Ledger, AddLogsGainsAndAlwaysRaises) {
    Resource wood("Wood");
    std::vector<std::pair<int, int>> changes;
    wood.OnAmountChanged.Add([&](int amount, int change) { changes.emplace_back(amount, change); });

    wood.Add(3);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "Gained <color=yellow>3</color> Wood"));
    log.Clear();
    wood.Add(0); // no line, still an event
    EXPECT_TRUE(log.Entries().empty());
    wood.Add(-2);
    EXPECT_TRUE(log.Contains("Gained <color=yellow>-2</color> Wood"));

    // Pairs of new amount and change: 0 + 3 = 3, 3 + 0 = 3, 3 - 2 = 1.
    std::vector<std::pair<int, int>> expected{{3, 3}, {3, 0}, {1, -2}};
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(wood.ToString(), "1");
    EXPECT_EQ(static_cast<int>(wood), 1);
}

TEST_F(Ledger, SpendingTheExactAmountWorksOneMoreFails) {
    Resource metal("Metal");
    metal.Add(5);
    int events = 0;
    // Subscribed after the first Add, so the count covers spending alone: 0 after the refused 6, 1
    // after the accepted 5.
    metal.OnAmountChanged.Add([&](int, int) { ++events; });
    log.Clear();

    EXPECT_TRUE(metal.CanAfford(0));
    EXPECT_TRUE(metal.CanAfford(5));
    EXPECT_FALSE(metal.CanAfford(6));

    EXPECT_FALSE(metal.TrySpend(6));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Can't afford 6")); // the request, not the shortfall
    EXPECT_EQ(metal.Amount(), 5);
    EXPECT_EQ(events, 0);

    EXPECT_TRUE(metal.TrySpend(5));
    EXPECT_EQ(metal.Amount(), 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "Spent <color=red>5</color> Metal"));
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(Resource("Empty").CanAfford(0));
}

TEST_F(Ledger, LookupReturnsTheFirstCounterAndReportsUnknownKeys) {
    // Duplicate keys are allowed in the list and the earliest wins; comparing addresses tells the
    // first Wood from the second.
    Resource& first = AddCounter("Wood", 1);
    AddCounter("Wood", 9);
    AddCounter("wood", 2);
    EXPECT_EQ(App::GetResource("Wood"), &first);
    EXPECT_EQ(App::GetResource("Tire"), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "No resource with key Tire"));
}

TEST_F(Ledger, KnownResourcesAreAddedOnce) {
    GameSaveData save;
    EXPECT_TRUE(save.CheckKnownResources("Wood"));
    EXPECT_FALSE(save.CheckKnownResources("Wood"));
    EXPECT_EQ(save.knownResources, std::vector<std::string>{"Wood"});
}

TEST_F(Ledger, ConversionRatiosComeFromTheRemoteConfiguration) {
    ResourceConfig wood, metal, tire;
    wood.key = "Wood";
    metal.key = "Metal";
    tire.key = "Tire";
    EXPECT_EQ(GetResourceConversionRatio(&wood), 5);
    EXPECT_EQ(GetResourceConversionRatio(&metal), 4);
    // A key without a ratio gives 0 plus an error line, so a caller that divides by the ratio has
    // to check for 0 first.
    EXPECT_EQ(GetResourceConversionRatio(&tire), 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "No key found"));
}

} // namespace
