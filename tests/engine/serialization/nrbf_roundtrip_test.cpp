// Graphs written and read back: the game's two records, every primitive type, and the
// writer's refusals of graphs it could not write faithfully.
#include "core/game_files.h"
#include "engine/serialization/nrbf_reader.h"
#include "engine/serialization/nrbf_writer.h"
#include "tests/engine/serialization/game_records.h"
#include "tests/engine/serialization/stream_bytes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using namespace engine::nrbf;
using namespace stream_bytes;
namespace names = Tundrix_Engine::files;

// Writes graphs, reads the bytes back and compares the result, then checks which graphs the writer
// refuses. The game's two records go from a plain struct through a graph to bytes and back to an
// equal struct, and writing the graph that was read must give the same bytes again. Hand-built
// graphs cover primitives, shared strings and cycles, each with an allow list for its own classes.
// Occurrences counts a text in the bytes, which shows whether class records are repeated; it moves
// on by one byte after a match, so overlapping matches count too.
std::size_t Occurrences(const Bytes& b, std::string_view text) {
    std::size_t n = 0;
    for (auto it = b.begin();; ++it) {
        it = std::search(it, b.end(), text.begin(), text.end());
        if (it == b.end()) return n;
        ++n;
    }
}

TEST(NrbfRoundTrip, FieldWithNullEntriesAndTrailingNulls) {
    records::Field field;
    field.rowNum = 31;
    field.score = -5;  // the format does not care; the game decides what is valid
    // Nulls alone, in runs of every record size, and a long trailing run.
    for (int i = 0; i < 200; ++i) {
        // Up to slot 100 the nulls are 3, 10, 17 and so on, plus the pair 20 and 21; slots 101 to
        // 199 are all null. Slot 100 is the last ball, since 100 % 7 is 2. The runs are thus 1, 2
        // and, with the slots added after the loop, 699, which is more than a one-byte count can
        // hold.
        bool null = i % 7 == 3 || (i >= 20 && i < 22) || (i >= 40 && i < 300 && i > 100);
        if (null) {
            field.balls.emplace_back();
        } else {
            field.balls.push_back(records::Ball{i % 32, i % 9, static_cast<float>(i) * 0.25f,
                                                -static_cast<float>(i), i % 2 == 0});
        }
    }
    // The added slots are empty and join the 99 nulls at 101 to 199.
    field.balls.resize(field.balls.size() + 600);  // 699 trailing nulls in all
    Bytes bytes = WriteOrEmpty(records::BuildField(field));
    ASSERT_FALSE(bytes.empty());
    auto graph = ReadGame(bytes);
    ASSERT_TRUE(graph) << graph.Error();
    auto back = records::ReadField(*graph);
    ASSERT_TRUE(back) << back.Error();
    EXPECT_EQ(*back, field);
    // This holds only if the reader keeps the order of members and elements and the writer numbers
    // objects the same way each time.
    EXPECT_EQ(WriteOrEmpty(*graph), bytes) << "writing the read graph gives the same bytes";
    // One class record per class; every later ball repeats it by id.
    EXPECT_EQ(Occurrences(bytes, "value__"), 2u);
    EXPECT_EQ(Occurrences(bytes, "Anchored"), 1u);
}

// A field without balls has an array of length 0, which must come back as an empty list and not as
// an error.
TEST(NrbfRoundTrip, EmptyField) {
    records::Field field;
    Bytes bytes = WriteOrEmpty(records::BuildField(field));
    auto graph = ReadGame(bytes);
    ASSERT_TRUE(graph) << graph.Error();
    auto back = records::ReadField(*graph);
    ASSERT_TRUE(back) << back.Error();
    EXPECT_EQ(*back, field);
}

TEST(NrbfRoundTrip, LevelWith240CellEnumArrays) {
    records::Level level;
    level.firstStar = 1000;
    level.secondStar = 2500;
    level.thirdStar = 4000;
    level.foldout = true;
    level.shifted = true;
    level.antimagnetFloor = false;
    level.colorGrouping = 2;
    for (std::size_t i = 0; i < names::kLevelCells; ++i) {
        // 7 shares no factor with 32, nor 5 with 9, so the 240 cells run through all 32 ball
        // values and all 9 colors, and neighboring cells differ.
        level.balls[i] = static_cast<std::int32_t>((i * 7) % 32);
        level.colors[i] = static_cast<std::int32_t>((i * 5) % 9);
    }
    Bytes bytes = WriteOrEmpty(records::BuildLevel(level));
    ASSERT_FALSE(bytes.empty());
    auto graph = ReadGame(bytes);
    ASSERT_TRUE(graph) << graph.Error();
    auto back = records::ReadLevel(*graph);
    ASSERT_TRUE(back) << back.Error();
    EXPECT_EQ(*back, level);
    EXPECT_EQ(WriteOrEmpty(*graph), bytes);
    // BallType is named by LevelData's member type (BallType[]), by the array's element
    // type and by the first element's class record; the other 239 use ClassWithId
    // (13 bytes each), which keeps a level file small.
    EXPECT_EQ(Occurrences(bytes, names::kBallTypeType), 3u);
    // The 13 bytes are a record byte, the object id, the metadata id and a four-byte value: 1 + 4
    // + 4 + 4. Two arrays of 240 come to 6240 bytes, which leaves 800 for names, headers and the
    // other members. Repeating the class record for each cell would go far over the bound.
    EXPECT_LT(bytes.size(), 2 * 240 * 13 + 800u);
}

TEST(NrbfRoundTrip, EveryPrimitiveTypeKeepsItsBits) {
    // A NaN with extra payload bits. A NaN is not equal to itself as a float, so the comparisons
    // below can hold only if Value does not compare floats as floats.
    const float nanPayload = std::bit_cast<float>(0x7FC01234u);
    // Many values sit where a wrong width or sign would show: Byte 0xFE, the lowest Int32 and
    // SByte, and unsigned values above the signed range. The TimeSpan is minus one day, as a day
    // has 864000000000 ticks of 100 ns.
    const Primitive values[] = {
        Primitive::Boolean(true),
        Primitive::Byte(0xFE),
        Primitive::Char(u'A'),
        Primitive::Char(u'\u00E9'),  // two bytes of UTF-8
        Primitive::Char(u'\u20AC'),  // three bytes of UTF-8
        Primitive::Int16(-12345),
        Primitive::Int32(std::numeric_limits<std::int32_t>::min()),
        Primitive::Int64(-1234567890123456789),
        Primitive::SByte(-128),
        Primitive::Single(nanPayload),
        Primitive::Single(-0.0f),
        Primitive::Double(6.02214076e23),
        Primitive::UInt16(65535),
        Primitive::UInt32(4000000000u),
        Primitive::UInt64(18446744073709551615ull),
        Primitive::TimeSpan(-864000000000),
        Primitive::DateTime(0x48D1F2B3C4D5E6F7ull),
    };
    Graph g;
    ClassObject& root = g.NewObject("A.Root", "LibA");
    ArrayObject& boxed = g.NewObjectArray(std::size(values));
    // Each value is stored four ways: in a member of its own type, as a typed primitive in an
    // Object member, in an array of its type and in one shared object[]. The index in the names
    // keeps them apart, because a class with two members of the same name is refused on reading.
    for (std::size_t i = 0; i < std::size(values); ++i) {
        root.AddPrimitive("raw" + std::to_string(i), values[i]);
        root.Add("typed" + std::to_string(i), MemberType::ForObject(), values[i]);
        ArrayObject& arr = g.NewPrimitiveArray(values[i].Type(), 2);
        // Element 0 is left unset. It must read back as the zero of its type and not as null.
        arr.Set(1, values[i]);
        root.AddArray("array" + std::to_string(i), arr);
        boxed.Set(i, values[i]);
    }
    root.AddArray("boxed", boxed);
    g.SetRoot(root);
    Bytes bytes = WriteOrEmpty(g);
    ASSERT_FALSE(bytes.empty());

    AllowList allow;
    // Only the class needs an entry; the primitive arrays and the object[] read without one.
    allow.Allow("LibA", "A.Root");
    auto back = NrbfReader(ReadLimits{}, allow).Read(bytes);
    ASSERT_TRUE(back) << back.Error();
    const ClassObject* r = back->Root();
    for (std::size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE(values[i].Describe());
        std::string n = std::to_string(i);
        EXPECT_EQ(*r->Find("raw" + n), Value(values[i]));
        EXPECT_EQ(*r->Find("typed" + n), Value(values[i]));
        const ArrayObject* arr = r->Find("array" + n)->AsArray();
        ASSERT_NE(arr, nullptr);
        EXPECT_EQ(arr->At(0), Value(Primitive::Zero(values[i].Type())));
        EXPECT_EQ(arr->At(1), Value(values[i]));
        EXPECT_EQ(r->Find("boxed")->AsArray()->At(i), Value(values[i]));
    }
    // raw9 is nanPayload, the tenth value, so a value inserted before it in the table changes this
    // number. The bits are compared directly, without relying on the equality of Value.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*r->Find("raw9")->AsPrimitive()->AsSingle()),
              0x7FC01234u);
}

TEST(NrbfRoundTrip, StringsAndStringArrays) {
    Graph g;
    // The Greek letters take two bytes each and the last character four, so the text goes beyond
    // ASCII and beyond one UTF-16 unit.
    StringObject& greek = g.NewString("\xCE\xB1\xCE\xB2\xCE\xB3 and \xF0\x9F\x8E\xB1");
    ArrayObject& list = g.NewStringArray(5);
    list.Set(0, greek);
    list.Set(2, g.NewString(""));
    list.Set(3, greek);
    ClassObject& root = g.NewObject("A.Root", "LibA");
    root.AddString("title", greek).AddArray("list", list).AddNull("none", MemberType::ForString());
    g.SetRoot(root);
    Bytes bytes = WriteOrEmpty(g);
    AllowList allow;
    allow.Allow("LibA", "A.Root");
    auto back = NrbfReader(ReadLimits{}, allow).Read(bytes);
    ASSERT_TRUE(back) << back.Error();
    const ClassObject* r = back->Root();
    const StringObject* title = r->Find("title")->AsString();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Text(), greek.Text());
    const ArrayObject* l = r->Find("list")->AsArray();
    // Compares pointers: a string shared in the written graph must come back as one object and not
    // as equal copies.
    EXPECT_EQ(l->At(0).AsString(), title);
    EXPECT_TRUE(l->At(1).IsNull());
    EXPECT_EQ(l->At(2).AsString()->Text(), "");
    EXPECT_EQ(l->At(3).AsString(), title);
    EXPECT_TRUE(l->At(4).IsNull());
    EXPECT_TRUE(r->Find("none")->IsNull());
}

TEST(NrbfRoundTrip, CyclesReadWhenAllowed) {
    Graph g;
    ClassObject& a = g.NewObject("A.Node", "LibA");
    ClassObject& b = g.NewObject("A.Node", "LibA");
    // Declares the member and its type while the value is still null. Set fills it in below, which
    // closes the loop from a to b and back.
    a.AddNull("next", MemberType::ForClass("A.Node", "LibA"));
    b.AddObject("next", a);
    a.Set("next", b);
    g.SetRoot(a);
    Bytes bytes = WriteOrEmpty(g);
    ASSERT_FALSE(bytes.empty());
    AllowList allow;
    allow.Allow("LibA", "A.Node");
    ReadLimits limits;
    limits.allowCycles = true;
    auto back = NrbfReader(limits, allow).Read(bytes);
    ASSERT_TRUE(back) << back.Error();
    const ClassObject* r = back->Root();
    // Two steps along next must lead to the very same object, not to a copy of it.
    EXPECT_EQ(r->ValueAt(0).AsObject()->ValueAt(0).AsObject(), r);

    // The bytes and the allow list stay the same, so only the flag can cause the refusal.
    limits.allowCycles = false;
    auto refused = NrbfReader(limits, allow).Read(bytes);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.Error().find("cycle"), std::string::npos) << refused.Error();
}

// The model itself accepts these graphs: building them reports nothing, and the refusal comes from
// Write. Code that fills a graph must therefore check the result of the write to learn of a
// mismatch.
TEST(NrbfWriter, RefusesGraphsItCannotWriteFaithfully) {
    struct Case {
        const char* name;
        void (*build)(Graph&);
        const char* message;
    } cases[] = {
        {"no root", [](Graph& g) { g.NewObject("A.Root", "LibA"); }, "no root"},
        {"value of the wrong type",
         [](Graph& g) {
             ClassObject& r =
                 g.NewObject("A.Root", "LibA")
                     .AddNull("pos", MemberType::ForPrimitiveArray(PrimitiveType::Single));
             r.Set("pos", g.NewPrimitiveArray(PrimitiveType::Int32, 2));
             g.SetRoot(r);
         },
         "member 'pos' of class A.Root is declared Single[] but holds array Int32[]"},
        {"object of another class",
         [](Graph& g) {
             ClassObject& r = g.NewObject("A.Root", "LibA")
                                  .AddNull("type", MemberType::ForClass("A.BallType", "LibA"));
             r.Set("type", g.NewEnum("A.BallColor", "LibA", Primitive::Int32(1)));
             g.SetRoot(r);
         },
         "declared class A.BallType but holds object of class A.BallColor"},
        {"primitive in a class array",
         [](Graph& g) {
             ArrayObject& a = g.NewClassArray("A.Item", "LibA", 2);
             // Element 0 stays null, which is no error in a class array, so the message must name
             // element 1.
             a.Set(1, Primitive::Int32(3));
             g.SetRoot(g.NewObject("A.Root", "LibA").AddArray("items", a));
         },
         "element 1 of array class A.Item[] holds Int32 3"},
        {"string that is not UTF-8",
         [](Graph& g) {
             g.SetRoot(g.NewObject("A.Root", "LibA").AddString("s", g.NewString("ab\xC0\x80")));
         },
         "not valid UTF-8"},
        {"lone surrogate Char",
         [](Graph& g) {
             // FromBits takes the unit as it is. 0xD800 is one half of a surrogate pair and has no
             // UTF-8 form of its own.
             g.SetRoot(g.NewObject("A.Root", "LibA")
                           .AddPrimitive("c", Primitive::FromBits(PrimitiveType::Char, 0xD800)));
         },
         "lone surrogate"},
        {"class without a name", [](Graph& g) { g.SetRoot(g.NewObject("", "LibA")); },
         "a class has no name"},
        {"class type without a library",
         [](Graph& g) {
             // The value is null, so the declared type alone is what cannot be written.
             g.SetRoot(g.NewObject("A.Root", "LibA").AddNull("x", MemberType::ForClass("A.X", "")));
         },
         "has no library"},
    };
    for (const Case& c : cases) {
        Graph g;
        c.build(g);
        auto r = NrbfWriter().Write(g);
        ASSERT_FALSE(r) << c.name;
        EXPECT_NE(r.Error().find(c.message), std::string::npos) << c.name << ": " << r.Error();
    }
}

}  // namespace
