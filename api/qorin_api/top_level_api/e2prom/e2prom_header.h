#pragma once

#include "uni/api_support/buffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One stream of an image. Packed into 64 bits: offset low, size high.
struct fileinfo_t {
    uint32_t offset = 0;
    uint32_t size = 0;
};

inline uint64_t packFileInfo(const fileinfo_t& info)
{
    return static_cast<uint64_t>(info.offset) | (static_cast<uint64_t>(info.size) << 32);
}

inline fileinfo_t unpackFileInfo(uint64_t packed)
{
    return {static_cast<uint32_t>(packed), static_cast<uint32_t>(packed >> 32)};
}

// A composed header block and the image offset it belongs at.
struct E2PromHeaderBlock {
    uint32_t position = 0;
    std::shared_ptr<uni::ManagedBuffer> buffer;
};

inline constexpr char kE2PromMagic[] = "ZORVATEK-PXI";
inline constexpr size_t kE2PromMagicSize = 12;
// The primary header's serial field: bytes 16..23, eight hexadecimal digits.
inline constexpr size_t kE2PromSerialOffset = 16;
inline constexpr size_t kE2PromSerialSize = 8;
inline constexpr uint32_t kE2PromStream0Offset = 32;
// Version 2: the bytes left unwritten between stream 0 and stream 1.
inline constexpr uint32_t kE2PromStreamGap = 32;
inline constexpr size_t kE2PromPrimaryV1Size = 24;
inline constexpr size_t kE2PromPrimaryV2Size = 32;
inline constexpr size_t kE2PromExtendedSize = 24;
// The extended header sits this far below the end of the memory; the last 32 bytes stay unused.
inline constexpr uint32_t kE2PromExtendedFromEnd = 56;

// Reads and writes the header blocks of one format version.
class IfE2PromHeaderParser {
public:
    virtual ~IfE2PromHeaderParser() = default;
    virtual bool ParsePrimary(const uni::Buffer& buffer, uint8_t* versionno, std::string& tag, std::string& serno,
                              std::vector<fileinfo_t>& filesinfo_vec) = 0;
    virtual bool ParseExtended(const uni::Buffer& buffer, std::vector<fileinfo_t>& files) = 0;
    virtual bool ComposeHeaders(std::vector<E2PromHeaderBlock>& out, std::vector<fileinfo_t>& files, uint8_t version,
                                std::string& tag, const std::string& serno, size_t capacity) = 0;
    virtual bool HasExtendedHeader() const = 0;
    virtual uint64_t GetStreamCount() const = 0;
    // (offset, length) packed as a file entry; 0 past the end.
    virtual uint64_t GetExtendedHeaderLocation(size_t index) const = 0;
    virtual bool ParseExtendedLength(const uni::Buffer& buffer, size_t index, bool& changed) = 0;
};

// One stream, header of 24 bytes.
class E2PromHeaderParser_V1 : public IfE2PromHeaderParser {
public:
    bool ParsePrimary(const uni::Buffer& buffer, uint8_t* versionno, std::string& tag, std::string& serno,
                      std::vector<fileinfo_t>& filesinfo_vec) override;
    bool ParseExtended(const uni::Buffer&, std::vector<fileinfo_t>&) override { return false; }
    bool ComposeHeaders(std::vector<E2PromHeaderBlock>& out, std::vector<fileinfo_t>& files, uint8_t version,
                        std::string& tag, const std::string& serno, size_t capacity) override;
    bool HasExtendedHeader() const override { return false; }
    uint64_t GetStreamCount() const override { return 1; }
    uint64_t GetExtendedHeaderLocation(size_t) const override { return 0; }
    bool ParseExtendedLength(const uni::Buffer&, size_t, bool& changed) override
    {
        changed = false;
        return false;
    }
};

// Two streams: a 32-byte primary header pointing at a 24-byte extended header near the end.
class E2PromHeaderParser_V2 : public IfE2PromHeaderParser {
public:
    bool ParsePrimary(const uni::Buffer& buffer, uint8_t* versionno, std::string& tag, std::string& serno,
                      std::vector<fileinfo_t>& filesinfo_vec) override;
    bool ParseExtended(const uni::Buffer& buffer, std::vector<fileinfo_t>& files) override;
    bool ComposeHeaders(std::vector<E2PromHeaderBlock>& out, std::vector<fileinfo_t>& files, uint8_t version,
                        std::string& tag, const std::string& serno, size_t capacity) override;
    bool HasExtendedHeader() const override { return true; }
    uint64_t GetStreamCount() const override { return 2; }
    uint64_t GetExtendedHeaderLocation(size_t index) const override;
    bool ParseExtendedLength(const uni::Buffer& buffer, size_t index, bool& changed) override;

private:
    struct Location {
        uint32_t offset;
        uint32_t length;
    };
    std::vector<Location> locations_;
};

// The parsed header of an image, and the composer of the header blocks for writing one.
class E2PromHeader {
public:
    // A primary header is read as this many bytes from offset 0.
    static constexpr size_t kPrimaryReadSize = kE2PromPrimaryV2Size;
    // Smaller buffers are not examined.
    static constexpr size_t kPrimaryMinSize = kE2PromPrimaryV1Size;

    virtual ~E2PromHeader() = default;

    bool ProcessPrimaryBinStream(const std::shared_ptr<uni::Buffer>& buffer);
    bool ParsePrimaryBinStream(const std::shared_ptr<uni::Buffer>& buffer);
    bool ProcessExtendedBinStream(const std::shared_ptr<uni::Buffer>& buffer);
    bool CreateBinStreams(std::vector<E2PromHeaderBlock>& out, size_t capacity);

    uint8_t GetVersion() const { return version_; }
    void SetVersion(uint8_t version) { version_ = version; }
    const std::string& GetTag() const { return tag_; }
    const std::string& GetSerialNumber() const { return serial_; }
    void SetSerialNumber(const std::string& serial) { serial_ = serial; }

    size_t GetFileCount() const { return files_.size(); }
    uint64_t GetFileInfo(size_t index) const;
    void SetFileSize(size_t index, uint32_t size);
    uint64_t GetStreamCount() const { return streamCount_; }

    bool HasExtendedHeader() const;
    uint64_t GetExtendedHeaderLocation(size_t index) const;
    bool ParseExtendedLength(const uni::Buffer& buffer, size_t index, bool& changed);

private:
    bool selectParser(const uni::Buffer& buffer);

    std::shared_ptr<IfE2PromHeaderParser> parser_;
    uint8_t version_ = 0;
    std::string tag_;
    std::string serial_;
    std::vector<fileinfo_t> files_;
    uint64_t streamCount_ = 0;
};
