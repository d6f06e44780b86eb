/*
 * Runs the file-backed and the simulated store through write, read and erase, and checks the same
 * contract on both: an unwritten byte inside the store reads as zero, and a range must fit both
 * the store of 0x20000 bytes and the caller's buffer. The file tests look at the file itself as
 * well as at the return values, since a refused call must leave the disk as it was. The last tests
 * cover which board indices the simulated store accepts and the small path helpers.
 */
#include "qorin_api/top_level_api/e2prom/e2prom_access_store.h"

#include "e2prom_test_support.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/e2prom/e2prom_file_helpers.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace e2prom_store_test {

using e2prom_test::bufferOf;
using e2prom_test::bytesOf;

std::string fileContent(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::shared_ptr<uni::ManagedBuffer> blank(size_t size)
{
    auto buffer = std::make_shared<uni::ManagedBuffer>();
    buffer->allocate(size);
    return buffer;
}

class E2PromFileStore : public ::testing::Test {
protected:
    std::string path(const char* name) const { return (dir.path() / name).string(); }
    qn_testing::TempDir dir;
};

TEST_F(E2PromFileStore, WrittenBytesPersistAtTheirOffsets)
{
    const std::string file = path("eeprom2");
    const std::vector<uint8_t> data(100, 0x5A);
    {
        E2PromAccess_File store(2, file);
        EXPECT_TRUE(pathExists(file));
        EXPECT_EQ(fileSize(file), 0u);
        size_t count = 0;
        EXPECT_FALSE(store.read(blank(32), 0, 32, &count)); // a new, empty file
        EXPECT_EQ(count, 0u);
        ASSERT_TRUE(store.write(bufferOf(data), 0, 100, &count));
        EXPECT_EQ(count, 100u);
        // Ends at 0x200 + 4 = 0x204, which becomes the file size: the file grows only as far as
        // the last byte written, not to the full store size.
        ASSERT_TRUE(store.write(bufferOf(data), 0x200, 4, &count));
    }
    EXPECT_EQ(fileSize(file), 0x204u);
    // Opened with another first argument but the same path, so the bytes must come from the file
    // and not from the first store object.
    E2PromAccess_File reopened(0, file);
    auto back = blank(100);
    size_t count = 0;
    ASSERT_TRUE(reopened.read(back, 0, 100, &count));
    EXPECT_EQ(bytesOf(*back), data);
    // 0x100 lies between the first write, which ends at 100, and the second at 0x200. The buffer
    // still holds 0x5A from the read before, so a zero proves that the gap was really read.
    ASSERT_TRUE(reopened.read(back, 0x100, 4, &count));
    EXPECT_EQ(back->data()[0], 0); // the gap reads as zero
}

TEST_F(E2PromFileStore, EraseLeavesAZeroFilledStore)
{
    const std::string file = path("eeprom0");
    E2PromAccess_File store(0, file);
    size_t count = 0;
    ASSERT_TRUE(store.write(bufferOf(std::vector<uint8_t>(10, 1)), 5, 10, &count));
    ASSERT_TRUE(store.erase(1));
    const std::string content = fileContent(file);
    EXPECT_EQ(content.size(), 0x20000u);
    EXPECT_TRUE(std::all_of(content.begin(), content.end(), [](char c) { return c == 0; }));
    struct stat status {};
    // The mask drops the file type bits, leaving the permissions to compare.
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST_F(E2PromFileStore, PlantedLinkIsNeverFollowed)
{
    const std::string target = path("target");
    std::ofstream(target) << "keep";
    const std::string file = path("eeprom1");
    // The link stands at the store's path before the store is constructed, so opening, reading and
    // writing all meet it.
    ASSERT_EQ(::symlink(target.c_str(), file.c_str()), 0);
    E2PromAccess_File store(1, file);
    size_t count = 0;
    EXPECT_FALSE(store.write(bufferOf(std::vector<uint8_t>(4, 1)), 0, 4, &count));
    EXPECT_FALSE(store.read(blank(4), 0, 4, &count));
    EXPECT_EQ(fileContent(target), "keep");
}

TEST_F(E2PromFileStore, RangesOutsideTheStoreAreRefused)
{
    const std::string file = path("eeprom3");
    E2PromAccess_File store(3, file);
    size_t count = 0;
    // Starts 8 bytes before the end and asks for 16, so it would pass the end by 8.
    EXPECT_FALSE(store.write(bufferOf(std::vector<uint8_t>(16, 1)), 0x20000 - 8, 16, &count));
    // This range fits the store, but the buffer holds only 8 of the 16 bytes.
    EXPECT_FALSE(store.write(bufferOf(std::vector<uint8_t>(8, 1)), 0, 16, &count));
    EXPECT_EQ(fileSize(file), 0u);
    EXPECT_EQ(store.size(), 0x20000u);
    EXPECT_TRUE(store.isValid());
    EXPECT_EQ(store.retryCount(), 0);
    // Construction gives no error for a missing directory; the failure shows in the calls that
    // follow.
    E2PromAccess_File nowhere(3, path("missing/dir/eeprom3"));
    EXPECT_FALSE(nowhere.write(bufferOf(std::vector<uint8_t>(4, 1)), 0, 4, &count));
    EXPECT_FALSE(nowhere.read(blank(4), 0, 4, &count));
}

TEST(E2PromStoreInit, BoardsOfTheTableAndTheVirtualTarget)
{
    qn_testing::ScopedDeviceTable table;
    // With two boards, index 1 is the last one accepted from the table. 128 is accepted beside the
    // table, while 127 is not.
    deviceTable().count = 2;
    E2PromAccess_Sim sim;
    EXPECT_TRUE(sim.init(1, 0x50, 0, 0));
    EXPECT_FALSE(sim.init(2, 0x50, 0, 0));
    EXPECT_TRUE(sim.init(128, 0x50, 0, 0));
    EXPECT_FALSE(sim.init(127, 0x50, 0, 0));
}

TEST(E2PromSimStore, StartsZeroKeepsBytesAndErasesToZero)
{
    E2PromAccess_Sim sim;
    auto back = blank(64);
    size_t count = 0;
    // A non-zero fill, so that the zeros checked below can only come from the read.
    std::fill_n(back->data(), 64, 0xEE);
    ASSERT_TRUE(sim.read(back, 0x1FFC0, 64, &count));
    EXPECT_TRUE(std::all_of(back->data(), back->data() + 64, [](uint8_t b) { return b == 0; }));
    ASSERT_TRUE(sim.write(bufferOf(std::vector<uint8_t>(64, 7)), 0x1FFC0, 64, &count));
    ASSERT_TRUE(sim.read(back, 0x1FFC0, 64, &count));
    EXPECT_EQ(back->data()[63], 7);
    // 0x1FFC0 + 64 is exactly 0x20000, so a 65th byte is one too many.
    EXPECT_FALSE(sim.write(bufferOf(std::vector<uint8_t>(65, 7)), 0x1FFC0, 65, &count));
    EXPECT_FALSE(sim.read(back, 0x1FFC0, 65, &count));
    EXPECT_FALSE(sim.read(blank(8), 0, 16, &count));
    ASSERT_TRUE(sim.erase(2));
    ASSERT_TRUE(sim.read(back, 0x1FFC0, 64, &count));
    EXPECT_EQ(back->data()[63], 0);
    EXPECT_EQ(eraseResultCode(true), 0);
    EXPECT_EQ(eraseResultCode(false), 260103);
}

TEST(E2PromFileHelpers, ExistSizeAndRemove)
{
    qn_testing::TempDir dir;
    const std::string file = (dir.path() / "f").string();
    EXPECT_FALSE(pathExists(file));
    EXPECT_FALSE(removeFileIfExists(file));
    std::ofstream(file) << "12345";
    EXPECT_TRUE(pathExists(file));
    EXPECT_TRUE(pathExists(dir.path().string()));
    EXPECT_EQ(fileSize(file), 5u);
    EXPECT_TRUE(removeFileIfExists(file));
    EXPECT_FALSE(pathExists(file));
    // Unlike the other two helpers, this one throws for a missing file, so a caller has to know
    // that the file exists.
    EXPECT_THROW(fileSize(file), std::filesystem::filesystem_error);
}

} // namespace e2prom_store_test
