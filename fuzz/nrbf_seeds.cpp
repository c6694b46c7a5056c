// Writes the fuzzer's seed corpus: small valid streams of the game's records and of the
// record kinds they do not use, all named with the game's classes so that the fuzzer's
// allow list accepts them. Usage: nrbf_seeds <directory>
#include "core/game_files.h"
#include "engine/serialization/nrbf_writer.h"
#include "tests/engine/serialization/game_records.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace engine::nrbf;
namespace names = Tundrix_Engine::files;

bool Save(const std::string& dir, const char* name, const Graph& g) {
    auto bytes = NrbfWriter(WriteOptions{3}).Write(g);
    if (!bytes) {
        std::fprintf(stderr, "%s: %s\n", name, bytes.Error().c_str());
        return false;
    }
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes->data()),
              static_cast<std::streamsize>(bytes->size()));
    return static_cast<bool>(out);
}

// The field of the format tests: two balls and a trailing null.
Graph SmallField() {
    records::Field f;
    f.balls.push_back(records::Ball{1, 2, 1.5f, -2.0f, true});
    f.balls.push_back(records::Ball{0, 3, 0.0f, 0.5f, false});
    f.balls.emplace_back();
    f.rowNum = 7;
    f.score = 1234;
    return records::BuildField(f);
}

// Nulls in runs of every record size between balls.
Graph SparseField() {
    records::Field f;
    f.balls.resize(300);
    f.balls[2] = records::Ball{5, 6, 2.0f, 3.0f, false};
    f.balls[4] = records::Ball{7, 1, -1.0f, 8.0f, true};
    f.balls[270] = records::Ball{31, 8, 0.25f, 0.75f, false};
    f.rowNum = 2;
    f.score = 99;
    return records::BuildField(f);
}

Graph Level() {
    records::Level l;
    l.firstStar = 100;
    l.secondStar = 200;
    l.thirdStar = 300;
    l.foldout = true;
    l.colorGrouping = 1;
    for (std::size_t i = 0; i < names::kLevelCells; ++i) {
        l.balls[i] = static_cast<std::int32_t>(i % 4);
        l.colors[i] = static_cast<std::int32_t>(i % 3);
    }
    return records::BuildLevel(l);
}

// Strings (one shared), string[], object[] with typed primitives, nulls and a nested
// object, a Char, and a chain deep enough to be split into top-level records.
Graph Mixed() {
    const std::string lib(names::kLibrary);
    Graph g;
    StringObject& s = g.NewString("caf\xC3\xA9");
    ArrayObject& strings = g.NewStringArray(3);
    strings.Set(0, s);
    strings.Set(2, s);
    ArrayObject& things = g.NewObjectArray(6);
    things.Set(0, Primitive::Double(0.5));
    things.Set(1, Primitive::Char(u'\u20AC'));
    things.Set(3, strings);
    things.Set(5, g.NewEnum(std::string(names::kBallColorType), lib, Primitive::Byte(4)));
    ClassObject* chain = &g.NewObject(std::string(names::kBallDataType), lib)
                              .AddInt64("depth", 6)
                              .AddNull("next", MemberType::ForObject());
    for (int d = 5; d >= 1; --d) {
        chain = &g.NewObject(std::string(names::kBallDataType), lib)
                     .AddInt64("depth", d)
                     .Add("next", MemberType::ForObject(), *chain);
    }
    ClassObject& root = g.NewObject(std::string(names::kBallsDataType), lib);
    root.AddString("name", s)
        .AddArray("things", things)
        .AddObject("chain", *chain)
        .AddPrimitive("when", Primitive::DateTime(0x08D9000000000000ull))
        .AddPrimitive("small", Primitive::SByte(-3));
    g.SetRoot(root);
    return g;
}

// One member, one typed value and one array of every primitive type.
Graph Primitives() {
    const std::string lib(names::kLibrary);
    const Primitive values[] = {
        Primitive::Boolean(true),     Primitive::Byte(0xFE),
        Primitive::Char(u'\u00E9'),   Primitive::Int16(-12345),
        Primitive::Int32(-7),         Primitive::Int64(1LL << 40),
        Primitive::SByte(-128),       Primitive::Single(0.5f),
        Primitive::Double(-2.25),     Primitive::UInt16(65535),
        Primitive::UInt32(1u << 31),  Primitive::UInt64(~0ull),
        Primitive::TimeSpan(-864000), Primitive::DateTime(0x08D9000000000000ull),
    };
    Graph g;
    ClassObject& root = g.NewObject(std::string(names::kBallDataType), lib);
    ArrayObject& boxed = g.NewObjectArray(std::size(values));
    for (std::size_t i = 0; i < std::size(values); ++i) {
        std::string n = std::to_string(i);
        root.AddPrimitive("p" + n, values[i]);
        ArrayObject& arr = g.NewPrimitiveArray(values[i].Type(), 2);
        arr.Set(1, values[i]);
        root.AddArray("a" + n, arr);
        boxed.Set(i, values[i]);
    }
    root.AddArray("boxed", boxed);
    g.SetRoot(root);
    return g;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    records::Field empty;
    bool ok = Save(dir, "field-small.nrbf", SmallField()) &&
              Save(dir, "field-sparse.nrbf", SparseField()) &&
              Save(dir, "field-empty.nrbf", records::BuildField(empty)) &&
              Save(dir, "level.nrbf", Level()) && Save(dir, "mixed.nrbf", Mixed()) &&
              Save(dir, "primitives.nrbf", Primitives());
    return ok ? 0 : 1;
}
