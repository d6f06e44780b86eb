/*
 * Packs a document text into a one-entry zip archive in memory and takes it out again, with libzip
 * working on memory sources instead of files. Packing closes the archive into a source that
 * outlives it and then copies the bytes out; unpacking checks the entry count and the stated size
 * before it inflates. A third path runs the deflate through zlib alone and adds the fixed archive
 * overhead to learn the size. Both deflating paths advance one process-wide counter. The
 * unique_ptr wrappers free what a failing step leaves behind, so each must be released where
 * libzip takes the object over.
 */
#include "qorin_api/top_level_api/e2prom/e2prom_stream_zip.h"

#include "qorin_api/log/logging_to_uni.h"

#include <zip.h>
#include <zlib.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace e2prom_zip_detail {

// Relaxed ordering is enough because the count guards no other data.
std::atomic<uint64_t> zipped {0};

// Drops an unfinished archive without writing it. A successful zip_close frees the archive itself,
// so the pointer has to be released after it.
struct ArchiveDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDiscard>;

struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;

struct EntryClose {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using Entry = std::unique_ptr<zip_file_t, EntryClose>;

std::shared_ptr<uni::ManagedBuffer> newBuffer(uint64_t size)
{
    auto buffer = std::make_shared<uni::ManagedBuffer>();
    if (buffer->allocate(size) != size)
        return nullptr;
    return buffer;
}

// The entry's bytes into text; false when it cannot be inflated completely.
bool inflateEntry(zip_t* archive, uint8_t* text, uint64_t size)
{
    const Entry entry(zip_fopen_index(archive, 0, 0));
    if (!entry)
        return false;
    uint64_t done = 0;
    // A read may deliver less than asked, so it repeats until the stated size is reached; an end
    // or error before that fails the entry.
    while (done < size) {
        const zip_int64_t n = zip_fread(entry.get(), text + done, size - done);
        if (n <= 0)
            return false;
        done += static_cast<uint64_t>(n);
    }
    return true;
}

// The finished archive's bytes out of the in-memory source.
std::shared_ptr<uni::ManagedBuffer> sourceBytes(zip_source_t* source)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(source, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0 || stat.size == 0)
        return nullptr;
    auto raw = newBuffer(stat.size);
    if (!raw || zip_source_open(source) != 0)
        return nullptr;
    // The whole archive must come in this one read; a short count gives null rather than a
    // truncated archive.
    const zip_int64_t n = zip_source_read(source, raw->data(), stat.size);
    zip_source_close(source);
    return n == static_cast<zip_int64_t>(stat.size) ? raw : nullptr;
}

// How libzip deflates an entry at level 9: raw, its window at the largest, its memory level
// at the largest, the default strategy.
constexpr int kRawDeflateWindowBits = -MAX_WBITS;
constexpr int kDeflateMemoryLevel = MAX_MEM_LEVEL;
// An archive of one entry without extra fields or comments: its local header, its central
// directory entry (both naming it) and the end of the central directory.
constexpr uint64_t kLocalHeader = 30;
constexpr uint64_t kCentralEntry = 46;
constexpr uint64_t kDirectoryEnd = 22;

// The deflated bytes of the text, each output block dropped once counted; none past what zlib
// counts in one call.
std::optional<uint64_t> deflatedBytes(const uint8_t* text, size_t length)
{
    if (length > UINT32_MAX)
        return std::nullopt;
    z_stream stream {};
    if (deflateInit2(&stream, 9, Z_DEFLATED, kRawDeflateWindowBits, kDeflateMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    std::array<uint8_t, 1 << 16> out;
    uint64_t bytes = 0;
    stream.next_in = const_cast<uint8_t*>(text);
    stream.avail_in = static_cast<uInt>(length);
    int status = Z_OK;
    // Z_FINISH answers Z_OK while the output block fills up before the end. For 70000 deflated
    // bytes the first round counts 65536, the second 4464 and ends with Z_STREAM_END; any other
    // status leaves the loop without a result.
    while (status == Z_OK) {
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        status = deflate(&stream, Z_FINISH);
        bytes += out.size() - stream.avail_out;
    }
    deflateEnd(&stream);
    return status == Z_STREAM_END ? std::optional<uint64_t>(bytes) : std::nullopt;
}

} // namespace e2prom_zip_detail

namespace zip_parts = e2prom_zip_detail;

std::shared_ptr<uni::ManagedBuffer> unzipE2PromStream(const uni::Buffer& raw)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes with the caller: the source reads them in place, so raw must stay
    // valid while the archive is open.
    zip_parts::Source source(zip_source_buffer_create(raw.data(), raw.size(), 0, &error));
    zip_parts::Archive archive;
    if (source && raw.size() != 0)
        archive.reset(zip_open_from_source(source.get(), ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!archive) {
        QORIN_LOG_ERROR("mz_zip_reader_init_mem failed");
        return nullptr;
    }
    source.release(); // the archive owns it now
    if (zip_get_num_entries(archive.get(), 0) != 1) {
        QORIN_LOG_ERROR("API : DevUnzipEepromXmlFile<> : Failed to get number of files!");
        return nullptr;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), 0, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0 ||
        stat.size > kMaxE2PromXmlTextSize) {
        QORIN_LOG_ERROR("API : DevUnzipEepromXmlFile<> : Failed to get Zip Item!");
        return nullptr;
    }
    // One byte beyond the text for the closing NUL: a 100-byte entry takes 101.
    auto text = zip_parts::newBuffer(stat.size + 1);
    if (!text)
        return nullptr;
    if (!zip_parts::inflateEntry(archive.get(), text->data(), stat.size)) {
        // A one-byte buffer instead of null lets the caller tell an entry that does not inflate
        // from an archive that could not be opened.
        auto empty = zip_parts::newBuffer(1);
        return empty;
    }
    return text;
}

std::shared_ptr<uni::ManagedBuffer> zipE2PromStream(const uint8_t* text, size_t length, const char* entryName)
{
    if (text == nullptr || length == 0)
        return nullptr;
    zip_error_t error;
    zip_error_init(&error);
    const zip_parts::Source target(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_parts::Archive archive;
    if (target) {
        zip_source_keep(target.get()); // the bytes are taken out after the archive is closed
        // Opening takes over the extra reference only on success; on failure it is given back
        // here, and target still frees its own.
        archive.reset(zip_open_from_source(target.get(), ZIP_TRUNCATE, &error));
        if (!archive)
            zip_source_free(target.get());
    }
    zip_error_fini(&error);
    if (!archive) {
        QORIN_LOG_ERROR("mz_zip_writer_init_heap failed");
        return nullptr;
    }
    // The text is not copied: libzip reads it when zip_close deflates it, so it must stay valid
    // until then.
    zip_parts::Source content(zip_source_buffer(archive.get(), text, length, 0));
    zip_int64_t index = -1;
    if (content)
        index = zip_file_add(archive.get(), entryName, content.get(), ZIP_FL_ENC_UTF_8);
    if (index >= 0)
        content.release(); // the archive owns it now
    if (index < 0 ||
        zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) != 0) {
        QORIN_LOG_ERROR("mz_zip_writer_add_mem failed");
        return nullptr;
    }
    // The deflating and writing happen here. On failure the archive stays open and the wrapper
    // discards it.
    if (zip_close(archive.get()) != 0)
        return nullptr;
    archive.release(); // closed and freed
    // Counted before the bytes are taken out, so a text whose archive cannot be read back still
    // counts as deflated.
    zip_parts::zipped.fetch_add(1, std::memory_order_relaxed);
    return zip_parts::sourceBytes(target.get());
}

std::optional<uint64_t> zippedE2PromStreamBytes(const uint8_t* text, size_t length, const char* entryName)
{
    using namespace zip_parts;
    if (text == nullptr || length == 0)
        return std::nullopt;
    const std::optional<uint64_t> deflated = deflatedBytes(text, length);
    if (!deflated)
        return std::nullopt;
    zipped.fetch_add(1, std::memory_order_relaxed);
    // The name stands in the local header and in the central entry, hence twice. With the
    // ten-character default name and 500 deflated bytes: 30 + 46 + 22 + 20 + 500 = 618.
    return kLocalHeader + kCentralEntry + kDirectoryEnd + 2 * std::strlen(entryName) + *deflated;
}

uint64_t zippedE2PromStreams()
{
    return zip_parts::zipped.load(std::memory_order_relaxed);
}
