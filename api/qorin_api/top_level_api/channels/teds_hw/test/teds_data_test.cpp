/*
 * Pins down the value rules of TEDSData, the record of one chip, and of MemoryRegion, the layout
 * of one memory area in it. Setting the chip type creates the regions, so the tests set it before
 * they ask about pages, sizes or memory. Type and serial number can each be set successfully only
 * once, and a refused call leaves the old value in place. Copying carries over identity and memory
 * but not the I/O port state.
 */
#include "qorin_api/top_level_api/channels/teds_hw/teds_data.h"

#include <gtest/gtest.h>

namespace teds_data_test {

using teds::TEDSData;

TEST(TEDSData, NewObjectIsEmpty)
{
    const TEDSData data;
    EXPECT_EQ(data.getTEDSType(), 0u);
    EXPECT_EQ(data.getSerialNumber(), 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(data.getMemoryRegionCount(), 0u);
    EXPECT_FALSE(data.supportsMemoryWrite());
    EXPECT_FALSE(data.hasIOPorts());
    // Only the byte with the present flag is compared; the port bits below it are left open for a
    // new object.
    EXPECT_EQ(data.getIOPorts() & 0xFF0000u, 0u);
}

TEST(TEDSData, RegionPresetsPerChipType)
{
    struct Row {
        uint32_t type;
        uint32_t region;
        const char* name;
        uint32_t endPage, pageSize, bytes, addressLength, scratchpad;
        bool writeable, crc;
    };
    // In each row endPage times pageSize gives bytes, for example 80 * 32 = 2560 for type 5. Type
    // 4 is the one chip with two regions and so has two rows.
    const Row rows[] = {
        {2, 0, "EEPROM", 4, 32, 128, 2, 8, true, true},
        {3, 0, "EEPROM", 16, 32, 512, 2, 32, true, true},
        {4, 0, "APPLICATIONREGISTER", 1, 8, 8, 1, 8, true, false},
        {4, 1, "EEPROM", 1, 32, 32, 1, 32, true, false},
        {5, 0, "EEPROM", 80, 32, 2560, 2, 32, true, true},
        {6, 0, "EEPROM", 4, 32, 128, 2, 0, false, false},
        {7, 0, "EEPROM", 4, 32, 128, 2, 1, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.type << " region " << row.region);
        TEDSData data;
        // A refused type would leave the object without regions and make the checks below
        // meaningless, so the test stops here.
        ASSERT_TRUE(data.setTEDSType(row.type));
        EXPECT_EQ(data.getMemoryRegionCount(), row.type == 4 ? 2u : 1u);
        EXPECT_EQ(data.getMemoryRegionName(row.region), row.name);
        EXPECT_EQ(data.getFirstPage(row.region), 0u);
        EXPECT_EQ(data.getEndPage(row.region), row.endPage);
        EXPECT_EQ(data.getPageSize(row.region), row.pageSize);
        EXPECT_EQ(data.getPageSizeBits(row.region), row.pageSize * 8);
        EXPECT_EQ(data.getMemoryRegionSize(row.region), row.bytes);
        EXPECT_EQ(data.getMemoryRegionSizeBits(row.region), row.bytes * 8);
        EXPECT_EQ(data.getAddressLength(row.region), row.addressLength);
        EXPECT_EQ(data.getScratchpadSize(row.region), row.scratchpad);
        EXPECT_EQ(data.isWriteable(row.region), row.writeable);
        EXPECT_EQ(data.hasWriteCRC(row.region), row.crc);
        // This tells whether the region index exists, not whether bytes were loaded: for type 4,
        // index 1 is true and 2 is false, while the data itself is still empty.
        EXPECT_TRUE(data.hasMemoryData(data.getMemoryRegionCount() - 1));
        EXPECT_FALSE(data.hasMemoryData(data.getMemoryRegionCount()));
        EXPECT_TRUE(data.getMemoryData(row.region).empty());
        // The answer belongs to the chip and does not follow the region's writeable flag: type 6
        // gives true with a read-only region, type 7 gives false with a writeable one.
        EXPECT_EQ(data.supportsMemoryWrite(), row.type != 7);
        EXPECT_EQ(data.hasIOPorts(), row.type == 7);
    }
}

TEST(TEDSData, TypeIsSetOnceAndOnlyToAKnownCode)
{
    TEDSData data;
    EXPECT_FALSE(data.setTEDSType(0));
    // The known codes run from 1 to 7, so 0 and 8 are the nearest values outside. After both
    // refusals the type is still unset and can be set below.
    EXPECT_FALSE(data.setTEDSType(8));
    EXPECT_EQ(data.getTEDSType(), 0u);
    ASSERT_TRUE(data.setTEDSType(2));
    EXPECT_FALSE(data.setTEDSType(3));
    EXPECT_EQ(data.getTEDSType(), 2u);
    // Still the 4 pages of type 2; had the refused call swapped the regions, type 3 would give 16.
    EXPECT_EQ(data.getEndPage(0), 4u);

    TEDSData unsupported;
    // Code 1 is accepted as a type but brings no memory regions, so callers must not take a set
    // type as proof that region 0 exists.
    EXPECT_TRUE(unsupported.setTEDSType(1));
    EXPECT_EQ(unsupported.getMemoryRegionCount(), 0u);
    EXPECT_FALSE(unsupported.supportsMemoryWrite());
}

TEST(TEDSData, SerialNumberIsSetOnceWithin48Bits)
{
    TEDSData data;
    // This is 2^48, one more than 48 bits can hold. The refusal keeps the 64-bit all-ones value
    // that marks an unset serial number.
    EXPECT_FALSE(data.setSerialNumber(0x1000000000000ull));
    EXPECT_EQ(data.getSerialNumber(), 0xFFFFFFFFFFFFFFFFull);
    // The largest legal number is all ones in 48 bits, which still differs from the 64-bit unset
    // marker. It uses up the single assignment, so the 1 that follows is refused.
    EXPECT_TRUE(data.setSerialNumber(0xFFFFFFFFFFFFull));
    EXPECT_FALSE(data.setSerialNumber(1));
    EXPECT_EQ(data.getSerialNumber(), 0xFFFFFFFFFFFFull);
}

TEST(TEDSData, IOPortsArePackedWithTheirPresentFlag)
{
    TEDSData data;
    data.setIOPorts(teds::IOPortsData {1, 0});
    // Bit 16 says that port data is present, the first port sits in bit 0 and the second in bit 8.
    // So {1, 0} gives 0x10000 + 0x1, and {0, 1} gives 0x10000 + 0x100.
    EXPECT_EQ(data.getIOPorts(), 0x10001u);
    data.setIOPorts(teds::IOPortsData {0, 1});
    EXPECT_EQ(data.getIOPorts(), 0x10100u);
    // Without port data the present flag goes too, which keeps "no ports" apart from "both ports
    // 0", where bit 16 would stay set.
    data.setIOPorts(std::nullopt);
    EXPECT_EQ(data.getIOPorts(), 0u);
}

TEST(TEDSData, CopiesLeaveTheIOPortStateOut)
{
    TEDSData source;
    source.setTEDSType(4);
    source.setSerialNumber(0x1234);
    source.setROMCode({0x14, 0x34, 0x12, 0, 0, 0, 0, 0x99});
    source.setMemoryData(1, {1, 2, 3});
    source.setIOPorts(teds::IOPortsData {1, 1});

    const TEDSData copy(source);
    EXPECT_EQ(copy.getIOPorts(), 0u);
    EXPECT_EQ(copy.getTEDSType(), 4u);
    EXPECT_EQ(copy.getSerialNumber(), 0x1234u);
    EXPECT_EQ(copy.getROMCode(), source.getROMCode());
    EXPECT_EQ(copy.getMemoryData(1), (teds::rompagedata_t {1, 2, 3}));
    EXPECT_EQ(copy.getMemoryRegionCount(), 2u);

    TEDSData assigned;
    // The target gets a port state unlike the source's {1, 1}, so the check can tell keeping from
    // copying: 0x10100 is its own value, 0x10101 would be the source's.
    assigned.setIOPorts(teds::IOPortsData {0, 1});
    assigned.assignFrom(source);
    EXPECT_EQ(assigned.getIOPorts(), 0x10100u);
    EXPECT_EQ(assigned.getMemoryData(1), (teds::rompagedata_t {1, 2, 3}));
}

TEST(TEDSData, AssignFromAnotherImplementationChangesNothing)
{
    // A second implementation of the interface with a type, a serial number and a ROM code of its
    // own, so that anything copied through the interface would show in the target.
    struct Other : teds::IfTEDSData {
        void assignFrom(const IfTEDSData&) override {}
        bool setTEDSType(teds::TEDSChipType) override { return false; }
        teds::TEDSChipType getTEDSType() const override { return 2; }
        bool setSerialNumber(uint64_t) override { return false; }
        uint64_t getSerialNumber() const override { return 5; }
        uint32_t getMemoryRegionCount() const override { return 0; }
        std::string getMemoryRegionName(uint32_t) const override { return {}; }
        uint32_t getMemoryRegionSize(uint32_t) const override { return 0; }
        uint32_t getMemoryRegionSizeBits(uint32_t) const override { return 0; }
        uint32_t getFirstPage(uint32_t) const override { return 0; }
        uint32_t getEndPage(uint32_t) const override { return 0; }
        uint32_t getPageCount(uint32_t) const override { return 0; }
        uint32_t getPageSizeBits(uint32_t) const override { return 0; }
        uint32_t getPageSize(uint32_t) const override { return 0; }
        bool isWriteable(uint32_t) const override { return false; }
        void setWriteable(uint32_t, bool) override {}
        uint32_t getAddressLength(uint32_t) const override { return 0; }
        uint32_t getScratchpadSize(uint32_t) const override { return 0; }
        void setROMCode(const teds::rompagedata_t&) override {}
        teds::rompagedata_t getROMCode() const override { return {1}; }
        void setMemoryData(uint32_t, const teds::rompagedata_t&) override {}
        teds::rompagedata_t getMemoryData(uint32_t) const override { return {}; }
        bool hasMemoryData(uint32_t) const override { return false; }
        bool hasWriteCRC(uint32_t) const override { return false; }
        bool supportsMemoryWrite() const override { return false; }
        bool hasIOPorts() const override { return false; }
        void setIOPorts(const std::optional<teds::IOPortsData>&) override {}
        uint32_t getIOPorts() const override { return 0; }
    };
    TEDSData data;
    // The target takes nothing from an object that is not a TEDSData, and the call gives no sign
    // of it: it neither throws nor returns a result.
    data.assignFrom(Other {});
    EXPECT_EQ(data.getTEDSType(), 0u);
    EXPECT_TRUE(data.getROMCode().empty());
}

TEST(MemoryRegion, InconsistentSizesGiveAnAllZeroRecord)
{
    // Four pages of 256 bits make 1024, not 1000. The mismatch clears the whole record, the name
    // included, rather than just the size, so a bad region cannot pass for a usable one.
    const teds::MemoryRegion broken("EEPROM", 1, 4, 256, 1000, 2, 8, true, true);
    EXPECT_EQ(broken.name(), "");
    EXPECT_EQ(broken.firstPage(), 0);
    EXPECT_EQ(broken.pageCount(), 0);
    EXPECT_EQ(broken.pageSizeBits(), 0u);
    EXPECT_EQ(broken.regionSizeBits(), 0u);
    EXPECT_EQ(broken.addressLength(), 0);
    EXPECT_EQ(broken.scratchpadSize(), 0);
    EXPECT_FALSE(broken.writeable());
    EXPECT_FALSE(broken.crcAfterWrite());

    // The same arguments with the matching size of 1024 keep their values, which shows that the
    // size alone caused the zeros above.
    const teds::MemoryRegion good("EEPROM", 1, 4, 256, 1024, 2, 8, true, true);
    EXPECT_EQ(good.name(), "EEPROM");
    EXPECT_EQ(good.regionSizeBits(), 1024u);
}

} // namespace teds_data_test
