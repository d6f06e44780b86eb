/*
 * Runs E2PromAccess_AvalonFlash over two backends: FpgaBackend, whose requests a fake board driver
 * logs and passes to a fake flash, and SimFpgaBackend, which keeps its flash in memory. The access
 * object turns image offsets into sector erases and programming, while the backend issues the
 * single operations and returns status codes. The tests therefore check both ends: the content and
 * protection state of the flash, and the requests the driver saw. Some tests replace a driver
 * reply or status to force failures, and the last one covers which backend the one-argument
 * constructor picks.
 */
#include "qorin_api/top_level_api/e2prom/e2prom_access_avalon_flash.h"

#include "e2prom_test_support.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/testing/fake_fpga_flash.h"
#include "qorin_api/testing/fake_sleep_context.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace e2prom_flash_test {

using e2prom_test::bufferOf;
using qn_testing::FakeBoardDriver;
using qn_testing::FakeFpgaFlash;

// Image offset 0 lies at this flash address, which is the start of sector 240 because sectors are
// 0x10000 bytes (240 << 16 = 0xF00000).
constexpr uint32_t kImageBase = 0xF00000;

// Values rise by one per byte and wrap from 255 to 0, so neighbouring bytes differ and a shifted
// copy shows up. counting(100, 0x40) runs from 0x40 to 0xA3.
std::vector<uint8_t> counting(size_t size, uint8_t first)
{
    std::vector<uint8_t> bytes(size);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// FpgaBackend on board 0 of a fake board driver with a flash behind it.
class FpgaFlashTest : public ::testing::Test {
protected:
    // An assertion in SetUp that fails keeps the test body from running, so no test works with a
    // negative descriptor. The fill repeats every 256 bytes.
    void SetUp() override
    {
        ASSERT_GE(fd, 0);
        // Recognisable old content around the image sectors.
        for (size_t i = 0; i < flash.bytes.size(); ++i)
            flash.bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    }

    uint32_t& statusRegister() { return board.statusRegister(); }

    // Declaration order matters, because members are built from top to bottom: driver, flash and
    // fd are taken from board, and access takes backend. Moving board below them would bind
    // references to an object that is not built yet.
    qn_testing::FakeSleepContext sleeps;
    qn_testing::FpgaFlashBoard board;
    FakeBoardDriver& driver = board.driver;
    FakeFpgaFlash& flash = board.flash;
    const int64_t fd = board.fd;
    std::shared_ptr<FpgaBackend> backend = std::make_shared<FpgaBackend>(0);
    E2PromAccess_AvalonFlash access {0, backend};
};

// The write starts at flash address 0xF1FFF0, so 16 bytes fall into sector 241 and 84 into sector
// 242. Both sectors are erased and programmed at their full 0x10000 bytes, so the old bytes around
// the data have to be put back, which the comparison of the whole flash proves.
TEST_F(FpgaFlashTest, WriteAcrossASectorBoundaryRewritesBothSectors)
{
    const std::vector<uint8_t> before = flash.bytes;
    const size_t offset = 0x20000 - 16; // 16 bytes before the end of the image's second sector
    const auto data = counting(100, 0x40);
    size_t written = 0;
    ASSERT_TRUE(access.write(bufferOf(data), offset, data.size(), &written));
    EXPECT_EQ(written, 100u);
    EXPECT_EQ(flash.erasedSectors, (std::vector<uint32_t> {241, 242}));
    EXPECT_EQ(flash.programmed,
              (std::vector<std::pair<uint32_t, uint32_t>> {{241u << 16, 0x10000}, {242u << 16, 0x10000}}));
    std::vector<uint8_t> expected = before;
    std::copy(data.begin(), data.end(), expected.begin() + kImageBase + offset);
    EXPECT_TRUE(flash.bytes == expected);
    EXPECT_TRUE(flash.isProtected);
    // Zero refusals show that the protection was lifted before the first erase or program request,
    // not merely restored at the end.
    EXPECT_EQ(flash.refusedWhileProtected, 0);

    auto back = std::make_shared<uni::ManagedBuffer>();
    back->allocate(100);
    size_t read = 0;
    ASSERT_TRUE(access.read(back, offset, 100, &read));
    EXPECT_EQ(read, 100u);
    EXPECT_EQ(e2prom_test::bytesOf(*back), data);
}

TEST_F(FpgaFlashTest, EraseThatNeverFinishesTimesOutAndProtectsAgain)
{
    // The status register stays at 1, so the erase never looks finished and the poll loop runs to
    // its limit.
    statusRegister() = 1;
    EXPECT_EQ(backend->eraseSector(241), static_cast<uint32_t>(ApiTimeout));
    const auto polls = std::count_if(driver.log().begin(), driver.log().end(), [](const FakeBoardDriver::Request& r) {
        return r.nr() == 11 && r.word(12) == FakeFpgaFlash::kStatusRegister;
    });
    EXPECT_EQ(polls, 100);
    const auto slept = sleeps.sleeps();
    // One sleep less than there are polls: the loop sleeps between two polls, and gives up after
    // the hundredth without sleeping again.
    EXPECT_EQ(std::count(slept.begin(), slept.end(), 100u), 99);

    // A failed write leaves the caller's count alone, so the 7 must survive. The flash must also
    // end up protected although the erase inside the write timed out.
    size_t written = 7;
    EXPECT_FALSE(access.write(bufferOf(counting(10, 0)), 0x100, 10, &written));
    EXPECT_EQ(written, 7u);
    EXPECT_TRUE(flash.isProtected);
}

TEST_F(FpgaFlashTest, EraseSectorSendsEnableThenErase)
{
    driver.clearLog();
    EXPECT_EQ(backend->eraseSector(245), 0u);
    ASSERT_GE(driver.log().size(), 3u);
    // The sector number sits above the low byte, which selects the command. For sector 245 the
    // words are 0xF504 for the enable and then 0xF502 for the erase.
    EXPECT_EQ(driver.log()[0].word(16), (245u << 8) | 4);
    EXPECT_EQ(driver.log()[1].word(16), (245u << 8) | 2);
    EXPECT_TRUE(sleeps.sleeps().empty()); // idle at the first poll

    // With request 11 failing, the backend returns its own erase code instead of passing on the
    // driver's ApiFailed.
    driver.setStatus(11, ApiFailed);
    EXPECT_EQ(backend->eraseSector(245), static_cast<uint32_t>(ERROR_EEPROM_ERASE_FAILED));
}

TEST_F(FpgaFlashTest, WriteEnableCodes)
{
    // Only 0 (protect) and 1 (unprotect) are accepted here; 2 is refused with an error code. The
    // log is cleared afterwards so that the indexes below count from the first valid call.
    EXPECT_EQ(backend->setWriteEnable(2), static_cast<uint32_t>(ERR_INTERNAL_ERROR));
    driver.clearLog();
    EXPECT_EQ(backend->setWriteEnable(1), 0u);
    EXPECT_FALSE(flash.isProtected);
    EXPECT_EQ(backend->setWriteEnable(0), 0u);
    EXPECT_TRUE(flash.isProtected);
    // Two calls make four requests, so each call sends a pair: the enable command 4, then command
    // 3. Unprotecting sends a plain 3, while protecting sends 0x1F03, the same command with 0x1F
    // in the next byte.
    ASSERT_EQ(driver.log().size(), 4u);
    EXPECT_EQ(driver.log()[0].word(16), 4u);
    EXPECT_EQ(driver.log()[1].word(16), 3u);
    EXPECT_EQ(driver.log()[3].word(16), 0x1F03u);
    driver.setStatus(10, ApiFailed);
    EXPECT_EQ(backend->setWriteEnable(1), static_cast<uint32_t>(ERROR_EEPROM_PROTECT_FAILED));
    // An open that fails ends the write before anything is touched.
    const auto before = flash.bytes;
    size_t written = 0;
    EXPECT_FALSE(access.write(bufferOf(counting(10, 0)), 0, 10, &written));
    EXPECT_TRUE(flash.bytes == before);
}

TEST_F(FpgaFlashTest, VerifyCatchesAFlashThatDoesNotTakeTheBytes)
{
    // The backend is called directly, so the test lifts the protection itself; access.write does
    // this on its own.
    backend->setWriteEnable(1);
    const auto data = counting(64, 1);
    EXPECT_EQ(backend->writeFlash(kImageBase, data.data(), 64, true), 0u);
    driver.setReply(90, [](DriverRequestArgs&) {}); // accepted, nothing programmed
    // Every byte of this pattern is 8 higher than the one already in the flash, so a program
    // request without effect cannot pass the comparison by chance.
    const auto other = counting(64, 9);
    // Without the verify flag the lost write is reported as success, since the driver accepted it.
    // Only the read-back in the next call notices the difference.
    EXPECT_EQ(backend->writeFlash(kImageBase, other.data(), 64, false), 0u);
    EXPECT_EQ(backend->writeFlash(kImageBase, other.data(), 64, true),
              static_cast<uint32_t>(ERROR_EEPROM_CHECKSUM_FAILED));
    driver.setStatus(90, ApiFailed);
    EXPECT_EQ(backend->writeFlash(kImageBase, other.data(), 64, true),
              static_cast<uint32_t>(ERROR_EEPROM_WRITE_FAILED));
}

TEST_F(FpgaFlashTest, InvalidHandlesAreRefused)
{
    uint8_t byte = 0;
    // Both null and -1 count as invalid handles. The empty log shows that the refusal comes before
    // a request is sent, and the codes differ by method: writeFlash returns ERR_INTERNAL_ERROR
    // where reading and erasing return ApiInvalidHandle.
    for (void* handle : {static_cast<void*>(nullptr), reinterpret_cast<void*>(static_cast<intptr_t>(-1))}) {
        board.table.record(0).DrvHandle = handle;
        driver.clearLog();
        EXPECT_EQ(backend->readFlash(kImageBase, &byte, 1), static_cast<uint32_t>(ApiInvalidHandle));
        EXPECT_EQ(backend->writeFlash(kImageBase, &byte, 1, true), static_cast<uint32_t>(ERR_INTERNAL_ERROR));
        EXPECT_EQ(backend->eraseSector(240), static_cast<uint32_t>(ApiInvalidHandle));
        EXPECT_NE(backend->setWriteEnable(1), 0u);
        EXPECT_TRUE(driver.log().empty());
    }
    EXPECT_EQ(FpgaBackend(200).readFlash(0, &byte, 1), static_cast<uint32_t>(ApiInvalidHandle));
}

TEST_F(FpgaFlashTest, EraseLeavesTheWholeImageZero)
{
    ASSERT_TRUE(access.erase(1));
    EXPECT_TRUE(std::all_of(flash.bytes.begin() + kImageBase, flash.bytes.end(), [](uint8_t b) { return b == 0; }));
    // The byte just below the image keeps its fill value: 0xEFFFFF * 7 + 3 is 0xFC in the low
    // byte, so an erase that reached one sector too far would change it.
    EXPECT_EQ(flash.bytes[kImageBase - 1], static_cast<uint8_t>((kImageBase - 1) * 7 + 3));
    EXPECT_EQ(flash.erasedSectors.size(), 16u);
}

// The same access over the simulated flash, which starts zero.
class SimFlashTest : public ::testing::Test {
protected:
    std::shared_ptr<SimFpgaBackend> sim = std::make_shared<SimFpgaBackend>();
    E2PromAccess_AvalonFlash access {0, sim};
};

// Writing nothing succeeds both at a sector start (0x10000) and inside a sector (0x10010), sets
// the count to 0 and leaves the flash protected. The last call has a valid range, so the null
// count pointer is what makes it fail.
TEST_F(SimFlashTest, ZeroLengthWrites)
{
    size_t written = 5;
    ASSERT_TRUE(access.write(bufferOf(std::vector<uint8_t> {}), 0x10000, 0, &written));
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(sim->isProtected());
    ASSERT_TRUE(access.write(bufferOf(std::vector<uint8_t> {}), 0x10010, 0, &written));
    EXPECT_FALSE(access.write(bufferOf(counting(4, 0)), 0, 4, nullptr));
}

TEST_F(SimFlashTest, ProtectedDriverRefusesAndFreshFlashReadsZero)
{
    auto back = std::make_shared<uni::ManagedBuffer>();
    back->allocate(256);
    // The 0xAA fill proves that the read stores zeros instead of leaving the buffer as it was. The
    // range ends exactly at the image end, 0xFFF00 + 256 = 0x100000.
    std::fill_n(back->data(), 256, 0xAA);
    size_t read = 0;
    ASSERT_TRUE(access.read(back, 0xFFF00, 256, &read));
    EXPECT_TRUE(std::all_of(back->data(), back->data() + 256, [](uint8_t b) { return b == 0; }));

    sim->setWriteEnable(0);
    const auto data = counting(16, 1);
    EXPECT_EQ(sim->writeFlash(0, data.data(), 16, true), static_cast<uint32_t>(ERROR_EEPROM_WRITE_FAILED));
    EXPECT_EQ(sim->eraseSector(0), static_cast<uint32_t>(ERROR_EEPROM_ERASE_FAILED));
    sim->setWriteEnable(1);
    EXPECT_EQ(sim->writeFlash(0, data.data(), 16, true), 0u);
    // Sectors of the simulated flash count from 0, and 0x2FFFF is the last byte of sector 2.
    EXPECT_EQ(sim->sectorOfOffset(0x2FFFF), 2u);
}

TEST_F(SimFlashTest, RangesOutsideTheImageOrBufferAreRefused)
{
    size_t count = 99;
    // In order: one byte past the end (0xFFFF0 + 0x11 = 0x100001), a start at the end, an offset
    // whose sum with the length wraps round to 1, and a buffer of 50 bytes for a length of 100. A
    // check that only compared offset + length with the size would let the third one through.
    const struct {
        size_t offset;
        size_t length;
        size_t buffer;
    } cases[] = {{0xFFFF0, 0x11, 0x11}, {0x100000, 1, 1}, {SIZE_MAX, 2, 2}, {0, 100, 50}};
    for (const auto& c : cases) {
        auto buffer = bufferOf(std::vector<uint8_t>(c.buffer, 0x55));
        EXPECT_FALSE(access.write(buffer, c.offset, c.length, &count)) << c.offset;
        EXPECT_FALSE(access.read(buffer, c.offset, c.length, &count)) << c.offset;
        EXPECT_EQ(count, 99u);
    }
    EXPECT_FALSE(access.read(nullptr, 0, 0, &count));
    uint8_t byte = 0;
    EXPECT_EQ(sim->readFlash(0x100000, &byte, 1), static_cast<uint32_t>(ApiInvalidSize));
    EXPECT_EQ(sim->eraseSector(16), static_cast<uint32_t>(ERROR_EEPROM_ERASE_FAILED));
    EXPECT_TRUE(access.erase(1));
}

TEST(AvalonFlashChoice, SimulatedBoardsGetTheMemoryFlash)
{
    // The flag is global, so it is put back at once to keep other tests unaffected. The write and
    // read below run after that and depend on the backend chosen in the constructor.
    const bool saved = simulationActive.exchange(true);
    E2PromAccess_AvalonFlash access(5);
    simulationActive = saved;
    const auto data = counting(32, 3);
    size_t count = 0;
    ASSERT_TRUE(access.write(bufferOf(data), 0x400, 32, &count));
    auto back = std::make_shared<uni::ManagedBuffer>();
    back->allocate(32);
    ASSERT_TRUE(access.read(back, 0x400, 32, &count));
    EXPECT_EQ(e2prom_test::bytesOf(*back), data);
    EXPECT_EQ(access.size(), 0x100000u);
    EXPECT_TRUE(access.isValid());
    EXPECT_TRUE(access.init(5, 0x50, 0, 0));
}

} // namespace e2prom_flash_test
