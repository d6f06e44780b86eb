/*
 * Checks the items of the FPGA target against a fake device: which BAR and offset a read gets, how
 * the value looks as text, and which items and boards are refused. The fixture opens four boards,
 * records the device calls and installs the tested table as type 70. Reads go through the
 * parameter core by target string, or straight to GetFPGABarRegister where the old text or a raw
 * board number matters.
 */
#include "qorin_api/top_level_api/chips/fpga_bar/fpga_bar_targets.h"

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace fpga_bar_test {

// Four boards; register reads answered by a recording device backend.
class FpgaBar : public ::testing::Test {
protected:
    FpgaBar()
    {
        // The members table, device and fpga already stand when this body runs, and the
        // destructor's body removes the manager before they are undone.
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 4;
        for (int board = 0; board < 4; ++board) {
            table.record(board).m_opened = 1;
            table.record(board).m_acq_prop_used = 1;
        }
    }
    ~FpgaBar() override { QorinBoardMgr::DestroyInstance(); }

    // The register read through the parameter core: the result, the text and the read's BAR and offset.
    struct Read {
        int32_t result;
        std::string text;
        std::vector<uint64_t> barAndOffset;
    };
    Read read(const std::string& target, const std::string& item)
    {
        // Cleared first, so that the recorded calls belong to this read alone; barAndOffset stays
        // empty when there were none.
        device.clear();
        std::string out;
        const int32_t result = InternalGetParamStruct_str(target, item, out);
        std::vector<uint64_t> where;
        if (!device.calls().empty())
            where = {device.calls().back().arguments.at(1), device.calls().back().arguments.at(2)};
        return {result, out, where};
    }

    qn_testing::ScopedDeviceTable table;
    qn_testing::RecordingDeviceBackend device {DevGetBackendMode()};
    ScopedPropHandlerTable fpga {70, fpgaBarPropTable()};
};

TEST_F(FpgaBar, ItemsSelectBarAndOffset)
{
    // 0x02000005 is 33554437 in decimal, the text expected below.
    device.setResults("registerRead", {0x02000005});
    struct Case {
        const char* item;
        uint64_t bar, offset;
    };
    // Empty parts are dropped, so "Bar2//0x10" still has two. Leading zeros do not mean octal:
    // "0040" is 40. "Bar07" matches the "Bar0" row by prefix and reads BAR 0.
    const Case cases[] = {
        {"Bar1/0", 1, 0},      {"Bar1/256", 1, 256},    {"Bar1/0xFC", 1, 252}, {"bar2/0X10", 2, 16},
        {"BAR0/0x10", 0, 16},  {"Bar2//0x10", 2, 16},   {"Bar07/0x10", 0, 16}, {"Bar1/9996", 1, 9996},
        {"Bar0/0040", 0, 40},  {"Bar1/0x100", 1, 256},  {"Bar1/0x4000", 1, 0x4000}, {"Bar1/16576", 1, 0x40C0},
        {"Bar1/0xFFFC", 1, 0xFFFC},
    };
    for (const Case& c : cases) {
        const Read r = read("BoardId3/FPGA", c.item);
        EXPECT_EQ(r.result, 0) << c.item;
        EXPECT_EQ(r.text, "33554437") << c.item;
        EXPECT_EQ(r.barAndOffset, (std::vector<uint64_t> {c.bar, c.offset})) << c.item;
    }
}

TEST_F(FpgaBar, MalformedItemsAreRefusedBeforeAnyRead)
{
    // "000040" has six digits where five are allowed, 0x42 is 66 and no multiple of 4, and "Bar0/"
    // yields a single part. Signs, blanks and stray letters stop the number parse before the end
    // of the text.
    for (const char* item : {"Bar1/0x10000", "Bar1/65536", "Bar1/000040", "Bar0/0x42", "Bar0", "Bar0/", "Bar0/0x40/1",
                             "Bar0/0x", "Bar0/-4", "Bar0/+4", "Bar0/4 ", "Bar0/0xG0"}) {
        EXPECT_EQ(read("BoardId0/FPGA", item).result, ERR_PARAM_INVALID) << item;
        EXPECT_TRUE(device.calls().empty()) << item;
    }
}

TEST_F(FpgaBar, ValuesFailuresAndBoards)
{
    // With all 32 bits set, a signed conversion would show as -1.
    device.setResults("registerRead", {0xFFFFFFFF});
    EXPECT_EQ(read("BoardId0/FPGA", "Bar0/0").text, "4294967295");

    device.setAnswer("registerRead", ApiFailed);
    EXPECT_EQ(read("BoardId0/FPGA", "Bar0/0").result, ERR_GET_VALUE);
    // Called directly, because read() starts from an empty text and could not tell an untouched
    // one from a cleared one.
    std::string out = "untouched";
    EXPECT_EQ(GetFPGABarRegister(0, "Bar0/0", 0, out), ERR_GET_VALUE);
    EXPECT_EQ(out, "untouched") << "a failed read leaves the text";

    for (const int32_t board : {4, -1, 129}) {
        device.clear();
        EXPECT_EQ(GetFPGABarRegister(board, "Bar0/0", 0, out), ERR_BOARD_NOT_FOUND) << board;
        EXPECT_TRUE(device.calls().empty()) << board;
    }
    EXPECT_EQ(read("BoardIdAll/FPGA", "Bar0/0").result, ERR_BOARD_NOT_FOUND) << "the all-boards code is passed on";
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/FPGA", "Bar0/0", "1"), ERR_INTERNAL_ERROR) << "read-only";
}

} // namespace fpga_bar_test
