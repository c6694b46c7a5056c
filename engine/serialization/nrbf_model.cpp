/*
 * Holds a typed object graph in memory: class objects, arrays and strings whose slots contain
 * null, a primitive or another node. A Graph owns the nodes and gives them indexes in order of
 * creation; callers create nodes through it, fill their slots and then name one as the root. A
 * primitive is a type tag plus 64 raw bits, so numbers keep their exact pattern until an accessor
 * decodes them. Class objects share an immutable layout, with values kept in a parallel list.
 * TypeAsMember ties objects and arrays back to slot types, and Fits uses it to tell whether a
 * value may stand in a slot.
 */
#include "engine/serialization/nrbf_model.h"

#include <bit>
#include <cassert>
#include <cstdio>
#include <limits>
#include <utility>

namespace engine::nrbf {
namespace {

// Keeps the low bytes that belong to the type and clears the rest; an Int16 has width 2, so its
// mask is 0xFFFF.
std::uint64_t Mask(PrimitiveType t, std::uint64_t bits) {
    int w = PrimitiveWidthBytes(t);
    // Shifting a 64-bit one by 64 is undefined, so full-width types must leave before the mask is
    // built.
    if (w >= 8) return bits;
    return bits & ((std::uint64_t{1} << (8 * w)) - 1);
}

// Sign-extends the low `bytes` bytes of `bits`.
std::int64_t Signed(std::uint64_t bits, int bytes) {
    // For one byte the shift is 56: 0xFE moves to the top byte, its sign bit lands on bit 63, and
    // the arithmetic shift back gives -2. A byte count of 0 would shift by 64, which is undefined.
    int shift = 64 - 8 * bytes;
    return static_cast<std::int64_t>(bits << shift) >> shift;
}

}  // namespace

std::string ToString(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
            return "Boolean";
        case PrimitiveType::Byte:
            return "Byte";
        case PrimitiveType::Char:
            return "Char";
        case PrimitiveType::Decimal:
            return "Decimal";
        case PrimitiveType::Double:
            return "Double";
        case PrimitiveType::Int16:
            return "Int16";
        case PrimitiveType::Int32:
            return "Int32";
        case PrimitiveType::Int64:
            return "Int64";
        case PrimitiveType::SByte:
            return "SByte";
        case PrimitiveType::Single:
            return "Single";
        case PrimitiveType::TimeSpan:
            return "TimeSpan";
        case PrimitiveType::DateTime:
            return "DateTime";
        case PrimitiveType::UInt16:
            return "UInt16";
        case PrimitiveType::UInt32:
            return "UInt32";
        case PrimitiveType::UInt64:
            return "UInt64";
        case PrimitiveType::Null:
            return "Null";
        case PrimitiveType::String:
            return "String";
    }
    // A number that matches no enumerator above falls out of the switch and is shown as that
    // number.
    return "PrimitiveType(" + std::to_string(static_cast<int>(type)) + ")";
}

std::string ToString(BinaryType type) {
    switch (type) {
        case BinaryType::Primitive:
            return "Primitive";
        case BinaryType::String:
            return "String";
        case BinaryType::Object:
            return "Object";
        case BinaryType::SystemClass:
            return "SystemClass";
        case BinaryType::Class:
            return "Class";
        case BinaryType::ObjectArray:
            return "ObjectArray";
        case BinaryType::StringArray:
            return "StringArray";
        case BinaryType::PrimitiveArray:
            return "PrimitiveArray";
    }
    return "BinaryType(" + std::to_string(static_cast<int>(type)) + ")";
}

// The result 0 doubles as "not a value type": it covers Decimal, Null and String as well as
// unknown numbers. IsValuePrimitive and Mask both build on this table, so a new fixed-width type
// must be entered here first.
int PrimitiveWidthBytes(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Char:
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        default:
            return 0;
    }
}

bool IsValuePrimitive(PrimitiveType type) {
    return PrimitiveWidthBytes(type) != 0;
}

// Boolean counts as integral here, while Char, TimeSpan and DateTime do not. Primitive::AsInteger
// accepts the same set, so the two switches should change together.
bool IsIntegral(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
        case PrimitiveType::Int16:
        case PrimitiveType::Int32:
        case PrimitiveType::Int64:
        case PrimitiveType::UInt16:
        case PrimitiveType::UInt32:
        case PrimitiveType::UInt64:
            return true;
        default:
            return false;
    }
}

// Decodes one code point per round and stops at the first malformed one. Empty text is valid, and
// a zero byte passes as ordinary ASCII.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int extra;
        char32_t cp;
        // The smallest code point that needs this sequence length. Without it, overlong forms
        // would pass: C0 80 decodes to 0, which is below 0x80.
        char32_t min;
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1Fu;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0Fu;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07u;
            min = 0x10000;
        } else {
            // Reached by a stray continuation byte (0x80 to 0xBF) and by 0xF8 and above, which
            // cannot start a sequence.
            return false;
        }
        // The bytes left include the lead byte, so they must exceed the number of continuation
        // bytes. E2 82 at the end of the text leaves 2 where 3 are needed, and the loop below
        // would read past the end.
        if (n - i <= static_cast<std::size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits. For E2 82 AC, cp goes from 0x2 to 0x82 to
            // 0x20AC, the euro sign.
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // The bit patterns alone allow too much: F4 90 80 80 gives 0x110000, past the last code
        // point, and ED A0 80 gives the surrogate 0xD800.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// --- Primitive -----------------------------------------------------------------------------

Primitive Primitive::Boolean(bool v) {
    return {PrimitiveType::Boolean, v ? 1u : 0u};
}
Primitive Primitive::Byte(std::uint8_t v) {
    return {PrimitiveType::Byte, v};
}
Primitive Primitive::Char(char16_t v) {
    // Code points above U+FFFF need a surrogate pair in UTF-16, so one Char cannot hold them.
    assert((v < 0xD800 || v > 0xDFFF) && "a Char cannot be a lone surrogate");
    return {PrimitiveType::Char, v};
}
Primitive Primitive::Int16(std::int16_t v) {
    // Going through the unsigned type of the same width leaves the upper bits zero: -1 is kept as
    // 0xFFFF, not as 64 set bits. This is the form Mask produces in FromBits, and the signed
    // accessors extend the sign again on reading.
    return {PrimitiveType::Int16, static_cast<std::uint16_t>(v)};
}
Primitive Primitive::Int32(std::int32_t v) {
    return {PrimitiveType::Int32, static_cast<std::uint32_t>(v)};
}
Primitive Primitive::Int64(std::int64_t v) {
    return {PrimitiveType::Int64, static_cast<std::uint64_t>(v)};
}
Primitive Primitive::SByte(std::int8_t v) {
    return {PrimitiveType::SByte, static_cast<std::uint8_t>(v)};
}
Primitive Primitive::Single(float v) {
    // Stores the IEEE pattern instead of converting the number, so 1.0f becomes 0x3F800000 and
    // negative zero keeps its sign.
    return {PrimitiveType::Single, std::bit_cast<std::uint32_t>(v)};
}
Primitive Primitive::Double(double v) {
    return {PrimitiveType::Double, std::bit_cast<std::uint64_t>(v)};
}
Primitive Primitive::UInt16(std::uint16_t v) {
    return {PrimitiveType::UInt16, v};
}
Primitive Primitive::UInt32(std::uint32_t v) {
    return {PrimitiveType::UInt32, v};
}
Primitive Primitive::UInt64(std::uint64_t v) {
    return {PrimitiveType::UInt64, v};
}
Primitive Primitive::TimeSpan(std::int64_t ticks) {
    return {PrimitiveType::TimeSpan, static_cast<std::uint64_t>(ticks)};
}
Primitive Primitive::DateTime(std::uint64_t raw) {
    return {PrimitiveType::DateTime, raw};
}

// Zero bits mean false, 0, 0.0 or U+0000 depending on the type. Class objects and primitive arrays
// start their primitive slots with this; a type without a fixed width trips the assertion in
// FromBits.
Primitive Primitive::Zero(PrimitiveType type) {
    return FromBits(type, 0);
}

Primitive Primitive::FromBits(PrimitiveType type, std::uint64_t bits) {
    assert(IsValuePrimitive(type) && "not a primitive value type");
    // Must come before the mask, which keeps just the low byte: 0x100 is nonzero and thus true,
    // but masking first would turn it into false.
    if (type == PrimitiveType::Boolean) bits = bits != 0 ? 1 : 0;
    return {type, Mask(type, bits)};
}

// The accessors named after one type answer for exactly that type and return nullopt for others,
// with no conversion: AsInt64 on an Int32 is empty. AsInteger is the one that widens.
std::optional<bool> Primitive::AsBool() const {
    if (type_ != PrimitiveType::Boolean) return std::nullopt;
    return bits_ != 0;
}

std::optional<std::int32_t> Primitive::AsInt32() const {
    if (type_ != PrimitiveType::Int32) return std::nullopt;
    return static_cast<std::int32_t>(Signed(bits_, 4));
}

std::optional<std::int64_t> Primitive::AsInt64() const {
    if (type_ != PrimitiveType::Int64) return std::nullopt;
    return static_cast<std::int64_t>(bits_);
}

std::optional<float> Primitive::AsSingle() const {
    if (type_ != PrimitiveType::Single) return std::nullopt;
    // bit_cast needs source and target of equal size, so the 64 stored bits are narrowed to 32
    // first.
    return std::bit_cast<float>(static_cast<std::uint32_t>(bits_));
}

std::optional<double> Primitive::AsDouble() const {
    if (type_ != PrimitiveType::Double) return std::nullopt;
    return std::bit_cast<double>(bits_);
}

std::optional<char16_t> Primitive::AsChar() const {
    if (type_ != PrimitiveType::Char) return std::nullopt;
    return static_cast<char16_t>(bits_);
}

// Widens the integral types to 64 signed bits, extending by zero or by sign according to the type.
std::optional<std::int64_t> Primitive::AsInteger() const {
    switch (type_) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::UInt16:
        case PrimitiveType::UInt32:
            return static_cast<std::int64_t>(bits_);
        case PrimitiveType::UInt64:
            // The upper half of the UInt64 range has no signed counterpart, so it gives nullopt
            // instead of a negative number.
            if (bits_ > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return std::nullopt;
            }
            return static_cast<std::int64_t>(bits_);
        case PrimitiveType::SByte:
            return Signed(bits_, 1);
        case PrimitiveType::Int16:
            return Signed(bits_, 2);
        case PrimitiveType::Int32:
            return Signed(bits_, 4);
        case PrimitiveType::Int64:
            return static_cast<std::int64_t>(bits_);
        default:
            return std::nullopt;
    }
}

std::string Primitive::Describe() const {
    std::string out = ToString(type_) + " ";
    char buf[64];
    switch (type_) {
        case PrimitiveType::Boolean:
            return out + (bits_ ? "true" : "false");
        case PrimitiveType::Single:
            // Nine significant digits are enough to recover a float exactly from the text; a
            // double needs seventeen, as below.
            std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(*AsSingle()));
            return out + buf;
        case PrimitiveType::Double:
            std::snprintf(buf, sizeof buf, "%.17g", *AsDouble());
            return out + buf;
        case PrimitiveType::Char:
            std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(bits_));
            return out + buf;
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return out + std::to_string(bits_);
        default:
            // Signed types print with their sign through AsInteger. A UInt64 above the signed
            // maximum comes back empty and is printed from the raw bits instead.
            if (auto i = AsInteger()) return out + std::to_string(*i);
            return out + std::to_string(bits_);
    }
}

// --- MemberType ----------------------------------------------------------------------------

MemberType MemberType::ForPrimitive(PrimitiveType type) {
    assert(IsValuePrimitive(type) && "a primitive member needs a value type");
    MemberType t;
    t.binary = BinaryType::Primitive;
    t.primitive = type;
    return t;
}

MemberType MemberType::ForString() {
    MemberType t;
    t.binary = BinaryType::String;
    return t;
}

// A default MemberType is the Object type, which is why the other factories set the binary type
// explicitly.
MemberType MemberType::ForObject() {
    return MemberType{};
}

// A system class is one without a library name; ClassObject::TypeAsMember and Graph::NewClassArray
// choose this form when the library is empty.
MemberType MemberType::ForSystemClass(std::string className) {
    MemberType t;
    t.binary = BinaryType::SystemClass;
    t.className = std::move(className);
    return t;
}

MemberType MemberType::ForClass(std::string className, std::string library) {
    MemberType t;
    t.binary = BinaryType::Class;
    t.className = std::move(className);
    t.library = std::move(library);
    return t;
}

MemberType MemberType::ForObjectArray() {
    MemberType t;
    t.binary = BinaryType::ObjectArray;
    return t;
}

MemberType MemberType::ForStringArray() {
    MemberType t;
    t.binary = BinaryType::StringArray;
    return t;
}

// The primitive field holds the element type here, not the type of the member itself; the binary
// type tells the two uses apart.
MemberType MemberType::ForPrimitiveArray(PrimitiveType type) {
    assert(IsValuePrimitive(type) && "a primitive array needs a value type");
    MemberType t;
    t.binary = BinaryType::PrimitiveArray;
    t.primitive = type;
    return t;
}

std::string MemberType::Describe() const {
    switch (binary) {
        case BinaryType::Primitive:
            return ToString(primitive);
        case BinaryType::String:
            return "String";
        case BinaryType::Object:
            return "Object";
        case BinaryType::SystemClass:
            return "system class " + className;
        case BinaryType::Class:
            // The library is left out, so classes of the same name from different libraries read
            // alike in this text.
            return "class " + className;
        case BinaryType::ObjectArray:
            return "Object[]";
        case BinaryType::StringArray:
            return "String[]";
        case BinaryType::PrimitiveArray:
            return ToString(primitive) + "[]";
    }
    return ToString(binary);
}

// Searches in layout order and compares names exactly, case included. The result is also the index
// into an object's values; -1 means no such member.
int ClassLayout::IndexOf(std::string_view memberName) const {
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i].name == memberName) return static_cast<int>(i);
    }
    return -1;
}

// --- Value ---------------------------------------------------------------------------------

const Node* Value::AsNode() const {
    if (auto* s = AsString()) return s;
    if (auto* o = AsObject()) return o;
    if (auto* a = AsArray()) return a;
    return nullptr;
}

// Describes one level and does not visit members or elements, so a graph with cycles cannot make
// it recurse without end.
std::string Value::Describe() const {
    if (IsNull()) return "null";
    if (auto* p = AsPrimitive()) return p->Describe();
    if (AsString()) return "string";
    if (auto* o = AsObject()) return "object of class " + o->ClassName();
    if (auto* a = AsArray()) return "array " + a->TypeAsMember().Describe();
    return "?";
}

bool Fits(const MemberType& slot, const Value& v) {
    // Null fits every slot except a primitive one, which must hold a number of its type.
    if (v.IsNull()) return slot.binary != BinaryType::Primitive;
    if (auto* p = v.AsPrimitive()) {
        // A primitive may stand in an Object slot or in a slot of its exact type. There is no
        // widening: an Int32 does not fit an Int64 slot.
        return slot.binary == BinaryType::Object ||
               (slot.binary == BinaryType::Primitive && slot.primitive == p->Type());
    }
    if (slot.binary == BinaryType::Object) return true;
    if (v.AsString()) return slot.binary == BinaryType::String;
    // The object's own class must equal the slot's. Base classes play no part, so an object of a
    // derived class is refused.
    if (auto* o = v.AsObject()) return o->TypeAsMember() == slot;
    if (auto* a = v.AsArray()) return a->TypeAsMember() == slot;
    return false;
}

// --- ClassObject ---------------------------------------------------------------------------

ClassObject::ClassObject(std::size_t index, std::shared_ptr<const ClassLayout> layout)
    : Node(NodeKind::Object, index), layout_(std::move(layout)) {
    assert(layout_ && "an object needs a class layout");
    values_.reserve(layout_->members.size());
    // Builds values_ parallel to the layout's members; the index lookups in this class depend on
    // both having the same length and order.
    for (const MemberInfo& m : layout_->members) {
        if (m.type.binary == BinaryType::Primitive) {
            // A primitive slot cannot be null, so it starts as zero of its type; the other slots
            // start as null.
            values_.emplace_back(Primitive::Zero(m.type.primitive));
        } else {
            values_.emplace_back();
        }
    }
}

const MemberInfo& ClassObject::MemberAt(std::size_t i) const {
    assert(i < values_.size() && "member index out of range");
    return layout_->members[i];
}

const Value& ClassObject::ValueAt(std::size_t i) const {
    assert(i < values_.size() && "member index out of range");
    return values_[i];
}

// A nullptr means the member does not exist, whereas a member holding null gives a pointer to a
// null Value. The pointer aims into values_, so a later Add may invalidate it.
const Value* ClassObject::Find(std::string_view name) const {
    int i = layout_->IndexOf(name);
    return i < 0 ? nullptr : &values_[static_cast<std::size_t>(i)];
}

// Stores the value as given; whether it suits the member's type is a separate question that Fits
// answers.
void ClassObject::Set(std::size_t i, Value v) {
    assert(i < values_.size() && "member index out of range");
    values_[i] = v;
}

// Returns false and changes nothing when the layout has no such member; it does not create one.
bool ClassObject::Set(std::string_view name, Value v) {
    int i = layout_->IndexOf(name);
    if (i < 0) return false;
    values_[static_cast<std::size_t>(i)] = v;
    return true;
}

MemberType ClassObject::TypeAsMember() const {
    if (Library().empty()) return MemberType::ForSystemClass(ClassName());
    return MemberType::ForClass(ClassName(), Library());
}

// Judges by shape: a single integral member called value__, which is what Graph::NewEnum builds.
bool ClassObject::IsEnum() const {
    const auto& m = layout_->members;
    return m.size() == 1 && m[0].name == "value__" && m[0].type.binary == BinaryType::Primitive &&
           IsIntegral(m[0].type.primitive);
}

// Appends a member and its value together and returns the object so that calls can be chained. The
// layout is copied on each call, so building a wide class this way costs time quadratic in its
// members; passing a finished layout to Graph::NewObject avoids that.
ClassObject& ClassObject::Add(std::string name, MemberType type, Value value) {
    assert(!name.empty() && "a member needs a name");
    assert(layout_->IndexOf(name) < 0 && "member added twice");
    // Copy on write: other objects made from the old layout must keep their class.
    auto copy = std::make_shared<ClassLayout>(*layout_);
    copy->members.push_back(MemberInfo{std::move(name), std::move(type)});
    // Just this object switches to the new layout. The old one may be freed here if nobody else
    // holds it, so MemberInfo references taken earlier must not be used afterwards.
    layout_ = std::move(copy);
    values_.push_back(value);
    return *this;
}

// The slot type is taken from the value itself, so the two agree by construction; the object,
// array and string variants do the same.
ClassObject& ClassObject::AddPrimitive(std::string name, Primitive v) {
    return Add(std::move(name), MemberType::ForPrimitive(v.Type()), v);
}

ClassObject& ClassObject::AddObject(std::string name, ClassObject& object) {
    return Add(std::move(name), object.TypeAsMember(), object);
}

ClassObject& ClassObject::AddArray(std::string name, ArrayObject& array) {
    return Add(std::move(name), array.TypeAsMember(), array);
}

ClassObject& ClassObject::AddString(std::string name, StringObject& text) {
    return Add(std::move(name), MemberType::ForString(), text);
}

ClassObject& ClassObject::AddNull(std::string name, MemberType type) {
    assert(type.binary != BinaryType::Primitive && "a primitive member cannot be null");
    return Add(std::move(name), std::move(type), Value{});
}

// --- ArrayObject ---------------------------------------------------------------------------

ArrayObject::ArrayObject(std::size_t index, ArrayKind form, MemberType element, std::size_t length)
    : Node(NodeKind::Array, index), form_(form), element_(std::move(element)) {
    switch (form_) {
        case ArrayKind::Primitive:
            assert(element_.binary == BinaryType::Primitive && "primitive array element type");
            // Elements start as typed zeros because null does not fit a primitive slot. The return
            // skips the null fill at the end, which serves the other array kinds.
            elements_.assign(length, Value(Primitive::Zero(element_.primitive)));
            return;
        case ArrayKind::Object:
            assert(element_ == MemberType::ForObject() && "object array element type");
            break;
        case ArrayKind::String:
            assert(element_ == MemberType::ForString() && "string array element type");
            break;
        case ArrayKind::Class:
            assert((element_.binary == BinaryType::Class ||
                    element_.binary == BinaryType::SystemClass) &&
                   "class array element type");
            break;
    }
    elements_.assign(length, Value{});
}

const Value& ArrayObject::At(std::size_t i) const {
    assert(i < elements_.size() && "array index out of range");
    return elements_[i];
}

void ArrayObject::Set(std::size_t i, Value v) {
    assert(i < elements_.size() && "array index out of range");
    elements_[i] = v;
}

// The type a slot must have to hold this array. Arrays of a class are named by suffix: elements of
// class Item make the type Item[] in the same library.
MemberType ArrayObject::TypeAsMember() const {
    switch (form_) {
        case ArrayKind::Primitive:
            return MemberType::ForPrimitiveArray(element_.primitive);
        case ArrayKind::Object:
            return MemberType::ForObjectArray();
        case ArrayKind::String:
            return MemberType::ForStringArray();
        case ArrayKind::Class:
            if (element_.binary == BinaryType::SystemClass) {
                return MemberType::ForSystemClass(element_.className + "[]");
            }
            return MemberType::ForClass(element_.className + "[]", element_.library);
    }
    // Reached just when form_ holds a number outside the enumerators above.
    return MemberType::ForObject();
}

// --- Graph ---------------------------------------------------------------------------------

Graph::Graph(Graph&& other) noexcept
    : nodes_(std::move(other.nodes_)), root_(std::exchange(other.root_, nullptr)) {
    // Leaves the source as an empty graph without a root, whose next node gets index 0 again. The
    // nodes themselves stay where they are on the heap, so references to them and the root pointer
    // survive the move.
    other.nodes_.clear();
}

Graph& Graph::operator=(Graph&& other) noexcept {
    // Without this test a self-move would reach the clear below and destroy the graph's own nodes.
    if (this != &other) {
        // The nodes this graph held before are destroyed here, and references to them end with
        // them.
        nodes_ = std::move(other.nodes_);
        root_ = std::exchange(other.root_, nullptr);
        other.nodes_.clear();
    }
    return *this;
}

ClassObject& Graph::NewObject(std::string className, std::string library) {
    auto layout = std::make_shared<ClassLayout>();
    layout->name = std::move(className);
    layout->library = std::move(library);
    return NewObject(std::move(layout));
}

// Objects made from one layout share it until Add gives one of them its own copy.
ClassObject& Graph::NewObject(std::shared_ptr<const ClassLayout> layout) {
    // The size before the push becomes the index, so a node's index equals its position in nodes_;
    // SetRoot relies on that.
    auto node = std::make_unique<ClassObject>(nodes_.size(), std::move(layout));
    // Taken before the move, since the unique_ptr is empty afterwards. The reference stays good
    // when the vector grows, because that moves the pointers and not the nodes.
    ClassObject& ref = *node;
    nodes_.push_back(std::move(node));
    return ref;
}

ClassObject& Graph::NewEnum(std::string typeName, std::string library, Primitive value) {
    assert(IsIntegral(value.Type()) && "an enum's underlying type is integral");
    auto layout = std::make_shared<ClassLayout>();
    layout->name = std::move(typeName);
    layout->library = std::move(library);
    // The member must be in the layout before the object is created, so that the constructor makes
    // the slot that Set(0) fills.
    layout->members.push_back(MemberInfo{"value__", MemberType::ForPrimitive(value.Type())});
    ClassObject& e = NewObject(std::move(layout));
    e.Set(0, value);
    return e;
}

ArrayObject& Graph::NewArray(ArrayKind form, MemberType element, std::size_t length) {
    auto node = std::make_unique<ArrayObject>(nodes_.size(), form, std::move(element), length);
    ArrayObject& ref = *node;
    nodes_.push_back(std::move(node));
    return ref;
}

ArrayObject& Graph::NewPrimitiveArray(PrimitiveType type, std::size_t length) {
    return NewArray(ArrayKind::Primitive, MemberType::ForPrimitive(type), length);
}

// Copies the floats, so the span need not outlive the call; an empty span gives an array of length
// 0.
ArrayObject& Graph::NewSingleArray(std::span<const float> values) {
    ArrayObject& a = NewPrimitiveArray(PrimitiveType::Single, values.size());
    for (std::size_t i = 0; i < values.size(); ++i) a.Set(i, Primitive::Single(values[i]));
    return a;
}

ArrayObject& Graph::NewObjectArray(std::size_t length) {
    return NewArray(ArrayKind::Object, MemberType::ForObject(), length);
}

ArrayObject& Graph::NewStringArray(std::size_t length) {
    return NewArray(ArrayKind::String, MemberType::ForString(), length);
}

ArrayObject& Graph::NewClassArray(std::string className, std::string library, std::size_t length) {
    // An empty library selects the system class form, matching ClassObject::TypeAsMember, so array
    // elements and objects of the same class compare equal in Fits.
    MemberType element = library.empty()
                             ? MemberType::ForSystemClass(std::move(className))
                             : MemberType::ForClass(std::move(className), std::move(library));
    return NewArray(ArrayKind::Class, std::move(element), length);
}

StringObject& Graph::NewString(std::string text) {
    auto node = std::make_unique<StringObject>(nodes_.size(), std::move(text));
    StringObject& ref = *node;
    nodes_.push_back(std::move(node));
    return ref;
}

void Graph::SetRoot(ClassObject& root) {
    // The index alone would not do, since a node of another graph can have the same one; the
    // address has to match too. The root is a plain pointer into nodes_ and owns nothing.
    assert(root.Index() < nodes_.size() && nodes_[root.Index()].get() == &root &&
           "the root must belong to this graph");
    root_ = &root;
}

const Node& Graph::NodeAt(std::size_t i) const {
    assert(i < nodes_.size() && "node index out of range");
    return *nodes_[i];
}

}  // namespace engine::nrbf
