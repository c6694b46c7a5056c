// Typed reads: the values game code asks for, and messages that name the class, the member
// and what was found instead.
#include "engine/serialization/nrbf_view.h"

#include "engine/serialization/nrbf_model.h"

#include <gtest/gtest.h>

namespace {

using namespace engine::nrbf;

// Checks the typed views on a graph built in memory, with no stream involved. The constructor
// makes one root object with a member for each situation the tests need, and gtest builds it anew
// for each test. One test reads values through object and array views; the other asks for the
// wrong thing and expects an error that says where it happened and, where there is a value, what
// was found. The graph owns the objects, so root and the views are good only while g lives.
class NrbfView : public ::testing::Test {
  protected:
    NrbfView() {
        ArrayObject& kinds = g.NewClassArray("A.Kind", "LibA", 3);
        // The two enums have different underlying types, Int32 and Byte, and entry 2 is left null.
        kinds.Set(0, g.NewEnum("A.Kind", "LibA", Primitive::Int32(4)));
        kinds.Set(1, g.NewEnum("A.Kind", "LibA", Primitive::Byte(200)));
        ArrayObject& holes = g.NewClassArray("A.Kind", "LibA", 2);
        // Entry 1 stays null, so reading the whole array as enums must fail and name index 1.
        holes.Set(0, g.NewEnum("A.Kind", "LibA", Primitive::Int32(1)));
        const float xy[] = {0.5f, -1.0f};
        // A built graph can break what a read one guarantees; views still answer.
        ArrayObject& broken = g.NewSingleArray(xy);
        // Puts a null where a Single belongs. Reading all the floats must then fail at index 1 and
        // not fill in a default.
        broken.Set(1, Value{});
        root = &g.NewObject("A.Root", "LibA");
        // boxed is declared Object but holds an Int32. big is 2 to the power 40, too large for an
        // Int32 read, and huge is an enum whose value 1 << 33 = 8589934592 does not fit what
        // GetEnum returns.
        root->AddInt32("count", 12)
            .AddSingle("speed", 1.5f)
            .AddBool("on", true)
            .AddInt64("big", 1LL << 40)
            .AddDouble("ratio", 0.25)
            .Add("boxed", MemberType::ForObject(), Primitive::Int32(9))
            .AddString("name", g.NewString("ball"))
            .AddNull("none", MemberType::ForString())
            .AddObject("kind", g.NewEnum("A.Kind", "LibA", Primitive::Int32(3)))
            .AddObject("huge", g.NewEnum("A.Kind", "LibA", Primitive::Int64(1LL << 33)))
            .AddObject("child", g.NewObject("A.Child", "LibA").AddInt32("n", 1))
            .AddArray("xy", g.NewSingleArray(xy))
            .AddArray("ints", g.NewPrimitiveArray(PrimitiveType::Int32, 2))
            .AddArray("kinds", kinds)
            .AddArray("holes", holes)
            .AddArray("broken", broken);
        g.SetRoot(*root);
    }

    Graph g;
    ClassObject* root = nullptr;
};

TEST_F(NrbfView, ReadsMembersOfTheirOwnType) {
    ObjectView v(*root);
    // The fallbacks passed to ValueOr differ from the expected values, so a failed read shows up
    // as a mismatch.
    EXPECT_EQ(v.GetInt32("count").ValueOr(0), 12);
    EXPECT_EQ(v.GetSingle("speed").ValueOr(0), 1.5f);
    EXPECT_TRUE(v.GetBool("on").ValueOr(false));
    EXPECT_EQ(v.GetInt64("big").ValueOr(0), 1LL << 40);
    EXPECT_EQ(v.GetDouble("ratio").ValueOr(0), 0.25);
    EXPECT_EQ(v.GetInt32("boxed").ValueOr(0), 9) << "typed primitives in Object members";
    EXPECT_EQ(v.GetString("name").ValueOr(""), "ball");
    EXPECT_TRUE(v.IsNull("none"));
    EXPECT_FALSE(v.IsNull("name"));
    // IsNull is false for an absent member too, so false does not prove that there is a value to
    // read.
    EXPECT_FALSE(v.IsNull("missing"));
    EXPECT_EQ(v.GetEnum("kind", "A.Kind").ValueOr(-1), 3);
    auto child = v.GetObject("child", "A.Child");
    ASSERT_TRUE(child) << child.Error();
    EXPECT_EQ(child->GetInt32("n").ValueOr(0), 1);
    auto xy = v.GetArray("xy");
    ASSERT_TRUE(xy) << xy.Error();
    EXPECT_EQ(xy->GetSingles().ValueOr({}), (std::vector<float>{0.5f, -1.0f}));
    auto kinds = v.GetArray("kinds");
    ASSERT_TRUE(kinds);
    EXPECT_EQ(kinds->GetEnum(0, "A.Kind").ValueOr(-1), 4);
    // No class name is given here. The Byte 200 must come out as 200 and not as the signed -56.
    EXPECT_EQ(kinds->GetEnum(1).ValueOr(-1), 200) << "any integral underlying type";
    EXPECT_TRUE(kinds->IsNull(2));
    EXPECT_FALSE(kinds->IsNull(3)) << "out of range is not null";
}

// A view reached through GetArray carries its path on and adds the index in brackets, as in
// A.Root.kinds[2].
TEST_F(NrbfView, FailuresNameTheMemberAndWhatWasThere) {
    ObjectView v(*root);
    struct Case {
        // Holds its own text, because each Result is a temporary that is gone once the table has
        // been built.
        std::string error;
        const char* expected;
    } cases[] = {
        {v.GetInt32("speed").Error(), "A.Root.speed is Single 1.5, not Int32"},
        {v.GetInt32("big").Error(), "A.Root.big is Int64 1099511627776, not Int32"},
        {v.GetBool("count").Error(), "A.Root.count is Int32 12, not Boolean"},
        {v.GetInt32("missing").Error(), "class A.Root has no member 'missing'"},
        {v.GetInt32("name").Error(), "A.Root.name is string, not a primitive"},
        {v.GetString("none").Error(), "A.Root.none is null, not a string"},
        {v.GetString("count").Error(), "A.Root.count is Int32 12, not a string"},
        {v.GetEnum("kind", "A.Color").Error(),
         "A.Root.kind is an enum of type A.Kind, not A.Color"},
        {v.GetEnum("child").Error(), "A.Root.child is object of class A.Child, not an enum value"},
        {v.GetEnum("huge").Error(), "A.Root.huge holds enum value Int64 8589934592, outside"},
        {v.GetObject("child", "A.Other").Error(),
         "A.Root.child is an object of class A.Child, not A.Other"},
        {v.GetObject("none").Error(), "A.Root.none is null, not an object"},
        {v.GetArray("count").Error(), "A.Root.count is Int32 12, not an array"},
        {v.GetArray("ints")->GetSingles().Error(), "A.Root.ints is an array Int32[], not Single[]"},
        {v.GetArray("kinds")->GetObject(2).Error(), "A.Root.kinds[2] is null, not an object"},
        {v.GetArray("kinds")->GetEnum(5).Error(), "A.Root.kinds[5] is out of range (3 elements)"},
        {v.GetArray("holes")->GetEnums("A.Kind").Error(), "A.Root.holes[1] is null, not an enum"},
        {v.GetArray("xy")->GetObject(0).Error(), "A.Root.xy[0] is Single 0.5, not an object"},
        {v.GetArray("broken")->GetSingles().Error(), "A.Root.broken[1] is null, not Single"},
    };
    for (const Case& c : cases) {
        // Looks for a part of the message, so wording around it may change, and a failure does not
        // stop the later cases.
        EXPECT_NE(c.error.find(c.expected), std::string::npos)
            << "expected \"" << c.expected << "\", got \"" << c.error << "\"";
    }
}

}  // namespace
