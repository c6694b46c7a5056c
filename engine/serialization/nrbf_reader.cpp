/*
 * Turns the bytes of a remoting stream into a Graph in one forward pass, under size limits and a
 * list of allowed classes. NrbfReader::Read gives each call its own ReadSession, whose top-level
 * loop passes records to NodeRecord; nested values recurse from there through Members or Elements
 * to ReadItem and back to NodeRecord. Libraries and class metadata must be defined before they are
 * used, but object references may point forward, so they wait in pending_ until MessageEnd and are
 * linked by Resolve. Only then can the cycle check walk the graph. A parsing step that fails
 * returns false and leaves its message in error_, which Run turns into a Failure.
 */
#include "engine/serialization/nrbf_reader.h"

#include <algorithm>
#include <cassert>
#include <new>
#include <unordered_map>

namespace engine::nrbf {
namespace {

// Ceiling for ReadLimits::maxDepth. Nested records are read by recursion, so the depth limit also
// bounds how much call stack one read can use.
constexpr std::size_t kMaxDepthCap = 1024;

// Cuts trailing "[]" pairs one at a time: "Game.BallData[][]" becomes "Game.BallData". A name that
// is just "[]" is kept, so the result is never emptied by the cutting. The view returned points
// into the argument's characters.
std::string_view StripArraySuffixes(std::string_view name) {
    while (name.size() > 2 && name.substr(name.size() - 2) == "[]") {
        name.remove_suffix(2);
    }
    return name;
}

// Returns nullptr for a byte that is no record kind, such as 18 or 23. NotHere relies on that to
// tell an unknown record from a known one in the wrong place.
const char* RecordName(std::uint8_t r) {
    switch (static_cast<RecordType>(r)) {
        case RecordType::SerializedStreamHeader:
            return "SerializedStreamHeader";
        case RecordType::ClassWithId:
            return "ClassWithId";
        case RecordType::SystemClassWithMembers:
            return "SystemClassWithMembers";
        case RecordType::ClassWithMembers:
            return "ClassWithMembers";
        case RecordType::SystemClassWithMembersAndTypes:
            return "SystemClassWithMembersAndTypes";
        case RecordType::ClassWithMembersAndTypes:
            return "ClassWithMembersAndTypes";
        case RecordType::BinaryObjectString:
            return "BinaryObjectString";
        case RecordType::BinaryArray:
            return "BinaryArray";
        case RecordType::MemberPrimitiveTyped:
            return "MemberPrimitiveTyped";
        case RecordType::MemberReference:
            return "MemberReference";
        case RecordType::ObjectNull:
            return "ObjectNull";
        case RecordType::MessageEnd:
            return "MessageEnd";
        case RecordType::BinaryLibrary:
            return "BinaryLibrary";
        case RecordType::ObjectNullMultiple256:
            return "ObjectNullMultiple256";
        case RecordType::ObjectNullMultiple:
            return "ObjectNullMultiple";
        case RecordType::ArraySinglePrimitive:
            return "ArraySinglePrimitive";
        case RecordType::ArraySingleObject:
            return "ArraySingleObject";
        case RecordType::ArraySingleString:
            return "ArraySingleString";
        case RecordType::MethodCall:
            return "MethodCall";
        case RecordType::MethodReturn:
            return "MethodReturn";
    }
    return nullptr;
}

// The fewest bytes a value takes on the wire: its width, but a Char is 1 to 3 bytes of UTF-8,
// and anything else at least a byte.
std::size_t MinWireSize(PrimitiveType t) {
    if (t == PrimitiveType::Char) return 1;
    // PrimitiveWidthBytes gives 0 for types that are not values; the floor of 1 keeps a size check
    // from treating such elements as free.
    return static_cast<std::size_t>(std::max(1, PrimitiveWidthBytes(t)));
}

// Where a slot is, for messages; the text is only built when something fails.
struct Slot {
    // At most one of `object` and `array` is set. With neither, the slot stands for the top level
    // and has no type.
    const ClassObject* object = nullptr;
    const ArrayObject* array = nullptr;
    std::size_t index = 0;

    std::string Describe() const {
        if (object) {
            return "member '" + object->MemberAt(index).name + "' of class " + object->ClassName();
        }
        if (array) {
            return "element " + std::to_string(index) + " of array " +
                   array->TypeAsMember().Describe();
        }
        return "the top level";
    }
    // One of the two pointers must be set, because without an object the array is dereferenced
    // unchecked. The reference lives in the class layout or the array, not in the Slot.
    const MemberType& Type() const {
        return object ? object->MemberAt(index).type : array->ElementType();
    }
};

// The state of reading one stream once. Run moves the graph out, and positions, ids and counters
// are not reset, so a second stream needs a new session.
class ReadSession {
  public:
    ReadSession(const ReadLimits& limits, const AllowList& allowed,
                std::span<const std::uint8_t> in)
        : lim_(limits), allow_(allowed), in_(in) {}

    Result<Graph> Run() {
        if (!Stream()) return Failure{error_};
        return std::move(graph_);
    }

  private:
    // What an id names.
    struct Entry {
        Node* node = nullptr;  // nullptr for a library
        // Filled for libraries only; node entries leave it empty and are told apart by `node`.
        std::string library;
    };
    // A MemberReference waiting for the end of the stream, where every id is known.
    struct Pending {
        // Exactly one of `object` and `array` is set, and `index` counts members or elements
        // accordingly. Raw pointers hold because graph nodes never move while more are added.
        ClassObject* object;
        ArrayObject* array;
        std::size_t index;
        std::int32_t id;
        // Where the reference record began, so that an error found after the whole stream is read
        // still points at its cause.
        std::size_t offset;
    };
    // What one record in a value position gave.
    struct Item {
        // Meaningful only when `reference` and `nulls` are both zero. Zero can mean "not used" for
        // them because Id refuses id 0 and ReadItem refuses an empty run.
        Value value;
        std::int32_t reference = 0;  // non-zero: a MemberReference to this id
        std::size_t nulls = 0;       // non-zero: a run of this many nulls
    };

    bool Fail(const std::string& message) { return FailAt(pos_, message); }
    // Keeps the first message and ignores later ones, so the most specific error survives while
    // callers unwind. The constant false lets a caller fail with a single return statement.
    bool FailAt(std::size_t offset, const std::string& message) {
        if (error_.empty()) error_ = "byte " + std::to_string(offset) + ": " + message;
        return false;
    }

    // --- raw input ---
    std::size_t Left() const { return in_.size() - pos_; }
    // Compares `n` with what is left instead of adding it to pos_, so a huge `n` cannot wrap
    // around. It consumes nothing.
    bool Need(std::size_t n, const char* what) {
        if (Left() >= n) return true;
        return Fail(std::string("truncated: ") + what + " needs " + std::to_string(n) + " bytes, " +
                    std::to_string(Left()) + " left");
    }
    bool U8(std::uint8_t& v, const char* what) {
        if (!Need(1, what)) return false;
        v = in_[pos_++];
        return true;
    }
    // Does no bounds check: the caller must have called Need for the same number of bytes, and
    // more than 8 would not fit the result. The first byte is the lowest, so 2C 01 00 00 gives
    // 0x2C + (1 << 8) = 300.
    std::uint64_t Le(int bytes) {
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            v |= std::uint64_t{in_[pos_ + static_cast<std::size_t>(i)]} << (8 * i);
        }
        pos_ += static_cast<std::size_t>(bytes);
        return v;
    }
    bool I32(std::int32_t& v, const char* what) {
        if (!Need(4, what)) return false;
        // Goes through the unsigned 32-bit type so that the top bit becomes the sign: FF FF FF FF
        // reads as -1.
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(Le(4)));
        return true;
    }
    // A count or length: not negative, at most `max`.
    bool Length(std::size_t& n, std::size_t max, const char* what) {
        // Remembered before reading so that an error names the byte where the number starts, not
        // the one after it. The other readers below do the same.
        std::size_t at = pos_;
        std::int32_t v = 0;
        if (!I32(v, what)) return false;
        // Tested before the conversion to size_t, which would turn -1 into an enormous count and
        // give a misleading message.
        if (v < 0) {
            return FailAt(at, std::string(what) + " is negative (" + std::to_string(v) + ")");
        }
        n = static_cast<std::size_t>(v);
        if (n > max) {
            return FailAt(at, std::string(what) + " " + std::to_string(n) +
                                  " is over the limit of " + std::to_string(max));
        }
        return true;
    }
    // Negative ids are accepted; only 0 is refused. Item::reference depends on this, as it uses 0
    // for "no reference".
    bool Id(std::int32_t& id, const char* what) {
        std::size_t at = pos_;
        if (!I32(id, what)) return false;
        if (id == 0) return FailAt(at, std::string(what) + " is 0, which is not an id");
        return true;
    }
    // A LengthPrefixedString: the UTF-8 length in 7-bit groups, low first, at most 5 bytes.
    bool Lps(std::string& out, const char* what) {
        std::size_t at = pos_;
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            std::uint8_t b = 0;
            if (!U8(b, what)) return false;
            // The fifth byte is shifted by 28, so a value up to 7 keeps the length below 2^31. The
            // same test refuses a set continuation bit there, which is what ends the loop after
            // five bytes at the latest.
            if (i == 4 && b > 0x07) return FailAt(at, std::string("bad length prefix of ") + what);
            // Each byte adds 7 bits, lowest group first. AC 02 gives 0x2C, then 2 << 7 = 256, so
            // the length is 300.
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Both this limit and the bytes left are checked before the text is copied, so a large
        // claimed length causes no allocation.
        if (length > lim_.maxStringBytes) {
            return FailAt(at, std::string(what) + " is " + std::to_string(length) +
                                  " bytes, over the limit of " +
                                  std::to_string(lim_.maxStringBytes));
        }
        if (!Need(length, what)) return false;
        // Copies the text, so names and strings in the graph do not depend on the input buffer
        // after the read.
        out.assign(reinterpret_cast<const char*>(in_.data() + pos_), length);
        if (!IsValidUtf8(out)) return FailAt(pos_, std::string(what) + " is not valid UTF-8");
        pos_ += length;
        return true;
    }
    bool PrimitiveTypeByte(PrimitiveType& t, const char* what) {
        std::size_t at = pos_;
        std::uint8_t b = 0;
        if (!U8(b, what)) return false;
        t = static_cast<PrimitiveType>(b);
        // Decimal is a real type of the format that this reader does not handle, so it gets its
        // own message instead of being called no value type.
        if (t == PrimitiveType::Decimal) return FailAt(at, "Decimal values are not supported");
        if (!IsValuePrimitive(t)) {
            return FailAt(
                at, std::string(what) + " " + std::to_string(b) + " is not a primitive value type");
        }
        return true;
    }
    bool PrimitiveValue(PrimitiveType t, Primitive& out) {
        std::size_t at = pos_;
        switch (t) {
            case PrimitiveType::Boolean: {
                std::uint8_t b = 0;
                if (!U8(b, "a Boolean")) return false;
                // Primitive::FromBits would turn any non-zero byte into 1. Refusing 2 and above
                // here keeps a read followed by a write from changing the byte.
                if (b > 1) return FailAt(at, "a Boolean is " + std::to_string(b) + ", not 0 or 1");
                out = Primitive::Boolean(b != 0);
                return true;
            }
            case PrimitiveType::Char:
                return Char(out);
            default: {
                // For every type that reaches this case the wire width is fixed and equals the
                // width in memory. `t` must already be a value primitive, which PrimitiveTypeByte
                // has checked for all callers; FromBits asserts it.
                int width = static_cast<int>(MinWireSize(t));
                if (!Need(static_cast<std::size_t>(width), "a primitive value")) return false;
                out = Primitive::FromBits(t, Le(width));
                return true;
            }
        }
    }
    // A Char: one UTF-16 unit as UTF-8, so 1 to 3 bytes and never a surrogate.
    bool Char(Primitive& out) {
        std::size_t at = pos_;
        std::uint8_t lead = 0;
        if (!U8(lead, "a Char")) return false;
        // Leads F0 to F7 start four-byte sequences, which encode code points above U+FFFF. Those
        // need two UTF-16 units and so cannot be one Char.
        if ((lead & 0xF8) == 0xF0) return FailAt(at, "a Char is not one UTF-16 unit of UTF-8");
        // 80 to BF are continuation bytes and F8 upwards never starts a character. With these
        // gone, a lead of 80 or more is C0 to DF with one byte to follow, or E0 to EF with two.
        if ((lead & 0xC0) == 0x80 || lead >= 0xF8) return FailAt(at, "a Char is not valid UTF-8");
        std::size_t extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : 2;
        if (!Need(extra, "a Char")) return false;
        // Starts at `at` to include the lead byte, which U8 has already consumed. Validating the
        // whole sequence rejects bad continuation bytes, overlong forms and surrogates, so the
        // assertion in Primitive::Char holds.
        std::string bytes(reinterpret_cast<const char*>(in_.data() + at), extra + 1);
        if (!IsValidUtf8(bytes)) return FailAt(at, "a Char is not valid UTF-8");
        // pos_ is at the second byte here. E2 82 AC gives (2 << 12) | (2 << 6) | 0x2C = 0x20AC,
        // the euro sign.
        char32_t cp = extra == 0   ? lead
                      : extra == 1 ? ((lead & 0x1Fu) << 6) | (in_[pos_] & 0x3Fu)
                                   : ((lead & 0x0Fu) << 12) | ((in_[pos_] & 0x3Fu) << 6) |
                                         (in_[pos_ + 1] & 0x3Fu);
        pos_ += extra;
        out = Primitive::Char(static_cast<char16_t>(cp));
        return true;
    }

    // --- ids ---
    bool CountRecord() {
        // Libraries and node records count towards the limit, wherever they are nested. Nulls,
        // references and typed primitives do not; in arrays they are bounded by the element limits
        // instead.
        if (++records_ > lim_.maxObjects) {
            return Fail("more than " + std::to_string(lim_.maxObjects) + " objects");
        }
        return true;
    }
    // Libraries and nodes share one id space, so a library and an object with the same number
    // clash as well. Callers register a node before reading its contents, so a nested record that
    // reuses the id is caught at the nested record.
    bool Register(std::int32_t id, std::size_t at, Entry entry) {
        auto [it, fresh] = ids_.emplace(id, std::move(entry));
        if (!fresh) return FailAt(at, "id " + std::to_string(id) + " is defined twice");
        if (it->second.node) {
            if (nodeIds_.size() <= it->second.node->Index()) {
                // Gaps are filled with 0, which is never a valid id and so reads as "no id known"
                // in the cycle message.
                nodeIds_.resize(it->second.node->Index() + 1, 0);
            }
            nodeIds_[it->second.node->Index()] = id;
        }
        return true;
    }
    bool Library(std::int32_t id, std::string& name) {
        std::size_t at = pos_;
        auto it = ids_.find(id);
        // An entry with a node is an object, not a library, so its id is refused here too. Id 0
        // also fails, because it can never be registered; callers may therefore read the id with
        // plain I32.
        if (it == ids_.end() || it->second.node) {
            return FailAt(at, "library id " + std::to_string(id) + " was not defined before use");
        }
        name = it->second.library;
        return true;
    }
    // Only Class and SystemClass slots name a class; the other binary types pass without a lookup.
    // A typed array such as "Game.BallData[]" is judged by its element class.
    bool AllowType(const MemberType& t, std::size_t at) {
        if (t.binary != BinaryType::Class && t.binary != BinaryType::SystemClass) return true;
        if (!allow_.AllowsType(t.library, t.className)) {
            return FailAt(at, "type " + t.className +
                                  (t.library.empty() ? "" : " of library '" + t.library + "'") +
                                  " is not allowed");
        }
        return true;
    }

    // --- the stream ---
    bool Stream() {
        if (in_.size() > lim_.maxInputBytes) {
            return Fail("the input is " + std::to_string(in_.size()) +
                        " bytes, over the limit of " + std::to_string(lim_.maxInputBytes));
        }
        std::uint8_t record = 0;
        if (!U8(record, "the header")) return false;
        if (record != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
            return FailAt(0, "the stream does not start with a SerializedStreamHeader record");
        }
        std::int32_t rootId = 0, headerId = 0, major = 0, minor = 0;
        if (!Id(rootId, "the root id") || !I32(headerId, "the header id") ||
            !I32(major, "the major version") || !I32(minor, "the minor version")) {
            return false;
        }
        if (major != 1 || minor != 0) {
            // Byte 9 is where the major version starts: one record byte, then the root id and the
            // header id of four bytes each.
            return FailAt(9, "format version " + std::to_string(major) + "." +
                                 std::to_string(minor) + " is not 1.0");
        }
        // Runs until MessageEnd; a stream that simply stops fails in U8. Top-level records may
        // come in any order as far as references go, but a library or class must precede its
        // users.
        for (;;) {
            std::size_t at = pos_;
            if (!U8(record, "the next record (no MessageEnd)")) return false;
            if (record == static_cast<std::uint8_t>(RecordType::MessageEnd)) break;
            if (record == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
                if (!LibraryRecord()) return false;
                continue;
            }
            if (!IsNodeRecord(record)) return NotHere(record, at, "at the top level");
            // The pointer is dropped afterwards: the graph owns the node, and ids_ finds it again
            // for references and for the root.
            Node* node = nullptr;
            if (!NodeRecord(record, at, 1, node)) return false;
        }
        if (pos_ != in_.size()) {
            return Fail(std::to_string(Left()) + " bytes follow the MessageEnd record");
        }
        // Must come before the cycle check, because until then every slot that holds a reference
        // is still null and its edge would go unseen.
        if (!Resolve()) return false;
        // Looked up only now, since the header names the root before any object has been read.
        // Offset 1 in the messages is where the root id sits, right after the header's record
        // byte.
        auto root = ids_.find(rootId);
        if (root == ids_.end()) {
            return FailAt(1, "the root id " + std::to_string(rootId) + " names no object");
        }
        // The first test catches a library id, the second a root that is an array or a string.
        // Together they make the static_cast below valid.
        if (!root->second.node || root->second.node->Kind() != NodeKind::Object) {
            return FailAt(1, "the root id " + std::to_string(rootId) + " is not a class object");
        }
        graph_.SetRoot(*static_cast<ClassObject*>(root->second.node));
        return lim_.allowCycles || Acyclic();
    }

    // Lists the kinds that NodeRecord can read. Keep the two in step: a kind added only there is
    // refused before it is reached, and one added only here ends in its default case.
    static bool IsNodeRecord(std::uint8_t r) {
        switch (static_cast<RecordType>(r)) {
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
            case RecordType::BinaryObjectString:
            case RecordType::BinaryArray:
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
                return true;
            default:
                return false;
        }
    }

    // Chooses between three messages: a byte that is no record, a record this reader does not
    // support anywhere, and a supported one in the wrong place. `where` is used only for the last.
    bool NotHere(std::uint8_t record, std::size_t at, const std::string& where) {
        const char* name = RecordName(record);
        if (!name) return FailAt(at, "unknown record type " + std::to_string(record));
        auto r = static_cast<RecordType>(record);
        if (r == RecordType::ClassWithMembers || r == RecordType::SystemClassWithMembers ||
            r == RecordType::MethodCall || r == RecordType::MethodReturn) {
            return FailAt(at, std::string(name) + " records are not supported");
        }
        return FailAt(at, std::string("a ") + name + " record is not allowed " + where);
    }

    bool LibraryRecord() {
        // The caller has just consumed the record byte, so the record began one byte back.
        std::size_t at = pos_ - 1;
        if (!CountRecord()) return false;
        std::int32_t id = 0;
        std::string name;
        if (!Id(id, "a library id") || !Lps(name, "a library name")) return false;
        if (name.empty()) return FailAt(at, "a library has an empty name");
        // A library without at least one allowed class is refused even if nothing in the stream
        // goes on to use it.
        if (!allow_.AllowsLibrary(name)) return FailAt(at, "library '" + name + "' is not allowed");
        return Register(id, at, Entry{nullptr, std::move(name)});
    }

    // Reads the record starting with the already consumed byte `record` at `at`.
    bool NodeRecord(std::uint8_t record, std::size_t at, std::size_t depth, Node*& out) {
        // Top-level records have depth 1 and each level of members or elements adds one. With a
        // limit of 1, an object holding a nested string record already fails, since that string is
        // at depth 2.
        if (depth > lim_.maxDepth) {
            return FailAt(at,
                          "records nest deeper than the limit of " + std::to_string(lim_.maxDepth));
        }
        if (!CountRecord()) return false;
        switch (static_cast<RecordType>(record)) {
            case RecordType::ClassWithId:
                return ClassWithIdRecord(at, depth, out);
            case RecordType::SystemClassWithMembersAndTypes:
                return ClassRecord(at, true, depth, out);
            case RecordType::ClassWithMembersAndTypes:
                return ClassRecord(at, false, depth, out);
            case RecordType::BinaryObjectString: {
                std::int32_t id = 0;
                std::string text;
                if (!Id(id, "a string id") || !Lps(text, "a string value")) return false;
                out = &graph_.NewString(std::move(text));
                return Register(id, at, Entry{out, {}});
            }
            case RecordType::ArraySinglePrimitive:
                return PrimitiveArrayRecord(at, out);
            case RecordType::ArraySingleObject:
                return RecordArray(at, ArrayKind::Object, MemberType::ForObject(), depth, out);
            case RecordType::ArraySingleString:
                return RecordArray(at, ArrayKind::String, MemberType::ForString(), depth, out);
            case RecordType::BinaryArray:
                return BinaryArrayRecord(at, depth, out);
            default:
                return NotHere(record, at, "here");
        }
    }

    bool ClassWithIdRecord(std::size_t at, std::size_t depth, Node*& out) {
        std::int32_t id = 0, metadataId = 0;
        if (!Id(id, "an object id")) return false;
        std::size_t metaAt = pos_;
        if (!Id(metadataId, "a metadata id")) return false;
        // Metadata is keyed by the id of the class record that spelled the layout out. The id of a
        // ClassWithId object is not added, so it cannot serve as a metadata id for later records.
        auto meta = metadata_.find(metadataId);
        if (meta == metadata_.end()) {
            return FailAt(metaAt, "ClassWithId refers to metadata id " +
                                      std::to_string(metadataId) +
                                      ", which no earlier class record defines");
        }
        // Shares the layout instead of copying it. The class needs no new allow-list check,
        // because ClassRecord adds to metadata_ only after its own check has passed.
        ClassObject& obj = graph_.NewObject(meta->second);
        out = &obj;
        if (!Register(id, at, Entry{out, {}})) return false;
        return Members(obj, depth);
    }

    bool ClassRecord(std::size_t at, bool system, std::size_t depth, Node*& out) {
        // ClassInfo
        std::int32_t id = 0;
        // Filled in while still mutable; once in metadata_ it is shared as const by every object
        // of the class.
        auto layout = std::make_shared<ClassLayout>();
        if (!Id(id, "an object id") || !Lps(layout->name, "a class name")) return false;
        if (layout->name.empty()) return FailAt(at, "a class has an empty name");
        std::size_t count = 0;
        if (!Length(count, lim_.maxMembers, "the member count")) return false;
        // Every member needs at least a name byte and a type byte.
        if (count * 2 > Left()) return Need(count * 2, "the member names and types");
        layout->members.resize(count);
        std::vector<std::string_view> names;
        names.reserve(count);
        for (MemberInfo& m : layout->members) {
            if (!Lps(m.name, "a member name")) return false;
            if (m.name.empty()) return Fail("class " + layout->name + " has an empty member name");
        }
        // Sorts views instead of the members themselves, whose order must stay that of the values
        // on the wire. After sorting, equal names are neighbours. Unique names matter because
        // members are also looked up by name.
        for (const MemberInfo& m : layout->members) names.push_back(m.name);
        std::sort(names.begin(), names.end());
        auto dup = std::adjacent_find(names.begin(), names.end());
        if (dup != names.end()) {
            return Fail("class " + layout->name + " has two members called '" + std::string(*dup) +
                        "'");
        }
        // MemberTypeInfo
        for (MemberInfo& m : layout->members) {
            std::size_t typeAt = pos_;
            std::uint8_t b = 0;
            if (!U8(b, "a member's binary type")) return false;
            // Checked before the cast, so that the switch in AdditionalInfo sees only declared
            // kinds and its default case means "no extra data".
            if (b > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) {
                return FailAt(typeAt, "unknown binary type " + std::to_string(b) + " of member '" +
                                          m.name + "'");
            }
            m.type.binary = static_cast<BinaryType>(b);
        }
        // A second loop because the wire holds all type bytes first and then all the extras. For
        // an Int32, a string and a class member that is 0, 1, 4, then 8 for Int32, nothing for the
        // string, and the class name with its library id.
        for (MemberInfo& m : layout->members) {
            if (!AdditionalInfo(m.type)) return false;
        }
        // LibraryId
        if (!system) {
            std::int32_t libraryId = 0;
            if (!I32(libraryId, "the class's library id") || !Library(libraryId, layout->library)) {
                return false;
            }
        }
        // The earliest point where name and library are both known, since the library id comes
        // last. It still precedes the creation of the object and the reading of its values.
        if (!allow_.AllowsClass(layout->library, layout->name)) {
            return FailAt(
                at, "class " + layout->name +
                        (system ? " (a system class)" : " of library '" + layout->library + "'") +
                        " is not allowed");
        }
        // Done before Members because a nested object may be a ClassWithId of this same class, as
        // in a linked list whose first node contains the second. It must also precede the move of
        // `layout` below.
        if (!metadata_.emplace(id, layout).second) {
            return FailAt(at, "id " + std::to_string(id) + " is defined twice");
        }
        ClassObject& obj = graph_.NewObject(std::move(layout));
        out = &obj;
        if (!Register(id, at, Entry{out, {}})) return false;
        return Members(obj, depth);
    }

    // The extra type information of one member (or of a BinaryArray's elements).
    bool AdditionalInfo(MemberType& t) {
        std::size_t at = pos_;
        // Strings, objects, object arrays and string arrays are fully described by their type
        // byte, so the default case reads nothing.
        switch (t.binary) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                return PrimitiveTypeByte(t.primitive, "a member's primitive type");
            case BinaryType::SystemClass:
                if (!Lps(t.className, "a class type name")) return false;
                if (t.className.empty()) return FailAt(at, "a class type has an empty name");
                return AllowType(t, at);
            case BinaryType::Class: {
                if (!Lps(t.className, "a class type name")) return false;
                if (t.className.empty()) return FailAt(at, "a class type has an empty name");
                std::int32_t libraryId = 0;
                if (!I32(libraryId, "a class type's library id") ||
                    !Library(libraryId, t.library)) {
                    return false;
                }
                return AllowType(t, at);
            }
            default:
                return true;
        }
    }

    // Reads one value per member in layout order. Primitive members are raw bytes with no record
    // byte in front; all others are records. `obj` stays valid while nested records add nodes to
    // the graph.
    bool Members(ClassObject& obj, std::size_t depth) {
        for (std::size_t i = 0; i < obj.MemberCount(); ++i) {
            const MemberType& type = obj.MemberAt(i).type;
            if (type.binary == BinaryType::Primitive) {
                Primitive p;
                if (!PrimitiveValue(type.primitive, p)) return false;
                obj.Set(i, p);
                continue;
            }
            Item item;
            // Runs of nulls are refused here: each member needs a record of its own, so an
            // ObjectNull is the way to leave one null.
            if (!ReadItem(Slot{&obj, nullptr, i}, depth + 1, false, item)) return false;
            if (item.reference) {
                // A reference is one record byte and a four-byte id, so it began 5 bytes back. The
                // member stays null until Resolve fills it.
                pending_.push_back(Pending{&obj, nullptr, i, item.reference, pos_ - 5});
            } else {
                obj.Set(i, item.value);
            }
        }
        return true;
    }

    // An array's length: within the limits, and the total of all arrays too.
    bool ArrayLength(std::size_t& n) {
        if (!Length(n, lim_.maxArrayLength, "an array length")) return false;
        // The sum needs its own limit because a run of nulls describes many elements in a few
        // bytes: one ObjectNullMultiple takes 5 bytes however long the run. The array's length
        // therefore cannot be judged by the bytes left.
        totalElements_ += n;
        if (totalElements_ > lim_.maxTotalElements) {
            return Fail("arrays hold more than " + std::to_string(lim_.maxTotalElements) +
                        " elements in all");
        }
        return true;
    }

    bool PrimitiveArrayRecord(std::size_t at, Node*& out) {
        std::int32_t id = 0;
        std::size_t n = 0;
        PrimitiveType t{};
        if (!Id(id, "an array id") || !ArrayLength(n) ||
            !PrimitiveTypeByte(t, "an array's primitive type")) {
            return false;
        }
        // Checked before the array is allocated: 1000 Int32 values need 4000 bytes. For Char this
        // is only a lower bound, as each takes 1 to 3 bytes, so PrimitiveValue still checks every
        // element.
        if (n * MinWireSize(t) > Left()) return Need(n * MinWireSize(t), "the array's values");
        ArrayObject& arr = graph_.NewPrimitiveArray(t, n);
        out = &arr;
        if (!Register(id, at, Entry{out, {}})) return false;
        for (std::size_t i = 0; i < n; ++i) {
            Primitive p;
            if (!PrimitiveValue(t, p)) return false;
            arr.Set(i, p);
        }
        return true;
    }

    // For object[] and string[], whose record kind already implies the element type; the elements
    // follow the length directly.
    bool RecordArray(std::size_t at, ArrayKind form, MemberType element, std::size_t depth,
                     Node*& out) {
        std::int32_t id = 0;
        std::size_t n = 0;
        if (!Id(id, "an array id") || !ArrayLength(n)) return false;
        return Elements(at, id, form, std::move(element), n, depth, out);
    }

    bool BinaryArrayRecord(std::size_t at, std::size_t depth, Node*& out) {
        std::int32_t id = 0;
        if (!Id(id, "an array id")) return false;
        std::size_t shapeAt = pos_;
        std::uint8_t shape = 0;
        if (!U8(shape, "the BinaryArray type")) return false;
        // Only shape 0, a plain single-dimension array, continues. Other shapes lay out their
        // lengths and bounds differently, so reading on would misinterpret the bytes.
        if (shape != 0) {
            return FailAt(shapeAt, "BinaryArray type " + std::to_string(shape) +
                                       " (jagged, rectangular or offset) is not supported");
        }
        std::size_t rankAt = pos_;
        std::int32_t rank = 0;
        if (!I32(rank, "the array rank")) return false;
        if (rank != 1) {
            return FailAt(rankAt,
                          "a BinaryArray of rank " + std::to_string(rank) + " is not supported");
        }
        std::size_t n = 0;
        if (!ArrayLength(n)) return false;
        std::size_t typeAt = pos_;
        std::uint8_t b = 0;
        if (!U8(b, "the element type")) return false;
        MemberType element;
        element.binary = static_cast<BinaryType>(b);
        // Also catches bytes that are no binary type, which ToString shows as "BinaryType(n)".
        // Primitive, string and object elements are accepted only through their own ArraySingle
        // records.
        if (element.binary != BinaryType::Class && element.binary != BinaryType::SystemClass) {
            return FailAt(typeAt, "a BinaryArray of " + ToString(element.binary) +
                                      " elements is not supported");
        }
        if (!AdditionalInfo(element)) return false;
        // AdditionalInfo lets "Game.BallData[]" through when Game.BallData is allowed, because the
        // suffix is ignored there. As an element type it would mean an array of arrays, so it is
        // refused here.
        if (StripArraySuffixes(element.className).size() != element.className.size()) {
            return FailAt(
                typeAt, "arrays of arrays (" + element.className + " elements) are not supported");
        }
        return Elements(at, id, ArrayKind::Class, std::move(element), n, depth, out);
    }

    bool Elements(std::size_t at, std::int32_t id, ArrayKind form, MemberType element,
                  std::size_t n, std::size_t depth, Node*& out) {
        // Allocates all `n` slots as nulls at once. The size is bounded by the limits in
        // ArrayLength, not by the input that is left.
        ArrayObject& arr = graph_.NewArray(form, std::move(element), n);
        out = &arr;
        if (!Register(id, at, Entry{out, {}})) return false;
        std::size_t i = 0;
        // One record can fill several slots, so `i` moves by what was read. With n = 5, an object,
        // a run of 3 nulls and a reference take it from 0 to 1, 4 and 5.
        while (i < n) {
            Item item;
            std::size_t itemAt = pos_;
            if (!ReadItem(Slot{nullptr, &arr, i}, depth + 1, true, item)) return false;
            if (item.nulls) {
                // The loop condition keeps n - i above zero, and subtracting avoids an overflow
                // that i + item.nulls could have.
                if (item.nulls > n - i) {
                    return FailAt(itemAt, "a run of " + std::to_string(item.nulls) +
                                              " nulls overruns the array at element " +
                                              std::to_string(i) + " of " + std::to_string(n));
                }
                // The skipped slots need no write, because the array was created with nulls in
                // them.
                i += item.nulls;
                continue;
            }
            if (item.reference) {
                pending_.push_back(Pending{nullptr, &arr, i, item.reference, pos_ - 5});
            } else {
                arr.Set(i, item.value);
            }
            ++i;
        }
        return true;
    }

    // The record (after any BinaryLibrary records) that gives the value of `slot`.
    bool ReadItem(const Slot& slot, std::size_t depth, bool inArray, Item& item) {
        std::uint8_t record = 0;
        std::size_t at = pos_;
        // Library records may stand in front of any value. `at` is taken again on each pass, so it
        // ends up at the value's own record.
        for (;;) {
            at = pos_;
            if (!U8(record, "a value record")) return false;
            if (record != static_cast<std::uint8_t>(RecordType::BinaryLibrary)) break;
            if (!LibraryRecord()) return false;
        }
        switch (static_cast<RecordType>(record)) {
            case RecordType::ObjectNull:
                item.value = Value{};
                break;
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                if (!inArray) return NotHere(record, at, "outside an array");
                if (record == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)) {
                    std::uint8_t count = 0;
                    if (!U8(count, "a null count")) return false;
                    item.nulls = count;
                } else {
                    std::int32_t count = 0;
                    if (!I32(count, "a null count")) return false;
                    if (count < 0) return FailAt(at, "a negative run of nulls");
                    item.nulls = static_cast<std::size_t>(count);
                }
                // Zero would be read by Elements as "not a run", and it would then store one null
                // that the stream never held.
                if (item.nulls == 0) return FailAt(at, "an empty run of nulls");
                // Skips the Fits check below: null fits any slot but a primitive one, and arrays
                // of primitives are not read through here.
                return true;
            }
            case RecordType::MemberReference:
                // Returns without a type check, as the target may not have been read yet. Resolve
                // makes the same check later.
                return Id(item.reference, "a referenced id");
            case RecordType::MemberPrimitiveTyped: {
                PrimitiveType t{};
                Primitive p;
                if (!PrimitiveTypeByte(t, "a typed value's type") || !PrimitiveValue(t, p)) {
                    return false;
                }
                item.value = p;
                break;
            }
            default: {
                if (!IsNodeRecord(record)) return NotHere(record, at, "in " + slot.Describe());
                Node* node = nullptr;
                // `depth` is already that of the nested record, because Members and Elements add
                // the level before calling.
                if (!NodeRecord(record, at, depth, node)) return false;
                item.value = AsValue(node);
                break;
            }
        }
        // Runs after a nested record is complete, when its actual class or element type is known.
        // A typed Int32 in an Object slot passes; the same value in a String slot is refused.
        if (!Fits(slot.Type(), item.value)) {
            return FailAt(at, slot.Describe() + " is declared " + slot.Type().Describe() +
                                  " but the stream holds " + item.value.Describe());
        }
        return true;
    }

    // Kind is fixed when a node is constructed, so it names the concrete class and each cast is
    // valid. `node` must not be null.
    static Value AsValue(Node* node) {
        switch (node->Kind()) {
            case NodeKind::Object:
                return Value(*static_cast<ClassObject*>(node));
            case NodeKind::Array:
                return Value(*static_cast<ArrayObject*>(node));
            case NodeKind::String:
                return Value(*static_cast<StringObject*>(node));
        }
        return Value{};
    }

    // Points every MemberReference at its node, now that the whole stream is read.
    bool Resolve() {
        // References were queued in stream order, so the error reported is the one nearest the
        // start of the stream.
        for (const Pending& p : pending_) {
            auto it = ids_.find(p.id);
            if (it == ids_.end()) {
                return FailAt(p.offset, "a reference to id " + std::to_string(p.id) +
                                            ", which the stream never defines");
            }
            if (!it->second.node) {
                return FailAt(p.offset, "a reference to id " + std::to_string(p.id) +
                                            ", which is a library, not an object");
            }
            // Rebuilt from the pending entry so that a referenced value meets the same
            // declared-type rule, and is described the same way, as one stored inline.
            Slot slot{p.object, p.array, p.index};
            Value v = AsValue(it->second.node);
            if (!Fits(slot.Type(), v)) {
                return FailAt(p.offset, slot.Describe() + " is declared " + slot.Type().Describe() +
                                            " but refers to " + v.Describe());
            }
            if (p.object) {
                p.object->Set(p.index, v);
            } else {
                p.array->Set(p.index, v);
            }
        }
        return true;
    }

    // Refuses a graph where an object can reach itself. Iterative: references can chain
    // far deeper than records nest.
    bool Acyclic() {
        const std::size_t n = graph_.NodeCount();
        // White is not visited yet, grey is on the path being followed, and black is finished with
        // everything it reaches. Meeting a grey node again means the path leads back to itself.
        enum : std::uint8_t { kWhite, kGrey, kBlack };
        std::vector<std::uint8_t> colour(n, kWhite);
        // Each entry is a node and the index of its next member or element to look at, which
        // stands in for a recursive call's local state.
        std::vector<std::pair<const Node*, std::size_t>> stack;
        // Starts from every node, not just the root, so a cycle that the root cannot reach is
        // refused as well.
        for (std::size_t start = 0; start < n; ++start) {
            if (colour[start] != kWhite) continue;
            stack.emplace_back(&graph_.NodeAt(start), 0);
            colour[start] = kGrey;
            while (!stack.empty()) {
                // These are references into the vector, so they must not be used after the
                // emplace_back below, which may reallocate it. That is why `next` is advanced
                // before a child is pushed.
                auto& [node, next] = stack.back();
                const Value* child = nullptr;
                if (node->Kind() == NodeKind::Object) {
                    const auto& o = static_cast<const ClassObject&>(*node);
                    if (next < o.MemberCount()) child = &o.ValueAt(next);
                } else if (node->Kind() == NodeKind::Array) {
                    const auto& a = static_cast<const ArrayObject&>(*node);
                    if (next < a.Size()) child = &a.At(next);
                }
                // Reached when all members or elements have been looked at, and straight away for
                // a string or anything empty.
                if (!child) {
                    colour[node->Index()] = kBlack;
                    stack.pop_back();
                    continue;
                }
                ++next;
                const Node* c = child->AsNode();
                if (!c || c->Kind() == NodeKind::String) continue;
                // If A holds B and B holds A, both are grey when B's member leads back to A, and
                // the read fails. If A and B both hold C, C is black the second time and is passed
                // over, so plain sharing is allowed.
                if (colour[c->Index()] == kGrey) {
                    std::int32_t id = c->Index() < nodeIds_.size() ? nodeIds_[c->Index()] : 0;
                    // Written without FailAt because a cycle has no single byte offset to report.
                    error_ = "references form a cycle through object id " + std::to_string(id);
                    return false;
                }
                if (colour[c->Index()] == kWhite) {
                    colour[c->Index()] = kGrey;
                    stack.emplace_back(c, 0);
                }
            }
        }
        return true;
    }

    // Both references must outlive the session; Read passes the reader's own members.
    const ReadLimits& lim_;
    const AllowList& allow_;
    std::span<const std::uint8_t> in_;
    // Never greater than in_.size(), since each advance follows a successful Need. Left depends on
    // that, as its subtraction would otherwise wrap around.
    std::size_t pos_ = 0;
    Graph graph_;
    // Every id defined so far, for libraries and nodes alike. The nodes themselves are owned by
    // graph_.
    std::unordered_map<std::int32_t, Entry> ids_;
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassLayout>> metadata_;
    std::vector<std::int32_t> nodeIds_;  // node index -> stream id, for messages
    std::vector<Pending> pending_;
    std::size_t records_ = 0;
    std::size_t totalElements_ = 0;
    // Empty as long as nothing has failed.
    std::string error_;
};

}  // namespace

// Adds one exact pair of library and class; use "" as the library for a system class. Returns the
// list itself so that calls can be chained.
AllowList& AllowList::Allow(std::string library, std::string className) {
    classes_.emplace_back(std::move(library), std::move(className));
    return *this;
}

// No library is listed by itself: it counts as allowed once some class in it is. An empty list
// therefore allows none.
bool AllowList::AllowsLibrary(std::string_view library) const {
    return std::any_of(classes_.begin(), classes_.end(),
                       [&](const auto& c) { return c.first == library; });
}

// For declared types, where allowing "Game.BallData" also covers "Game.BallData[]". Objects
// themselves are checked with AllowsClass, which strips nothing.
bool AllowList::AllowsType(std::string_view library, std::string_view typeName) const {
    return AllowsClass(library, StripArraySuffixes(typeName));
}

// Both parts must match character for character, so a different version or spelling inside the
// library string is a different library.
bool AllowList::AllowsClass(std::string_view library, std::string_view className) const {
    return std::any_of(classes_.begin(), classes_.end(),
                       [&](const auto& c) { return c.first == library && c.second == className; });
}

NrbfReader::NrbfReader(ReadLimits limits, AllowList allowed)
    : limits_(limits), allowed_(std::move(allowed)) {
    assert(limits_.maxDepth <= kMaxDepthCap && "the reader recurses once per nesting level");
}

// Each call builds its own session, so no ids, counters or errors carry over from one stream to
// the next.
Result<Graph> NrbfReader::Read(std::span<const std::uint8_t> bytes) const {
    try {
        ReadSession session(limits_, allowed_, bytes);
        return session.Run();
    } catch (const std::bad_alloc&) {
        // An allocation can fail even within the limits. The exception becomes an ordinary
        // Failure, and unwinding has by then destroyed the session with its partly built graph.
        return Failure{"out of memory while reading the stream"};
    }
}

}  // namespace engine::nrbf
