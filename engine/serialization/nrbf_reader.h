// Reads one binary remoting (MS-NRBF) stream back into an object graph. The input is
// untrusted (a saved file may be damaged or hand-edited): every count and length is checked
// against the limits and the bytes left before anything is allocated, only allowed
// libraries and classes are accepted, and any problem is a Failure with a message naming the
// byte offset. Nothing is thrown past the API.
#pragma once

#include "engine/serialization/nrbf_model.h"
#include "engine/serialization/nrbf_result.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::nrbf {

// Bounds on what a stream may contain. The defaults suit general use; the game's files use
// tighter ones (core/game_files.h has the game's).
struct ReadLimits {
    // Largest accepted input.
    std::size_t maxInputBytes = std::size_t{16} << 20;
    // Longest string (class, member and library names too), in UTF-8 bytes.
    std::size_t maxStringBytes = std::size_t{1} << 16;
    // Longest single array.
    std::size_t maxArrayLength = std::size_t{1} << 16;
    // Elements of all arrays together (a run of nulls costs a few bytes but fills many).
    std::size_t maxTotalElements = std::size_t{1} << 20;
    // Records that carry an id: objects, arrays, strings and libraries.
    std::size_t maxObjects = std::size_t{1} << 18;
    // Nesting of records inside members and elements; the top-level records are depth 1.
    // At least kDefaultWriteNesting for the writer's streams to read back; at most 1024
    // (asserted) since the reader recurses once per level.
    std::size_t maxDepth = 32;
    // Members of one class.
    std::size_t maxMembers = 256;
    // Whether references may form a cycle (an object reachable from itself).
    bool allowCycles = false;
};

// The libraries and classes a stream may name. Anything else is refused: a file must not
// make the reader build types it was not written for.
class AllowList {
  public:
    // Allows nothing.
    AllowList() = default;
    // Allows `className` of `library` ("" for a system class) and, with it, the library.
    AllowList& Allow(std::string library, std::string className);
    // True when some allowed class is in `library`.
    bool AllowsLibrary(std::string_view library) const;
    // True when `className` of `library` was allowed.
    bool AllowsClass(std::string_view library, std::string_view className) const;
    // True when a member may be declared of type `typeName`: an allowed class, or an array
    // type ("X[]", "X[][]") of one.
    bool AllowsType(std::string_view library, std::string_view typeName) const;

  private:
    std::vector<std::pair<std::string, std::string>> classes_;
};

// Parses streams into Graphs. Supported records: the header, BinaryLibrary,
// ClassWithMembersAndTypes, SystemClassWithMembersAndTypes, ClassWithId,
// BinaryObjectString, MemberPrimitiveTyped, MemberReference (forward ones too), ObjectNull,
// ObjectNullMultiple256, ObjectNullMultiple, ArraySinglePrimitive, ArraySingleObject,
// ArraySingleString, BinaryArray of one dimension with class elements, MessageEnd. Records
// that leave member types out (ClassWithMembers, SystemClassWithMembers), method calls,
// Decimal values and multi-dimensional or jagged arrays are refused as unsupported.
class NrbfReader {
  public:
    NrbfReader(ReadLimits limits, AllowList allowed);

    // The graph of `bytes`; its root is the object the header names. Fails on anything
    // malformed, unsupported, not allowed or beyond the limits, and on trailing bytes.
    Result<Graph> Read(std::span<const std::uint8_t> bytes) const;

    // The limits this reader applies.
    const ReadLimits& Limits() const { return limits_; }
    // The classes this reader accepts.
    const AllowList& Allowed() const { return allowed_; }

  private:
    ReadLimits limits_;
    AllowList allowed_;
};

}  // namespace engine::nrbf
