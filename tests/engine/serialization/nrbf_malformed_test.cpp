// Damaged and hostile streams: each must be refused with a message that says what is wrong,
// without crashing or allocating what the stream merely claims.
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

// Gives the reader streams that are wrong in a known way and checks that they are refused with a
// message naming the fault. The input is of two sorts. Valid streams made by the writer are cut
// short, patched at offsets found by searching, or read under tighter limits; other streams are
// put together record by record for faults in references, names and characters. Outside the
// truncation test, refusals go through ExpectRefused, which looks for a fragment of the message.
// The valid streams are function-local statics shared between tests, so a test that changes bytes
// must work on a copy.
records::Field TwoBallField() {
    records::Field f;
    f.balls.push_back(records::Ball{1, 2, 1.5f, -2.0f, true});
    f.balls.push_back(records::Ball{0, 3, 0.0f, 0.5f, false});
    f.balls.emplace_back();
    f.rowNum = 7;
    f.score = 1234;
    return f;
}

// The writer's stream for TwoBallField(); its layout is pinned byte by byte in
// nrbf_format_test.cpp, so the offsets below are found from its contents.
const Bytes& FieldStream() {
    // Built on the first call and kept for the whole run, so the references and pointers that
    // tests take to it stay valid.
    static const Bytes b = WriteOrEmpty(records::BuildField(TwoBallField()));
    return b;
}

// Returns the offset of the first match. A miss is a non-fatal failure that yields b.size(), so
// the caller carries on with an offset past the last byte; the length check in the patch loop then
// stops a case that adds to it.
std::size_t FindBytes(const Bytes& b, const Bytes& what) {
    auto it = std::search(b.begin(), b.end(), what.begin(), what.end());
    EXPECT_NE(it, b.end()) << "pattern not in the stream";
    return static_cast<std::size_t>(it - b.begin());
}

// An empty BallData[] with id 3.
void EmptyBallArray(Stream& s) {
    // A BinaryArray record: id 3, array type 0, rank 1, length 0, then element type 4 (a class)
    // with the class name and library id 2. The caller must already have defined library 2.
    s.U8(7).I32(3).U8(0).I32(1).I32(0).U8(4).Str(names::kBallDataType).I32(2);
}

// A BallData[] (id 3) of one ball (id 4) whose class record is inline, up to the ball's
// member values.
void OneBallHead(Stream& s) {
    // The same array header with length 1, so one element record has to follow at once.
    s.U8(7).I32(3).U8(0).I32(1).I32(1).U8(4).Str(names::kBallDataType).I32(2);
    // The class record of the ball: id 4, the class name, the member count 4 and the member names.
    // All the names come before any of the types.
    s.U8(5).I32(4).Str(names::kBallDataType).I32(4).Str("Type").Str("Color").Str("Pos");
    // One type byte per member, in the order of the names: class, class, primitive array,
    // primitive. Their details follow in the same order: a class name and library id for Type and
    // for Color, 11 (Single) for the elements of Pos, 1 (Boolean) for Anchored. The final I32(2)
    // is the library of BallData itself, so the caller must go on with the value of Type.
    s.Str("Anchored").U8(4).U8(4).U8(7).U8(0).Str(names::kBallTypeType).I32(2);
    s.Str(names::kBallColorType).I32(2).U8(11).U8(1).I32(2);
}

// The ASSERT returns only from this helper, so a caller's loop still reaches its next case after a
// failure. It also keeps Error() from being asked of a read that succeeded.
void ExpectRefused(const Result<Graph>& r, std::string_view message, const std::string& what) {
    ASSERT_FALSE(r) << what << ": read succeeded";
    EXPECT_NE(r.Error().find(message), std::string::npos) << what << ": " << r.Error();
}

// Every other record kind: strings (shared), string[], object[] with typed primitives and
// runs of nulls, a system class, a Char.
const Bytes& MixedStream() {
    static const Bytes b = [] {
        Graph g;
        // Five bytes for four characters, so some cuts fall inside a multi-byte character.
        StringObject& s = g.NewString("caf\xC3\xA9");
        // Entries 0 and 2 hold the same string object and entry 1 stays null, which gives a shared
        // string and a single null between two values.
        ArrayObject& strings = g.NewStringArray(3);
        strings.Set(0, s);
        strings.Set(2, s);
        // Three of the 300 slots are set. The gaps are 1 to 2 (two nulls) and 4 to 298 (295
        // nulls). A one-byte run count ends at 255, so one record can cover the long gap only with
        // the four-byte count.
        ArrayObject& things = g.NewObjectArray(300);
        things.Set(0, Primitive::Double(0.5));
        things.Set(3, strings);
        // The euro sign takes three bytes of UTF-8, so a cut can fall within a Char as well.
        things.Set(299,
                   g.NewObject("System.Pair", "").AddPrimitive("c", Primitive::Char(u'\u20AC')));
        g.SetRoot(g.NewObject("A.Root", "LibA").AddString("name", s).AddArray("things", things));
        return WriteOrEmpty(g);
    }();
    return b;
}

// The allow list names the two classes in MixedStream(). A class added to that graph must be added
// here too, or the uncut read in the truncation test fails.
const NrbfReader& MixedReader() {
    static const NrbfReader reader(ReadLimits{},
                                   AllowList().Allow("LibA", "A.Root").Allow("", "System.Pair"));
    return reader;
}

// Pairs each stream with a reader that allows its classes. Cuts run from 0 bytes to one byte short
// of the end, so empty input and a stream that lacks only its MessageEnd byte must both be
// reported as truncated.
TEST(NrbfMalformed, EveryTruncationIsRefused) {
    const std::pair<const Bytes*, const NrbfReader*> streams[] = {{&FieldStream(), &GameReader()},
                                                                  {&MixedStream(), &MixedReader()}};
    for (auto [stream, reader] : streams) {
        const Bytes& full = *stream;
        // The uncut stream has to read first. Otherwise a bad fixture could make the cuts fail for
        // the wrong reason, and an empty one would skip the loop below altogether.
        ASSERT_TRUE(reader->Read(full));
        for (std::size_t cut = 0; cut < full.size(); ++cut) {
            Bytes part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
            auto r = reader->Read(part);
            // A fatal check ends the test at the first bad cut, so one fault is not reported again
            // for each later cut.
            ASSERT_FALSE(r) << "cut at " << cut;
            ASSERT_NE(r.Error().find("truncated"), std::string::npos)
                << "cut at " << cut << ": " << r.Error();
        }
    }
}

// One change to a valid stream each; offsets are found from the stream's own bytes.
TEST(NrbfMalformed, PatchedStreamsAreRefused) {
    const Bytes& valid = FieldStream();
    // Find gives the offset of the first character. The name is 62 bytes long, so its length
    // prefix is a single byte at libName - 1.
    const std::size_t libName = Find(valid, names::kLibrary);
    // The name is 24 bytes long, with its prefix at rootName - 1 and the four-byte object id at
    // rootName - 5. The member count is at rootName + 24, followed by Balls, RowNum and Score (6,
    // 7 and 6 bytes with their prefixes) and three type bytes. The case for a member type that is
    // not allowed adds these up, then one prefix and the 15 bytes of "Tundrix_Engine.", and so
    // lands on the B of BallData[].
    const std::size_t rootName = Find(valid, names::kBallsDataType);
    // Skips the 25 characters of the type name and its four-byte library id to reach the primitive
    // type of RowNum. The type of Score is the next byte, so the library id of the root class is
    // at rowNumType + 2. Going back, 29 bytes lead to the type name, 30 to its prefix and 31 to
    // the binary type of Score.
    const std::size_t rowNumType = Find(valid, "Tundrix_Engine.BallData[]") + 25 + 4;
    // From the start of this record, +5 is the array type, +6 the rank, +10 the four-byte length,
    // whose sign bit is in the byte at +13, and +14 the element type.
    const std::size_t ballsArray = FindBytes(valid, {0x07, 0x03, 0, 0, 0, 0x00, 0x01, 0, 0, 0});
    // Skips the 24 characters of the BallColor name and its library id. The byte there is the
    // element type of Pos.
    const std::size_t posType = Find(valid, names::kBallColorType) + 24 + 4;
    // The first ball's Pos, id 7 with length 2 at +5. The patch A0 0F makes the length 4000, which
    // is under the array limit of 4096, so the refusal has to come from the 16000 bytes of floats
    // that the input does not hold.
    const std::size_t posArray = FindBytes(valid, {0x0F, 0x07, 0, 0, 0, 0x02, 0, 0, 0});
    // The second ball takes its layout from object 4: its own id 8 is at +1 and the metadata id at
    // +5. The byte just before the record is Anchored of the first ball, which the Boolean case
    // sets to 2.
    const std::size_t secondBall = FindBytes(valid, {0x01, 0x08, 0, 0, 0, 0x04, 0, 0, 0});
    // The null third ball, matched together with RowNum 7 and the low bytes of Score (1234 is
    // 0x04D2), since 0x0A alone could occur elsewhere. It fills the last slot of the array, so a
    // run of two nulls there is one too many.
    const std::size_t nullEntry = FindBytes(valid, {0x0A, 0x07, 0, 0, 0, 0xD2, 0x04});
    // The duplicate name case erases nine bytes from the prefix on and writes the four bytes of
    // "Pos" over the member type bytes that moved up. The types no longer line up after that, so
    // the duplicate must be noticed before they are read.
    const std::size_t anchoredName = Find(valid, "Anchored");

    // Integers are little-endian, so {0xE8, 0x03} over a small count makes 1000 and {0x63} over a
    // small id makes 99. Length prefixes carry seven bits a byte: FF FF FF FF 07 is 2147483647,
    // while a fifth FF still has its continuation bit set and asks for a sixth byte.
    struct Case {
        const char* what;
        std::size_t at;
        Bytes replace;          // written over the bytes at `at`
        std::size_t erase = 0;  // bytes removed at `at` before writing
        const char* message;
    } cases[] = {
        {"no header", 0, {0x01}, 0, "does not start with a SerializedStreamHeader"},
        {"version 2.0", 9, {0x02}, 0, "format version 2.0 is not 1.0"},
        {"root id names nothing", 1, {0x63}, 0, "the root id 99 names no object"},
        {"root id names the array", 1, {0x03}, 0, "is not a class object"},
        {"object id 0", rootName - 5, {0x00}, 0, "is 0, which is not an id"},
        {"huge string length",
         libName - 1,
         {0xFF, 0xFF, 0xFF, 0xFF, 0x07},
         1,
         "over the limit of 1024"},
        {"six-byte length prefix",
         libName - 1,
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         1,
         "bad length prefix"},
        {"library not allowed", libName, {'X'}, 0, "library 'Xundrix"},
        {"class not allowed",
         rootName + 19,
         {'z'},
         0,
         "class Tundrix_Engine.BallzData of library 'Tundrix"},
        {"member type not allowed",
         rootName + 24 + 4 + 6 + 7 + 6 + 3 + 1 + 15,
         {'E', 'v', 'i', 'l'},
         0,
         "type Tundrix_Engine.EvilData[] of library"},
        {"huge member count",
         rootName + 24,
         {0xE8, 0x03},
         0,
         "member count 1000 is over the limit"},
        {"negative member count", rootName + 24 + 3, {0x80}, 0, "negative"},
        {"unknown binary type", rowNumType - 31, {0x09}, 0, "unknown binary type 9"},
        {"primitive type 4", rowNumType, {0x04}, 0, "4 is not a primitive value type"},
        {"Decimal member", rowNumType, {0x05}, 0, "Decimal values are not supported"},
        {"String as a primitive", rowNumType, {0x12}, 0, "18 is not a primitive value type"},
        {"library id never defined", rowNumType + 2, {0x09}, 0, "library id 9 was not defined"},
        {"huge array length",
         ballsArray + 10,
         {0xFF, 0xFF, 0xFF, 0x7F},
         0,
         "array length 2147483647 is over the limit of 4096"},
        {"negative array length", ballsArray + 13, {0xFF}, 0, "negative"},
        {"jagged BinaryArray", ballsArray + 5, {0x01}, 0, "BinaryArray type 1"},
        {"rank 2 BinaryArray", ballsArray + 6, {0x02}, 0, "rank 2 is not supported"},
        {"BinaryArray of strings", ballsArray + 14, {0x01}, 0, "BinaryArray of String elements"},
        {"array longer than the input", posArray + 5, {0xA0, 0x0F}, 0, "truncated"},
        {"Pos declared Int32[]",
         posType,
         {0x08},
         0,
         "member 'Pos' of class Tundrix_Engine.BallData is declared Int32[] but the stream "
         "holds array Single[]"},
        {"Boolean 2", secondBall - 1, {0x02}, 0, "a Boolean is 2, not 0 or 1"},
        {"member name not UTF-8", anchoredName + 2, {0xC0}, 0, "not valid UTF-8"},
        {"duplicate member name",
         anchoredName - 1,
         {0x03, 'P', 'o', 's'},
         9,
         "class Tundrix_Engine.BallData has two members called 'Pos'"},
        {"duplicate object id", secondBall + 1, {0x04}, 0, "id 4 is defined twice"},
        {"unknown metadata id", secondBall + 5, {0x63}, 0, "metadata id 99, which no earlier"},
        {"unknown record type 18", nullEntry, {18}, 0, "unknown record type 18"},
        {"unknown record type 23", nullEntry, {23}, 0, "unknown record type 23"},
        {"unknown record type 255", nullEntry, {0xFF}, 0, "unknown record type 255"},
        {"ClassWithMembers", nullEntry, {0x03}, 0, "ClassWithMembers records are not supported"},
        {"SystemClassWithMembers", nullEntry, {0x02}, 0, "are not supported"},
        {"MethodCall", nullEntry, {21}, 0, "MethodCall records are not supported"},
        {"MethodReturn", nullEntry, {22}, 0, "MethodReturn records are not supported"},
        {"a header as an element", nullEntry, {0x00}, 0, "SerializedStreamHeader record is not"},
        {"MessageEnd as an element", nullEntry, {0x0B}, 0, "MessageEnd record is not allowed"},
        {"typed primitive as a ball",
         nullEntry,
         {0x08, 0x08},
         0,
         "is declared class Tundrix_Engine.BallData but the stream holds Int32"},
        {"empty null run", nullEntry, {0x0D, 0x00}, 1, "an empty run of nulls"},
        {"null run overrun", nullEntry, {0x0D, 0x02}, 1, "a run of 2 nulls overruns the array"},
        {"long null run overrun", nullEntry, {0x0E, 0x00, 0x00, 0x01, 0x00}, 1, "overruns"},
        {"negative null run", nullEntry, {0x0E, 0xFF, 0xFF, 0xFF, 0xFF}, 1, "negative run"},
        {"bytes after MessageEnd", valid.size(), {0x0B}, 0, "1 bytes follow the MessageEnd"},
    };
    for (const Case& c : cases) {
        Bytes b = valid;
        ASSERT_LE(c.at + c.erase, b.size()) << c.what;
        // The replacement is written over what follows, not inserted, so erasing one byte and
        // writing two also loses the next byte. Such a case counts on the reader stopping at the
        // patch, before the damaged rest.
        b.erase(b.begin() + static_cast<std::ptrdiff_t>(c.at),
                b.begin() + static_cast<std::ptrdiff_t>(c.at + c.erase));
        // The case that appends after MessageEnd starts at valid.size(), so the copy needs room
        // first; the length check above lets that offset through because it allows equality.
        if (c.at + c.replace.size() > b.size()) b.resize(c.at + c.replace.size());
        std::copy(c.replace.begin(), c.replace.end(),
                  b.begin() + static_cast<std::ptrdiff_t>(c.at));
        ExpectRefused(ReadGame(b), c.message, c.what);
    }
}

// Each case sets one limit below what the two-ball stream needs. Three balls and two coordinates
// for each of two balls make 7 elements against 6, BallData has 4 members against 3, and the Type
// enum lies on a fourth level under the root, the array and a ball.
TEST(NrbfMalformed, LimitsAreEnforced) {
    const Bytes& valid = FieldStream();
    struct Case {
        const char* what;
        void (*tighten)(ReadLimits&);
        const char* message;
    } cases[] = {
        {"input size", [](ReadLimits& l) { l.maxInputBytes = 100; }, "over the limit of 100"},
        {"objects", [](ReadLimits& l) { l.maxObjects = 5; }, "more than 5 objects"},
        {"array length", [](ReadLimits& l) { l.maxArrayLength = 2; }, "over the limit of 2"},
        {"all elements", [](ReadLimits& l) { l.maxTotalElements = 6; }, "more than 6 elements"},
        {"strings", [](ReadLimits& l) { l.maxStringBytes = 24; }, "62 bytes, over the limit of 24"},
        {"members", [](ReadLimits& l) { l.maxMembers = 3; },
         "member count 4 is over the limit of 3"},
        {"depth", [](ReadLimits& l) { l.maxDepth = 3; }, "nest deeper than the limit of 3"},
    };
    for (const Case& c : cases) {
        // A new copy for each case, so that only one limit is tightened at a time.
        ReadLimits limits = names::FileLimits();
        c.tighten(limits);
        ExpectRefused(NrbfReader(limits, names::FileAllowList()).Read(valid), c.message, c.what);
    }
}

// The referenced layout (objects at the top level, MemberReference in members) with one
// thing wrong each time.
TEST(NrbfMalformed, BadReferencesAreRefused) {
    // BallsData whose Balls member is a reference; `tail` writes what follows the root.
    auto stream = [](std::int32_t ballsRef, void (*tail)(Stream&)) {
        Stream s;
        // The root takes id 1 and the library id 2, so a tail must use other ids for its own
        // objects and can rely on library 2.
        s.Header(1).Library(2);
        s.U8(5).I32(1).Str(names::kBallsDataType).I32(3).Str("Balls").Str("RowNum").Str("Score");
        // Balls is declared as a class type (4) named BallData[], RowNum and Score as primitives
        // (0) of type 8, Int32. The three type bytes come first and their details after them.
        s.U8(4).U8(0).U8(0).Str("Tundrix_Engine.BallData[]").I32(2).U8(8).U8(8).I32(2);
        // The target of the reference comes later, in the tail, so whether it exists and fits can
        // be known only after this point.
        s.U8(9).I32(ballsRef).I32(7).I32(1234);
        tail(s);
        s.End();
        return s.Get();
    };
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"reference to a missing id", stream(77, EmptyBallArray),
         "a reference to id 77, which the stream never defines"},
        {"reference to a library", stream(2, EmptyBallArray), "which is a library, not an object"},
        {"reference to the wrong type", stream(5, [](Stream& s) { s.U8(6).I32(5).Str("text"); }),
         "member 'Balls' of class Tundrix_Engine.BallsData is declared class "
         "Tundrix_Engine.BallData[] but refers to string"},
        {"Pos refers to a string",
         stream(3,
                [](Stream& s) {
                    OneBallHead(s);
                    s.Enum(5, names::kBallTypeType, 1).Enum(6, names::kBallColorType, 2);
                    // Pos points forward to id 8, and the 1 after it is Anchored, which completes
                    // the ball. Only the string record that follows shows the target to be of the
                    // wrong type.
                    s.U8(9).I32(8).U8(1);
                    s.U8(6).I32(8).Str("not an array");
                }),
         "member 'Pos' of class Tundrix_Engine.BallData is declared Single[] but refers to "
         "string"},
        {"Type holds a BallColor",
         stream(3,
                [](Stream& s) {
                    OneBallHead(s);
                    // The ball breaks off after this value, so the reader must object to the
                    // member itself and not to the ones that never come.
                    s.Enum(5, names::kBallColorType, 1);
                }),
         "member 'Type' of class Tundrix_Engine.BallData is declared class "
         "Tundrix_Engine.BallType but the stream holds object of class "
         "Tundrix_Engine.BallColor"},
        {"null run in a member",
         stream(3,
                [](Stream& s) {
                    OneBallHead(s);
                    // The run claims two nulls, but a member takes a single value; runs belong to
                    // array elements.
                    s.U8(13).U8(2);
                }),
         "ObjectNullMultiple256 record is not allowed outside an array"},
        {"ClassWithId naming its own id as metadata",
         stream(3,
                [](Stream& s) {
                    EmptyBallArray(s);
                    // Object 9 names itself as the source of its layout. A metadata id must belong
                    // to a class record already read, so an object cannot supply its own.
                    s.U8(1).I32(9).I32(9);
                }),
         "metadata id 9, which no earlier class record defines"},
        {"a MemberReference at the top level",
         stream(3,
                [](Stream& s) {
                    EmptyBallArray(s);
                    // Id 3 is defined, so it is the place of the reference that is wrong and not
                    // its target.
                    s.U8(9).I32(3);
                }),
         "MemberReference record is not allowed at the top level"},
    };
    for (const Case& c : cases) ExpectRefused(ReadGame(c.bytes), c.message, c.what);
    // The same frame with a valid tail reads, so each case fails for its own reason.
    ASSERT_TRUE(ReadGame(stream(3, EmptyBallArray)));
}

TEST(NrbfMalformed, CyclesAndSelfContainingArrays) {
    AllowList allow;
    allow.Allow("LibA", "A.Root");
    NrbfReader reader(ReadLimits{}, allow);
    // object[] whose only element is itself, inline in the root.
    Stream s;
    s.Header(1).U8(12).I32(2).Str("LibA");
    s.U8(5).I32(1).Str("A.Root").I32(1).Str("items").U8(5).I32(2);
    s.U8(16).I32(3).I32(1).U8(9).I32(3);
    s.End();
    ExpectRefused(reader.Read(s.Get()), "references form a cycle through object id 3",
                  "self-containing array");

    // The root reachable from itself through a forward reference.
    Stream t;
    t.Header(1).U8(12).I32(2).Str("LibA");
    // Type 2 declares next as Object, which allows it to refer to an array.
    t.U8(5).I32(1).Str("A.Root").I32(1).Str("next").U8(2).I32(2);
    t.U8(9).I32(4);
    // Array 4 holds a null and then a reference to the root, so the path runs from 1 to 4 and back
    // to 1.
    t.U8(16).I32(4).I32(2).U8(10).U8(9).I32(1);
    t.End();
    ExpectRefused(reader.Read(t.Get()), "cycle", "root through an array");

    // Both streams read once cycles are allowed, which shows that nothing else in them causes the
    // refusal.
    ReadLimits permissive;
    permissive.allowCycles = true;
    EXPECT_TRUE(NrbfReader(permissive, allow).Read(s.Get()));
    EXPECT_TRUE(NrbfReader(permissive, allow).Read(t.Get()));
}

// Library and class name must match as a pair: an allowed name in another library is refused, and
// so is an allowed class that comes without its library. Declared types are checked even when no
// object uses them. The Process member holds a null and the array of arrays has length 0, yet both
// streams are refused.
TEST(NrbfMalformed, NamesTheAllowListDoesNotCover) {
    AllowList allow;
    allow.Allow("LibA", "A.Root").Allow("", "System.Pair");
    NrbfReader reader(ReadLimits{}, allow);
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"a library with an empty name", Stream().Header().U8(12).I32(2).Str("").End().Get(),
         "a library has an empty name"},
        {"a class named like an array of an allowed class",
         Stream()
             .Header()
             .U8(12)
             .I32(2)
             .Str("LibA")
             .U8(5)
             .I32(1)
             .Str("A.Root[]")
             .I32(0)
             .I32(2)
             .End()
             .Get(),
         "class A.Root[] of library 'LibA' is not allowed"},
        {"a system class of an allowed name in a library",
         Stream()
             .Header()
             .U8(12)
             .I32(2)
             .Str("LibA")
             .U8(5)
             .I32(1)
             .Str("System.Pair")
             .I32(0)
             .I32(2)
             .End()
             .Get(),
         "class System.Pair of library 'LibA' is not allowed"},
        {"an allowed class as a system class",
         Stream().Header().U8(4).I32(1).Str("A.Root").I32(0).End().Get(),
         "class A.Root (a system class) is not allowed"},
        {"a member of a type not allowed",
         Stream()
             .Header()
             .U8(12)
             .I32(2)
             .Str("LibA")
             .U8(5)
             .I32(1)
             .Str("A.Root")
             .I32(1)
             .Str("x")
             .U8(3)
             .Str("System.Diagnostics.Process")
             .I32(2)
             .U8(10)
             .End()
             .Get(),
         "type System.Diagnostics.Process is not allowed"},
        {"an array of arrays",
         Stream()
             .Header()
             .U8(12)
             .I32(2)
             .Str("LibA")
             .U8(5)
             .I32(1)
             .Str("A.Root")
             .I32(1)
             .Str("x")
             .U8(2)
             .I32(2)
             .U8(7)
             .I32(3)
             .U8(0)
             .I32(1)
             .I32(0)
             .U8(4)
             .Str("A.Root[]")
             .I32(2)
             .End()
             .Get(),
         "arrays of arrays (A.Root[] elements) are not supported"},
    };
    for (const Case& c : cases) ExpectRefused(reader.Read(c.bytes), c.message, c.what);
}

TEST(NrbfMalformed, CharsMustBeOneUtf16Unit) {
    AllowList allow;
    allow.Allow("LibA", "A.Root");
    NrbfReader reader(ReadLimits{}, allow);
    auto withChar = [](const Bytes& c) {
        Stream s;
        s.Header(1).U8(12).I32(2).Str("LibA");
        // Type 0 with detail 3 declares c as a Char. Its bytes follow the library id with no
        // length prefix, so the reader has to work out the length from the UTF-8 itself.
        s.U8(5).I32(1).Str("A.Root").I32(1).Str("c").U8(0).U8(3).I32(2).Raw(c).End();
        return s.Get();
    };
    // EF BF BD is a genuine U+FFFD and must be accepted, so a decoder cannot use that character as
    // its sign of failure. The four-byte sequence is well-formed UTF-8 for U+1F3B1, but that takes
    // two UTF-16 units and a Char holds one.
    struct Case {
        Bytes bytes;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {{0x41}, nullptr},
        {{0xC3, 0xA9}, nullptr},
        {{0xEF, 0xBF, 0xBD}, nullptr},
        {{0xED, 0xA0, 0x80}, "not valid UTF-8"},  // U+D800, a surrogate
        {{0xC0, 0x81}, "not valid UTF-8"},        // overlong
        {{0x80}, "not valid UTF-8"},              // a continuation byte first
        {{0xF0, 0x9F, 0x8E, 0xB1}, "not one UTF-16 unit"},
    };
    for (const Case& c : cases) {
        auto r = reader.Read(withChar(c.bytes));
        if (!c.message) {
            EXPECT_TRUE(r) << r.Error();
        } else {
            ExpectRefused(r, c.message, "Char");
        }
    }
}

}  // namespace
