// The art as a program painted it, kept in a file so that the next launch of the same program
// reads its pixels and samples instead of painting them again (painting everything costs
// seconds of CPU; reading it, milliseconds).
//
// A cache file belongs to one build of the program (its stamp): the generators are pure
// functions of the code, so the same build always paints the same bytes. Every asset carries a
// checksum; a file that is damaged, truncated, from another build or lists other assets is not
// used, and whatever it should have held is painted. Catalog internals.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace art {

enum class CacheKind : std::uint8_t { Sprite = 0, Clip = 1 };

// What the catalog expects a cache to hold, in catalog order.
struct CacheName {
    CacheKind kind;
    std::string_view name;
};

// One asset's place and shape in a cache file. Sprites: a, b = width, height (RGBA8 bytes);
// clips: a, b = channels, sample rate (16-bit samples), `loop` as made.
struct CacheEntry {
    std::uint64_t offset = 0;
    std::uint64_t bytes = 0;
    std::uint64_t checksum = 0;
    std::int32_t a = 0, b = 0;
    bool loop = false;
};

// A cache file opened for reading: every entry's place, checked against the file's size.
class CacheReader {
  public:
    // Opens `path` when it is a complete cache of `stamp` holding exactly `names`; otherwise
    // nullptr, with `why` saying what was wrong (empty when there is simply no file).
    static std::unique_ptr<CacheReader> Open(const std::string& path, std::string_view stamp,
                                             std::span<const CacheName> names, std::string& why);
    ~CacheReader();
    CacheReader(const CacheReader&) = delete;
    CacheReader& operator=(const CacheReader&) = delete;

    const CacheEntry& Entry(std::size_t i) const { return entries_[i]; }
    // Reads entry `i` into `out` (its exact size); false when the read fails or the bytes do
    // not match their checksum.
    bool Read(std::size_t i, std::span<std::uint8_t> out) const;

  private:
    CacheReader() = default;
    int fd_ = -1;
    std::vector<CacheEntry> entries_;
};

// Writes a cache file as the assets come, from any thread, in any order; the file appears
// under its name only once every asset is in it (written aside, then renamed).
class CacheWriter {
  public:
    // nullptr (with a log line) when the temporary file cannot be made.
    static std::unique_ptr<CacheWriter> Create(const std::string& path, std::string_view stamp,
                                               std::span<const CacheName> names);
    // Removes the unfinished file, if any.
    ~CacheWriter();
    CacheWriter(const CacheWriter&) = delete;
    CacheWriter& operator=(const CacheWriter&) = delete;

    // Stores asset `i` (once each). The call that stores the last one finishes the file and
    // removes the caches of other builds beside it (RemoveOtherCaches). A failed write gives
    // up on the file.
    void Add(std::size_t i, std::span<const std::uint8_t> bytes, std::int32_t a, std::int32_t b,
             bool loop);
    bool Finished() const { return finished_.load(); }

  private:
    CacheWriter() = default;
    void Finish();
    void GiveUp(const char* what);

    std::string path_, temporary_, stamp_;
    std::vector<CacheName> names_;
    std::vector<CacheEntry> entries_;
    std::unique_ptr<std::atomic<bool>[]> added_;
    int fd_ = -1;
    std::atomic<std::uint64_t> end_{0};
    std::atomic<std::size_t> count_{0};
    std::atomic<bool> failed_{false};
    std::atomic<bool> finished_{false};
};

// Removes the caches of other builds beside `path` (and files a launch killed while painting
// left half written, once they are a minute old).
void RemoveOtherCaches(const std::string& path);
// The file name of the cache of `stamp` (letters, digits, '-' and '_' kept, the rest dropped).
std::string CacheFileName(std::string_view stamp);
// A checksum of `bytes` that changes with any flipped bit.
std::uint64_t CacheChecksum(std::span<const std::uint8_t> bytes);

}  // namespace art
