// Writing stream bytes by hand in tests, and the readers the tests use.
#pragma once

#include "core/game_files.h"
#include "engine/serialization/nrbf_reader.h"
#include "engine/serialization/nrbf_writer.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stream_bytes {

using Bytes = std::vector<std::uint8_t>;

// The characters of `s` without any length prefix, so prefixes stay visible in the tests.
inline Bytes Text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// Concatenates parts, in order.
inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Builds a stream field by field; for malformed streams that no writer makes.
class Stream {
  public:
    Stream& U8(std::uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    Stream& I32(std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    // A length-prefixed string (the prefix is 7 bits per byte, low first).
    Stream& Str(std::string_view s) {
        std::size_t n = s.size();
        do {
            auto b = static_cast<std::uint8_t>(n & 0x7F);
            n >>= 7;
            if (n) b |= 0x80;
            bytes_.push_back(b);
        } while (n);
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        return *this;
    }
    Stream& Raw(const Bytes& b) {
        bytes_.insert(bytes_.end(), b.begin(), b.end());
        return *this;
    }
    // SerializationHeaderRecord naming `root`, version 1.0.
    Stream& Header(std::int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    // BinaryLibrary with the game's library name.
    Stream& Library(std::int32_t id = 2) {
        return U8(12).I32(id).Str(Tundrix_Engine::files::kLibrary);
    }
    // ClassWithMembersAndTypes of one member `value__` Int32: a boxed enum, then its value.
    Stream& Enum(std::int32_t id, std::string_view type, std::int32_t value, std::int32_t lib = 2) {
        return U8(5).I32(id).Str(type).I32(1).Str("value__").U8(0).U8(8).I32(lib).I32(value);
    }
    Stream& End() { return U8(11); }
    const Bytes& Get() const { return bytes_; }

  private:
    Bytes bytes_;
};

// Offset of the first occurrence of `text` in `b`; asserted present by the caller.
inline std::size_t Find(const Bytes& b, std::string_view text) {
    auto it = std::search(b.begin(), b.end(), text.begin(), text.end());
    return static_cast<std::size_t>(it - b.begin());
}

// A reader with the game's limits and allow list.
inline const engine::nrbf::NrbfReader& GameReader() {
    static const engine::nrbf::NrbfReader reader(Tundrix_Engine::files::FileLimits(),
                                                 Tundrix_Engine::files::FileAllowList());
    return reader;
}

inline engine::nrbf::Result<engine::nrbf::Graph> ReadGame(const Bytes& b) {
    return GameReader().Read(b);
}

// Writes `g` with the default options; the test fails if the writer refuses.
inline Bytes WriteOrEmpty(const engine::nrbf::Graph& g) {
    auto r = engine::nrbf::NrbfWriter().Write(g);
    return r ? *r : Bytes{};
}

}  // namespace stream_bytes
