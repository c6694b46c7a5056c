// Fuzzes the stream reader the way the game uses it (its limits and allow list). Anything it
// accepts must write back, read again and write to the same bytes; the typed views and the
// game's record mappings must cope with whatever the graph holds.
#include "core/game_files.h"
#include "engine/serialization/nrbf_reader.h"
#include "engine/serialization/nrbf_view.h"
#include "engine/serialization/nrbf_writer.h"
#include "tests/engine/serialization/game_records.h"

#include <cstdio>
#include <cstdlib>
#include <span>

namespace {

using namespace engine::nrbf;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "nrbf_fuzz: %s: %s\n", what, detail.c_str());
    std::abort();
}

// Touches every value through the views and messages, as game code reading a damaged but
// well-formed file would.
void Walk(const Graph& g) {
    std::size_t described = 0;
    for (std::size_t i = 0; i < g.NodeCount(); ++i) {
        const Node& n = g.NodeAt(i);
        if (n.Kind() == NodeKind::Object) {
            const auto& o = static_cast<const ClassObject&>(n);
            ObjectView v(o);
            for (std::size_t m = 0; m < o.MemberCount(); ++m) {
                const std::string& name = o.MemberAt(m).name;
                described += o.ValueAt(m).Describe().size() + o.MemberAt(m).type.Describe().size();
                (void)v.GetPrimitive(name);
                (void)v.GetInt32(name);
                (void)v.GetEnum(name);
                (void)v.GetString(name);
                if (auto a = v.GetArray(name)) {
                    (void)a->GetSingles();
                    (void)a->GetEnums();
                    for (std::size_t e = 0; e < a->Size() && e < 8; ++e) (void)a->GetObject(e);
                }
            }
        }
    }
    (void)records::ReadField(g);
    (void)records::ReadLevel(g);
    if (described == static_cast<std::size_t>(-1)) std::abort();  // keeps the work observable
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const NrbfReader reader(Tundrix_Engine::files::FileLimits(), Tundrix_Engine::files::FileAllowList());
    auto graph = reader.Read(std::span<const std::uint8_t>(data, size));
    if (!graph) {
        if (graph.Error().empty()) Fail("refused without a message", "");
        return 0;
    }
    Walk(*graph);
    auto first = NrbfWriter().Write(*graph);
    if (!first) Fail("a graph the reader accepted does not write", first.Error());
    auto again = reader.Read(*first);
    if (!again) Fail("the written stream does not read back", again.Error());
    auto second = NrbfWriter().Write(*again);
    if (!second) Fail("the re-read graph does not write", second.Error());
    if (*second != *first) Fail("writing is not stable", "the second write differs");
    return 0;
}
