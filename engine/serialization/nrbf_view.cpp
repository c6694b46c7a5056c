/*
 * Gives typed, checked access to the objects and arrays of a graph, turning a missing member, a
 * wrong type or a bad index into a Failure whose text says where it happened. Each getter first
 * finds the Value by member name or index, then asks it for the wanted kind and reports what it
 * found instead. Objects and arrays come back as further views, so a caller walks down the graph
 * one step at a time. Enum and object checks are shared by both views through EnumOf and ObjectOf,
 * which take the location text from the caller.
 */
#include "engine/serialization/nrbf_view.h"

#include <limits>

namespace engine::nrbf {
namespace {

// An enum is a class object whose number sits in its first member, so the checks run in order:
// object, enum, type name, number. An empty enumType accepts an enum of any type.
Result<std::int32_t> EnumOf(const Value& v, std::string_view enumType, const std::string& where) {
    const ClassObject* o = v.AsObject();
    if (!o || !o->IsEnum()) return Failure{where + " is " + v.Describe() + ", not an enum value"};
    if (!enumType.empty() && o->ClassName() != enumType) {
        return Failure{where + " is an enum of type " + o->ClassName() + ", not " +
                       std::string(enumType)};
    }
    // A built graph may hold anything; a read one always holds the declared primitive.
    const Primitive* p = o->ValueAt(0).AsPrimitive();
    // The number is read as 64 bits and range-checked before it is narrowed. A stored 3000000000
    // is refused here, where the bare cast would give -1294967296.
    std::optional<std::int64_t> i = p ? p->AsInteger() : std::nullopt;
    if (!i || *i < std::numeric_limits<std::int32_t>::min() ||
        *i > std::numeric_limits<std::int32_t>::max()) {
        return Failure{where + " holds enum value " + o->ValueAt(0).Describe() +
                       ", outside the Int32 range"};
    }
    return static_cast<std::int32_t>(*i);
}

// An empty className accepts any class, enum objects included, since IsEnum() is not looked at.
// Names are compared exactly.
Result<ObjectView> ObjectOf(const Value& v, std::string_view className, const std::string& where) {
    const ClassObject* o = v.AsObject();
    if (!o) return Failure{where + " is " + v.Describe() + ", not an object"};
    if (!className.empty() && o->ClassName() != className) {
        return Failure{where + " is an object of class " + o->ClassName() + ", not " +
                       std::string(className)};
    }
    return ObjectView(*o);
}

// `get` is the Primitive accessor that decides whether the value fits T; `want` only names the
// expected type in the message. A failed lookup keeps its own text, which already names the
// member.
template <class T>
Result<T> Typed(const Result<Primitive>& p, std::optional<T> (Primitive::*get)() const,
                PrimitiveType want, const std::string& where) {
    if (!p) return Failure{p.Error()};
    std::optional<T> v = ((*p).*get)();
    if (!v) return Failure{where + " is " + p->Describe() + ", not " + ToString(want)};
    return *v;
}

}  // namespace

// --- ObjectView ----------------------------------------------------------------------------

std::string ObjectView::Where(std::string_view member) const {
    // Class "Save" and member "level" give "Save.level".
    return ClassName() + "." + std::string(member);
}

// Succeeds for a member that holds null; only an absent name fails. The pointer refers to the
// value inside the object, so it must not outlive it.
Result<const Value*> ObjectView::Member(std::string_view member) const {
    const Value* v = object_->Find(member);
    if (!v) return Failure{"class " + ClassName() + " has no member '" + std::string(member) + "'"};
    return v;
}

// False for a missing member too, so a false result does not prove that the member exists.
bool ObjectView::IsNull(std::string_view member) const {
    const Value* v = object_->Find(member);
    return v && v->IsNull();
}

Result<Primitive> ObjectView::GetPrimitive(std::string_view member) const {
    auto v = Member(member);
    if (!v) return Failure{v.Error()};
    const Primitive* p = (*v)->AsPrimitive();
    if (!p) return Failure{Where(member) + " is " + (*v)->Describe() + ", not a primitive"};
    return *p;
}

Result<bool> ObjectView::GetBool(std::string_view member) const {
    return Typed<bool>(GetPrimitive(member), &Primitive::AsBool, PrimitiveType::Boolean,
                       Where(member));
}

Result<std::int32_t> ObjectView::GetInt32(std::string_view member) const {
    return Typed<std::int32_t>(GetPrimitive(member), &Primitive::AsInt32, PrimitiveType::Int32,
                               Where(member));
}

Result<std::int64_t> ObjectView::GetInt64(std::string_view member) const {
    return Typed<std::int64_t>(GetPrimitive(member), &Primitive::AsInt64, PrimitiveType::Int64,
                               Where(member));
}

Result<float> ObjectView::GetSingle(std::string_view member) const {
    return Typed<float>(GetPrimitive(member), &Primitive::AsSingle, PrimitiveType::Single,
                        Where(member));
}

Result<double> ObjectView::GetDouble(std::string_view member) const {
    return Typed<double>(GetPrimitive(member), &Primitive::AsDouble, PrimitiveType::Double,
                         Where(member));
}

Result<std::string> ObjectView::GetString(std::string_view member) const {
    auto v = Member(member);
    if (!v) return Failure{v.Error()};
    const StringObject* s = (*v)->AsString();
    if (!s) return Failure{Where(member) + " is " + (*v)->Describe() + ", not a string"};
    return s->Text();
}

// Returns the underlying number; turning it into a known enumerator is left to the caller.
Result<std::int32_t> ObjectView::GetEnum(std::string_view member, std::string_view enumType) const {
    auto v = Member(member);
    if (!v) return Failure{v.Error()};
    return EnumOf(**v, enumType, Where(member));
}

Result<ObjectView> ObjectView::GetObject(std::string_view member,
                                         std::string_view className) const {
    auto v = Member(member);
    if (!v) return Failure{v.Error()};
    return ObjectOf(**v, className, Where(member));
}

Result<ArrayView> ObjectView::GetArray(std::string_view member) const {
    auto v = Member(member);
    if (!v) return Failure{v.Error()};
    const ArrayObject* a = (*v)->AsArray();
    if (!a) return Failure{Where(member) + " is " + (*v)->Describe() + ", not an array"};
    // The view carries its path along, so a bad element is reported as, say, "Save.items[3]".
    return ArrayView(*a, Where(member));
}

// --- ArrayView -----------------------------------------------------------------------------

std::string ArrayView::Where(std::size_t i) const {
    return where_ + "[" + std::to_string(i) + "]";
}

// The index is checked before At(). With 3 elements, index 2 is the last accepted one and 3 fails.
Result<const Value*> ArrayView::Element(std::size_t i) const {
    if (i >= Size()) {
        return Failure{Where(i) + " is out of range (" + std::to_string(Size()) + " elements)"};
    }
    return &array_->At(i);
}

Result<Primitive> ArrayView::GetPrimitive(std::size_t i) const {
    auto v = Element(i);
    if (!v) return Failure{v.Error()};
    const Primitive* p = (*v)->AsPrimitive();
    if (!p) return Failure{Where(i) + " is " + (*v)->Describe() + ", not a primitive"};
    return *p;
}

Result<ObjectView> ArrayView::GetObject(std::size_t i, std::string_view className) const {
    auto v = Element(i);
    if (!v) return Failure{v.Error()};
    return ObjectOf(**v, className, Where(i));
}

Result<std::int32_t> ArrayView::GetEnum(std::size_t i, std::string_view enumType) const {
    auto v = Element(i);
    if (!v) return Failure{v.Error()};
    return EnumOf(**v, enumType, Where(i));
}

Result<std::vector<float>> ArrayView::GetSingles() const {
    // The declared element type is checked first, so even an empty array of another type fails.
    if (array_->TypeAsMember() != MemberType::ForPrimitiveArray(PrimitiveType::Single)) {
        return Failure{where_ + " is an array " + array_->TypeAsMember().Describe() +
                       ", not Single[]"};
    }
    std::vector<float> out;
    out.reserve(Size());
    for (std::size_t i = 0; i < Size(); ++i) {
        // The declared type alone is not relied on: each element is checked again, and one
        // mismatch fails the whole call.
        const Primitive* p = array_->At(i).AsPrimitive();
        std::optional<float> f = p ? p->AsSingle() : std::nullopt;
        if (!f) return Failure{Where(i) + " is " + array_->At(i).Describe() + ", not Single"};
        out.push_back(*f);
    }
    return out;
}

// Unlike GetSingles, this looks only at the elements, so an empty array of any type gives an empty
// vector. The first bad element discards the values gathered so far.
Result<std::vector<std::int32_t>> ArrayView::GetEnums(std::string_view enumType) const {
    std::vector<std::int32_t> out;
    out.reserve(Size());
    for (std::size_t i = 0; i < Size(); ++i) {
        auto e = EnumOf(array_->At(i), enumType, Where(i));
        if (!e) return Failure{e.Error()};
        out.push_back(*e);
    }
    return out;
}

}  // namespace engine::nrbf
