/*
 * Packs painted assets into one file and reads them back at a later launch, refusing a file that
 * does not match in stamp, names, order or checksums. On the writing side, Create opens a
 * temporary file, Add calls from several threads each claim a separate stretch of it, and the call
 * that completes the set runs Finish. Finish writes the table, then the header, and renames the
 * file into place. On the reading side, Open validates header and table before any entry is kept,
 * and Read checks an asset's own bytes only when they are asked for.
 */
#include "art/art_cache.h"

#include "engine/base/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace art {

namespace {

namespace fs = std::filesystem;

// File layout: the header, the assets' bytes (each at a multiple of 16), then the table: the
// stamp, and per asset its kind, name, shape, place and checksum. Numbers are in the writing
// machine's order; a cache never leaves the machine (and build) that wrote it.
constexpr char kMagic[8] = {'A', 'R', 'T', 'C', 'A', 'C', 'H', 'E'};
// Open refuses any other number, so this must change whenever Header, Record or the table layout
// does.
constexpr std::uint32_t kFormat = 1;
constexpr std::uint64_t kHeaderBytes = 64;
constexpr std::uint64_t kAlign = 16;
// Far beyond what the catalog holds (a few hundred assets, tens of megabytes): a table that
// claims more comes from a damaged file.
constexpr std::uint32_t kMaxEntries = 1u << 16;
constexpr std::uint64_t kMaxTableBytes = 16u << 20;
// Only clips can come near this limit: the largest sprite ShapeFits accepts is 8192 by 8192 at 4
// bytes a pixel, which is 256 MiB.
constexpr std::uint64_t kMaxAssetBytes = std::uint64_t{1} << 30;
constexpr std::string_view kPrefix = "art-";
constexpr std::string_view kSuffix = ".cache";

// Copied to and from disk as raw bytes, so field order and sizes are the file format. The fields
// add up to 64 bytes with no padding between them.
struct Header {
    char magic[8];
    std::uint32_t format;
    std::uint32_t count;
    std::uint64_t tableOffset;
    std::uint64_t tableBytes;
    std::uint64_t tableChecksum;
    std::uint64_t fileBytes;
    std::uint8_t spare[16];
};
static_assert(sizeof(Header) == kHeaderBytes);

// The table's fixed part per asset; the name follows it.
struct Record {
    std::uint64_t offset;
    std::uint64_t bytes;
    std::uint64_t checksum;
    std::int32_t a, b;
    std::uint8_t kind;
    std::uint8_t loop;
    // Sixteen bits, so a name can be at most 65535 bytes long.
    std::uint16_t nameBytes;
    std::uint8_t spare[4];
};
static_assert(sizeof(Record) == 40);

// Loops because pread may return fewer bytes than asked or be interrupted by a signal. Reaching
// the end of the file early counts as failure. The position is passed in each call, so threads
// sharing the descriptor do not disturb each other.
bool ReadAt(int fd, void* out, std::size_t n, std::uint64_t at) {
    auto* p = static_cast<std::uint8_t*>(out);
    while (n > 0) {
        const ssize_t got = pread(fd, p, n, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        at += static_cast<std::uint64_t>(got);
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteAt(int fd, const void* data, std::size_t n, std::uint64_t at) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (n > 0) {
        const ssize_t put = pwrite(fd, p, n, static_cast<off_t>(at));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put;
        at += static_cast<std::uint64_t>(put);
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

// The next multiple of 16: 0 stays 0, 1 and 16 give 16, 17 gives 32.
std::uint64_t RoundUp(std::uint64_t v) {
    return (v + kAlign - 1) / kAlign * kAlign;
}

void Append(std::vector<std::uint8_t>& out, const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), p, p + n);
}

// The shapes a catalog can make; anything else in a table is damage.
bool ShapeFits(CacheKind kind, const Record& r) {
    if (kind == CacheKind::Sprite) {
        constexpr std::int32_t kMaxSide = 8192;
        // The sides are bounded before they are multiplied, and the byte count must match exactly:
        // 256 by 256 needs 262144 bytes.
        return r.a > 0 && r.b > 0 && r.a <= kMaxSide && r.b <= kMaxSide &&
               r.bytes == static_cast<std::uint64_t>(r.a) * static_cast<std::uint64_t>(r.b) * 4u;
    }
    // Clips must hold whole frames, so a stereo clip's bytes divide by 4; a length of zero passes.
    return (r.a == 1 || r.a == 2) && r.b >= 1000 && r.b <= 192000 &&
           r.bytes % (static_cast<std::uint64_t>(r.a) * 2u) == 0;
}

}  // namespace

std::string CacheFileName(std::string_view stamp) {
    std::string name(kPrefix);
    for (char c : stamp) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (keep) name += c;
    }
    name += kSuffix;
    return name;
}

// The length seeds the sum, so inputs that differ only in trailing zero bytes start from different
// values.
std::uint64_t CacheChecksum(std::span<const std::uint8_t> bytes) {
    // Eight bytes at a time through a multiply-rotate mix: fast enough to check tens of
    // megabytes at start-up, and any changed bit changes the sum.
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes.size();
    std::size_t i = 0;
    // Each step can be undone for a known word (odd multipliers, rotations, xor), so two inputs of
    // equal length that differ within a single word cannot end in the same sum.
    auto mix = [&h](std::uint64_t w) {
        w *= 0x87C37B91114253D5ull;
        w = (w << 31) | (w >> 33);
        h ^= w * 0x4CF5AD432745937Full;
        h = ((h << 27) | (h >> 37)) * 5 + 0x52DCE729;
    };
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, bytes.data() + i, 8);
        mix(w);
    }
    std::uint64_t tail = 0;
    for (std::size_t k = 0; i < bytes.size(); ++i, ++k) {
        tail |= static_cast<std::uint64_t>(bytes[i]) << (8 * k);
    }
    // Mixed even when no bytes are left over, in which case the word is 0.
    mix(tail);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

std::unique_ptr<CacheReader> CacheReader::Open(const std::string& path, std::string_view stamp,
                                               std::span<const CacheName> names,
                                               std::string& why) {
    why.clear();
    // O_NOFOLLOW makes a symbolic link at this path fail to open instead of being followed.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno != ENOENT) why = std::string("cannot be opened: ") + std::strerror(errno);
        return nullptr;
    }
    std::unique_ptr<CacheReader> reader(new CacheReader);
    // The reader owns the descriptor from here, so each early return below closes it through the
    // destructor.
    reader->fd_ = fd;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "is not a plain file";
        return nullptr;
    }
    const auto fileBytes = static_cast<std::uint64_t>(st.st_size);
    Header h{};
    if (fileBytes < kHeaderBytes || !ReadAt(fd, &h, sizeof h, 0) ||
        std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) {
        why = "is not an art cache";
        return nullptr;
    }
    if (h.format != kFormat) {
        why = "has another format";
        return nullptr;
    }
    // The table must end exactly where the file does. The offset is compared with the file size
    // before the subtraction, which would otherwise wrap, and the size limit is tested before the
    // table is allocated.
    if (h.fileBytes != fileBytes || h.count != names.size() || h.count > kMaxEntries ||
        h.tableBytes > kMaxTableBytes || h.tableOffset < kHeaderBytes ||
        h.tableOffset > fileBytes || h.tableBytes != fileBytes - h.tableOffset) {
        why = "is cut short or lists other assets";
        return nullptr;
    }
    std::vector<std::uint8_t> table(h.tableBytes);
    if (!ReadAt(fd, table.data(), table.size(), h.tableOffset) ||
        CacheChecksum(table) != h.tableChecksum) {
        why = "has a damaged table";
        return nullptr;
    }
    std::size_t at = 0;
    auto take = [&](void* out, std::size_t n) {
        // `at` never passes the table's end, so the subtraction cannot wrap.
        if (table.size() - at < n) return false;
        std::memcpy(out, table.data() + at, n);
        at += n;
        return true;
    };
    std::uint32_t stampBytes = 0;
    // The stated length is checked against what is left before a view of that length is made.
    if (!take(&stampBytes, sizeof stampBytes) || stampBytes > table.size() - at ||
        std::string_view(reinterpret_cast<const char*>(table.data() + at), stampBytes) != stamp) {
        why = "was painted by another build";
        return nullptr;
    }
    at += stampBytes;
    reader->entries_.resize(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        Record r{};
        if (!take(&r, sizeof r) || r.nameBytes > table.size() - at) {
            why = "has a damaged table";
            return nullptr;
        }
        const std::string_view name(reinterpret_cast<const char*>(table.data() + at), r.nameBytes);
        at += r.nameBytes;
        if (r.kind != static_cast<std::uint8_t>(names[i].kind) || name != names[i].name) {
            why = "lists other assets";
            return nullptr;
        }
        // Assets must lie between the header and the table. The offset test comes first so that
        // the subtraction after it cannot wrap.
        if (!ShapeFits(names[i].kind, r) || r.bytes > kMaxAssetBytes || r.offset < kHeaderBytes ||
            r.offset > h.tableOffset || r.bytes > h.tableOffset - r.offset) {
            why = "has a damaged table";
            return nullptr;
        }
        reader->entries_[i] = {r.offset, r.bytes, r.checksum, r.a, r.b, r.loop != 0};
    }
    return reader;
}

CacheReader::~CacheReader() {
    if (fd_ >= 0) close(fd_);
}

// `i` must be below the number of names given to Open. On false, `out` may already hold part of
// the asset or damaged bytes, so it must not be used.
bool CacheReader::Read(std::size_t i, std::span<std::uint8_t> out) const {
    const CacheEntry& e = entries_[i];
    if (out.size() != e.bytes) return false;
    if (!ReadAt(fd_, out.data(), out.size(), e.offset)) return false;
    return CacheChecksum(out) == e.checksum;
}

std::unique_ptr<CacheWriter> CacheWriter::Create(const std::string& path, std::string_view stamp,
                                                 std::span<const CacheName> names) {
    std::unique_ptr<CacheWriter> w(new CacheWriter);
    w->path_ = path;
    // The process id keeps two launches painting at once out of each other's file, as in
    // art-x.cache.1234.tmp.
    w->temporary_ = path + "." + std::to_string(getpid()) + ".tmp";
    w->stamp_ = std::string(stamp);
    // Copies the views, not the characters: the names' text must outlive the writer, because
    // Finish reads it.
    w->names_.assign(names.begin(), names.end());
    w->entries_.resize(names.size());
    w->added_ = std::make_unique<std::atomic<bool>[]>(names.size());
    std::error_code ec;
    // The error is not looked at here; if the folder is missing, the open below fails and reports
    // it.
    fs::create_directories(fs::path(path).parent_path(), ec);
    w->fd_ = open(w->temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                  0644);
    if (w->fd_ < 0) {
        engine::Debug::LogWarningf("art: the art cannot be kept for the next launch (%s: %s)",
                                   w->temporary_.c_str(), std::strerror(errno));
        return nullptr;
    }
    w->end_ = kHeaderBytes;
    // With nothing to store no Add would ever complete the set, so the empty cache is finished
    // here.
    if (names.empty()) w->Finish();
    return w;
}

CacheWriter::~CacheWriter() {
    if (fd_ >= 0) close(fd_);
    if (!finished_) unlink(temporary_.c_str());
}

void CacheWriter::GiveUp(const char* what) {
    // Several threads may fail together; only the first one logs. Call this straight after the
    // failing call, while errno still describes it.
    if (failed_.exchange(true)) return;
    engine::Debug::LogWarningf("art: the art cannot be kept for the next launch (%s %s: %s)",
                               what, temporary_.c_str(), std::strerror(errno));
}

void CacheWriter::Add(std::size_t i, std::span<const std::uint8_t> bytes, std::int32_t a,
                      std::int32_t b, bool loop) {
    if (i >= names_.size() || added_[i].exchange(true) || failed_) return;
    // Claims a stretch no other thread will write. Assets of 100 and 20 bytes land at 64 and 176,
    // and the end moves to 208.
    const std::uint64_t at = end_.fetch_add(RoundUp(bytes.size()));
    if (!WriteAt(fd_, bytes.data(), bytes.size(), at)) {
        GiveUp("writing");
        return;
    }
    // Each thread fills only its own slot, so no lock is needed; the counter below makes the slots
    // visible to the thread that runs Finish. A failed write is never counted, so the table is
    // then never written.
    entries_[i] = {at, bytes.size(), CacheChecksum(bytes), a, b, loop};
    // The last one in (after every other entry is filled) writes the table.
    if (count_.fetch_add(1, std::memory_order_acq_rel) + 1 == names_.size()) Finish();
}

void CacheWriter::Finish() {
    if (failed_) return;
    std::vector<std::uint8_t> table;
    const auto stampBytes = static_cast<std::uint32_t>(stamp_.size());
    Append(table, &stampBytes, sizeof stampBytes);
    Append(table, stamp_.data(), stamp_.size());
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const CacheEntry& e = entries_[i];
        Record r{};
        r.offset = e.offset;
        r.bytes = e.bytes;
        r.checksum = e.checksum;
        r.a = e.a;
        r.b = e.b;
        r.kind = static_cast<std::uint8_t>(names_[i].kind);
        r.loop = e.loop ? 1 : 0;
        r.nameBytes = static_cast<std::uint16_t>(names_[i].name.size());
        Append(table, &r, sizeof r);
        Append(table, names_[i].name.data(), names_[i].name.size());
    }
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.format = kFormat;
    h.count = static_cast<std::uint32_t>(names_.size());
    h.tableOffset = end_.load();
    h.tableBytes = table.size();
    h.tableChecksum = CacheChecksum(table);
    h.fileBytes = h.tableOffset + h.tableBytes;
    // The header goes last: until then the file starts with no valid magic.
    if (!WriteAt(fd_, table.data(), table.size(), h.tableOffset) ||
        !WriteAt(fd_, &h, sizeof h, 0)) {
        GiveUp("writing");
        return;
    }
    if (close(fd_) != 0) {
        // The number may be reused once closed, so the destructor must not close it again.
        fd_ = -1;
        GiveUp("closing");
        return;
    }
    fd_ = -1;
    // Renaming within one folder replaces the old cache in a single step, so a reader finds either
    // the old file or the complete new one.
    if (rename(temporary_.c_str(), path_.c_str()) != 0) {
        GiveUp("renaming");
        return;
    }
    finished_ = true;
    RemoveOtherCaches(path_);
}

void RemoveOtherCaches(const std::string& path) {
    // Caches of other builds (and files a killed launch left half written) only take room.
    const fs::path folder = fs::path(path).parent_path();
    const std::string mine = fs::path(path).filename().string();
    std::error_code ec;
    // A folder that cannot be opened gives an empty loop through `ec`.
    for (const auto& f : fs::directory_iterator(folder, ec)) {
        const std::string name = f.path().filename().string();
        if (name == mine || !name.starts_with(kPrefix)) continue;
        const bool finishedOther = name.ends_with(kSuffix);
        const bool leftover = name.ends_with(".tmp") && name.find(kSuffix) != std::string::npos;
        if (!finishedOther && !leftover) continue;
        // A temporary file younger than a minute may belong to another launch still painting.
        if (leftover) {
            std::error_code tec;
            // An unreadable time, or one in the future, keeps the file.
            const auto age = fs::file_time_type::clock::now() - fs::last_write_time(f.path(), tec);
            if (tec || age < std::chrono::minutes(1)) continue;
        }
        std::error_code rec;
        fs::remove(f.path(), rec);
    }
}

}  // namespace art
