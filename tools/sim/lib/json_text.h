// The runner's JSON: nlohmann's values with members in the order they were set (so a dump reads
// in the order it was written), the script parser's error text, and the text of the dumps.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <variant>

namespace tundrix_sim {

using Json = nlohmann::ordered_json;

// The text of `value`, `indent` spaces a level (-1: all on one line). Numbers are written as
// the shortest text that reads back as the same float ("0.25", not 0.25000000000000000) and
// whole numbers without a fraction ("3", not "3.0"), which nlohmann's own dump does not do:
// dumps stay short to read and compare byte for byte with dumps of earlier builds.
std::string DumpJson(const Json& value, int indent = -1);

// A whole document, or the line and column of its first error ("line 3, column 7: ...").
std::variant<Json, std::string> ParseJson(std::string_view text);

}  // namespace tundrix_sim
