#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>
#include <numeric>

namespace teds {

namespace {

uint8_t sumOf(const rompagedata_t& bytes)
{
    return static_cast<uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

// The object's layout and content addressed by the ROM code found on the line: the object's
// own code may be empty or come from a client's XML.
class MatchedChip final : public IfTEDSData {
public:
    MatchedChip(const IfTEDSData& data, rompagedata_t code) : data_(data), code_(std::move(code)) {}

    void assignFrom(const IfTEDSData&) override {}
    bool setTEDSType(TEDSChipType) override { return false; }
    TEDSChipType getTEDSType() const override { return data_.getTEDSType(); }
    bool setSerialNumber(uint64_t) override { return false; }
    uint64_t getSerialNumber() const override { return data_.getSerialNumber(); }
    uint32_t getMemoryRegionCount() const override { return data_.getMemoryRegionCount(); }
    std::string getMemoryRegionName(uint32_t r) const override { return data_.getMemoryRegionName(r); }
    uint32_t getMemoryRegionSize(uint32_t r) const override { return data_.getMemoryRegionSize(r); }
    uint32_t getMemoryRegionSizeBits(uint32_t r) const override { return data_.getMemoryRegionSizeBits(r); }
    uint32_t getFirstPage(uint32_t r) const override { return data_.getFirstPage(r); }
    uint32_t getEndPage(uint32_t r) const override { return data_.getEndPage(r); }
    uint32_t getPageCount(uint32_t r) const override { return data_.getPageCount(r); }
    uint32_t getPageSizeBits(uint32_t r) const override { return data_.getPageSizeBits(r); }
    uint32_t getPageSize(uint32_t r) const override { return data_.getPageSize(r); }
    bool isWriteable(uint32_t r) const override { return data_.isWriteable(r); }
    void setWriteable(uint32_t, bool) override {}
    uint32_t getAddressLength(uint32_t r) const override { return data_.getAddressLength(r); }
    uint32_t getScratchpadSize(uint32_t r) const override { return data_.getScratchpadSize(r); }
    void setROMCode(const rompagedata_t&) override {}
    rompagedata_t getROMCode() const override { return code_; }
    void setMemoryData(uint32_t, const rompagedata_t&) override {}
    rompagedata_t getMemoryData(uint32_t r) const override { return data_.getMemoryData(r); }
    bool hasMemoryData(uint32_t r) const override { return data_.hasMemoryData(r); }
    bool hasWriteCRC(uint32_t r) const override { return data_.hasWriteCRC(r); }
    bool supportsMemoryWrite() const override { return data_.supportsMemoryWrite(); }
    bool hasIOPorts() const override { return data_.hasIOPorts(); }
    void setIOPorts(const std::optional<IOPortsData>&) override {}
    uint32_t getIOPorts() const override { return data_.getIOPorts(); }

private:
    const IfTEDSData& data_;
    rompagedata_t code_;
};

} // namespace

int32_t TEDSHWAccessCommon::buildPages(const IfTEDSData& data, int options, memoryimage_t& pages) const
{
    QORIN_TRACE_SCOPE(3, "");
    const bool ds2430a = data.getTEDSType() == kChipDS2430A;
    // The DS2430A's EEPROM checksum byte also balances its application register.
    const uint8_t registerSum = ds2430a && data.getMemoryRegionCount() > 1 && data.hasMemoryData(0)
                                    ? sumOf(data.getMemoryData(0))
                                    : 0;
    int32_t result = 0;
    pages.clear();
    for (uint32_t region = 0; region < data.getMemoryRegionCount(); ++region) {
        rompagedata_t bytes = data.hasMemoryData(region) ? data.getMemoryData(region) : rompagedata_t {};
        const uint32_t pageCount = data.getPageCount(region);
        const uint32_t pageSize = data.getPageSize(region);
        const bool checksummed =
            data.getMemoryRegionName(region) == kRegionEEPROM && (options & kReadDropChecksumByte) != 0;
        const uint32_t dataBytes = checksummed && pageSize > 0 ? pageSize - 1 : pageSize;
        if (bytes.size() > std::size_t {pageCount} * dataBytes) {
            logNonZero(qorinTraceScope, ERROR_TEDS_DATA_INVALID);
            return ERROR_TEDS_DATA_INVALID;
        }
        bytes.resize(std::size_t {pageCount} * dataBytes, 0);
        memorydata_t regionPages;
        for (uint32_t page = 0; page < pageCount; ++page) {
            const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(page * dataBytes);
            rompagedata_t built;
            const uint8_t extra = ds2430a && region == 1 && page == 0 ? registerSum : 0;
            if (checksummed) {
                const rompagedata_t content(first, first + dataBytes);
                built.push_back(static_cast<uint8_t>(0x100 - ((sumOf(content) + extra) & 0xFF)));
            }
            built.insert(built.end(), first, first + dataBytes);
            if ((options & kReadCheckPageSums) != 0 && static_cast<uint8_t>(sumOf(built) + extra) != 0) {
                result = WARNING_TEDS_WRITE_CHECK;
                logNonZero(qorinTraceScope, result);
            }
            regionPages.push_back(std::move(built));
        }
        pages.push_back(std::move(regionPages));
    }
    return result;
}

int32_t TEDSHWAccessCommon::writeTEDSPrepared(const IfTEDSData& data, int boardno, int aichnno, int options)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int aichnno = {},", boardno, aichnno);
    QORIN_LOG_FUNC_CALL();
    const std::shared_ptr<IfTEDSHWConnection> connection = createConnection(boardno, aichnno);
    rompagedata_t code;
    const int32_t read = readROMCode(connection, code);
    if (read == WARNING_TEDS_NOT_FOUND)
        return read;
    if (read <= 0 && code.empty())
        return read;
    std::vector<rompagedata_t> codes {code};
    if (read > 0) {
        if (const int32_t result = searchLineAndConfigure(*connection, codes); result != 0) {
            logNonZero(qorinTraceScope, result);
            return result;
        }
        if (codes.empty())
            return ERR_INTERNAL_ERROR;
    }
    const auto matched = std::find_if(codes.begin(), codes.end(),
                                      [&](const rompagedata_t& candidate) { return matchesROMCode(data, candidate); });
    if (matched == codes.end()) {
        logNonZero(qorinTraceScope, ERROR_TEDS_WRITE_CHECK);
        return ERROR_TEDS_WRITE_CHECK;
    }
    const MatchedChip chip(data, *matched);
    const int multiDrop = codes.size() > 1 ? kMatchRom : kSkipRom;

    memoryimage_t pages;
    int32_t result = buildPages(data, options, pages);
    if (result > 0)
        return result;

    channelCache(boardno, aichnno).clear();

    if (data.supportsMemoryWrite()) {
        const int32_t written = writeEEPromData(*connection, chip, multiDrop, pages);
        logNonZero(qorinTraceScope, written);
        if (written > 0)
            return written;
    } else {
        result = combineResult(result, WARNING_TEDS_WRITE_SUPPORT);
    }
    const uint32_t ports = data.getIOPorts();
    if (data.hasIOPorts() && (ports & 0xFF0000) != 0) {
        const IOPortsData wanted {static_cast<uint8_t>(ports & 0xFF), static_cast<uint8_t>((ports >> 8) & 0xFF)};
        const int32_t written = writeIOPorts(*connection, chip, multiDrop, wanted);
        logNonZero(qorinTraceScope, written);
        if (written > 0)
            result = written;
    }
    return result;
}

} // namespace teds
