// The object graph that the binary remoting format (MS-NRBF) stores: class objects with named,
// typed members, arrays, strings and primitive values, linked by pointers so that shared
// objects and references survive a read and a write. A Graph owns every node; nodes never
// move, so pointers into a graph stay valid for its whole life, across moves of the Graph.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::nrbf {

// Record kinds of the stream, by their byte on the wire.
enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

// How a class member (or a typed array's element) is declared, by its byte on the wire.
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// Primitive value types, by their byte on the wire (4 is unused by the format).
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// The format's name of a primitive type ("Int32"); "PrimitiveType(n)" for a byte that is none.
std::string ToString(PrimitiveType type);
// The format's name of a binary type ("Class"); "BinaryType(n)" for a byte that is none.
std::string ToString(BinaryType type);
// Bytes a value of `type` takes in memory here (Char as a UTF-16 unit: 2); 0 for the types
// that are not values (Decimal, Null, String).
int PrimitiveWidthBytes(PrimitiveType type);
// True for the primitive types a value can have here: all but Decimal (its text form is not
// supported), Null and String (those are not values of primitive members).
bool IsValuePrimitive(PrimitiveType type);
// True for Boolean, Byte, Int16/32/64, SByte and UInt16/32/64: the underlying types an enum
// can have.
bool IsIntegral(PrimitiveType type);
// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF): strings of the format are UTF-8 and both ends check them.
bool IsValidUtf8(std::string_view text);

// A primitive value with its type. The bits are kept as they were read or given (floats
// keep their NaN payloads), so a read followed by a write reproduces the same bytes.
class Primitive {
  public:
    // A false Boolean.
    Primitive() = default;
    // A value of each type, named after it.
    static Primitive Boolean(bool v);
    static Primitive Byte(std::uint8_t v);
    // A UTF-16 code unit that is not a surrogate (asserted), as the format's Char is.
    static Primitive Char(char16_t v);
    static Primitive Int16(std::int16_t v);
    static Primitive Int32(std::int32_t v);
    static Primitive Int64(std::int64_t v);
    static Primitive SByte(std::int8_t v);
    static Primitive Single(float v);
    static Primitive Double(double v);
    static Primitive UInt16(std::uint16_t v);
    static Primitive UInt32(std::uint32_t v);
    static Primitive UInt64(std::uint64_t v);
    // A duration in 100-nanosecond ticks.
    static Primitive TimeSpan(std::int64_t ticks);
    // A date as stored on the wire: 62 bits of ticks and 2 bits of kind.
    static Primitive DateTime(std::uint64_t raw);
    // The zero of `type`, which must be a value primitive (asserted).
    static Primitive Zero(PrimitiveType type);
    // A value from its little-endian bits; bits above the type's width are dropped and a
    // Boolean becomes 0 or 1. `type` must be a value primitive (asserted).
    static Primitive FromBits(PrimitiveType type, std::uint64_t bits);

    // The value's type.
    PrimitiveType Type() const { return type_; }
    // The raw bits, zero-extended from the type's width.
    std::uint64_t Bits() const { return bits_; }

    // The value if it is a Boolean, else empty.
    std::optional<bool> AsBool() const;
    // The value if it is an Int32, else empty.
    std::optional<std::int32_t> AsInt32() const;
    // The value if it is an Int64, else empty.
    std::optional<std::int64_t> AsInt64() const;
    // The value if it is a Single, else empty.
    std::optional<float> AsSingle() const;
    // The value if it is a Double, else empty.
    std::optional<double> AsDouble() const;
    // The value if it is a Char, else empty.
    std::optional<char16_t> AsChar() const;
    // Any integral type (see IsIntegral) as an Int64; empty for other types and for a UInt64
    // above the Int64 range.
    std::optional<std::int64_t> AsInteger() const;

    // Same type and same bits.
    bool operator==(const Primitive&) const = default;
    // Human-readable form for messages: "Int32 5".
    std::string Describe() const;

  private:
    Primitive(PrimitiveType t, std::uint64_t b) : type_(t), bits_(b) {}
    PrimitiveType type_ = PrimitiveType::Boolean;
    std::uint64_t bits_ = 0;
};

// The declared type of a member slot or of a typed array's elements. Only the fields that
// the binary type uses are set; the others keep their defaults, so == compares meaningfully.
struct MemberType {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null;  // Primitive and PrimitiveArray
    std::string className;                          // SystemClass and Class
    std::string library;                            // Class

    // A primitive member stored inline as raw bytes; `type` must be a value primitive.
    static MemberType ForPrimitive(PrimitiveType type);
    // A string member.
    static MemberType ForString();
    // A member of type object: holds anything, primitives as typed records.
    static MemberType ForObject();
    // A member whose class has no library (a system class).
    static MemberType ForSystemClass(std::string className);
    // A member of a class from `library`; also the type of enum members ("Game.BallType")
    // and of typed arrays ("Game.BallData[]").
    static MemberType ForClass(std::string className, std::string library);
    // A member holding an array of objects.
    static MemberType ForObjectArray();
    // A member holding an array of strings.
    static MemberType ForStringArray();
    // A member holding an array of `type` values.
    static MemberType ForPrimitiveArray(PrimitiveType type);

    bool operator==(const MemberType&) const = default;
    // Human-readable form for messages: "Int32", "Class Game.BallType", "Single[]".
    std::string Describe() const;
};

// One member of a class: its name and declared type.
struct MemberInfo {
    std::string name;
    MemberType type;
    bool operator==(const MemberInfo&) const = default;
};

// A class as the stream describes it: name, library ("" for a system class) and members in
// order. Objects of one class share one layout.
struct ClassLayout {
    std::string name;
    std::string library;
    std::vector<MemberInfo> members;

    // Position of the member called `memberName`, or -1.
    int IndexOf(std::string_view memberName) const;
    bool operator==(const ClassLayout&) const = default;
};

class Node;
class ClassObject;
class ArrayObject;
class StringObject;

// A member value or array element: null, a primitive, or a node of the graph.
class Value {
  public:
    // Null.
    Value() = default;
    // A value holding a primitive, or pointing at a node of a graph.
    Value(Primitive p) : v_(p) {}       // NOLINT(google-explicit-constructor)
    Value(StringObject& s) : v_(&s) {}  // NOLINT(google-explicit-constructor)
    Value(ClassObject& o) : v_(&o) {}   // NOLINT(google-explicit-constructor)
    Value(ArrayObject& a) : v_(&a) {}   // NOLINT(google-explicit-constructor)

    // True for null.
    bool IsNull() const { return std::holds_alternative<std::monostate>(v_); }
    // The primitive, or nullptr.
    const Primitive* AsPrimitive() const { return std::get_if<Primitive>(&v_); }
    // The string node, or nullptr.
    const StringObject* AsString() const { return Get<StringObject>(); }
    // The class object, or nullptr.
    const ClassObject* AsObject() const { return Get<ClassObject>(); }
    // The array, or nullptr.
    const ArrayObject* AsArray() const { return Get<ArrayObject>(); }
    // Mutable access to the node the value points at, or nullptr.
    StringObject* AsString() { return Get<StringObject>(); }
    ClassObject* AsObject() { return Get<ClassObject>(); }
    ArrayObject* AsArray() { return Get<ArrayObject>(); }
    // The node the value points at, or nullptr for null and primitives.
    const Node* AsNode() const;

    // Same kind and, for primitives, same value; for nodes, the same node.
    bool operator==(const Value&) const = default;
    // Human-readable form for messages: "null", "Int32 5", "object Game.BallData".
    std::string Describe() const;

  private:
    template <class T>
    T* Get() const {
        auto* p = std::get_if<T*>(&v_);
        return p ? *p : nullptr;
    }
    std::variant<std::monostate, Primitive, StringObject*, ClassObject*, ArrayObject*> v_;
};

// What a node of the graph is.
enum class NodeKind : std::uint8_t { Object, Array, String };

// A graph node: something the stream gives an object id, which members can share.
class Node {
  public:
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // What the node is.
    NodeKind Kind() const { return kind_; }
    // Position of the node in its graph, 0-based in creation order.
    std::size_t Index() const { return index_; }

  protected:
    Node(NodeKind kind, std::size_t index) : kind_(kind), index_(index) {}

  private:
    NodeKind kind_;
    std::size_t index_;
};

// An object of a class: a layout and one value per member.
class ClassObject final : public Node {
  public:
    // Made by Graph; values start null (primitive members start at zero).
    ClassObject(std::size_t index, std::shared_ptr<const ClassLayout> layout);

    // The class description, shared with other objects of the class.
    const ClassLayout& Layout() const { return *layout_; }
    // The shared pointer to the layout, to make more objects of the same class.
    const std::shared_ptr<const ClassLayout>& SharedLayout() const { return layout_; }
    // The full class name ("Game.BallData").
    const std::string& ClassName() const { return layout_->name; }
    // The library (assembly) name; "" for a system class.
    const std::string& Library() const { return layout_->library; }
    // Number of members of the class.
    std::size_t MemberCount() const { return values_.size(); }
    // Name and type of member `i` (asserted in range).
    const MemberInfo& MemberAt(std::size_t i) const;
    // Value of member `i` (asserted in range).
    const Value& ValueAt(std::size_t i) const;
    // Value of the member called `name`, or nullptr when the class has no such member.
    const Value* Find(std::string_view name) const;
    // Replaces the value of member `i` (asserted in range). The writer checks that values
    // fit their declared types.
    void Set(std::size_t i, Value v);
    // Sets the member called `name`; false when the class has no such member.
    bool Set(std::string_view name, Value v);
    // The member type that a member holding this object declares: its class and library.
    MemberType TypeAsMember() const;
    // True when this looks like a boxed enum: one integral primitive member `value__`.
    bool IsEnum() const;

    // Appends a member to this object's class. Meant for building objects made with
    // Graph::NewObject(name, library); other objects sharing the old layout keep it.
    // The name must be new and not empty (asserted).
    ClassObject& Add(std::string name, MemberType type, Value value);
    // Appends a primitive member of the value's type.
    ClassObject& AddPrimitive(std::string name, Primitive v);
    // Shorthands of AddPrimitive for the usual types.
    ClassObject& AddBool(std::string name, bool v) {
        return AddPrimitive(std::move(name), Primitive::Boolean(v));
    }
    ClassObject& AddInt32(std::string name, std::int32_t v) {
        return AddPrimitive(std::move(name), Primitive::Int32(v));
    }
    ClassObject& AddInt64(std::string name, std::int64_t v) {
        return AddPrimitive(std::move(name), Primitive::Int64(v));
    }
    ClassObject& AddSingle(std::string name, float v) {
        return AddPrimitive(std::move(name), Primitive::Single(v));
    }
    ClassObject& AddDouble(std::string name, double v) {
        return AddPrimitive(std::move(name), Primitive::Double(v));
    }
    // Appends a member declared as the object's own class (an enum made with
    // Graph::NewEnum, or any class object).
    ClassObject& AddObject(std::string name, ClassObject& object);
    // Appends a member declared as the array's own type (Single[], Game.BallData[], ...).
    ClassObject& AddArray(std::string name, ArrayObject& array);
    // Appends a string member.
    ClassObject& AddString(std::string name, StringObject& text);
    // Appends a null member of the given declared type.
    ClassObject& AddNull(std::string name, MemberType type);

  private:
    std::shared_ptr<const ClassLayout> layout_;
    std::vector<Value> values_;
};

// How an array is stored, which follows from its element type.
enum class ArrayKind : std::uint8_t {
    Primitive,  // ArraySinglePrimitive: raw values of one primitive type
    Object,     // ArraySingleObject: object[], any values
    String,     // ArraySingleString: string[], strings and nulls
    Class,      // BinaryArray of one dimension: objects of one class (or enum), and nulls
};

// A one-dimensional, zero-based array.
class ArrayObject final : public Node {
  public:
    // Made by Graph. `element` must match `form` (asserted): ForPrimitive for Primitive,
    // ForObject for Object, ForString for String, ForClass/ForSystemClass for Class.
    // Elements start null (zero for primitive arrays).
    ArrayObject(std::size_t index, ArrayKind form, MemberType element, std::size_t length);

    // How the array is stored.
    ArrayKind Form() const { return form_; }
    // The declared type of every element.
    const MemberType& ElementType() const { return element_; }
    // Number of elements.
    std::size_t Size() const { return elements_.size(); }
    // Element `i` (asserted in range).
    const Value& At(std::size_t i) const;
    // All elements.
    std::span<const Value> Elements() const { return elements_; }
    // Replaces element `i` (asserted in range). The writer checks that values fit.
    void Set(std::size_t i, Value v);
    // The member type that a member holding this array declares: Single[] is a
    // PrimitiveArray, Game.BallData[] a Class named with "[]", and so on.
    MemberType TypeAsMember() const;

  private:
    ArrayKind form_;
    MemberType element_;
    std::vector<Value> elements_;
};

// A string the stream stores as an object, so members can share it.
class StringObject final : public Node {
  public:
    // Made by Graph.
    StringObject(std::size_t index, std::string text)
        : Node(NodeKind::String, index), text_(std::move(text)) {}
    // The UTF-8 text.
    const std::string& Text() const { return text_; }
    // Replaces the text.
    void SetText(std::string text) { text_ = std::move(text); }

  private:
    std::string text_;
};

// True when `v` may be stored in a slot declared as `slot`: null fits every slot but a
// primitive one; objects must be of exactly the declared class (class names carry no
// inheritance, so a subclass cannot be told apart from a wrong class); arrays must have the
// declared element type;
// primitives fit their own primitive slot and Object slots (as typed records).
bool Fits(const MemberType& slot, const Value& v);

// An object graph: owns its nodes and names its root object.
class Graph {
  public:
    Graph() = default;
    // Moving keeps every node (and pointers to them) alive in the new graph.
    Graph(Graph&& other) noexcept;
    Graph& operator=(Graph&& other) noexcept;
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;
    ~Graph() = default;

    // A new object of a class with no members yet; add them with ClassObject::Add*.
    // `library` "" makes a system class.
    ClassObject& NewObject(std::string className, std::string library);
    // A new object of an existing class (null or zero members).
    ClassObject& NewObject(std::shared_ptr<const ClassLayout> layout);
    // A boxed enum value: an object of `typeName` whose one member `value__` holds `value`
    // (an integral primitive, asserted; Int32 for the usual enum).
    ClassObject& NewEnum(std::string typeName, std::string library, Primitive value);
    // A new array of `length` elements; see ArrayObject for how `form` and `element` pair.
    ArrayObject& NewArray(ArrayKind form, MemberType element, std::size_t length);
    // A primitive array of `length` zeros.
    ArrayObject& NewPrimitiveArray(PrimitiveType type, std::size_t length);
    // A Single[] holding `values`.
    ArrayObject& NewSingleArray(std::span<const float> values);
    // An object[] of `length` nulls.
    ArrayObject& NewObjectArray(std::size_t length);
    // A string[] of `length` nulls.
    ArrayObject& NewStringArray(std::size_t length);
    // A typed array of `length` nulls whose elements are objects of `className`
    // (library "" for a system class): Game.BallData[] or, for enums, Game.BallType[].
    ArrayObject& NewClassArray(std::string className, std::string library, std::size_t length);
    // A string node; `text` should be UTF-8 (the writer refuses anything else).
    StringObject& NewString(std::string text);

    // Names the root object, which must belong to this graph (asserted).
    void SetRoot(ClassObject& root);
    // The root, or nullptr before SetRoot.
    const ClassObject* Root() const { return root_; }
    // The root for changes, or nullptr before SetRoot.
    ClassObject* Root() { return root_; }

    // Number of nodes, reachable or not.
    std::size_t NodeCount() const { return nodes_.size(); }
    // Node `i` in creation order (asserted in range).
    const Node& NodeAt(std::size_t i) const;

  private:
    std::vector<std::unique_ptr<Node>> nodes_;
    ClassObject* root_ = nullptr;
};

}  // namespace engine::nrbf
