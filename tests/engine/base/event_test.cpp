/*
 * Checks how an event calls its handlers: in the order they were added, with removal by token or
 * by owner. Handlers record what they saw in captured locals, which the test compares after
 * raising. Some handlers change the event or raise it again while it is running.
 */
#include "engine/base/event.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Event;
using engine::EventToken;

TEST(Event, RaisesInOrderAndRemoves) {
    Event<int, int> e;
    std::vector<int> seen;
    e.Raise(1, 2);  // no handler: nothing happens
    EventToken a = e.Add([&](int x, int y) { seen.push_back(x + y); });
    e.Add([&](int x, int) { seen.push_back(x * 100); });
    e.Raise(3, 4);
    EXPECT_EQ(seen, (std::vector<int>{7, 300}));
    EXPECT_TRUE(e.Remove(a));
    EXPECT_FALSE(e.Remove(a));
    e(1, 1);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_EQ(e.Count(), 1u);
}

TEST(Event, ChangesDuringRaise) {
    Event<> e;
    std::vector<char> seen;
    // The first handler captures b by reference, so it reads the token that the later Add stores
    // here, not this 0.
    EventToken b = 0;
    e.Add([&] {
        seen.push_back('a');
        e.Remove(b);                             // removed later in this raise: not called
        e.Add([&] { seen.push_back('n'); });     // added now: waits for the next raise
    });
    b = e.Add([&] { seen.push_back('b'); });
    EventToken self = 0;
    self = e.Add([&] {
        seen.push_back('s');
        e.Remove(self);  // removing itself while running
    });
    e.Raise();
    EXPECT_EQ(seen, (std::vector<char>{'a', 's'}));
    seen.clear();
    e.Raise();
    EXPECT_EQ(seen, (std::vector<char>{'a', 'n'}));
}

TEST(Event, RemoveOwnerAndNestedRaise) {
    Event<int> e;
    int owner1 = 0, owner2 = 0;
    int sum = 0;
    e.Add([&](int v) { sum += v; }, &owner1);
    e.Add([&](int v) { sum += 10 * v; }, &owner2);
    e.Add([&](int v) {
        if (v == 1) e.Raise(2);  // re-entrant raise
    }, &owner1);
    e.Raise(1);
    EXPECT_EQ(sum, 1 + 10 + 2 + 20);
    // Takes out the first and third handlers, so there is no nested raise and only 10 * 1 is
    // added.
    e.RemoveOwner(&owner1);
    sum = 0;
    e.Raise(1);
    EXPECT_EQ(sum, 10);
}
