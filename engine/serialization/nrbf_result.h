// The outcome of a serialization call: a value, or a message saying what was wrong with the
// input. Nothing in this module throws past its API; callers log Error() and fall back.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace engine::nrbf {

// The failing side of a Result: a message meant for the log.
struct Failure {
    std::string message;
};

// Either a T or a Failure message. Converts implicitly from both, so functions can
// `return value;` or `return Failure{"..."};`.
template <class T>
class [[nodiscard]] Result {
  public:
    // A successful result holding `value`.
    Result(T value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
    // A failed result; the message must not be empty.
    Result(Failure failure) : error_(std::move(failure.message)) {  // NOLINT
        assert(!error_.empty() && "a failure needs a message");
    }

    // True when the result holds a value.
    bool Ok() const { return value_.has_value(); }
    // Same as Ok().
    explicit operator bool() const { return Ok(); }

    // The value; asserted present.
    const T& Value() const& {
        assert(value_ && "Value() of a failed result");
        return *value_;
    }
    // The value; asserted present.
    T& Value() & {
        assert(value_ && "Value() of a failed result");
        return *value_;
    }
    // Moves the value out; asserted present.
    T&& Value() && {
        assert(value_ && "Value() of a failed result");
        return std::move(*value_);
    }
    // The value, or `fallback` when the result failed.
    T ValueOr(T fallback) const& { return value_ ? *value_ : std::move(fallback); }

    // Member access to the value; asserted present.
    const T* operator->() const { return &Value(); }
    // Member access to the value; asserted present.
    T* operator->() { return &Value(); }
    // The value; asserted present.
    const T& operator*() const& { return Value(); }
    // The value; asserted present.
    T& operator*() & { return Value(); }

    // What went wrong; empty for a successful result.
    const std::string& Error() const { return error_; }

  private:
    std::optional<T> value_;
    std::string error_;
};

}  // namespace engine::nrbf
