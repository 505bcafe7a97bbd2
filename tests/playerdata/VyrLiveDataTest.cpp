/*
 * Pins down the contract of VyrLiveData: the value is loaded when it is first needed, Set saves it
 * at once, and bound listeners get it on Binding, Notify or a Set with true. A small fake store
 * counts loads and records saves, so the tests can tell a cached read from a fresh load. Later
 * tests use live data without a store and follow the listener list through duplicates, exceptions
 * and changes made during a notification.
 */
#include "playerdata/VyrLiveData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Error.h"

namespace {

// A live data over a fake store: counts loads and records saves.
struct Probe {
    int loads = 0;
    std::int64_t stored = 7;
    bool failLoad = false;
    std::vector<std::int64_t> saves;
    // Both lambdas capture this, so a Probe must stay where it was built; a copy would still write
    // to the original. The save reads the value through Get, which therefore has to return the new
    // value while Set is still running.
    VyrLiveData<std::int64_t> data{"Probe",
                                   [this](VyrLiveData<std::int64_t>& d) { saves.push_back(d.Get()); },
                                   [this](VyrLiveData<std::int64_t>&) {
                                       // Counted before the throw, so failed attempts show up in
                                       // loads as well.
                                       ++loads;
                                       if (failLoad)
                                           throw engine::FormatError("bad stored text");
                                       return stored;
                                   }};
};

TEST(VyrLiveDataTest, LoadsOnceOnTheFirstGetAndNeverOnConstruction) {
    Probe p;
    EXPECT_EQ(p.loads, 0);
    EXPECT_FALSE(p.data.IsLoaded());
    EXPECT_EQ(p.data.Get(), 7);
    // The store now differs from the value already read, so a second load would show as 99.
    p.stored = 99;
    EXPECT_EQ(p.data.Get(), 7);
    EXPECT_EQ(p.loads, 1);
    EXPECT_TRUE(p.saves.empty());
}

TEST(VyrLiveDataTest, NotifyAndBindingLoadFirst) {
    Probe withoutListeners;
    withoutListeners.data.Notify();
    EXPECT_EQ(withoutListeners.loads, 1);

    Probe bound;
    std::vector<std::int64_t> seen;
    bound.data.Binding([&](std::int64_t v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<std::int64_t>{7}));
    EXPECT_EQ(bound.loads, 1);
}

TEST(VyrLiveDataTest, SetSavesAtOnceAndNotifiesOnlyWhenAsked) {
    Probe p;
    std::vector<std::int64_t> seen;
    // Binding calls the listener at once with the current value, which is why seen starts with 7
    // before any Set.
    p.data.Binding([&](std::int64_t v) { seen.push_back(v); });

    p.data.Set(8);
    EXPECT_EQ(p.saves, (std::vector<std::int64_t>{8}));
    EXPECT_EQ(seen, (std::vector<std::int64_t>{7}));

    p.data.Set(9, true);
    p.data.Set(10, false);
    EXPECT_EQ(p.saves, (std::vector<std::int64_t>{8, 9, 10}));
    EXPECT_EQ(seen, (std::vector<std::int64_t>{7, 9}));
    EXPECT_EQ(p.data.Get(), 10);
}

TEST(VyrLiveDataTest, SetWhileTheLoadIsPendingCancelsTheLoad) {
    Probe p;
    p.data.Set(3);
    EXPECT_EQ(p.saves,
              (std::vector<std::int64_t>{3}));  // the save read the value just set, not the stored one
    EXPECT_EQ(p.data.Get(), 3);
    p.data.Notify();
    EXPECT_EQ(p.loads, 0);
    EXPECT_TRUE(p.data.IsLoaded());
}

TEST(VyrLiveDataTest, AFailedLoadReachesTheCallerAndIsTriedAgain) {
    Probe p;
    p.failLoad = true;
    EXPECT_THROW(p.data.Get(), engine::FormatError);
    std::vector<std::int64_t> seen;
    EXPECT_THROW(p.data.Binding([&](std::int64_t v) { seen.push_back(v); }), engine::FormatError);
    EXPECT_THROW(p.data.Notify(), engine::FormatError);
    EXPECT_EQ(p.loads, 3);
    EXPECT_FALSE(p.data.IsLoaded());
    EXPECT_TRUE(seen.empty());

    p.failLoad = false;
    // Loads for the fourth time, now with success, and then passes 7 to the bound listener.
    p.data.Notify();
    EXPECT_EQ(p.loads, 4);
    // The listener stayed bound although its first call never came.
    EXPECT_EQ(seen, (std::vector<std::int64_t>{7}));
}

TEST(VyrLiveDataTest, ListenersRunInBindingOrderAndUnbindOneEntryAtATime) {
    VyrLiveData<int> data("Order");
    std::vector<std::string> calls;
    auto a = data.Binding([&](int v) { calls.push_back("a" + std::to_string(v)); });
    const auto b = data.Binding([&](int v) { calls.push_back("b" + std::to_string(v)); });
    data.Binding(a);  // a second entry of the same listener
    calls.clear();

    data.Set(1, true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a1"}));

    // Takes out the first matching entry: a, b, a becomes b, a, which the next Set shows as b2,
    // a2.
    data.UnBinding(a);
    calls.clear();
    data.Set(2, true);
    EXPECT_EQ(calls, (std::vector<std::string>{"b2", "a2"}));

    // A listener that was never bound, even one doing the same thing, is not an entry.
    data.UnBinding(VyrLiveData<int>::Callback([&](int v) { calls.push_back("b" + std::to_string(v)); }));
    data.UnBinding(nullptr);
    EXPECT_EQ(data.ListenerCount(), 2u);

    data.UnBinding(b);
    data.UnBinding(a);
    calls.clear();
    data.Set(3, true);
    EXPECT_TRUE(calls.empty());
}

TEST(VyrLiveDataTest, AThrowingListenerEndsTheNotificationAfterTheValueIsSaved) {
    Probe p;
    std::vector<std::string> calls;
    // Its first call, from Binding, carries the stored 7 and passes; the throw waits for 5.
    p.data.Binding([&](std::int64_t v) {
        calls.push_back("first");
        if (v == 5)
            throw std::runtime_error("listener failed");
    });
    p.data.Binding([&](std::int64_t) { calls.push_back("second"); });
    calls.clear();

    // The value is stored and saved before the listeners run, so the exception leaves 5 in place
    // and skips the second listener.
    EXPECT_THROW(p.data.Set(5, true), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_EQ(p.data.Get(), 5);
    EXPECT_EQ(p.saves, (std::vector<std::int64_t>{5}));
}

TEST(VyrLiveDataTest, BindingWithoutACallbackIsRefusedAndAppendsNothing) {
    VyrLiveData<int> data("Empty");
    EXPECT_THROW(data.Binding(nullptr), engine::ArgumentError);
    EXPECT_THROW(data.Binding(std::function<void(int)>()), engine::ArgumentError);
    EXPECT_EQ(data.ListenerCount(), 0u);
}

TEST(VyrLiveDataTest, ListenersMayBindAndUnbindDuringANotification) {
    VyrLiveData<int> data("Reentrant");
    std::vector<std::string> calls;
    VyrLiveData<int>::Callback self;
    VyrLiveData<int>::Callback late = [&](int v) { calls.push_back("late" + std::to_string(v)); };
    // The call made inside Binding comes before self is assigned; it carries 0, so the branch that
    // unbinds self is not entered yet.
    self = data.Binding([&](int v) {
        calls.push_back("self" + std::to_string(v));
        if (v == 1) {
            data.UnBinding(self);
            for (int i = 0; i < 16; ++i)
                data.Binding(late);  // enough to move the list's storage
        }
    });
    const auto last = data.Binding([&](int v) { calls.push_back("last" + std::to_string(v)); });
    calls.clear();

    data.Set(1, true);
    // This round calls the listeners bound when it began; the new ones were called by their Binding.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front(), "self1");
    EXPECT_EQ(calls.back(), "last1");
    // Two entries, less self, plus 16 of late: 2 - 1 + 16 = 17.
    EXPECT_EQ(data.ListenerCount(), 17u);

    calls.clear();
    data.UnBinding(last);
    data.Set(2, true);
    EXPECT_EQ(calls, std::vector<std::string>(16, "late2"));
}

TEST(VyrLiveDataTest, EnumerationValuesStartAtTheZeroMember) {
    // Without a load function the value starts value-initialised, so Off must be the member with
    // value 0.
    enum class Mode { Off = 0, On = 1 };
    VyrLiveData<Mode> mode("Mode");
    EXPECT_EQ(mode.Get(), Mode::Off);
    VyrLiveData<std::int64_t> count("Count");
    EXPECT_EQ(count.Get(), 0);
}

}  // namespace
