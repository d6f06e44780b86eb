#include "qorin_api/top_level_api/e2prom/e2prom_header.h"

#include "qorin_api/log/api_trace.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace e2prom_header_detail {

uint32_t readBigEndian(const uint8_t* bytes)
{
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
}

void writeBigEndian(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value >> 24);
    bytes[1] = static_cast<uint8_t>(value >> 16);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
}

bool hasMagic(const uni::Buffer& buffer)
{
    return buffer.size() >= kE2PromMagicSize && std::memcmp(buffer.data(), kE2PromMagic, kE2PromMagicSize) == 0;
}

// "EXT" followed by the version byte 2.
bool hasExtMark(const uint8_t* bytes)
{
    return bytes[0] == 'E' && bytes[1] == 'X' && bytes[2] == 'T' && bytes[3] == 2;
}

void putExtMark(uint8_t* bytes)
{
    std::memcpy(bytes, "EXT", 3);
    bytes[3] = 2;
}

// The fields both versions share: tag, serial text (only when all eight are hex digits) and stream 0.
void parseCommonFields(const uni::Buffer& buffer, std::string& tag, std::string& serno,
                       std::vector<fileinfo_t>& files)
{
    const uint8_t* bytes = buffer.data();
    const auto* tagEnd = std::find(bytes, bytes + kE2PromMagicSize, uint8_t {0});
    tag.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(tagEnd - bytes));
    const uint8_t* serial = bytes + kE2PromSerialOffset;
    if (std::all_of(serial, serial + kE2PromSerialSize, [](uint8_t c) { return std::isxdigit(c) != 0; }))
        serno.assign(reinterpret_cast<const char*>(serial), kE2PromSerialSize);
    files.assign(1, fileinfo_t {kE2PromStream0Offset, readBigEndian(bytes + 12)});
}

std::shared_ptr<uni::ManagedBuffer> newBlock(size_t size)
{
    auto block = std::make_shared<uni::ManagedBuffer>();
    if (block->allocate(size) != size)
        return nullptr;
    return block;
}

// Magic, size of stream 0 and the serial text, zero-padded to 8 bytes.
void putCommonFields(uint8_t* bytes, const std::string& tag, uint32_t size0, const std::string& serno)
{
    std::memcpy(bytes, tag.data(), std::min(tag.size(), kE2PromMagicSize));
    writeBigEndian(bytes + 12, size0);
    std::memcpy(bytes + kE2PromSerialOffset, serno.data(), std::min(serno.size(), kE2PromSerialSize));
}

} // namespace e2prom_header_detail

namespace header_bytes = e2prom_header_detail;

bool E2PromHeaderParser_V1::ParsePrimary(const uni::Buffer& buffer, uint8_t* versionno, std::string& tag,
                                         std::string& serno, std::vector<fileinfo_t>& filesinfo_vec)
{
    QORIN_TRACE_SCOPE(3,
                      " uint8* versionno = {}, std::string tag = '{}', std::string serno = '{}', "
                      "std::vector<fileinfo_t> filesinfo_vec = {{...}},",
                      uni::log::pointee(versionno), tag, serno);
    *versionno = 1;
    if (buffer.size() < kE2PromPrimaryV1Size)
        return false;
    header_bytes::parseCommonFields(buffer, tag, serno, filesinfo_vec);
    return true;
}

bool E2PromHeaderParser_V1::ComposeHeaders(std::vector<E2PromHeaderBlock>& out, std::vector<fileinfo_t>& files,
                                           uint8_t, std::string& tag, const std::string& serno, size_t)
{
    tag = kE2PromMagic;
    if (files.size() != 1)
        return false;
    files[0].offset = kE2PromStream0Offset;
    out.clear();
    auto block = header_bytes::newBlock(kE2PromPrimaryV1Size);
    if (!block)
        return false;
    header_bytes::putCommonFields(block->data(), tag, files[0].size, serno);
    out.push_back({0, block});
    return true;
}

bool E2PromHeaderParser_V2::ParsePrimary(const uni::Buffer& buffer, uint8_t* versionno, std::string& tag,
                                         std::string& serno, std::vector<fileinfo_t>& filesinfo_vec)
{
    QORIN_TRACE_SCOPE(3,
                      " uint8* versionno = {}, std::string tag = '{}', std::string serno = '{}', "
                      "std::vector<fileinfo_t> filesinfo_vec = {{...}},",
                      uni::log::pointee(versionno), tag, serno);
    *versionno = 2;
    if (buffer.size() < kE2PromPrimaryV2Size)
        return false;
    header_bytes::parseCommonFields(buffer, tag, serno, filesinfo_vec);
    // Only the 8-byte start is read first: its length word says how much follows.
    locations_.assign(1, Location {header_bytes::readBigEndian(buffer.data() + 28), 8});
    return true;
}

bool E2PromHeaderParser_V2::ParseExtendedLength(const uni::Buffer& buffer, size_t index, bool& changed)
{
    if (index >= locations_.size() || buffer.size() < 8 || !header_bytes::hasExtMark(buffer.data()))
        return false;
    const uint32_t length = header_bytes::readBigEndian(buffer.data() + 4);
    if (length == 0)
        return false;
    changed = length != locations_[index].length;
    locations_[index].length = length;
    return true;
}

bool E2PromHeaderParser_V2::ParseExtended(const uni::Buffer& buffer, std::vector<fileinfo_t>& files)
{
    if (buffer.size() != kE2PromExtendedSize)
        return false;
    const uint8_t* bytes = buffer.data();
    if (!header_bytes::hasExtMark(bytes) || !header_bytes::hasExtMark(bytes + 16) ||
        header_bytes::readBigEndian(bytes + 4) != kE2PromExtendedSize)
        return false;
    files.push_back({header_bytes::readBigEndian(bytes + 8), header_bytes::readBigEndian(bytes + 12)});
    if (header_bytes::readBigEndian(bytes + 20) != 0) {
        files.clear();
        return false;
    }
    locations_.push_back({0, 0}); // ends the chain
    return true;
}

uint64_t E2PromHeaderParser_V2::GetExtendedHeaderLocation(size_t index) const
{
    if (index >= locations_.size())
        return 0;
    return packFileInfo({locations_[index].offset, locations_[index].length});
}

bool E2PromHeaderParser_V2::ComposeHeaders(std::vector<E2PromHeaderBlock>& out, std::vector<fileinfo_t>& files,
                                           uint8_t, std::string&, const std::string& serno, size_t capacity)
{
    if (files.size() != 2)
        return false;
    out.clear();
    // The extended header lives at capacity - 56: it must neither land on the primary header
    // nor be reached by the streams.
    if (capacity < kE2PromExtendedFromEnd || capacity > UINT32_MAX)
        return false;
    const uint64_t extendedAt = capacity - kE2PromExtendedFromEnd;
    const uint64_t offset1 = uint64_t {kE2PromStream0Offset} + files[0].size + kE2PromStreamGap;
    if (offset1 + files[1].size > extendedAt)
        return false;
    files[0].offset = kE2PromStream0Offset;
    files[1].offset = static_cast<uint32_t>(offset1);

    auto primary = header_bytes::newBlock(kE2PromPrimaryV2Size);
    auto extended = header_bytes::newBlock(kE2PromExtendedSize);
    if (!primary || !extended)
        return false;
    uint8_t* p = primary->data();
    header_bytes::putCommonFields(p, kE2PromMagic, files[0].size, serno);
    header_bytes::putExtMark(p + 24);
    header_bytes::writeBigEndian(p + 28, static_cast<uint32_t>(extendedAt));

    uint8_t* e = extended->data();
    header_bytes::putExtMark(e);
    header_bytes::writeBigEndian(e + 4, kE2PromExtendedSize);
    header_bytes::writeBigEndian(e + 8, files[1].offset);
    header_bytes::writeBigEndian(e + 12, files[1].size);
    header_bytes::putExtMark(e + 16);
    out.push_back({0, primary});
    out.push_back({static_cast<uint32_t>(extendedAt), extended});
    return true;
}

bool E2PromHeader::selectParser(const uni::Buffer& buffer)
{
    const bool magic = header_bytes::hasMagic(buffer);
    if (buffer.size() >= kE2PromPrimaryV2Size && magic && header_bytes::hasExtMark(buffer.data() + 24))
        parser_ = std::make_shared<E2PromHeaderParser_V2>();
    else if (buffer.size() >= kE2PromPrimaryV1Size && magic)
        parser_ = std::make_shared<E2PromHeaderParser_V1>();
    else if (!parser_)
        return false;
    streamCount_ = parser_->GetStreamCount();
    return true;
}

bool E2PromHeader::ProcessPrimaryBinStream(const std::shared_ptr<uni::Buffer>& buffer)
{
    QORIN_TRACE_SCOPE(3, "");
    if (!buffer || buffer->size() < kPrimaryMinSize) {
        QORIN_LOG_DEBUG("Headersize to small");
        return false;
    }
    if (!selectParser(*buffer)) {
        QORIN_LOG_DEBUG("Headerversion could not be determined");
        return false;
    }
    if (!ParsePrimaryBinStream(buffer)) {
        QORIN_LOG_DEBUG("Unable to parse Header");
        return false;
    }
    return true;
}

bool E2PromHeader::ParsePrimaryBinStream(const std::shared_ptr<uni::Buffer>& buffer)
{
    QORIN_TRACE_SCOPE(3, "");
    if (!parser_ || !buffer)
        return false;
    uint8_t version = 0;
    std::string tag;
    std::string serial;
    std::vector<fileinfo_t> files;
    if (!parser_->ParsePrimary(*buffer, &version, tag, serial, files)) {
        QORIN_LOG_DEBUG("Error Parsing E2Prom Haeder");
        return false;
    }
    version_ = version;
    tag_ = std::move(tag);
    serial_ = std::move(serial);
    files_ = std::move(files);
    return true;
}

bool E2PromHeader::ProcessExtendedBinStream(const std::shared_ptr<uni::Buffer>& buffer)
{
    QORIN_TRACE_SCOPE(3, "");
    if (!parser_ || !buffer)
        return false;
    std::vector<fileinfo_t> files;
    if (!parser_->ParseExtended(*buffer, files)) {
        QORIN_LOG_DEBUG("Error Parsing E2Prom Haeder");
        return false;
    }
    files_.insert(files_.end(), files.begin(), files.end());
    return true;
}

bool E2PromHeader::CreateBinStreams(std::vector<E2PromHeaderBlock>& out, size_t capacity)
{
    QORIN_TRACE_SCOPE(3, "");
    std::shared_ptr<IfE2PromHeaderParser> parser;
    if (version_ == 1)
        parser = std::make_shared<E2PromHeaderParser_V1>();
    else if (version_ == 2)
        parser = std::make_shared<E2PromHeaderParser_V2>();
    else
        return false;
    streamCount_ = parser->GetStreamCount();
    if (!parser->ComposeHeaders(out, files_, version_, tag_, serial_, capacity)) {
        QORIN_LOG_DEBUG("Error Creating E2Prom Haeder");
        return false;
    }
    return true;
}

uint64_t E2PromHeader::GetFileInfo(size_t index) const
{
    return index < files_.size() ? packFileInfo(files_[index]) : 0;
}

void E2PromHeader::SetFileSize(size_t index, uint32_t size)
{
    if (files_.size() < index + 1)
        files_.resize(index + 1);
    files_[index] = {0, size};
}

bool E2PromHeader::HasExtendedHeader() const
{
    return parser_ && parser_->HasExtendedHeader();
}

uint64_t E2PromHeader::GetExtendedHeaderLocation(size_t index) const
{
    return parser_ ? parser_->GetExtendedHeaderLocation(index) : 0;
}

bool E2PromHeader::ParseExtendedLength(const uni::Buffer& buffer, size_t index, bool& changed)
{
    return parser_ ? parser_->ParseExtendedLength(buffer, index, changed) : false;
}
