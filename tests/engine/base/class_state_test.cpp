// Registered class-wide members: each one put back by ResetAll, wherever it is declared.
#include "engine/base/class_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

enum class Pace { Slow, Fast };

struct Sample {
    TUNDRIX_CLASS_VALUE(bool, On, true);
    TUNDRIX_CLASS_VALUE(int, Count, 3);
    TUNDRIX_CLASS_VALUE(Pace, Speed, Pace::Slow);
    TUNDRIX_CLASS_VALUE(std::string, Name, "first");
    static inline engine::ClassEvent<int> Changed;
};

// Compares addresses, since the question is whether this very object was registered, not one that
// looks like it. An event is an entry itself, whereas a value is represented by its companion
// ending in ClassState_.
const engine::ClassStateEntry* Find(const engine::ClassStateEntry& member) {
    for (const engine::ClassStateEntry* e : engine::ClassState::Entries()) {
        if (e == &member) return e;
    }
    return nullptr;
}

TEST(ClassState, ResetAllPutsEveryRegisteredValueBackAndForgetsEveryHandler) {
    Sample::On = false;
    Sample::Count += 4;
    Sample::Speed = Pace::Fast;
    Sample::Name = "second";
    int heard = 0;
    // The handler refers to a local variable, so it must be gone before the test returns; ResetAll
    // drops it.
    Sample::Changed.Add([&](int v) { heard += v; });
    Sample::Changed.Raise(2);
    EXPECT_EQ(heard, 2);
    EXPECT_FALSE(Sample::On);
    EXPECT_EQ(Sample::Count, 7);
    EXPECT_EQ(Sample::Speed, Pace::Fast);
    EXPECT_FALSE(Sample::CountClassState_.AtStart());
    // Numbers are described by value, here 3 + 4, and an enum by its number, but a string only as
    // "changed".
    EXPECT_EQ(Sample::CountClassState_.Describe(), "7");
    EXPECT_EQ(Sample::SpeedClassState_.Describe(), "1");
    EXPECT_EQ(Sample::NameClassState_.Describe(), "changed");
    EXPECT_EQ(Sample::Changed.Describe(), "1 handlers");

    engine::ClassState::ResetAll();

    EXPECT_TRUE(Sample::On);
    EXPECT_EQ(Sample::Count, 3);
    EXPECT_EQ(Sample::Speed, Pace::Slow);
    EXPECT_EQ(Sample::Name, "first");
    EXPECT_EQ(Sample::Changed.Count(), 0u);
    // A surviving handler would raise the sum from 2 to 7.
    Sample::Changed.Raise(5);
    EXPECT_EQ(heard, 2) << "a handler of the last build still ran";
    for (const engine::ClassStateEntry* e : engine::ClassState::Entries()) {
        EXPECT_TRUE(e->AtStart()) << e->Where();
    }
}

TEST(ClassState, EachMemberIsRegisteredOnceWithTheLineItIsDeclaredOn) {
    const engine::ClassStateEntry* count = Find(Sample::CountClassState_);
    const engine::ClassStateEntry* changed = Find(Sample::Changed);
    ASSERT_NE(count, nullptr);
    ASSERT_NE(changed, nullptr);
    // The expected text pins where each member is declared, so adding or removing lines above them
    // means updating it here.
    EXPECT_NE(count->Where().find("class_state_test.cpp:14"), std::string::npos) << count->Where();
    EXPECT_NE(changed->Where().find("class_state_test.cpp:17"), std::string::npos)
        << changed->Where();
    int mine = 0;
    for (const engine::ClassStateEntry* e : engine::ClassState::Entries()) {
        mine += e->Where().find("class_state_test.cpp") != std::string::npos ? 1 : 0;
    }
    // Four values and one event; a member registered twice would make it 6.
    EXPECT_EQ(mine, 5);
}

}  // namespace
