/*
 * Parses JSON text into a tree of Json values, gives access to that tree and writes it back as
 * text. The parser is recursive descent over one shared position: Value looks at the next
 * character and picks the reader for that type, and arrays and objects call Value again for their
 * contents. Each reader returns false on failure, and the stored message travels up to Run, which
 * returns either the document or the error. Writing mirrors this, with DumpTo recursing through
 * the same tree.
 */
#include "engine/base/json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

// Shared fallbacks for the As... accessors, which return references and so need an object that
// outlives the call when the type does not match.
const std::string kEmptyString;
const Json::Array kEmptyArray;
const Json::Object kEmptyObject;

// Each nested value costs a level of recursion, so this bound protects the call stack. The
// outermost value has depth 0; a value inside 64 arrays has depth 64 and is still accepted.
constexpr int kMaxDepth = 64;
constexpr std::size_t kMaxText = 16u << 20;

class Parser {
public:
    explicit Parser(std::string_view t) : text_(t) {}

    std::variant<Json, JsonError> Run() {
        if (text_.size() > kMaxText) return Fail("document larger than 16 MiB");
        Json v;
        if (!Value(v, 0)) return JsonError{error_};
        SkipSpace();
        // A document is exactly one value with optional white space around it, so "1 2" fails here
        // although its first value parsed.
        if (pos_ != text_.size()) return Fail("unexpected text after the document");
        return v;
    }

private:
    JsonError Fail(const std::string& what) {
        SetError(what);
        return JsonError{error_};
    }
    // Returns false in every case, so a reader can record the error and fail in one statement. The
    // first message is kept. The position is worked out only now, by rescanning the text up to
    // pos_, which spares the normal path from counting lines. Columns count bytes.
    bool SetError(const std::string& what) {
        if (!error_.empty()) return false;
        int line = 1, col = 1;
        for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
            if (text_[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        error_ = "line " + std::to_string(line) + ", column " + std::to_string(col) + ": " + what;
        return false;
    }
    void SkipSpace() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' ||
                text_[pos_] == '\r')) {
            ++pos_;
        }
    }
    // Moves the position only on a match, so a failed try leaves the text for the next one. Near
    // the end, substr yields a shorter piece, which simply does not match.
    bool Literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }
    // Expects pos_ anywhere before the value and leaves it just after, without skipping the space
    // that follows. On failure the position stays at the trouble spot, where SetError has already
    // used it.
    bool Value(Json& out, int depth) {
        if (depth > kMaxDepth) return SetError("nesting deeper than 64");
        SkipSpace();
        if (pos_ >= text_.size()) return SetError("unexpected end of text");
        char c = text_[pos_];
        if (c == '{') return ObjectValue(out, depth);
        if (c == '[') return ArrayValue(out, depth);
        if (c == '"') {
            std::string s;
            if (!String(s)) return false;
            out = Json(std::move(s));
            return true;
        }
        // Only the prefix is compared. In "truex" the literal matches and the leftover "x" is
        // refused by whoever reads on: Run, or the separator check of an array or object.
        if (Literal("true")) {
            out = Json(true);
            return true;
        }
        if (Literal("false")) {
            out = Json(false);
            return true;
        }
        if (Literal("null")) {
            out = Json();
            return true;
        }
        if (c == '-' || (c >= '0' && c <= '9')) return Number(out);
        return SetError(std::string("unexpected character '") + c + "'");
    }
    // Walks the JSON grammar before converting, because strtod alone would also take forms such as
    // "inf", hexadecimal or a leading "+".
    bool Number(Json& out) {
        std::size_t start = pos_;
        if (text_[pos_] == '-') ++pos_;
        auto digits = [&] {
            std::size_t s = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
            return pos_ > s;
        };
        // A leading zero must stand alone in the integer part: "0.5" passes, "05" does not.
        if (pos_ < text_.size() && text_[pos_] == '0') {
            ++pos_;
            if (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
                return SetError("leading zero");
        } else if (!digits()) {
            return SetError("expected a digit");
        }
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (!digits()) return SetError("expected a digit after '.'");
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (!digits()) return SetError("expected an exponent");
        }
        // Copied because strtod needs a terminating zero, which a string_view does not promise.
        std::string s(text_.substr(start, pos_ - start));
        double d = std::strtod(s.c_str(), nullptr);
        // Text such as "1e999" is well formed but overflows to infinity. Refusing it keeps every
        // parsed number finite.
        if (!std::isfinite(d)) return SetError("number out of range");
        out = Json(d);
        return true;
    }
    // The code point's size sets the byte count: the first byte carries the length mark and the
    // top bits, each later byte 0x80 and six more bits. For U+00E9 that gives 0xC0 | 3 = 0xC3,
    // then 0x80 | 0x29 = 0xA9.
    static void AppendUtf8(std::string& s, unsigned cp) {
        if (cp < 0x80) {
            s.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            s.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            s.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    bool Hex4(unsigned& v) {
        if (pos_ + 4 > text_.size()) return SetError("short \\u escape");
        v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = text_[pos_++];
            v <<= 4;
            if (c >= '0' && c <= '9') {
                v |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                v |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                v |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                return SetError("bad hex digit in \\u escape");
            }
        }
        return true;
    }
    bool String(std::string& out) {
        ++pos_;  // opening quote
        while (pos_ < text_.size()) {
            char c = text_[pos_++];
            if (c == '"') return true;
            // The cast matters where char is signed: bytes of 0x80 and above would be negative
            // there, and UTF-8 text would be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) return SetError("control character in text");
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            // A backslash as the very last character leaves the loop and is reported as
            // unterminated text.
            if (pos_ >= text_.size()) break;
            char e = text_[pos_++];
            switch (e) {
                case '"': out.push_back('"'); break;
                case '\\': out.push_back('\\'); break;
                case '/': out.push_back('/'); break;
                case 'b': out.push_back('\b'); break;
                case 'f': out.push_back('\f'); break;
                case 'n': out.push_back('\n'); break;
                case 'r': out.push_back('\r'); break;
                case 't': out.push_back('\t'); break;
                case 'u': {
                    unsigned cp = 0;
                    if (!Hex4(cp)) return false;
                    if (cp >= 0xD800 && cp < 0xDC00 && Literal("\\u")) {
                        unsigned lo = 0;
                        if (!Hex4(lo)) return false;
                        if (lo >= 0xDC00 && lo < 0xE000) cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default:
                    return SetError("unknown escape");
            }
        }
        return SetError("unterminated text");
    }
    bool ArrayValue(Json& out, int depth) {
        ++pos_;
        Json::Array a;
        SkipSpace();
        // The empty array is handled apart because the loop below demands a value first. For the
        // same reason "[1,]" fails: after the comma, Value meets the ']'.
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            out = Json(std::move(a));
            return true;
        }
        for (;;) {
            Json v;
            if (!Value(v, depth + 1)) return false;
            a.push_back(std::move(v));
            SkipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == ']') {
                ++pos_;
                out = Json(std::move(a));
                return true;
            }
            return SetError("expected ',' or ']'");
        }
    }
    bool ObjectValue(Json& out, int depth) {
        ++pos_;
        Json::Object o;
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            out = Json(std::move(o));
            return true;
        }
        for (;;) {
            SkipSpace();
            // String assumes that it stands on a quote and skips it unseen, so the quote has to be
            // confirmed here. This also rejects a comma before the closing brace.
            if (pos_ >= text_.size() || text_[pos_] != '"') return SetError("expected a key");
            std::string key;
            if (!String(key)) return false;
            SkipSpace();
            if (pos_ >= text_.size() || text_[pos_] != ':') return SetError("expected ':'");
            ++pos_;
            Json v;
            if (!Value(v, depth + 1)) return false;
            // Members keep the order of the text, and a repeated key is appended rather than
            // merged; Find then returns the first.
            o.emplace_back(std::move(key), std::move(v));
            SkipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == '}') {
                ++pos_;
                out = Json(std::move(o));
                return true;
            }
            return SetError("expected ',' or '}'");
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;
};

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
    // JSON has no spelling for infinity or NaN, so such a value is written as null and reads back
    // as null, not as a number.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    // Whole numbers below this bound are exact in a double and are printed with all their digits.
    // The general form below would turn 1000000 into "1e+06".
    if (d == std::floor(d) && std::fabs(d) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", d);
        out += buf;
        return;
    }
    // Shortest text that reads back as the same float for values that came from floats,
    // which keeps dumps readable ("0.25", not "0.25000000000000000").
    char buf[40];
    // Seventeen significant digits identify any double, so the loop finds a match by its last
    // round. The float 0.1 held as a double is 0.10000000149..., yet it stops at "0.1" because
    // both give the same float.
    for (int prec = 6; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, d);
        if (std::strtod(buf, nullptr) == d ||
            static_cast<float>(std::strtod(buf, nullptr)) == static_cast<float>(d)) {
            break;
        }
    }
    out += buf;
}

}  // namespace

const std::string& Json::AsString() const {
    return IsString() ? std::get<std::string>(v_) : kEmptyString;
}
const Json::Array& Json::AsArray() const { return IsArray() ? std::get<Array>(v_) : kEmptyArray; }
const Json::Object& Json::AsObject() const {
    return IsObject() ? std::get<Object>(v_) : kEmptyObject;
}
// A value of another type is replaced by an empty array and its old content is lost. This lets a
// null value be filled directly through Push; MutableObject does the same for Set.
Json::Array& Json::MutableArray() {
    if (!IsArray()) v_ = Array{};
    return std::get<Array>(v_);
}
Json::Object& Json::MutableObject() {
    if (!IsObject()) v_ = Object{};
    return std::get<Object>(v_);
}

// A linear search that returns null both for a missing key and for a value that is not an object.
// A key that is present with a JSON null gives a non-null pointer.
const Json* Json::Find(std::string_view key) const {
    if (!IsObject()) return nullptr;
    for (const auto& [k, v] : std::get<Object>(v_)) {
        if (k == key) return &v;
    }
    return nullptr;
}

// An existing key is overwritten where it stands, so member order is kept; a new key goes to the
// end. With repeated keys the first is changed, the same one that Find returns.
Json& Json::Set(std::string_view key, Json value) {
    Object& o = MutableObject();
    for (auto& [k, v] : o) {
        if (k == key) {
            v = std::move(value);
            return v;
        }
    }
    o.emplace_back(std::string(key), std::move(value));
    return o.back().second;
}

Json& Json::Push(Json value) {
    Array& a = MutableArray();
    a.push_back(std::move(value));
    return a.back();
}

std::string Json::Dump(int indent) const {
    std::string out;
    DumpTo(out, indent, 0);
    return out;
}

void Json::DumpTo(std::string& out, int indent, int depth) const {
    auto newline = [&](int d) {
        // A negative indent means compact output on one line. Zero still breaks lines, but without
        // leading spaces.
        if (indent < 0) return;
        out.push_back('\n');
        out.append(static_cast<std::size_t>(indent * d), ' ');
    };
    if (IsNull()) {
        out += "null";
    } else if (IsBool()) {
        out += std::get<bool>(v_) ? "true" : "false";
    } else if (IsNumber()) {
        DumpNumber(out, std::get<double>(v_));
    } else if (IsString()) {
        DumpString(out, std::get<std::string>(v_));
    } else if (IsArray()) {
        const Array& a = std::get<Array>(v_);
        out.push_back('[');
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (i) out.push_back(',');
            newline(depth + 1);
            a[i].DumpTo(out, indent, depth + 1);
        }
        // The closing bracket goes back to the container's own depth. Skipping this when empty
        // gives "[]" instead of a bracket pair split over two lines.
        if (!a.empty()) newline(depth);
        out.push_back(']');
    } else {
        const Object& o = std::get<Object>(v_);
        out.push_back('{');
        for (std::size_t i = 0; i < o.size(); ++i) {
            if (i) out.push_back(',');
            newline(depth + 1);
            DumpString(out, o[i].first);
            out += indent < 0 ? ":" : ": ";
            o[i].second.DumpTo(out, indent, depth + 1);
        }
        if (!o.empty()) newline(depth);
        out.push_back('}');
    }
}

std::variant<Json, JsonError> ParseJson(std::string_view text) { return Parser(text).Run(); }

}  // namespace engine
