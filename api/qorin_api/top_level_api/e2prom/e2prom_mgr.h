#pragma once

#include "qorin_api/top_level_api/e2prom/e2prom_header.h"
#include "qorin_api/model/eeprom/if_e2prom_access.h"
#include "qorin_api/model/eeprom/if_e2prom_mgr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using E2PromBufferPtr = std::shared_ptr<uni::ManagedBuffer>;

// The work of a board's EEPROM manager: reads the image through the backend into the header
// and raw streams, unzips them into texts, zips texts back and writes each stream followed by
// the header block that describes it. Offsets and sizes read from a header must lie inside
// the backend's size before anything is allocated or read. No locks: the board serialises.
class E2PromMgrCommon {
public:
    virtual ~E2PromMgrCommon() = default;

    bool init(unsigned boardNo, std::shared_ptr<IfE2PromAccess> access);
    bool readE2Prom();
    bool writeE2Prom();
    bool writeStream(size_t index);
    bool unzipRawStreams();
    bool zipToRawStreams(size_t index);
    bool zipToRawStreams();
    size_t getXmlStreamCount() const { return xmlTexts_.size(); }
    std::string getXmlStream(size_t index) const;
    // The same text where the manager holds it, until the stream changes.
    std::string_view xmlStreamText(size_t index) const;
    bool setXmlStream(size_t index, const std::string& text);
    const std::string& getSerialNumber() const { return header_.GetSerialNumber(); }
    void setSerialNumber(const std::string& serial) { header_.SetSerialNumber(serial); }
    uint8_t getHeaderVersion() const { return header_.GetVersion(); }
    void setHeaderVersion(uint8_t version) { header_.SetVersion(version); }
    void eraseRawStream(size_t index);
    void eraseXmlStream(size_t index);
    int getAccessRetryCount() const { return access_ ? access_->retryCount() : 0; }
    uint64_t getBytesRead() const { return bytesRead_; }
    size_t getCapacity() const;
    // The bytes of memory the raw streams take in the layout of the header's version
    // (imageBytesOf). An image fits when it is at most the capacity.
    uint64_t imageBytes() const;
    // The bytes of memory an image of raw streams of `streamBytes` bytes in all takes in the
    // layout of `version`: from the start to the end of the last stream (version 1), or to the
    // end of the extended header's place, which no stream may reach (version 2). Each stream
    // lies whole at its own offset, so no stream's size bears on another's.
    static uint64_t imageBytesOf(uint8_t version, uint64_t streamBytes);
    std::shared_ptr<IfE2PromAccess> getAccess() const { return access_; }
    // The backend's erase: true when the store is now zero; false without backend.
    bool eraseE2Prom(int kind);

    const E2PromHeader& header() const { return header_; }
    const std::vector<E2PromBufferPtr>& rawStreams() const { return rawStreams_; }
    // A word that tells the raw stream at `index` from any other of other bytes (0 without
    // one). Not a check against tampering.
    uint64_t rawStreamDigest(size_t index) const;
    // Puts back raw streams taken before, when what was zipped since is not written.
    void setRawStreams(std::vector<E2PromBufferPtr> streams) { rawStreams_ = std::move(streams); }

private:
    bool readHeaders(size_t capacity);
    bool readExtendedHeaders(size_t capacity);
    bool composeHeaderBlocks(std::vector<E2PromHeaderBlock>& blocks);
    // length bytes at offset into a new buffer; null when the range leaves the store or the read fails.
    E2PromBufferPtr readRange(uint64_t offset, uint64_t length, size_t capacity);
    bool writeAll(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length);

    std::shared_ptr<IfE2PromAccess> access_;
    E2PromHeader header_;
    std::vector<E2PromBufferPtr> rawStreams_;
    std::vector<E2PromBufferPtr> xmlTexts_;
    uint64_t bytesRead_ = 0;
};

// The board's EEPROM manager; hands out its IfE2PromMgr view to XML data managers.
class E2PromMgrBaseE2Prom : public E2PromMgrCommon, public IfE2PromMgr {
public:
    bool init(unsigned boardNo, std::shared_ptr<IfE2PromAccess> access) override
    {
        return E2PromMgrCommon::init(boardNo, std::move(access));
    }
    bool readE2Prom() override { return E2PromMgrCommon::readE2Prom(); }
    using E2PromMgrCommon::writeE2Prom;
    bool writeStream(size_t index) override { return E2PromMgrCommon::writeStream(index); }
    bool unzipRawStreams() override { return E2PromMgrCommon::unzipRawStreams(); }
    bool zipToRawStreams(size_t index) override { return E2PromMgrCommon::zipToRawStreams(index); }
    bool zipToRawStreams() override { return E2PromMgrCommon::zipToRawStreams(); }
    size_t getXmlStreamCount() override { return E2PromMgrCommon::getXmlStreamCount(); }
    std::string getXmlStream(size_t index) override { return E2PromMgrCommon::getXmlStream(index); }
    void eraseRawStream(size_t index) override { E2PromMgrCommon::eraseRawStream(index); }
    void eraseXmlStream(size_t index) override { E2PromMgrCommon::eraseXmlStream(index); }
    bool setXmlStream(size_t index, const std::string& text) override
    {
        return E2PromMgrCommon::setXmlStream(index, text);
    }
    const std::string& getSerialNumber() override { return E2PromMgrCommon::getSerialNumber(); }
    uint8_t getHeaderVersion() override { return E2PromMgrCommon::getHeaderVersion(); }
    void setHeaderVersion(uint8_t version) override { E2PromMgrCommon::setHeaderVersion(version); }
    int getAccessRetryCount() override { return E2PromMgrCommon::getAccessRetryCount(); }
    bool eraseE2Prom(int kind) override { return E2PromMgrCommon::eraseE2Prom(kind); }
    using E2PromMgrCommon::getBytesRead;
    using E2PromMgrCommon::getCapacity;
};
