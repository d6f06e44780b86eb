#include "qorin_api/low_level_api/enclosure_ident/enc_ident.h"

#include "qorin_api/low_level_api/enclosure_ident/enc_ident_codec.h"
#include "qorin_api/testing/fake_pci_devices.h"
#include "testing/temp_dir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace enc_ident_test {

namespace fs = std::filesystem;

namespace {

// The tool as a script: records its arguments, answers the read of an address with the
// content of "out-<address>", keeps what it is given to write, and exits with the code in
// "code" (0 without one).
constexpr const char* kFakeTool = R"(#!/bin/sh
dir=$(dirname "$0")
echo "$*" >> "$dir/calls"
if [ "$1" = r ]; then
  [ -f "$dir/out-$2" ] && cat "$dir/out-$2"
else
  cat > "$dir/written"
fi
[ -f "$dir/kill" ] && kill -9 $$
exit $(cat "$dir/code" 2>/dev/null || echo 0)
)";

std::string imageText(const EncIdentData& record)
{
    EncIdentImage image;
    EXPECT_EQ(encodeEncIdentImage(&record, &image), 0);
    std::string text;
    for (const uint16_t word : image.words)
        text += fmt::format("{:04X}", word);
    return text;
}

EncIdentData identity(uint32_t code, uint32_t size)
{
    EncIdentData record;
    record.type = 2;
    record.version = 1;
    record.identityCode = code;
    record.serialNumber = 0x2A;
    record.imageSize = size;
    record.secondIdentityWord = 1u << 16; // word 3 carries the version when there are no options
    return record;
}

class EncIdentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tool_ = dir_.write("bin/kalo_enclosure_access", kFakeTool);
        fs::permissions(tool_, fs::perms::owner_all);
        previousDirectories_ = setEncIdentToolDirectories({(dir_ / "none").string(), (dir_ / "bin").string()});
        EncIdentInit();
    }
    void TearDown() override
    {
        setEncIdentToolDirectories(previousDirectories_);
        EncIdentExit();
    }

    void addBridge(int bus, const char* device)
    {
        devices_.addPci(fmt::format("/sys/port{}", bus), "0000:00:01.0", "0x8086", "0x1234", "");
        devices_.addPci(fmt::format("/sys/bridge{}", bus), fmt::format("0000:{:02x}:00.0", bus), "0x12d8", device,
                        fmt::format("/sys/port{}", bus));
    }
    void answer(int bus, const std::string& output) { dir_.write(fmt::format("bin/out-0000:{:02x}:00.00", bus), output); }
    std::string calls() const { return fs::exists(dir_ / "bin/calls") ? qn_testing::TempDir::read(dir_ / "bin/calls") : ""; }

    qn_testing::TempDir dir_;
    fs::path tool_;
    std::vector<std::string> previousDirectories_;
    qn_testing::FakePciDevices devices_;
};

TEST_F(EncIdentTest, ReadsOneRecordPerBridgeInBridgeOrder)
{
    addBridge(3, "0xe110");
    addBridge(5, "0xe112");
    answer(3, imageText(identity(0x01020030, 256)) + "\n");
    answer(5, imageText(identity(0x01050040, 152)) + "\r\n");
    int count = -1;
    ASSERT_EQ(EncIdentRead(count, nullptr, 0), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(calls(), "r 0000:03:00.00 --offset 0\nr 0000:05:00.00 --offset 52\n");

    EncIdentData first;
    EncIdentData second;
    ASSERT_EQ(EncIdentGetData(0, &first), 0);
    ASSERT_EQ(EncIdentGetData(1, &second), 0);
    EXPECT_EQ(first.identityCode, 0x01020030u);
    EXPECT_EQ(first.locationBus, 3);
    EXPECT_EQ(first.imageSize, 256u);
    EXPECT_EQ(second.identityCode, 0x01050040u);
    EXPECT_EQ(second.locationBus, 5);
    EXPECT_EQ(second.imageSize, 152u);
    EXPECT_EQ(second.physByteOffset, 52u);
    EXPECT_EQ(second.options.size(), 5u); // its own options only
    EXPECT_EQ(EncIdentGetData(2, &first), 2);
    EXPECT_EQ(EncIdentGetData(-1, &first), 2);
    EXPECT_EQ(EncIdentGetData(0, nullptr), 2);
}

struct ToolLineCase {
    const char* output;
    int result;
};

class EncIdentToolLine : public EncIdentTest, public ::testing::WithParamInterface<ToolLineCase> {};

TEST_P(EncIdentToolLine, ParsesGroupsOfFourDigits)
{
    addBridge(3, "0xe110");
    answer(3, GetParam().output);
    int count = -1;
    EXPECT_EQ(EncIdentRead(count, nullptr, 0), GetParam().result);
    EncIdentData record;
    if (GetParam().result == 0) {
        EXPECT_EQ(count, 1);
        ASSERT_EQ(EncIdentGetData(0, &record), 0);
        EXPECT_EQ(record.identityCode, EncIdentData::kUnrecognisedIdentity); // no valid image
    } else {
        EXPECT_EQ(count, -1);
        EXPECT_EQ(EncIdentGetData(0, &record), 2); // the list stays empty
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, EncIdentToolLine,
                         ::testing::Values(ToolLineCase {"0102", 0}, ToolLineCase {"0102\n", 0},
                                           ToolLineCase {"0102\r\n", 0}, ToolLineCase {"", 0},
                                           ToolLineCase {"01020", 0}, ToolLineCase {"0102ZZ00", 6},
                                           ToolLineCase {"0102\n\n", 0}, ToolLineCase {"01 \n", 0},
                                           ToolLineCase {"    ", 6}));

TEST_F(EncIdentTest, ToolFailuresEmptyTheList)
{
    addBridge(3, "0xe110");
    answer(3, imageText(identity(0x01020030, 256)));
    int count = -1;
    ASSERT_EQ(EncIdentRead(count, nullptr, 0), 0);

    dir_.write("bin/code", "7");
    EXPECT_EQ(EncIdentRead(count, nullptr, 0), 7);
    EncIdentData record;
    EXPECT_EQ(EncIdentGetData(0, &record), 2);

    fs::remove(dir_ / "bin/code");
    dir_.write("bin/kill", "");
    EXPECT_EQ(EncIdentRead(count, nullptr, 0), 1);

    fs::remove(tool_);
    EXPECT_EQ(EncIdentRead(count, nullptr, 0), 1);
}

TEST_F(EncIdentTest, WithoutBridgesOneUnreadRecord)
{
    int count = -1;
    ASSERT_EQ(EncIdentRead(count, nullptr, 0), 0);
    EXPECT_EQ(count, 1);
    EncIdentData record;
    ASSERT_EQ(EncIdentGetData(0, &record), 0);
    EXPECT_EQ(record.identityCode, EncIdentData::kUnrecognisedIdentity);
    EXPECT_EQ(record.locationBus, -1);
    EXPECT_EQ(record.imageSize, 256u);
    EXPECT_EQ(calls(), "");
}

TEST_F(EncIdentTest, RawBytesGiveOneDecodedRecord)
{
    addBridge(3, "0xe110"); // not asked when raw bytes are given
    EncIdentImage image;
    EncIdentData written = identity(0x01020030, 256);
    ASSERT_EQ(EncIdentEncode(written, image.words.data(), 256), 0);
    int count = -1;
    ASSERT_EQ(EncIdentRead(count, image.words.data(), 4096), 0);
    EXPECT_EQ(count, 1);
    EncIdentData record;
    ASSERT_EQ(EncIdentGetData(0, &record), 0);
    EXPECT_EQ(record.identityCode, 0x01020030u);
    EXPECT_EQ(record.serialNumber, 0x2A);
    EXPECT_EQ(calls(), "");
    uint32_t size = 0;
    EXPECT_EQ(EncIdentGetMaxUserDataSize(0, size), 0);
    EXPECT_EQ(size, 234u);
    EXPECT_EQ(EncIdentGetUserDataSize(1, size), 2);
}

TEST_F(EncIdentTest, WritesTheImageThroughTheTool)
{
    addBridge(3, "0xe110");
    int count = 0;
    ASSERT_EQ(EncIdentRead(count, nullptr, 0), 0);
    EncIdentData record = identity(0x01020030, 256);
    record.locationBus = 3;
    record.locationDev = 0;
    record.physByteOffset = 0;
    record.userData = "C0FFEE";
    ASSERT_EQ(EncIdentWrite(0, record), 0);
    EXPECT_EQ(calls(), "r 0000:03:00.00 --offset 0\nw 0000:03:00.00 --offset 0\n");
    const std::string written = qn_testing::TempDir::read(dir_ / "bin/written");
    EXPECT_EQ(written, imageText(record));
    EXPECT_EQ(written.size(), 512u);

    dir_.write("bin/code", "1");
    EXPECT_EQ(EncIdentWrite(0, record), 4);
    EXPECT_EQ(EncIdentWrite(1, record), 2);
    record.userData = std::string(470, 'A');
    fs::remove(tool_);
    EXPECT_EQ(EncIdentWrite(0, record), 3); // before the tool is looked for
    record.userData = "AB";
    EXPECT_EQ(EncIdentWrite(0, record), 4);
}

// The most user data each area holds, as another writer may have left it on the EEPROM, is read
// whole and written back word for word.
TEST_F(EncIdentTest, AnIdentityReadAtItsAreasBoundWritesBackUnchanged)
{
    addBridge(3, "0xe110");
    addBridge(5, "0xe112");
    std::string read[2];
    const uint32_t sizes[] = {256, 152};
    for (int n = 0; n < 2; ++n) {
        EncIdentData chip = identity(0x01020030 + 0x10 * n, sizes[n]);
        for (uint32_t byte = 0; byte < encIdentMaxUserDataBytes(sizes[n]); ++byte)
            chip.userData += fmt::format("{:02X}", (byte * 37 + n) & 0xFF);
        read[n] = imageText(chip);
        answer(n == 0 ? 3 : 5, read[n] + "\n");
    }
    int count = 0;
    ASSERT_EQ(EncIdentRead(count, nullptr, 0), 0);
    ASSERT_EQ(count, 2);
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(sizes[n]);
        EncIdentData record;
        ASSERT_EQ(EncIdentGetData(n, &record), 0);
        uint32_t size = 0;
        ASSERT_EQ(EncIdentGetUserDataSize(n, size), 0);
        EXPECT_EQ(size, 2 * encIdentMaxUserDataBytes(sizes[n]));
        ASSERT_EQ(EncIdentGetMaxUserDataSize(n, size), 0);
        EXPECT_EQ(size, encIdentMaxUserDataBytes(sizes[n]));
        ASSERT_EQ(EncIdentWrite(n, record), 0);
        EXPECT_EQ(qn_testing::TempDir::read(dir_ / "bin/written"), read[n]);
    }
}

TEST_F(EncIdentTest, BridgeScanListsBothVersionsWithLocations)
{
    addBridge(5, "0xe112");
    addBridge(3, "0xe110");
    devices_.addPci("/sys/broken", "garbage", "0x12d8", "0xe110", "");
    std::vector<EncBridge> bridges;
    ASSERT_EQ(EncIdentScanBridges(bridges), 0);
    ASSERT_EQ(bridges.size(), 2u);
    EXPECT_EQ(bridges[0].bus, 3); // version 1 bridges first
    EXPECT_EQ(bridges[1].bus, 5);
    EXPECT_EQ(bridges[1].syspath, "/sys/bridge5");
    devices_.available = false;
    EXPECT_EQ(EncIdentScanBridges(bridges), -1);
}

TEST(EncIdentVersionInfo, IsEmpty)
{
    int length = -1;
    EXPECT_EQ(EncIdentGetVersionInfoLength(length), 0);
    EXPECT_EQ(length, 0);
    char buffer[4] = "xyz";
    EXPECT_EQ(EncIdentGetVersionInfo(buffer, 4), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(EncIdentGetVersionInfo(buffer, 0), 1);
}

} // namespace

} // namespace enc_ident_test
