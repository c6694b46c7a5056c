/*
 * Turns an object graph into the bytes of one stream in a single forward pass that appends to a
 * buffer and never goes back to patch it. Write makes a WriteSession, whose Run puts out the
 * header, the root and then the nodes left in a queue. WriteNode picks the record for a node;
 * WriteObject and WriteArray pass what they hold to WriteSlot, which calls WriteNode again for
 * nested nodes. A node needs its id in ids_ before its record is written, and a library's record
 * must precede its use. The first failure ends the pass and the partial bytes are dropped.
 */
#include "engine/serialization/nrbf_writer.h"

#include <cassert>
#include <deque>
#include <limits>
#include <map>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine::nrbf {
namespace {

constexpr std::int32_t kHeaderId = -1;  // the customary HeaderId of a stream
// Lengths, counts and ids are signed 32-bit numbers in the stream, so sizes are checked against
// this before Count narrows them.
constexpr std::size_t kMaxInt32 =
    static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

// Where a value sits, for messages; the text is only built when something fails.
struct Place {
    // One of layout and array must be set: Describe tests layout first and otherwise dereferences
    // array. The index is a member's position or an element's, to match.
    const ClassLayout* layout = nullptr;
    const ArrayObject* array = nullptr;
    std::size_t index = 0;

    std::string Describe() const {
        if (layout) return "member '" + layout->members[index].name + "' of class " + layout->name;
        return "element " + std::to_string(index) + " of array " + array->TypeAsMember().Describe();
    }
};

// The state of a single write. Its maps are keyed by the addresses of nodes and layouts, so the
// graph must stay alive and unchanged until Run returns. Run moves the buffer out, so a session
// serves one call.
class WriteSession {
  public:
    explicit WriteSession(const WriteOptions& options) : options_(options) {}

    Result<std::vector<std::uint8_t>> Run(const Graph& graph) {
        const ClassObject* root = graph.Root();
        if (!root) return Failure{"the graph has no root object"};
        std::int32_t rootId = 0;
        // The root takes its id before any output because the header carries it. Counting starts
        // at 1, so the root is 1.
        if (!Assign(*root, rootId)) return Failure{error_};
        Byte(RecordType::SerializedStreamHeader);
        Int32(rootId);
        Int32(kHeaderId);
        Int32(1);  // major version
        Int32(0);  // minor version
        bool ok = WriteNode(*root, 1);
        // Writing a queued node can queue more, so this runs until none are left. Each one starts
        // again at depth 1 and so has the full nesting allowance.
        while (ok && !queue_.empty()) {
            const Node* next = queue_.front();
            queue_.pop_front();
            ok = WriteNode(*next, 1);
        }
        if (!ok) return Failure{error_};
        Byte(RecordType::MessageEnd);
        return std::move(out_);
    }

  private:
    bool Fail(std::string message) {
        // The first message is kept, so a later failure cannot hide the one that started it.
        if (error_.empty()) error_ = std::move(message);
        return false;
    }

    // --- raw output ---
    void Byte(std::uint8_t b) { out_.push_back(b); }
    void Byte(RecordType r) { out_.push_back(static_cast<std::uint8_t>(r)); }
    // Emits the low `bytes` bytes by shifting, lowest first, so the host's byte order does not
    // matter: 258 in four bytes is 02 01 00 00.
    void Le(std::uint64_t bits, int bytes) {
        for (int i = 0; i < bytes; ++i) out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void Int32(std::int32_t v) { Le(static_cast<std::uint32_t>(v), 4); }
    // The cast narrows without a check; callers have already compared the count, or the array size
    // it comes from, with kMaxInt32.
    void Count(std::size_t n) { Int32(static_cast<std::int32_t>(n)); }

    // A LengthPrefixedString: 7 bits of the length per byte, low bits first, then UTF-8.
    bool String(const std::string& s, const char* what) {
        if (!IsValidUtf8(s)) return Fail(std::string(what) + " is not valid UTF-8");
        if (s.size() > kMaxInt32) {
            return Fail(std::string(what) + " is longer than a stream can hold");
        }
        // The length counts bytes, not characters. For 300 the low seven bits are 0x2C, sent as AC
        // with the continue bit set; 2 remains and is sent as 02. An empty string still needs one
        // zero byte, which is why the loop tests at its end.
        std::size_t n = s.size();
        do {
            auto b = static_cast<std::uint8_t>(n & 0x7F);
            n >>= 7;
            if (n) b |= 0x80;
            out_.push_back(b);
        } while (n);
        out_.insert(out_.end(), s.begin(), s.end());
        return true;
    }

    bool PrimitiveValue(const Primitive& p, const Place& place) {
        switch (p.Type()) {
            case PrimitiveType::Boolean:
            case PrimitiveType::Byte:
            case PrimitiveType::SByte:
                Le(p.Bits(), 1);
                return true;
            case PrimitiveType::Int16:
            case PrimitiveType::UInt16:
                Le(p.Bits(), 2);
                return true;
            case PrimitiveType::Int32:
            case PrimitiveType::UInt32:
            case PrimitiveType::Single:
                Le(p.Bits(), 4);
                return true;
            case PrimitiveType::Char: {
                // A Char is one UTF-16 unit, stored as its UTF-8 bytes.
                auto c = static_cast<std::uint32_t>(p.Bits());
                // UTF-8 has no form for half of a surrogate pair, so such a unit cannot be stored
                // on its own.
                if (c >= 0xD800 && c <= 0xDFFF) {
                    return Fail(place.Describe() + " is a lone surrogate Char");
                }
                // The value decides between one, two and three bytes: 0x41 goes out as 41, 0xE9 as
                // C3 A9 and 0x20AC as E2 82 AC. A 16-bit unit never needs four.
                if (c < 0x80) {
                    Byte(static_cast<std::uint8_t>(c));
                } else if (c < 0x800) {
                    Byte(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
                    Byte(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
                } else {
                    Byte(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
                    Byte(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
                    Byte(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
                }
                return true;
            }
            // Any type not listed above goes out as eight bytes, so a type of another width needs
            // a case of its own.
            default:
                Le(p.Bits(), 8);
                return true;
        }
    }

    // --- ids ---
    // Gives `node` the next id; false when ids run out.
    bool Assign(const Node& node, std::int32_t& id) {
        // Refusing at the maximum keeps the increment below from overflowing; the last id given is
        // one less than the maximum.
        if (nextId_ == std::numeric_limits<std::int32_t>::max()) {
            return Fail("the graph has more objects than a stream can number");
        }
        id = nextId_++;
        ids_.emplace(&node, id);
        return true;
    }

    // Finds a library's id and, on first use, also writes its BinaryLibrary record at the current
    // position. It must not be called between a record's type byte and the end of that record's
    // own fields. Libraries draw on the same counter as objects: when the root's class is in a
    // library, the root is 1 and that library is 2.
    bool LibraryId(const std::string& library, std::int32_t& id) {
        auto it = libraries_.find(library);
        if (it != libraries_.end()) {
            id = it->second;
            return true;
        }
        if (nextId_ == std::numeric_limits<std::int32_t>::max()) {
            return Fail("the graph has more objects than a stream can number");
        }
        id = nextId_++;
        libraries_.emplace(library, id);
        Byte(RecordType::BinaryLibrary);
        Int32(id);
        return String(library, "a library name");
    }

    // Writes the BinaryLibrary records a type needs before the record that uses it.
    bool NeedLibrary(const MemberType& t) {
        // The id is dropped here; AdditionalInfo looks it up again in libraries_ when it writes
        // the type.
        std::int32_t unused;
        return t.binary != BinaryType::Class || LibraryId(t.library, unused);
    }

    // --- nodes ---
    bool WriteNode(const Node& node, std::size_t depth) {
        // at() throws for a node without an id, so Assign must come first, as it does in Run and
        // WriteSlot.
        std::int32_t id = ids_.at(&node);
        switch (node.Kind()) {
            case NodeKind::String: {
                const auto& s = static_cast<const StringObject&>(node);
                Byte(RecordType::BinaryObjectString);
                Int32(id);
                return String(s.Text(), "a string value");
            }
            case NodeKind::Object:
                return WriteObject(static_cast<const ClassObject&>(node), id, depth);
            case NodeKind::Array:
                return WriteArray(static_cast<const ArrayObject&>(node), id, depth);
        }
        return Fail("unknown node kind");
    }

    // Runs before the record that uses the type is begun, and checks the fields AdditionalInfo
    // will write: a primitive type, a class name, or a class name with its library. The four kinds
    // listed last have no such fields.
    bool CheckType(const MemberType& t, const std::string& where) {
        switch (t.binary) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                if (!IsValuePrimitive(t.primitive)) {
                    return Fail(where + ": primitive type " + ToString(t.primitive) +
                                " cannot be stored");
                }
                return true;
            case BinaryType::SystemClass:
                if (t.className.empty()) return Fail(where + ": the class type has no name");
                return true;
            case BinaryType::Class:
                if (t.className.empty()) return Fail(where + ": the class type has no name");
                if (t.library.empty()) {
                    return Fail(where + ": class type " + t.className +
                                " has no library (system classes are SystemClass)");
                }
                return true;
            case BinaryType::String:
            case BinaryType::Object:
            case BinaryType::ObjectArray:
            case BinaryType::StringArray:
                return true;
        }
        return Fail(where + ": unknown binary type " + ToString(t.binary));
    }

    bool CheckLayout(const ClassLayout& layout) {
        // Objects can share a layout, so one that has passed is remembered by address and the
        // member checks are not repeated for each object.
        if (checkedLayouts_.count(&layout)) return true;
        if (layout.name.empty()) return Fail("a class has no name");
        std::unordered_set<std::string> names;
        for (const MemberInfo& m : layout.members) {
            std::string where =
                "member '" + m.name + "' of class " + layout.name;  // once per class
            if (m.name.empty()) return Fail("class " + layout.name + " has a member with no name");
            if (!names.insert(m.name).second) {
                return Fail("class " + layout.name + " has two members called '" + m.name + "'");
            }
            if (!CheckType(m.type, where)) return false;
        }
        if (layout.members.size() > kMaxInt32) return Fail("class " + layout.name + " is too big");
        checkedLayouts_.insert(&layout);
        return true;
    }

    // The metadata part of a class record, keyed by content: two objects whose layouts were
    // made separately but say the same thing share one metadata record.
    // Names may hold any character, so each is length-prefixed to keep keys unambiguous.
    static void KeyPart(std::string& key, const std::string& part) {
        // "ab" then "c" gives 2:ab1:c, while "a" then "bc" gives 1:a2:bc.
        key += std::to_string(part.size());
        key += ':';
        key += part;
    }
    // Covers everything WriteClassRecord puts out apart from the ids, so equal keys mean
    // interchangeable metadata. A field added to the class record must be added here too, or
    // layouts that differ in it would share one record.
    static std::string LayoutKey(const ClassLayout& layout) {
        std::string key;
        KeyPart(key, layout.library);
        KeyPart(key, layout.name);
        for (const MemberInfo& m : layout.members) {
            KeyPart(key, m.name);
            key += static_cast<char>(m.type.binary);
            key += static_cast<char>(m.type.primitive);
            KeyPart(key, m.type.className);
            KeyPart(key, m.type.library);
        }
        return key;
    }

    bool WriteObject(const ClassObject& obj, std::int32_t id, std::size_t depth) {
        const ClassLayout& layout = obj.Layout();
        if (!CheckLayout(layout)) return false;
        // Checks all values before the object's first byte. The writing loop below relies on this:
        // for Primitive members it dereferences AsPrimitive() without testing it.
        for (std::size_t i = 0; i < obj.MemberCount(); ++i) {
            const MemberInfo& m = layout.members[i];
            if (!Fits(m.type, obj.ValueAt(i))) {
                return Fail("member '" + m.name + "' of class " + layout.name + " is declared " +
                            m.type.Describe() + " but holds " + obj.ValueAt(i).Describe());
            }
        }

        // Looks by layout address first, then by content, which costs building a key. metadataId
        // stays 0 if both miss; ids start at 1, so 0 cannot be a real one. If objects 1 and 5 have
        // separate but equal layouts, 5 misses by address, matches by key and is written as
        // ClassWithId with ids 5 and 1.
        auto known = metadataByLayout_.find(&layout);
        std::int32_t metadataId = 0;
        if (known != metadataByLayout_.end()) {
            metadataId = known->second;
        } else {
            std::string key = LayoutKey(layout);
            auto same = metadataByKey_.find(key);
            if (same != metadataByKey_.end()) {
                metadataId = same->second;
            } else {
                // Registered before the members are written, so a nested object of the same class
                // can already refer to this one, whose class record comes out ahead of its
                // members.
                metadataByKey_.emplace(std::move(key), id);
            }
            // Remembered after a match by key as well, so the key is built once per layout
            // address.
            metadataByLayout_.emplace(&layout, metadataId ? metadataId : id);
        }

        if (metadataId) {
            Byte(RecordType::ClassWithId);
            Int32(id);
            Int32(metadataId);
        } else if (!WriteClassRecord(layout, id)) {
            return false;
        }

        for (std::size_t i = 0; i < obj.MemberCount(); ++i) {
            const MemberInfo& m = layout.members[i];
            const Value& v = obj.ValueAt(i);
            Place place{&layout, nullptr, i};
            // A Primitive member is written bare because the class metadata already gives its
            // type. Other members get a record of their own, one level deeper.
            bool ok = m.type.binary == BinaryType::Primitive
                          ? PrimitiveValue(*v.AsPrimitive(), place)
                          : WriteSlot(v, depth + 1, place);
            if (!ok) return false;
        }
        return true;
    }

    bool WriteClassRecord(const ClassLayout& layout, std::int32_t id) {
        // Libraries come before the record that names them.
        std::int32_t libraryId = 0;
        if (!layout.library.empty() && !LibraryId(layout.library, libraryId)) return false;
        for (const MemberInfo& m : layout.members) {
            if (!NeedLibrary(m.type)) return false;
        }
        // A class without a library is written as a system class, and its record then has no
        // library id at the end.
        bool system = layout.library.empty();
        Byte(system ? RecordType::SystemClassWithMembersAndTypes
                    : RecordType::ClassWithMembersAndTypes);
        // ClassInfo
        Int32(id);
        if (!String(layout.name, "a class name")) return false;
        Count(layout.members.size());
        // Names, binary types and additional information form three separate runs in the record,
        // so these loops cannot be merged into one pass per member.
        for (const MemberInfo& m : layout.members) {
            if (!String(m.name, "a member name")) return false;
        }
        // MemberTypeInfo: every member's binary type, then the extra information some need.
        for (const MemberInfo& m : layout.members) Byte(static_cast<std::uint8_t>(m.type.binary));
        for (const MemberInfo& m : layout.members) {
            if (!AdditionalInfo(m.type)) return false;
        }
        if (!system) Int32(libraryId);
        return true;
    }

    bool AdditionalInfo(const MemberType& t) {
        switch (t.binary) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                Byte(static_cast<std::uint8_t>(t.primitive));
                return true;
            case BinaryType::SystemClass:
                return String(t.className, "a class type name");
            case BinaryType::Class: {
                // Present because NeedLibrary ran for this type before the record began; at()
                // would throw otherwise.
                std::int32_t lib = libraries_.at(t.library);
                if (!String(t.className, "a class type name")) return false;
                Int32(lib);
                return true;
            }
            default:
                return true;
        }
    }

    bool WriteArray(const ArrayObject& arr, std::int32_t id, std::size_t depth) {
        std::string where = "array " + arr.TypeAsMember().Describe();
        if (arr.Size() > kMaxInt32) return Fail(where + " is longer than a stream can hold");
        if (!CheckType(arr.ElementType(), where)) return false;
        const std::string& element = arr.ElementType().className;
        // Refuses an element class such as Foo[]. The size test keeps size() - 2 from wrapping
        // round for shorter names.
        if (element.size() >= 2 && element.compare(element.size() - 2, 2, "[]") == 0) {
            return Fail(where + ": arrays of arrays are not supported");
        }
        // Done before any output, as the Primitive case below dereferences AsPrimitive() for each
        // element.
        for (std::size_t i = 0; i < arr.Size(); ++i) {
            if (!Fits(arr.ElementType(), arr.At(i))) {
                return Fail("element " + std::to_string(i) + " of " + where + " holds " +
                            arr.At(i).Describe());
            }
        }
        switch (arr.Form()) {
            case ArrayKind::Primitive:
                Byte(RecordType::ArraySinglePrimitive);
                Int32(id);
                Count(arr.Size());
                // The type is given once, after the length, and the elements follow as bare
                // values: three Int32 elements add 12 bytes.
                Byte(static_cast<std::uint8_t>(arr.ElementType().primitive));
                for (std::size_t i = 0; i < arr.Size(); ++i) {
                    if (!PrimitiveValue(*arr.At(i).AsPrimitive(), Place{nullptr, &arr, i})) {
                        return false;
                    }
                }
                return true;
            case ArrayKind::Object:
                Byte(RecordType::ArraySingleObject);
                Int32(id);
                Count(arr.Size());
                return WriteElements(arr, depth);
            case ArrayKind::String:
                Byte(RecordType::ArraySingleString);
                Int32(id);
                Count(arr.Size());
                return WriteElements(arr, depth);
            case ArrayKind::Class:
                // Must stay ahead of the BinaryArray byte, since it may write a library record of
                // its own.
                if (!NeedLibrary(arr.ElementType())) return false;
                Byte(RecordType::BinaryArray);
                Int32(id);
                Byte(0);   // BinaryArrayType Single
                Int32(1);  // rank
                Count(arr.Size());
                Byte(static_cast<std::uint8_t>(arr.ElementType().binary));
                if (!AdditionalInfo(arr.ElementType())) return false;
                return WriteElements(arr, depth);
        }
        return Fail(where + " has an unknown form");
    }

    // Packs neighbouring nulls into one record. For null, null, null, x the run is 3, giving one
    // ObjectNullMultiple256 that holds 3, then the record for x. The longest run a one-byte count
    // can hold is 255; from 256 on the count is an Int32.
    bool WriteElements(const ArrayObject& arr, std::size_t depth) {
        std::size_t i = 0;
        const std::size_t n = arr.Size();
        while (i < n) {
            if (arr.At(i).IsNull()) {
                std::size_t run = 1;
                while (i + run < n && arr.At(i + run).IsNull()) ++run;
                if (run == 1) {
                    Byte(RecordType::ObjectNull);
                } else if (run < 256) {
                    Byte(RecordType::ObjectNullMultiple256);
                    Byte(static_cast<std::uint8_t>(run));
                } else {
                    Byte(RecordType::ObjectNullMultiple);
                    Count(run);
                }
                i += run;
                continue;
            }
            if (!WriteSlot(arr.At(i), depth + 1, Place{nullptr, &arr, i})) return false;
            ++i;
        }
        return true;
    }

    // The record for a value in a slot that is not a raw primitive.
    bool WriteSlot(const Value& v, std::size_t depth, const Place& place) {
        if (v.IsNull()) {
            Byte(RecordType::ObjectNull);
            return true;
        }
        // The slot's declaration does not give the primitive's type, so a type byte goes before
        // the value.
        if (const Primitive* p = v.AsPrimitive()) {
            Byte(RecordType::MemberPrimitiveTyped);
            Byte(static_cast<std::uint8_t>(p->Type()));
            return PrimitiveValue(*p, place);
        }
        const Node* node = v.AsNode();
        assert(node && "a value is null, a primitive or a node");
        // ids_ also holds nodes still being written or waiting in the queue. A cycle therefore
        // ends in a reference, and a reference may point to a record later in the stream.
        auto seen = ids_.find(node);
        if (seen != ids_.end()) {
            Byte(RecordType::MemberReference);
            Int32(seen->second);
            return true;
        }
        std::int32_t id = 0;
        // The id must be recorded before the node's contents are written, or a node that leads
        // back to itself would recurse without end.
        if (!Assign(*node, id)) return false;
        // With maxNesting 8, a node at depth 8 is written in place and one at depth 9 is queued.
        // Its id is already known, so meeting it again gives another reference and it is queued
        // only once.
        if (depth > options_.maxNesting) {
            queue_.push_back(node);
            Byte(RecordType::MemberReference);
            Int32(id);
            return true;
        }
        return WriteNode(*node, depth);
    }

    // Held by reference, so the options must outlive the session; Write passes the writer's own
    // member.
    const WriteOptions& options_;
    std::vector<std::uint8_t> out_;
    std::unordered_map<const Node*, std::int32_t> ids_;
    std::map<std::string, std::int32_t> libraries_;
    // Both metadata maps give the id of the object whose record carried the class metadata.
    std::unordered_map<const ClassLayout*, std::int32_t> metadataByLayout_;
    std::map<std::string, std::int32_t> metadataByKey_;
    std::unordered_set<const ClassLayout*> checkedLayouts_;
    std::deque<const Node*> queue_;
    std::int32_t nextId_ = 1;
    std::string error_;
};

}  // namespace

NrbfWriter::NrbfWriter(WriteOptions options) : options_(options) {
    assert(options_.maxNesting >= 1 && "the root record is at nesting depth 1");
}

Result<std::vector<std::uint8_t>> NrbfWriter::Write(const Graph& graph) const {
    try {
        // A new session for each call starts the ids at 1 again and leaves no state behind in the
        // writer.
        WriteSession session(options_);
        return session.Run(graph);
    } catch (const std::bad_alloc&) {
        return Failure{"out of memory while writing the stream"};
    }
}

}  // namespace engine::nrbf
