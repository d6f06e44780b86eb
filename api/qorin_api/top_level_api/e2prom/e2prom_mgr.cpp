#include "qorin_api/top_level_api/e2prom/e2prom_mgr.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/e2prom/e2prom_stream_zip.h"
#include "qorin_api/top_level_api/e2prom/word_digest.h"

#include <cstring>
#include <string_view>

namespace e2prom_mgr_detail {

// What the manager hands every backend's init; backends that do not need them ignore them.
constexpr uint8_t kDeviceAddress = 0x50;
constexpr uint32_t kChannelWord = 0x2000000;
constexpr uint32_t kDefaultSize = 0x4000;

} // namespace e2prom_mgr_detail

bool E2PromMgrCommon::init(unsigned boardNo, std::shared_ptr<IfE2PromAccess> access)
{
    QORIN_TRACE_SCOPE(3, " unsigned boardNo = {},", boardNo);
    if (!access)
        return false;
    access_ = std::move(access);
    rawStreams_.clear();
    xmlTexts_.clear();
    using namespace e2prom_mgr_detail;
    access_->init(boardNo, kDeviceAddress, kChannelWord, kDefaultSize);
    return true;
}

E2PromBufferPtr E2PromMgrCommon::readRange(uint64_t offset, uint64_t length, size_t capacity)
{
    if (offset > capacity || length > capacity - offset)
        return nullptr;
    auto buffer = std::make_shared<uni::ManagedBuffer>();
    if (buffer->allocate(length) != length)
        return nullptr;
    size_t count = 0;
    if (!access_->read(buffer, offset, length, &count) || count != length)
        return nullptr;
    return buffer;
}

bool E2PromMgrCommon::readExtendedHeaders(size_t capacity)
{
    for (size_t index = 0;; ++index) {
        fileinfo_t location = unpackFileInfo(header_.GetExtendedHeaderLocation(index));
        if (location.offset == 0)
            return true;
        if (location.size == 0)
            return false;
        auto buffer = readRange(location.offset, location.size, capacity);
        bool changed = false;
        if (!buffer || !header_.ParseExtendedLength(*buffer, index, changed))
            return false;
        if (changed) {
            location = unpackFileInfo(header_.GetExtendedHeaderLocation(index));
            if (location.offset == 0 || location.size == 0)
                return false;
            buffer = readRange(location.offset, location.size, capacity);
            if (!buffer)
                return false;
        }
        if (!header_.ProcessExtendedBinStream(buffer))
            return false;
    }
}

bool E2PromMgrCommon::readHeaders(size_t capacity)
{
    const auto primary = readRange(0, E2PromHeader::kPrimaryReadSize, capacity);
    if (!primary || !header_.ProcessPrimaryBinStream(primary))
        return false;
    return !header_.HasExtendedHeader() || readExtendedHeaders(capacity);
}

bool E2PromMgrCommon::readE2Prom()
{
    QORIN_TRACE_SCOPE(3, "");
    rawStreams_.clear();
    xmlTexts_.clear();
    bytesRead_ = 0;
    if (!access_)
        return false;
    const size_t capacity = access_->size();
    if (!readHeaders(capacity)) {
        QORIN_LOG_DEBUG("Error Reading E2Prom Header");
        return false;
    }
    for (size_t index = 0; index < header_.GetFileCount(); ++index) {
        const fileinfo_t file = unpackFileInfo(header_.GetFileInfo(index));
        // An empty stream cannot hold an archive: blank or cleared memory.
        auto stream = file.size == 0 ? nullptr : readRange(file.offset, file.size, capacity);
        if (!stream)
            return false;
        bytesRead_ += file.size;
        rawStreams_.push_back(std::move(stream));
    }
    return true;
}

bool E2PromMgrCommon::unzipRawStreams()
{
    QORIN_TRACE_SCOPE(3, "");
    xmlTexts_.clear();
    for (const E2PromBufferPtr& raw : rawStreams_) {
        auto text = raw ? unzipE2PromStream(*raw) : nullptr;
        if (!text)
            return false;
        xmlTexts_.push_back(std::move(text));
    }
    return true;
}

bool E2PromMgrCommon::zipToRawStreams(size_t index)
{
    QORIN_TRACE_SCOPE(3, " size_t index = {},", index);
    if (index >= xmlTexts_.size())
        return false;
    const E2PromBufferPtr& text = xmlTexts_[index];
    if (!text || text->size() <= 1)
        return false;
    auto raw = zipE2PromStream(text->data(), text->size() - 1);
    if (!raw)
        return false;
    if (rawStreams_.size() < index + 1)
        rawStreams_.resize(index + 1);
    rawStreams_[index] = std::move(raw);
    return true;
}

bool E2PromMgrCommon::zipToRawStreams()
{
    for (size_t index = 0; index < xmlTexts_.size(); ++index) {
        if (!zipToRawStreams(index))
            return false;
    }
    return true;
}

std::string E2PromMgrCommon::getXmlStream(size_t index) const
{
    return std::string(xmlStreamText(index));
}

std::string_view E2PromMgrCommon::xmlStreamText(size_t index) const
{
    if (index >= xmlTexts_.size() || !xmlTexts_[index] || xmlTexts_[index]->size() == 0)
        return {};
    const auto* text = reinterpret_cast<const char*>(xmlTexts_[index]->data());
    return {text, ::strnlen(text, xmlTexts_[index]->size())};
}

bool E2PromMgrCommon::setXmlStream(size_t index, const std::string& text)
{
    auto buffer = std::make_shared<uni::ManagedBuffer>();
    if (buffer->allocate(text.size() + 1) != text.size() + 1)
        return false;
    std::memcpy(buffer->data(), text.data(), text.size());
    if (xmlTexts_.size() < index + 1)
        xmlTexts_.resize(index + 1);
    xmlTexts_[index] = std::move(buffer);
    return true;
}

void E2PromMgrCommon::eraseRawStream(size_t index)
{
    if (index < rawStreams_.size())
        rawStreams_.erase(rawStreams_.begin() + static_cast<std::ptrdiff_t>(index));
}

void E2PromMgrCommon::eraseXmlStream(size_t index)
{
    if (index < xmlTexts_.size())
        xmlTexts_.erase(xmlTexts_.begin() + static_cast<std::ptrdiff_t>(index));
}

size_t E2PromMgrCommon::getCapacity() const
{
    return access_ && access_->isValid() ? access_->size() : 0;
}

uint64_t E2PromMgrCommon::imageBytes() const
{
    uint64_t bytes = 0;
    for (const E2PromBufferPtr& stream : rawStreams_)
        bytes += stream ? stream->size() : 0;
    return imageBytesOf(header_.GetVersion(), bytes);
}

uint64_t E2PromMgrCommon::imageBytesOf(uint8_t version, uint64_t streamBytes)
{
    const uint64_t bytes = kE2PromStream0Offset + streamBytes;
    return version == 2 ? bytes + kE2PromStreamGap + kE2PromExtendedFromEnd : bytes;
}

bool E2PromMgrCommon::eraseE2Prom(int kind)
{
    return access_ && access_->erase(kind);
}

bool E2PromMgrCommon::composeHeaderBlocks(std::vector<E2PromHeaderBlock>& blocks)
{
    for (size_t index = 0; index < rawStreams_.size(); ++index) {
        if (!rawStreams_[index] || rawStreams_[index]->size() > UINT32_MAX)
            return false;
        header_.SetFileSize(index, static_cast<uint32_t>(rawStreams_[index]->size()));
    }
    return access_ && header_.CreateBinStreams(blocks, access_->size());
}

bool E2PromMgrCommon::writeAll(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length)
{
    size_t count = 0;
    return access_->write(buffer, offset, length, &count) && count == length;
}

bool E2PromMgrCommon::writeStream(size_t index)
{
    std::vector<E2PromHeaderBlock> blocks;
    if (!composeHeaderBlocks(blocks) || index >= rawStreams_.size())
        return false;
    const size_t blockIndex = index == 0 ? 0 : 1;
    if (blockIndex >= blocks.size() || !blocks[blockIndex].buffer)
        return false;
    const fileinfo_t file = unpackFileInfo(header_.GetFileInfo(index));
    if (!writeAll(rawStreams_[index], file.offset, file.size))
        return false;
    const E2PromHeaderBlock& block = blocks[blockIndex];
    return writeAll(block.buffer, block.position, block.buffer->size());
}

bool E2PromMgrCommon::writeE2Prom()
{
    std::vector<E2PromHeaderBlock> blocks;
    if (!composeHeaderBlocks(blocks))
        return false;
    for (size_t index = 0; index < header_.GetFileCount(); ++index) {
        if (!writeStream(index))
            return false;
    }
    return true;
}

uint64_t E2PromMgrCommon::rawStreamDigest(size_t index) const
{
    if (index >= rawStreams_.size() || !rawStreams_[index])
        return 0;
    const uni::Buffer& bytes = *rawStreams_[index];
    WordDigest digest;
    digest.add(uint64_t {bytes.size()});
    digest.add(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return digest.value;
}
