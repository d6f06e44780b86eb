#pragma once

// What every board family's TEDS access shares: the entry points with their "SupportTEDS" check
// and hardware preparation, and the 1-Wire work on the chips. A family adds the routing of a
// channel's line (prepare, restore, the bridge's I2C channel).

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_data.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_connection.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace teds {

// The pages of one memory region, in page order.
using memorydata_t = std::vector<rompagedata_t>;
// One region data per memory region of a chip, in region order.
using memoryimage_t = std::vector<memorydata_t>;

// Option word bits of the read entry points.
enum TEDSReadOption : uint32_t {
    kReadCheckPageSums = 1,    // each page's checksum byte must make it sum to 0
    kReadDropChecksumByte = 2, // EEPROM pages lose their first (checksum) byte
    kSkipFeatureCheck = 4,     // reads and writes: no "SupportTEDS" check
    kReadVerified = 8,         // a page counts once the same content has been read twice
};

// How addressDevice selects a chip.
enum MultiDrop : int {
    kSkipRom = 0,  // the only chip on the line
    kMatchRom = 1, // the chip of the data object's ROM code
};

// The chip type of a ROM code's family code (1: not a TEDS chip).
TEDSChipType chipTypeOfFamily(uint8_t familyCode);
// Bytes 1 up to 6 of a ROM code, least significant first; 0 for fewer than 2 bytes.
uint64_t serialNumberOfROM(const rompagedata_t& code);

using TEDSChain = std::vector<std::shared_ptr<IfTEDSData>>;

class TEDSHWAccessCommon : public IfTEDSHWAccess {
public:
    static constexpr int32_t kBridgeAddress = 0x30;

    int32_t identifyTEDS(IfTEDSData& data, int boardno, int aichnno) override;
    int32_t identifyTEDSChain(TEDSChain& chain, int boardno, int aichnno) override;
    int32_t readTEDS(std::shared_ptr<IfTEDSData> data, int boardno, int aichnno, int options) override;
    int32_t readTEDSChain(TEDSChain& chain, int boardno, int aichnno, int options) override;
    int32_t writeTEDS(std::shared_ptr<IfTEDSData> data, int boardno, int aichnno, int options) override;
    std::pair<int32_t, int32_t> getBridgeLocation(int boardno, int aichnno) override;
    int32_t getReadOptions() override { return 0; }
    // Prepared, Match ROM with the object's code; no "SupportTEDS" check.
    int32_t writeIOPorts(std::shared_ptr<IfTEDSData> data, int boardno, int aichnno, IOPortsData ports) override;
    // The board's DS2482 bridge with the family's I2C channel word.
    std::shared_ptr<IfTEDSHWConnection> createConnection(int boardno, int aichnno) override;

    // The work of the entry points, once the hardware is prepared.
    int32_t readTEDSPrepared(const std::shared_ptr<IfTEDSData>& data, int boardno, int aichnno, int options);
    int32_t readTEDSChainPrepared(TEDSChain& chain, int boardno, int aichnno, int options);
    int32_t writeTEDSPrepared(const IfTEDSData& data, int boardno, int aichnno, int options);

    // Chip type, serial number (where the object still takes them) and the code itself.
    // ERR_INTERNAL_ERROR for an empty code.
    int32_t decodeROM(const rompagedata_t& code, IfTEDSData& data) const;
    // CRC-8 from `start` over `count` bytes, cut to the bytes there are.
    static uint8_t crc8(const rompagedata_t& bytes, std::size_t start, std::size_t count);
    static bool checkCrc8(const rompagedata_t& bytes, std::size_t start, std::size_t count)
    {
        return crc8(bytes, start, count) == 0;
    }
    // Whether the code names the chip the object describes (type 0 matches any type).
    bool matchesROMCode(const IfTEDSData& data, const rompagedata_t& code) const;
    // Reset, then Skip ROM or Match ROM with the object's ROM code.
    int32_t addressDevice(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop) const;
    // The `count` low bytes of the value, least significant first; a line reset after a failure.
    int32_t writeValueBytes(IfTEDSHWConnection& connection, uint32_t value, uint32_t count) const;
    int32_t writeTwoBytes(IfTEDSHWConnection& connection, uint8_t first, uint8_t second) const;
    // The 8-byte ROM code of the one chip on the line; empty on every failure.
    int32_t readROMCode(const std::shared_ptr<IfTEDSHWConnection>& connection, rompagedata_t& code) const;

    int32_t readEEPRomPage(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop, uint32_t region,
                           uint32_t page, rompagedata_t& out) const;
    // Whether the status register says the application register is neither written nor locked.
    bool isAppliationRegisterWritable(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop) const;
    // Empty while the register is still writable.
    int32_t readApplicationRegisterPage(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop,
                                        uint32_t region, rompagedata_t& out) const;
    int32_t readMemRegion(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop, uint32_t region,
                          uint32_t options, memorydata_t& out);
    int32_t readEEPromData(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop, uint32_t options,
                           memoryimage_t& out);
    // Stores each region's bytes in the object; WARNING_TEDS_READ_CHECK when a page's sum is off.
    int32_t copyEEPromData(IfTEDSData& data, const memoryimage_t& image, uint32_t options) const;

    // Chip-level scratchpad and register writes: the chip addressed by `data`'s ROM code.
    int32_t writeScratchpad(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop, uint32_t region,
                            uint32_t address, const uint8_t* bytes) const;
    int32_t readScratchpad(IfTEDSHWConnection& connection, const IfTEDSData& data, uint32_t region,
                           rompagedata_t& header, rompagedata_t& bytes) const;
    int32_t copyScratchpad(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop,
                           const rompagedata_t& header) const;
    int32_t writeApplicationRegister(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop,
                                     const rompagedata_t& page) const;
    int32_t writeEEPRomPage(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop, uint32_t region,
                            uint32_t page, const rompagedata_t& bytes) const;
    int32_t writeMemRegion(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop, uint32_t region,
                           const memorydata_t& pages) const;
    int32_t writeEEPromData(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop,
                            const memoryimage_t& image) const;

    // PIO A and B of a DS2406; ERROR_TEDS_NOT_SUPPORTED for other chips.
    int32_t readIOPorts(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop,
                        IOPortsData& ports) const;
    // Sets PIO A and B of a DS2406 and checks them; other chips: nothing sent, 0.
    int32_t writeIOPorts(IfTEDSHWConnection& connection, const IfTEDSData& data, int multiDrop,
                         const IOPortsData& ports) const;

    // Acquisition stop forgets the pages seen by verified reads.
    void clearPageChecksums() { pageChecksums_.clear(); }
    std::size_t pageChecksumCount() const { return pageChecksums_.size(); }

private:
    // One chip's ROM code, memory and IO ports into `data`, then into the channel's cache.
    int32_t readChip(IfTEDSHWConnection& connection, const std::shared_ptr<IfTEDSData>& data,
                     const rompagedata_t& code, int multiDrop, int options, TEDSHWCache& cache);
    // The channel's read cache; "Singleton not instantiated" without a board manager.
    static TEDSHWCache& channelCache(int boardno, int aichnno);
    // The codes of every chip on the line, in search order.
    static std::vector<rompagedata_t> searchLine(IfTEDSHWConnection& connection);
    // The same, then the bridge's configuration written back; its result.
    static int32_t searchLineAndConfigure(IfTEDSHWConnection& connection, std::vector<rompagedata_t>& codes);
    // The pages to write: checksum bytes put first in "EEPROM" pages when asked for.
    int32_t buildPages(const IfTEDSData& data, int options, memoryimage_t& pages) const;
    bool knowsPageChecksum(uint32_t crc) const;
    void rememberPageChecksum(uint32_t crc);

    // CRC-32 of pages read since the last acquisition stop, oldest first, bounded so that a
    // board never stopped does not grow it without end.
    std::deque<uint32_t> pageChecksums_;
};

} // namespace teds
