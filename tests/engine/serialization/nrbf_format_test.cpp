// The stream layout, byte by byte: what the writer produces for the game's records, and that
// the reader accepts the other layouts the format allows for the same graph.
#include "core/game_files.h"
#include "engine/serialization/nrbf_reader.h"
#include "engine/serialization/nrbf_writer.h"
#include "tests/engine/serialization/game_records.h"
#include "tests/engine/serialization/stream_bytes.h"

#include <gtest/gtest.h>

namespace {

using namespace engine::nrbf;
using namespace stream_bytes;
namespace names = Tundrix_Engine::files;

records::Field SmallField() {
    records::Field f;
    f.balls.push_back(records::Ball{1, 2, 1.5f, -2.0f, true});
    f.balls.push_back(records::Ball{0, 3, 0.0f, 0.5f, false});
    f.balls.emplace_back();  // a trailing null entry
    f.rowNum = 7;
    f.score = 1234;
    return f;
}

// SmallField() as the format lays it out, record by record. Integers are little-endian;
// strings are a 7-bit length prefix and UTF-8.
Bytes SmallFieldBytes() {
    return Cat({
        // SerializationHeaderRecord: RecordTypeEnum 0, RootId 1, HeaderId -1,
        // MajorVersion 1, MinorVersion 0.
        {0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
         0x00, 0x00},
        // BinaryLibrary: RecordTypeEnum 12, LibraryId 2, LibraryName (62 bytes).
        {0x0C, 0x02, 0x00, 0x00, 0x00, 0x3E},
        Text("Tundrix, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"),

        // ClassWithMembersAndTypes (5), the root BallsData. ClassInfo: ObjectId 1, Name,
        // MemberCount 3, MemberNames.
        {0x05, 0x01, 0x00, 0x00, 0x00, 0x18},
        Text("Tundrix_Engine.BallsData"),
        {0x03, 0x00, 0x00, 0x00, 0x05},
        Text("Balls"),
        {0x06},
        Text("RowNum"),
        {0x05},
        Text("Score"),
        // MemberTypeInfo: BinaryTypeEnums Class, Primitive, Primitive; AdditionalInfos:
        // ClassTypeInfo (TypeName, LibraryId 2), Int32 (8), Int32 (8).
        {0x04, 0x00, 0x00, 0x19},
        Text("Tundrix_Engine.BallData[]"),
        {0x02, 0x00, 0x00, 0x00, 0x08, 0x08},
        // LibraryId 2.
        {0x02, 0x00, 0x00, 0x00},

        // Balls: BinaryArray (7), ObjectId 3, BinaryArrayTypeEnum Single (0), Rank 1,
        // Lengths [3], TypeEnum Class (4), ClassTypeInfo (BallData, LibraryId 2).
        {0x07, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04,
         0x17},
        Text("Tundrix_Engine.BallData"),
        {0x02, 0x00, 0x00, 0x00},

        // Balls[0]: ClassWithMembersAndTypes, ObjectId 4, BallData with 4 members.
        {0x05, 0x04, 0x00, 0x00, 0x00, 0x17},
        Text("Tundrix_Engine.BallData"),
        {0x04, 0x00, 0x00, 0x00, 0x04},
        Text("Type"),
        {0x05},
        Text("Color"),
        {0x03},
        Text("Pos"),
        {0x08},
        Text("Anchored"),
        // BinaryTypeEnums Class, Class, PrimitiveArray, Primitive; ClassTypeInfo BallType,
        // ClassTypeInfo BallColor, Single (11), Boolean (1); LibraryId 2.
        {0x04, 0x04, 0x07, 0x00, 0x17},
        Text("Tundrix_Engine.BallType"),
        {0x02, 0x00, 0x00, 0x00, 0x18},
        Text("Tundrix_Engine.BallColor"),
        {0x02, 0x00, 0x00, 0x00, 0x0B, 0x01, 0x02, 0x00, 0x00, 0x00},
        //   Type: the boxed enum, ClassWithMembersAndTypes ObjectId 5, one member value__
        //   of Primitive Int32, LibraryId 2, then the value 1.
        {0x05, 0x05, 0x00, 0x00, 0x00, 0x17},
        Text("Tundrix_Engine.BallType"),
        {0x01, 0x00, 0x00, 0x00, 0x07},
        Text("value__"),
        {0x00, 0x08, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00},
        //   Color: ClassWithMembersAndTypes ObjectId 6, BallColor, value 2.
        {0x05, 0x06, 0x00, 0x00, 0x00, 0x18},
        Text("Tundrix_Engine.BallColor"),
        {0x01, 0x00, 0x00, 0x00, 0x07},
        Text("value__"),
        {0x00, 0x08, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00},
        //   Pos: ArraySinglePrimitive (15), ObjectId 7, Length 2, Single, 1.5f, -2.0f.
        {0x0F, 0x07, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x00, 0xC0, 0x3F, 0x00,
         0x00, 0x00, 0xC0},
        //   Anchored: true.
        {0x01},

        // Balls[1]: ClassWithId (1), ObjectId 8, MetadataId 4 (BallData's record).
        {0x01, 0x08, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00},
        //   Type: ClassWithId ObjectId 9, MetadataId 5 (BallType), value 0.
        {0x01, 0x09, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
        //   Color: ClassWithId ObjectId 10, MetadataId 6 (BallColor), value 3.
        {0x01, 0x0A, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00},
        //   Pos: ArraySinglePrimitive ObjectId 11, Length 2, Single, 0.0f, 0.5f.
        {0x0F, 0x0B, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00,
         0x00, 0x00, 0x3F},
        //   Anchored: false.
        {0x00},

        // Balls[2]: ObjectNull (10).
        {0x0A},
        // The root's RowNum 7 and Score 1234.
        {0x07, 0x00, 0x00, 0x00, 0xD2, 0x04, 0x00, 0x00},
        // MessageEnd (11).
        {0x0B},
    });
}

TEST(NrbfFormat, WriterProducesTheHandAssembledStream) {
    auto bytes = NrbfWriter().Write(records::BuildField(SmallField()));
    ASSERT_TRUE(bytes) << bytes.Error();
    EXPECT_EQ(*bytes, SmallFieldBytes());
}

TEST(NrbfFormat, ReaderReadsTheHandAssembledStream) {
    auto graph = ReadGame(SmallFieldBytes());
    ASSERT_TRUE(graph) << graph.Error();
    auto field = records::ReadField(*graph);
    ASSERT_TRUE(field) << field.Error();
    EXPECT_EQ(*field, SmallField());
    // Shared metadata shows in the graph: both balls are one class.
    const ArrayObject* balls = graph->Root()->Find("Balls")->AsArray();
    ASSERT_NE(balls, nullptr);
    EXPECT_EQ(balls->At(0).AsObject()->SharedLayout(), balls->At(1).AsObject()->SharedLayout());
}

// The other common layout: members point at objects with MemberReference and the objects
// follow at the top level, most of them after the reference (forward references).
TEST(NrbfFormat, ReaderAcceptsReferencedLayoutAndWriterNormalisesIt) {
    Stream s;
    s.Header(1).Library(2);
    s.U8(5).I32(1).Str(names::kBallsDataType).I32(3).Str("Balls").Str("RowNum").Str("Score");
    s.U8(4).U8(0).U8(0).Str("Tundrix_Engine.BallData[]").I32(2).U8(8).U8(8).I32(2);
    s.U8(9).I32(3).I32(7).I32(1234);  // Balls -> id 3, RowNum, Score
    s.U8(7).I32(3).U8(0).I32(1).I32(3).U8(4).Str(names::kBallDataType).I32(2);
    s.U8(9).I32(4).U8(9).I32(8).U8(10);  // elements: -> 4, -> 8, null
    s.U8(5).I32(4).Str(names::kBallDataType).I32(4).Str("Type").Str("Color").Str("Pos");
    s.Str("Anchored").U8(4).U8(4).U8(7).U8(0).Str(names::kBallTypeType).I32(2);
    s.Str(names::kBallColorType).I32(2).U8(11).U8(1).I32(2);
    s.Enum(5, names::kBallTypeType, 1).Enum(6, names::kBallColorType, 2);
    s.U8(9).I32(7).U8(1);  // Pos -> 7, Anchored
    s.U8(15).I32(7).I32(2).U8(11).Raw({0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0xC0});
    s.U8(1).I32(8).I32(4);
    s.U8(1).I32(9).I32(5).I32(0).U8(1).I32(10).I32(6).I32(3);
    s.U8(9).I32(11).U8(0);
    s.U8(15).I32(11).I32(2).U8(11).Raw({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3F});
    s.End();

    auto graph = ReadGame(s.Get());
    ASSERT_TRUE(graph) << graph.Error();
    auto field = records::ReadField(*graph);
    ASSERT_TRUE(field) << field.Error();
    EXPECT_EQ(*field, SmallField());
    EXPECT_EQ(WriteOrEmpty(*graph), SmallFieldBytes());
}

// Library records may come right before the first record that needs them, also inside a
// member; a system class has no library at all.
TEST(NrbfFormat, LibrariesInsideMembersAndSystemClasses) {
    AllowList allow;
    allow.Allow("LibA", "A.Root").Allow("LibB", "B.Part").Allow("", "System.Pair");
    NrbfReader reader(ReadLimits{}, allow);

    Stream s;
    s.Header(1).U8(12).I32(2).Str("LibA");
    s.U8(5).I32(1).Str("A.Root").I32(2).Str("part").Str("pair").U8(2).U8(3).Str("System.Pair");
    s.I32(2);
    s.U8(12).I32(3).Str("LibB");  // a library just before the object that needs it
    s.U8(5).I32(4).Str("B.Part").I32(1).Str("n").U8(0).U8(8).I32(3).I32(42);
    s.U8(4).I32(5).Str("System.Pair").I32(1).Str("k").U8(0).U8(2).U8(0xAB);
    s.End();
    auto graph = reader.Read(s.Get());
    ASSERT_TRUE(graph) << graph.Error();
    const ClassObject* part = graph->Root()->ValueAt(0).AsObject();
    const ClassObject* pair = graph->Root()->ValueAt(1).AsObject();
    ASSERT_TRUE(part && pair);
    EXPECT_EQ(part->Library(), "LibB");
    EXPECT_EQ(part->ValueAt(0), Value(Primitive::Int32(42)));
    EXPECT_EQ(pair->Library(), "");
    EXPECT_EQ(pair->ValueAt(0), Value(Primitive::Byte(0xAB)));

    // Written back, the system class is a SystemClassWithMembersAndTypes record again and
    // the stream reads to the same bytes.
    Bytes out = WriteOrEmpty(*graph);
    ASSERT_FALSE(out.empty());
    Bytes system =
        Cat({{0x04, 0x05, 0x00, 0x00, 0x00, 0x0B}, Text("System.Pair"), {0x01, 0x00, 0x00, 0x00}});
    EXPECT_NE(std::search(out.begin(), out.end(), system.begin(), system.end()), out.end());
    auto again = reader.Read(out);
    ASSERT_TRUE(again) << again.Error();
    EXPECT_EQ(WriteOrEmpty(*again), out);
}

TEST(NrbfFormat, NullRunsUseTheShortestRecord) {
    struct Case {
        std::size_t nulls;
        Bytes encoding;
    } cases[] = {
        {1, {0x0A}},
        {2, {0x0D, 0x02}},
        {255, {0x0D, 0xFF}},
        {256, {0x0E, 0x00, 0x01, 0x00, 0x00}},
        {1000, {0x0E, 0xE8, 0x03, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        Graph g;
        ArrayObject& arr = g.NewObjectArray(c.nulls + 1);
        arr.Set(c.nulls, Primitive::Int32(5));  // the run ends at a typed value
        g.SetRoot(g.NewObject("A.Root", "LibA").AddArray("items", arr));
        Bytes out = WriteOrEmpty(g);
        // ArraySingleObject: RecordTypeEnum 16, ObjectId 3, Length, then the elements.
        Bytes array = Cat({{0x10, 0x03, 0x00, 0x00, 0x00},
                           {static_cast<std::uint8_t>((c.nulls + 1) & 0xFF),
                            static_cast<std::uint8_t>((c.nulls + 1) >> 8), 0x00, 0x00},
                           c.encoding,
                           // MemberPrimitiveTyped: RecordTypeEnum 8, Int32, 5.
                           {0x08, 0x08, 0x05, 0x00, 0x00, 0x00}});
        EXPECT_NE(std::search(out.begin(), out.end(), array.begin(), array.end()), out.end())
            << c.nulls << " nulls";

        AllowList allow;
        allow.Allow("LibA", "A.Root");
        auto back = NrbfReader(ReadLimits{}, allow).Read(out);
        ASSERT_TRUE(back) << back.Error();
        const ArrayObject* items = back->Root()->ValueAt(0).AsArray();
        ASSERT_EQ(items->Size(), c.nulls + 1);
        for (std::size_t i = 0; i < c.nulls; ++i) ASSERT_TRUE(items->At(i).IsNull()) << i;
        EXPECT_EQ(items->At(c.nulls), Value(Primitive::Int32(5)));
    }
}

TEST(NrbfFormat, LongStringsTakeAMultiByteLengthPrefix) {
    struct Case {
        std::size_t length;
        Bytes prefix;
    } cases[] = {
        {127, {0x7F}}, {128, {0x80, 0x01}}, {300, {0xAC, 0x02}}, {16384, {0x80, 0x80, 0x01}}};
    for (const Case& c : cases) {
        Graph g;
        std::string text(c.length, 'x');
        g.SetRoot(g.NewObject("A.Root", "LibA").AddString("s", g.NewString(text)));
        Bytes out = WriteOrEmpty(g);
        // BinaryObjectString: RecordTypeEnum 6, ObjectId 3, then the prefixed value.
        Bytes record = Cat({{0x06, 0x03, 0x00, 0x00, 0x00}, c.prefix, Text(text)});
        EXPECT_NE(std::search(out.begin(), out.end(), record.begin(), record.end()), out.end())
            << c.length;
        AllowList allow;
        allow.Allow("LibA", "A.Root");
        auto back = NrbfReader(ReadLimits{}, allow).Read(out);
        ASSERT_TRUE(back) << back.Error();
        EXPECT_EQ(back->Root()->ValueAt(0).AsString()->Text(), text);
    }
}

// Classes built separately but alike share one metadata record; a node met twice is written
// once and referenced after.
TEST(NrbfFormat, RepeatsBecomeClassWithIdAndMemberReference) {
    Graph g;
    StringObject& shared = g.NewString("shared");
    ArrayObject& list = g.NewObjectArray(3);
    for (std::size_t i = 0; i < 3; ++i) {
        list.Set(i, g.NewObject("A.Item", "LibA").AddString("name", shared));
    }
    ClassObject& root =
        g.NewObject("A.Root", "LibA").AddArray("items", list).AddArray("again", list);
    g.SetRoot(root);
    Bytes out = WriteOrEmpty(g);

    // Items 2 and 3: ClassWithId with the first item's id (4) as metadata, and the shared
    // string (id 5) referenced with MemberReference (9).
    Bytes second = {0x01, 0x06, 0x00, 0x00, 0x00, 0x04, 0x00,
                    0x00, 0x00, 0x09, 0x05, 0x00, 0x00, 0x00};
    Bytes third = {0x01, 0x07, 0x00, 0x00, 0x00, 0x04, 0x00,
                   0x00, 0x00, 0x09, 0x05, 0x00, 0x00, 0x00};
    Bytes again = {0x09, 0x03, 0x00, 0x00, 0x00, 0x0B};  // the array's id, then MessageEnd
    EXPECT_NE(std::search(out.begin(), out.end(), second.begin(), second.end()), out.end());
    EXPECT_NE(std::search(out.begin(), out.end(), third.begin(), third.end()), out.end());
    EXPECT_TRUE(std::equal(again.begin(), again.end(), out.end() - 6));

    AllowList allow;
    allow.Allow("LibA", "A.Root").Allow("LibA", "A.Item");
    auto back = NrbfReader(ReadLimits{}, allow).Read(out);
    ASSERT_TRUE(back) << back.Error();
    EXPECT_EQ(back->NodeCount(), 6u) << "root, array, three items, one string";
    const ClassObject* r = back->Root();
    EXPECT_EQ(r->ValueAt(0).AsArray(), r->ValueAt(1).AsArray()) << "still one array";
    const ArrayObject* items = r->ValueAt(0).AsArray();
    EXPECT_EQ(items->At(0).AsObject()->ValueAt(0).AsString(),
              items->At(2).AsObject()->ValueAt(0).AsString());
}

// A chain deeper than the writer's nesting goes on at the top level through references, so
// the stream stays readable under a reader's depth limit and the writer's stack stays small.
TEST(NrbfFormat, DeepChainsAreSplitAtTheNestingLimit) {
    Graph g;
    ClassObject* tail = &g.NewObject("A.Node", "LibA")
                             .AddInt32("depth", 5000)
                             .AddNull("next", MemberType::ForClass("A.Node", "LibA"));
    for (int d = 4999; d >= 1; --d) {
        tail = &g.NewObject("A.Node", "LibA").AddInt32("depth", d).AddObject("next", *tail);
    }
    g.SetRoot(*tail);
    auto out = NrbfWriter(WriteOptions{4}).Write(g);
    ASSERT_TRUE(out) << out.Error();

    AllowList allow;
    allow.Allow("LibA", "A.Node");
    ReadLimits limits;
    limits.maxDepth = 4;
    auto back = NrbfReader(limits, allow).Read(*out);
    ASSERT_TRUE(back) << back.Error();
    const ClassObject* node = back->Root();
    int count = 0;
    while (node) {
        ++count;
        EXPECT_EQ(node->ValueAt(0), Value(Primitive::Int32(count)));
        node = node->ValueAt(1).AsObject();
    }
    EXPECT_EQ(count, 5000);
    // The same stream nests too deep for a reader allowing less.
    limits.maxDepth = 3;
    EXPECT_FALSE(NrbfReader(limits, allow).Read(*out));
}

}  // namespace
