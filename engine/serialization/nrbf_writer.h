// Writes an object graph as one binary remoting (MS-NRBF) stream: header, libraries, class
// records with member names and types, arrays, strings, references, MessageEnd.
#pragma once

#include "engine/serialization/nrbf_model.h"
#include "engine/serialization/nrbf_result.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::nrbf {

// The nesting the writer uses when nothing else is asked for; every reader limit in this
// module allows at least this much.
inline constexpr std::size_t kDefaultWriteNesting = 8;

// How the writer lays the stream out.
struct WriteOptions {
    // Records nest inside the member that holds them down to this depth (the root record is
    // depth 1); deeper nodes are written as references and their records follow at the top
    // level. This bounds the stream's nesting, and the writer's stack, however deep the
    // graph is. A reader needs ReadLimits::maxDepth of at least this. At least 1 (asserted).
    std::size_t maxNesting = kDefaultWriteNesting;
};

// Turns a Graph into bytes. Object ids are given in the order nodes are first met, the root
// first (id 1); a class's metadata is written once and later objects of the same class
// (same name, library, members and types) repeat it with ClassWithId; a node met again is a
// MemberReference; runs of nulls in arrays are ObjectNull, ObjectNullMultiple256 or
// ObjectNullMultiple. Writing the same graph always gives the same bytes.
class NrbfWriter {
  public:
    explicit NrbfWriter(WriteOptions options = {});

    // The stream for `graph`; fails (with a message naming the class and member) when the
    // graph has no root, a value does not fit its declared type, a class is malformed
    // (empty or repeated names), a string is not UTF-8 or a Char is a lone surrogate.
    Result<std::vector<std::uint8_t>> Write(const Graph& graph) const;

  private:
    WriteOptions options_;
};

}  // namespace engine::nrbf
