// Typed, checked reads of a graph: game code maps its records onto these and gets a message
// naming the class and member for anything missing or of the wrong type, to log before
// falling back.
#pragma once

#include "engine/serialization/nrbf_model.h"
#include "engine/serialization/nrbf_result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::nrbf {

class ArrayView;

// Read access to one class object. Copyable and cheap; valid while the graph lives.
class ObjectView {
  public:
    explicit ObjectView(const ClassObject& object) : object_(&object) {}

    // The object viewed.
    const ClassObject& Object() const { return *object_; }
    // Its full class name.
    const std::string& ClassName() const { return object_->ClassName(); }
    // True when the class has a member called `member`.
    bool Has(std::string_view member) const { return object_->Find(member) != nullptr; }
    // True when the member exists and is null.
    bool IsNull(std::string_view member) const;

    // A primitive member of any type (raw, or typed in an Object member).
    Result<Primitive> GetPrimitive(std::string_view member) const;
    // Members of exactly these primitive types; another type is a failure, not a conversion.
    Result<bool> GetBool(std::string_view member) const;
    Result<std::int32_t> GetInt32(std::string_view member) const;
    Result<std::int64_t> GetInt64(std::string_view member) const;
    Result<float> GetSingle(std::string_view member) const;
    Result<double> GetDouble(std::string_view member) const;
    // A string member; null is a failure.
    Result<std::string> GetString(std::string_view member) const;
    // A boxed enum member's value (any integral underlying type whose value fits an Int32).
    // A non-empty `enumType` must also match the enum's class name.
    Result<std::int32_t> GetEnum(std::string_view member, std::string_view enumType = {}) const;
    // A class object member; null is a failure. A non-empty `className` must match.
    Result<ObjectView> GetObject(std::string_view member, std::string_view className = {}) const;
    // An array member; null is a failure.
    Result<ArrayView> GetArray(std::string_view member) const;

  private:
    Result<const Value*> Member(std::string_view member) const;
    std::string Where(std::string_view member) const;

    const ClassObject* object_;
};

// Read access to one array. `where` names it in messages ("Game.BallsData.Balls").
class ArrayView {
  public:
    ArrayView(const ArrayObject& array, std::string where)
        : array_(&array), where_(std::move(where)) {}

    // The array viewed.
    const ArrayObject& Array() const { return *array_; }
    // Number of elements.
    std::size_t Size() const { return array_->Size(); }
    // True when element `i` is null (false out of range).
    bool IsNull(std::size_t i) const { return i < Size() && array_->At(i).IsNull(); }

    // Element `i` as a primitive.
    Result<Primitive> GetPrimitive(std::size_t i) const;
    // Element `i` as a class object; null is a failure. A non-empty `className` must match.
    Result<ObjectView> GetObject(std::size_t i, std::string_view className = {}) const;
    // Element `i` as a boxed enum value; see ObjectView::GetEnum.
    Result<std::int32_t> GetEnum(std::size_t i, std::string_view enumType = {}) const;
    // Every element of a Single[].
    Result<std::vector<float>> GetSingles() const;
    // Every element of an array of boxed enums (no nulls).
    Result<std::vector<std::int32_t>> GetEnums(std::string_view enumType = {}) const;

  private:
    Result<const Value*> Element(std::size_t i) const;
    std::string Where(std::size_t i) const;

    const ArrayObject* array_;
    std::string where_;
};

}  // namespace engine::nrbf
