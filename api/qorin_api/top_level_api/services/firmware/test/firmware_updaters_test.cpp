#include "qorin_api/top_level_api/services/firmware/fpga_firmware_updaters.h"

#include "firmware_test_env.h"

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/testing/fake_fpga_flash.h"
#include "qorin_api/testing/fake_mtd_device.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <numeric>
#include <vector>

namespace firmware_updaters_test {

using Bytes = std::vector<uint8_t>;
using qn_testing::FakeBoardDriver;
using qn_testing::FakeFpgaFlash;

Bytes counting(size_t size)
{
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), uint8_t {1});
    return bytes;
}

uint32_t sum(const Bytes& bytes)
{
    return std::accumulate(bytes.begin(), bytes.end(), uint32_t {0});
}

TEST(FirmwareBitReversal, MirrorsEveryBit)
{
    const std::pair<uint8_t, uint8_t> cases[] = {{0x01, 0x80}, {0x12, 0x48}, {0xA0, 0x05}, {0x00, 0x00}, {0xFF, 0xFF}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(reverseBits(in), out) << int(in);
}

// The legacy stream against recorded register calls; every read answers the same value.
class Cyclone3Updater : public ::testing::Test {
protected:
    Cyclone3Updater() { table.record(0).DrvHandle = &handle; }

    void readsAnswer(uint32_t value) { device.setResults("registerRead", {value}); }
    Bytes streamed() const { return firmware_test::streamedBytes(device); }
    long flushes() const
    {
        return std::count_if(device.calls().begin(), device.calls().end(), [](const auto& call) {
            return call.operation == "registerWrite" && call.arguments[2] == 12 && (call.arguments[3] & 0x02) != 0;
        });
    }

    qn_testing::ScopedDeviceTable table;
    qn_testing::RecordingDeviceBackend device {DevGetBackendMode()};
    qn_testing::FakeSleepContext sleeps;
    int handle = 0;
    FirmwareUpdater_BaseFirmware_Cyclone3 updater {0};
};

TEST_F(Cyclone3Updater, SendsTheImageOneByteLateClosedBy0xFFAndComparesTheChecksum)
{
    const Bytes image {0x0A, 0x0B, 0x0C};
    readsAnswer(sum(image)); // 0x21: the busy bit reads clear
    EXPECT_EQ(updater.WriteFirmware(image.data(), image.size(), sum(image)), 0);
    EXPECT_EQ(streamed(), (Bytes {0x0B, 0x0C, 0xFF}));
    EXPECT_EQ(updater.WriteFirmware(image.data(), image.size(), sum(image) + 1), ERROR_EEPROM_CHECKSUM_FAILED);
}

TEST_F(Cyclone3Updater, FlushesAPageAfterEvery256thByte)
{
    readsAnswer(0);
    for (const auto& [size, pages] : {std::pair<size_t, long> {255, 0}, {256, 1}, {257, 1}, {512, 2}}) {
        device.clear();
        const Bytes image = counting(size);
        EXPECT_EQ(updater.WriteFirmware(image.data(), image.size(), 0), 0) << size;
        EXPECT_EQ(streamed().size(), size);
        EXPECT_EQ(flushes(), pages) << size;
    }
}

TEST_F(Cyclone3Updater, BusyFlashThatNeverClearsFailsTheErase)
{
    readsAnswer(0x80);
    const Bytes image {1, 2};
    EXPECT_EQ(updater.WriteFirmware(image.data(), image.size(), 3), ERROR_EEPROM_ERASE_FAILED);
    EXPECT_EQ(sleeps.sleeps(), std::vector<uint32_t>(10000, 10));
    EXPECT_TRUE(streamed().empty());
}

// The Avalon updater on board 0 of a fake driver with its configuration flash.
class AvalonUpdater : public ::testing::Test, protected qn_testing::FpgaFlashBoard {
protected:
    uint32_t& status() { return statusRegister(); }

    qn_testing::FakeSleepContext sleeps;
};

TEST_F(AvalonUpdater, WritesSectorsBitReversedAndLeavesTheFlashProtected)
{
    Bytes image(65537);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 13 + 1);
    FirmwareUpdater_BaseFirmware_Avalon updater(0, fd);
    ASSERT_EQ(updater.WriteFirmware(image.data(), image.size(), 0), 0);
    EXPECT_EQ(flash.erasedSectors, (std::vector<uint32_t> {0, 1}));
    EXPECT_EQ(flash.programmed, (std::vector<std::pair<uint32_t, uint32_t>> {{0, 65536}, {65536, 1}}));
    for (size_t i : {size_t {0}, size_t {1}, size_t {65535}, size_t {65536}})
        EXPECT_EQ(flash.bytes[i], reverseBits(image[i])) << i;
    EXPECT_EQ(flash.bytes[65537], 0xFF);
    EXPECT_TRUE(flash.isProtected);
    EXPECT_EQ(flash.refusedWhileProtected, 0);
    int enable = -1;
    ASSERT_EQ(updater.getWriteEnable(enable), 0);
    EXPECT_EQ(enable, 1) << "the fake's status register shows no protection bits";
}

TEST_F(AvalonUpdater, EraseThatStaysBusyEndsWithTheTimeoutAfter100Reads)
{
    status() = 1;
    const Bytes image {1, 2, 3};
    FirmwareUpdater_BaseFirmware_Avalon updater(0, fd);
    EXPECT_EQ(updater.WriteFirmware(image.data(), image.size(), 0), static_cast<int>(ApiTimeout));
    const auto slept = sleeps.sleeps();
    EXPECT_EQ(std::count(slept.begin(), slept.end(), 100u), 99);
    EXPECT_TRUE(flash.programmed.empty());
    EXPECT_TRUE(flash.isProtected);
}

TEST_F(AvalonUpdater, WriteEnableStatesAndRefusals)
{
    FirmwareUpdater_BaseFirmware_Avalon updater(0, fd);
    driver.clearLog();
    EXPECT_EQ(updater.setWriteEnable(2), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(driver.log().empty()) << "nothing written for a bad argument";
    ASSERT_EQ(updater.setWriteEnable(1), 0);
    EXPECT_FALSE(flash.isProtected);
    ASSERT_EQ(updater.setWriteEnable(0), 0);
    EXPECT_TRUE(flash.isProtected);

    for (const auto& [bits, expected] : {std::pair<uint32_t, int> {0x40, 0}, {0x04, 0}, {0x01, 1}, {0x20, 1}}) {
        status() = bits;
        int enable = -1;
        ASSERT_EQ(updater.getWriteEnable(enable), 0);
        EXPECT_EQ(enable, expected) << bits;
    }
    driver.setStatus(11, ApiFailed);
    int enable = -1;
    EXPECT_EQ(updater.getWriteEnable(enable), ERROR_EEPROM_READ_PROTECT_STATUS_FAILED);

    driver.setStatus(FakeFpgaFlash::kBarSetRequest, ApiFailed);
    const Bytes image {1};
    EXPECT_EQ(updater.WriteFirmware(image.data(), image.size(), 0), ERROR_EEPROM_PROTECT_FAILED);
    EXPECT_EQ(FirmwareUpdater_BaseFirmware_Avalon(0, -1).WriteFirmware(image.data(), 1, 0), ERR_INVALID_BOARD_NO);
}

class LatticeUpdater : public ::testing::Test {
protected:
    LatticeUpdater() { std::ofstream(dir / "mtd0", std::ios::binary) << std::string(8 * 1024 * 4, '\x5A'); }

    qn_testing::TempDir dir;
    qn_testing::FakeMtdDevice mtd {dir / "mtd0", 4096};
    FirmwareUpdater_BaseFirmware_Lattice_1 updater;
};

TEST_F(LatticeUpdater, ErasesWholeBlocksWritesAndVerifies)
{
    const Bytes image = counting(12000); // three 4 KiB blocks, two 10240-byte pieces
    ASSERT_EQ(updater.WriteFirmware(image.data(), image.size(), 0), 0);
    EXPECT_EQ(mtd.erased, (std::vector<std::pair<uint32_t, uint32_t>> {{0, 12288}}));
    std::ifstream in(dir / "mtd0", std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(std::equal(image.begin(), image.end(), content.begin(),
                           [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); }));
    EXPECT_EQ(static_cast<uint8_t>(content[12000]), 0xFF) << "the rest of the last block is erased";
    EXPECT_EQ(static_cast<uint8_t>(content[12288]), 0x5A);
    EXPECT_EQ(mtd.opens, 1);
    EXPECT_EQ(mtd.closed, 1);
}

TEST_F(LatticeUpdater, AnImageLargerThanTheDeviceIsRefusedBeforeTheErase)
{
    const Bytes image = counting(8 * 1024 * 4 + 1);
    EXPECT_EQ(updater.WriteFirmware(image.data(), image.size(), 0), ERROR_FIRMWARE_FILE_ERROR);
    EXPECT_TRUE(mtd.erased.empty());
    std::ifstream in(dir / "mtd0", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), std::string(8 * 1024 * 4, '\x5A'));
    EXPECT_EQ(mtd.closed, 1);
}

TEST_F(LatticeUpdater, MissingDeviceIsAnInternalError)
{
    std::filesystem::remove(dir / "mtd0");
    const Bytes image {1};
    EXPECT_EQ(updater.WriteFirmware(image.data(), image.size(), 0), ERR_INTERNAL_ERROR);
    EXPECT_EQ(mtd.opens, 0);
}

// Records the bootloader steps and answers each as the test set.
class ScriptedMcu final : public mcu_access::IfMCUAccess {
public:
    int32_t resetDevice(uint32_t mode) override { return step("reset" + std::to_string(mode)); }
    int32_t waitForByte(uint32_t) override { return step("wait"); }
    int32_t writeData(uint32_t address, const std::vector<uint8_t>& data) override
    {
        written = data;
        writtenAt = address;
        return step("write");
    }
    int32_t readData(uint32_t, size_t, std::vector<uint8_t>&) override { return step("read"); }
    int32_t eraseFlash() override { return step("erase"); }
    uint32_t getFlashBaseAddress() const override { return 0x08000000; }
    int32_t waitForAck(uint32_t) override { return step("ack"); }

    std::map<std::string, int32_t> answers;
    std::vector<std::string> steps;
    Bytes written;
    uint32_t writtenAt = 0;

private:
    int32_t step(const std::string& name)
    {
        steps.push_back(name);
        return answers[name];
    }
};

TEST(Stm32Updater, RunsTheBootloaderSequenceWarningsGoOnErrorsStop)
{
    const Bytes image {1, 2, 3};
    const std::vector<std::string> all {"reset0", "erase", "write", "wait", "reset1"};
    struct Case {
        std::map<std::string, int32_t> answers;
        size_t steps;
        int result;
    };
    const Case cases[] = {
        {{}, 5, 0},
        {{{"reset0", -1}}, 5, 0},
        {{{"erase", ERR_INTERNAL_ERROR}}, 2, ERR_INTERNAL_ERROR},
        {{{"reset1", -7}}, 5, 0},
        {{{"reset1", 541}}, 5, 541},
    };
    for (const Case& c : cases) {
        auto mcu = std::make_shared<ScriptedMcu>();
        mcu->answers = c.answers;
        EXPECT_EQ(CreateMcuFirmwareUpdater(mcu)->WriteFirmware(image.data(), image.size(), 0), c.result);
        EXPECT_EQ(mcu->steps, std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(c.steps)));
    }
    auto mcu = std::make_shared<ScriptedMcu>();
    const auto updater = CreateMcuFirmwareUpdater(mcu);
    EXPECT_TRUE(updater->supportsSimulation());
    ASSERT_EQ(updater->WriteFirmware(image.data(), image.size(), 0), 0);
    EXPECT_EQ(mcu->written, image);
    EXPECT_EQ(mcu->writtenAt, 0x08000000u);
    EXPECT_EQ(CreateMcuFirmwareUpdater(nullptr)->WriteFirmware(image.data(), image.size(), 0), ERR_INTERNAL_ERROR);
}

} // namespace firmware_updaters_test
