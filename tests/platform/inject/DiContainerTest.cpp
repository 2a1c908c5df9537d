// The container on its own: binding forms, single instances created on first need, constructor
// arguments and dependencies, ticking order, destruction order, Construct injection.
#include "platform/core/CoreTestSupport.h"
#include "platform/inject/DiContainer.h"
#include "platform/inject/Inject.h"

using namespace Engine;
using EngineTest::Journal;

namespace {

// Shared at file scope so that constructors and destructors can write to it without taking it as a
// parameter, which would change what the container has to supply. It outlives each test, so the
// fixture clears it.
Journal journal;

struct IFactory {
    virtual ~IFactory() = default;
    virtual int Make() = 0;
};
struct IPool {
    virtual ~IPool() = default;
    virtual int Size() const = 0;
};
struct IClock {
    virtual ~IClock() = default;
};

struct Factory : IFactory {
    Factory() { journal.Add("Factory()"); }
    ~Factory() override { journal.Add("~Factory"); }
    int Make() override { return 1; }
};

struct Pool : IPool {
    int initial;
    IFactory* factory;
    // Mixes a plain value with a service: the int has to come from WithArguments, while the
    // factory pointer can be resolved by the container. The entry is written once both members are
    // set.
    Pool(int initialItemsCount, IFactory* itemsFactory) : initial(initialItemsCount), factory(itemsFactory) {
        journal.Add("Pool(" + std::to_string(initial) + ")");
    }
    ~Pool() override { journal.Add("~Pool"); }
    int Size() const override { return initial; }
};

// Carries two interfaces, so a test can bind it through IClock alone and still see whether it is
// ticked.
struct Ticker : ITickable, IClock {
    std::string name;
    explicit Ticker(std::string n = "T") : name(std::move(n)) {}
    void Tick() override { journal.Add(name + ".Tick"); }
};
struct TickerA : Ticker {
    TickerA() : Ticker("A") {}
};
struct TickerB : Ticker {
    TickerB() : Ticker("B") {}
};
struct TickerC : Ticker {
    TickerC() : Ticker("C") {}
};

// Keeps the address of the container it was built by, so a test can compare it with the real one.
struct NeedsContainer : IClock {
    DiContainer* container;
    explicit NeedsContainer(DiContainer& c) : container(&c) {}
};

struct Loop1;
struct Loop2;
struct ILoop1 {
    virtual ~ILoop1() = default;
};
struct ILoop2 {
    virtual ~ILoop2() = default;
};
// Loop1 needs ILoop2 and Loop2 needs ILoop1, so neither can be constructed first.
struct Loop1 : ILoop1 {
    explicit Loop1(ILoop2*) {}
};
struct Loop2 : ILoop2 {
    explicit Loop2(ILoop1*) {}
};

struct Container : ::testing::Test {
    Container() {
        Log::SetConsoleEnabled(false);
        journal.lines.clear();
    }
};

TEST_F(Container, ByInterfacesIsSingleLazyAndOnlyThroughTheInterfaces) {
    LogCapture log;
    DiContainer c;
    c.BindInterfacesTo<Factory, IFactory>();
    EXPECT_TRUE(journal.lines.empty()) << "created only when first needed";
    IFactory* a = c.Resolve<IFactory>();
    IFactory* b = c.Resolve<IFactory>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(journal.Joined(), "Factory()");
    EXPECT_EQ(c.Resolve<Factory>(), nullptr) << "not reachable through its own type";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "DiContainer: nothing is bound to"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(c.TryResolve<IPool>(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "TryResolve is silent";
}

TEST_F(Container, FromInstanceIsHandedOutAsIsAndNotDestroyed) {
    Factory own;
    // Drops the "Factory()" entry of the local object, so that any later entry could only come
    // from the container.
    journal.lines.clear();
    {
        // The inner scope destroys the container while the instance is still alive. A "~Factory"
        // entry at that point would mean the container had wrongly taken ownership.
        DiContainer c;
        c.BindInterfacesAndSelfTo<Factory, IFactory>().FromInstance(&own);
        EXPECT_EQ(c.Resolve<Factory>(), &own);
        EXPECT_EQ(c.Resolve<IFactory>(), &own);
    }
    EXPECT_TRUE(journal.lines.empty()) << journal.Joined();

    LogCapture log;
    DiContainer c;
    // A null instance is reported when it is bound, and a later Resolve still yields null.
    c.BindInterfacesTo<Factory, IFactory>().FromInstance(nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "got nothing"));
    EXPECT_EQ(c.Resolve<IFactory>(), nullptr);
}

TEST_F(Container, ArgumentsAndResolvedDependenciesThenReverseDestruction) {
    {
        DiContainer c;
        // Pool is bound before the factory it depends on. That works because dependencies are
        // looked up at the first Resolve, not at binding time.
        c.BindInterfacesTo<Pool, IPool>().WithArguments(5);
        c.BindInterfacesTo<Factory, IFactory>();
        IPool* pool = c.Resolve<IPool>();
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->Size(), 5);
        // The downcast is valid because Pool is the one type bound to IPool here.
        EXPECT_EQ(static_cast<Pool*>(pool)->factory, c.Resolve<IFactory>());
        EXPECT_EQ(journal.Joined(), "Factory() Pool(5)") << "the dependency is made first";
    }
    // Destruction reverses creation, so Pool goes first and its factory pointer stays valid for as
    // long as Pool exists.
    EXPECT_EQ(journal.Joined(), "Factory() Pool(5) ~Pool ~Factory");
}

TEST_F(Container, ConstructorTakingTheContainerAndFactories) {
    DiContainer c;
    c.Bind<NeedsContainer>();
    // The callback builds the object itself, so the null factory pointer is passed on as it is and
    // no IFactory binding is needed.
    c.Bind<Pool>().FromFactory([](DiContainer&) { return std::make_unique<Pool>(9, nullptr); });
    ASSERT_NE(c.Resolve<NeedsContainer>(), nullptr);
    EXPECT_EQ(c.Resolve<NeedsContainer>()->container, &c);
    EXPECT_EQ(c.Resolve<Pool>()->Size(), 9);
    // The container answers for itself under both types without having been bound.
    EXPECT_EQ(c.Resolve<IInstantiator>(), &c);
    EXPECT_EQ(c.Resolve<DiContainer>(), &c);
}

TEST_F(Container, MissingDependencyOrCycleCreatesNothing) {
    LogCapture log;
    DiContainer c;
    // The argument 5 covers the int, but nothing is bound to IFactory, so Pool cannot be built.
    c.BindInterfacesTo<Pool, IPool>().WithArguments(5);
    EXPECT_EQ(c.Resolve<IPool>(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Pool: nothing is bound to")) << log.Entries()[0].message;
    EXPECT_TRUE(journal.lines.empty()) << "the constructor never ran";
    EXPECT_EQ(c.Resolve<IPool>(), nullptr);
    // The second Resolve returned null as well, yet the count stays at one because the failure is
    // remembered.
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "a failed service is not retried";

    c.BindInterfacesTo<Loop1, ILoop1>();
    c.BindInterfacesTo<Loop2, ILoop2>();
    // Resolving ILoop1 starts Loop1, which asks for ILoop2, whose Loop2 asks for ILoop1 again
    // while that is still being made. The container reports this and returns null instead of
    // recursing without end.
    EXPECT_EQ(c.Resolve<ILoop1>(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "depends on itself"));
}

TEST_F(Container, SecondBindingOfAnInterfaceIsAnErrorAndTheFirstWins) {
    LogCapture log;
    DiContainer c;
    c.BindInterfacesTo<TickerA, IClock>();
    c.BindInterfacesTo<TickerB, IClock>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is already bound"));
    // The name tells the two bindings apart: "A" shows that the rejected second binding did not
    // replace the first.
    EXPECT_EQ(static_cast<Ticker*>(c.Resolve<IClock>())->name, "A");
}

TEST_F(Container, TickablesTickInBindingOrderFromTheMomentTheyExist) {
    DiContainer c;
    c.BindInterfacesTo<TickerA, IClock>();
    c.BindInterfacesAndSelfTo<TickerB>();
    // The only binding of the three that CreateNonLazy builds. A and B stay uncreated until
    // something resolves them, so the first Tick reaches C alone.
    c.BindInterfacesTo<TickerC, ITickable>().NonLazy();
    c.Bind<Ticker>(); // own type only: not a ticked service
    c.CreateNonLazy();
    // This creates a Ticker named "T", but no "T.Tick" ever appears, since it was bound without
    // its interfaces.
    c.Resolve<Ticker>();
    c.Tick();
    EXPECT_EQ(journal.Joined(), "C.Tick");
    journal.lines.clear();
    c.Resolve<TickerB>();
    c.Resolve<IClock>();
    c.Tick();
    // Creation order was C, B, A, yet ticking follows the order of the Bind calls.
    EXPECT_EQ(journal.Joined(), "A.Tick B.Tick C.Tick");
}

// ---- Construct injection -------------------------------------------------------------------
struct BaseView : Component {
    IFactory* factory = nullptr;
    void Construct(IFactory* f) {
        factory = f;
        journal.Add("Base.Construct");
    }
};
struct DerivedView : BaseView {
    IPool* pool = nullptr;
    void ConstructDerived(IPool& p) {
        pool = &p;
        // Records whether the base method had already run, so the journal proves the order as well
        // as the calls.
        journal.Add("Derived.Construct(base " + std::string(factory ? "set" : "unset") + ")");
    }
};
// Adds nothing of its own, so both injection methods have to be found through its base types.
struct MoreDerived : DerivedView {};
// Asks for one service that is bound and one that is not. A single missing one must be enough to
// skip the whole call.
struct NeedsClock : Component {
    bool called = false;
    void Construct(IClock*, IFactory*) { called = true; }
};

TEST_F(Container, ConstructRunsBaseFirstOnceAndNeedsEveryService) {
    // Registered derived first, and the base method twice: order and count come from the types.
    Inject::Register<DerivedView>(&DerivedView::ConstructDerived);
    Inject::Register<MoreDerived>(&MoreDerived::Construct);
    Inject::Register<BaseView>(&BaseView::Construct);
    Inject::Register<NeedsClock>(&NeedsClock::Construct);

    DiContainer c;
    c.BindInterfacesTo<Factory, IFactory>();
    c.BindInterfacesTo<Pool, IPool>().WithArguments(2);
    auto go = GameObject::CreateDetached("View");
    auto* view = go->AddComponent<MoreDerived>();
    auto* needs = go->AddComponent<NeedsClock>();
    c.Resolve<IPool>(); // services made now, so the journal shows only the injection
    journal.lines.clear();
    LogCapture log;
    c.InjectGameObject(*go);
    EXPECT_EQ(journal.Joined(), "Base.Construct Derived.Construct(base set)");
    EXPECT_EQ(view->factory, c.Resolve<IFactory>());
    EXPECT_EQ(view->pool, c.Resolve<IPool>());
    EXPECT_FALSE(needs->called) << "a method with a missing service is not called";
    // The one error belongs to NeedsClock. The view on the same object was still fully injected,
    // so one failing component does not stop the others.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("NeedsClock.Construct on View: nothing is bound to")) << log.Entries()[0].message;
}

} // namespace
