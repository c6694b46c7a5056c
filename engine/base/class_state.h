// Class-wide state that puts itself back.
//
// A static value or a static event of a game class outlives the scene that used it: a process
// that builds the game twice (the tests, the runner) would start the second game with the first
// one's mode, flags and handlers. Declaring such a member with TUNDRIX_CLASS_VALUE, or as a
// ClassEvent, registers it where it is declared with the value it starts with;
// ClassState::ResetAll puts every registered one back, and the game scene calls it when it is
// built and when it goes.
//
//     TUNDRIX_CLASS_VALUE(bool, Playing, false);       // a plain `static inline bool`
//     static inline engine::ClassEvent<int, int> ScoreChanged;
//
// The value stays a plain static of its type; the macro adds its registration next to it.
#pragma once

#include "engine/base/event.h"

#include <cstddef>
#include <source_location>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// One registered class-wide member. Registered members live as long as the process (they are
// static), so the registry never lets go of them.
class ClassStateEntry {
  public:
    ClassStateEntry(const ClassStateEntry&) = delete;
    ClassStateEntry& operator=(const ClassStateEntry&) = delete;

    virtual void ResetToStart() = 0;
    virtual bool AtStart() const = 0;
    // The current state in a few words ("3", "2 handlers"), for comparing two moments.
    virtual std::string Describe() const = 0;
    // Where the member is declared ("field/balls.h:38").
    std::string Where() const;

  protected:
    explicit ClassStateEntry(std::source_location where);
    virtual ~ClassStateEntry() = default;

  private:
    std::source_location where_;
};

class ClassState {
  public:
    // Every registered member back at its start value, every static event without handlers.
    static void ResetAll();
    // The registered members, in the order they were registered.
    static const std::vector<ClassStateEntry*>& Entries();

  private:
    friend class ClassStateEntry;
    static std::vector<ClassStateEntry*>& Store();
};

// The registration of a class-wide value declared with TUNDRIX_CLASS_VALUE: the value stays
// a plain T, read and written as before.
template <class T>
class ClassValueSlot final : public ClassStateEntry {
  public:
    ClassValueSlot(T& value, T start, std::source_location where)
        : ClassStateEntry(where), value_(value), start_(std::move(start)) {}

    const T& Start() const { return start_; }
    void ResetToStart() override { value_ = start_; }
    bool AtStart() const override { return value_ == start_; }
    std::string Describe() const override {
        if constexpr (std::is_enum_v<T>) {
            return std::to_string(static_cast<long long>(value_));
        } else if constexpr (std::is_arithmetic_v<T>) {
            return std::to_string(value_);
        } else {
            return AtStart() ? "start" : "changed";
        }
    }

  private:
    T& value_;
    T start_;
};

// A static event: an Event that forgets its handlers on ClassState::ResetAll.
template <class... Args>
class ClassEvent final : public Event<Args...>, public ClassStateEntry {
  public:
    // Not explicit: GCC 12 finds no constructor for an in-class static declared without an
    // initialiser when this one is.
    ClassEvent(std::source_location where = std::source_location::current())
        : ClassStateEntry(where) {}

    void ResetToStart() override { this->Clear(); }
    bool AtStart() const override { return this->Count() == 0; }
    std::string Describe() const override { return std::to_string(this->Count()) + " handlers"; }
};

}  // namespace engine

// Declares, inside a class, the class-wide value `name` of type `type` starting at `start`,
// registered where it is declared. A type with a comma needs an alias first.
#define TUNDRIX_CLASS_VALUE(type, name, start)                     \
    static inline type name = start;                               \
    static inline ::engine::ClassValueSlot<type> name##ClassState_ { \
        name, start, std::source_location::current()               \
    }
