/*
 * Turns JSON values into text and text into JSON values. DumpJson starts with an empty string and
 * hands it to DumpTo, which walks the value recursively and appends to that one string; strings
 * and member names go through DumpString, and numbers, whole or not, through DumpNumber as
 * doubles. ParseJson goes the other way and returns the library's parse error as a message, so a
 * caller tells success from failure by which alternative the variant holds.
 */
#include "tools/sim/lib/json_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tundrix_sim {
namespace {

void DumpString(std::string& out, const std::string& s) {
    out.push_back('"');
    for (char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                    out += buf;
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

void DumpNumber(std::string& out, double d) {
    // JSON has no way to write infinity or NaN.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    if (d == std::floor(d) && std::fabs(d) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", d);
        out += buf;
        return;
    }
    // Shortest text that reads back as the same float for values that came from floats.
    char buf[40];
    // Six digits do for 0.25, since %g drops trailing zeros. The float nearest to 1/3 fails at six
    // and seven digits and stops at eight, as 0.33333334. The second test lets a double finer than
    // a float stop at float precision.
    for (int prec = 6; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, d);
        if (std::strtod(buf, nullptr) == d ||
            static_cast<float>(std::strtod(buf, nullptr)) == static_cast<float>(d)) {
            break;
        }
    }
    out += buf;
}

void DumpTo(std::string& out, const Json& v, int indent, int depth) {
    auto newline = [&](int d) {
        if (indent < 0) return;
        out.push_back('\n');
        out.append(static_cast<std::size_t>(indent * d), ' ');
    };
    switch (v.type()) {
        case Json::value_t::boolean:
            out += v.get<bool>() ? "true" : "false";
            return;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            DumpNumber(out, v.get<double>());
            return;
        case Json::value_t::string:
            DumpString(out, v.get_ref<const std::string&>());
            return;
        case Json::value_t::array: {
            out.push_back('[');
            std::size_t i = 0;
            for (const Json& item : v) {
                if (i++) out.push_back(',');
                newline(depth + 1);
                DumpTo(out, item, indent, depth + 1);
            }
            // An empty array stays [] at any indent.
            if (!v.empty()) newline(depth);
            out.push_back(']');
            return;
        }
        case Json::value_t::object: {
            out.push_back('{');
            std::size_t i = 0;
            for (const auto& [key, item] : v.items()) {
                if (i++) out.push_back(',');
                newline(depth + 1);
                DumpString(out, key);
                out += indent < 0 ? ":" : ": ";
                DumpTo(out, item, indent, depth + 1);
            }
            if (!v.empty()) newline(depth);
            out.push_back('}');
            return;
        }
        default:  // null, and the kinds a parsed text never holds
            out += "null";
            return;
    }
}

}  // namespace

std::string DumpJson(const Json& value, int indent) {
    std::string out;
    DumpTo(out, value, indent, 0);
    return out;
}

std::variant<Json, std::string> ParseJson(std::string_view text) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 4: ..." without the
        // library's prefix.
        const std::string what = e.what();
        const std::string_view lead = "parse error at ";
        const std::size_t at = what.find(lead);
        return at == std::string::npos ? what : what.substr(at + lead.size());
    }
}

}  // namespace tundrix_sim
