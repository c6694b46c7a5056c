// A small JSON value with a strict parser and a writer, for the headless runner's scripts and
// state dumps. Not for untrusted megabyte documents: the parser bounds depth and size and
// reports the line and column of the first error.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Json {
public:
    using Array = std::vector<Json>;
    // Keys keep their insertion order, so dumps read in the order they were written.
    using Object = std::vector<std::pair<std::string, Json>>;

    Json() = default;  // null
    Json(std::nullptr_t) {}                                        // NOLINT
    Json(bool b) : v_(b) {}                                        // NOLINT
    Json(int i) : v_(static_cast<double>(i)) {}                    // NOLINT
    Json(std::int64_t i) : v_(static_cast<double>(i)) {}           // NOLINT
    Json(std::uint64_t i) : v_(static_cast<double>(i)) {}          // NOLINT
    Json(double d) : v_(d) {}                                      // NOLINT
    Json(float f) : v_(static_cast<double>(f)) {}                  // NOLINT
    Json(const char* s) : v_(std::string(s)) {}                    // NOLINT
    Json(std::string s) : v_(std::move(s)) {}                      // NOLINT
    Json(std::string_view s) : v_(std::string(s)) {}               // NOLINT
    Json(Array a) : v_(std::move(a)) {}                            // NOLINT
    Json(Object o) : v_(std::move(o)) {}                           // NOLINT

    static Json MakeArray() { return Json(Array{}); }
    static Json MakeObject() { return Json(Object{}); }

    bool IsNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool IsBool() const { return std::holds_alternative<bool>(v_); }
    bool IsNumber() const { return std::holds_alternative<double>(v_); }
    bool IsString() const { return std::holds_alternative<std::string>(v_); }
    bool IsArray() const { return std::holds_alternative<Array>(v_); }
    bool IsObject() const { return std::holds_alternative<Object>(v_); }

    bool AsBool(bool def = false) const { return IsBool() ? std::get<bool>(v_) : def; }
    double AsNumber(double def = 0) const { return IsNumber() ? std::get<double>(v_) : def; }
    const std::string& AsString() const;
    const Array& AsArray() const;
    const Object& AsObject() const;
    Array& MutableArray();
    Object& MutableObject();

    // Object member, or nullptr.
    const Json* Find(std::string_view key) const;
    // Sets (or replaces) an object member; turns a null into an object.
    Json& Set(std::string_view key, Json value);
    // Appends to an array; turns a null into an array.
    Json& Push(Json value);

    std::string Dump(int indent = -1) const;

private:
    void DumpTo(std::string& out, int indent, int depth) const;
    std::variant<std::monostate, bool, double, std::string, Array, Object> v_;
};

struct JsonError {
    std::string message;  // "line 3, column 7: expected ','"
};

// Parses a whole document; trailing non-space text is an error.
std::variant<Json, JsonError> ParseJson(std::string_view text);

}  // namespace engine
