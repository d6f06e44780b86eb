#include "qorin_api/top_level_api/src/listing_archive.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "qorin_api/testing/fake_document_locations.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "testing/temp_dir.h"

namespace listing_archive_test {

namespace fs = std::filesystem;

namespace {

std::string imageBytes()
{
    std::string image;
    for (int repeat = 0; repeat < 64; ++repeat) {
        for (int byte = 0; byte < 256; ++byte)
            image.push_back(static_cast<char>(byte));
    }
    return image;
}

// The library sits in <root>/lib beside a copy of one of the fixture archives.
class ListingArchiveTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        fake_->libraryPath = (root_ / "lib" / "libhxcor_api_x64.so").string();
        fake_->tempDir = (root_ / "tmp").string();
        fs::create_directories(root_ / "lib");
        fs::create_directories(root_ / "tmp");
        fs::copy_file(fs::path(QN_XML_SERVICES_TEST_DATA) / GetParam(), root_ / "lib" / "ZkQorin.lst");
    }

    qn_testing::TempDir root_;
    std::shared_ptr<qn_testing::FakeDocumentLocations> fake_ = std::make_shared<qn_testing::FakeDocumentLocations>();
    qn_testing::ScopedDocumentLocations scoped_ {fake_};
};

TEST_P(ListingArchiveTest, ReadsStoredAndDeflatedMembersWithBackslashPaths)
{
    std::string content = "old";
    EXPECT_EQ(readListingFile("TDL", "TEDS\\sensor.tdl", content), 0);
    EXPECT_EQ(content, "sensor template\n");
    EXPECT_EQ(readListingFile("", "fw\\IMAGE.bin", content), 0); // letter case ignored
    EXPECT_EQ(content, imageBytes());
    EXPECT_EQ(readListingFile("FW", "image.bin", content), 0);
    EXPECT_EQ(content, imageBytes());
}

TEST_P(ListingArchiveTest, MissingMemberReadsAsEmptyText)
{
    std::string content = "old";
    EXPECT_EQ(readListingFile("TDL", "TEDS\\absent.tdl", content), 0);
    EXPECT_EQ(content, "");
}

TEST_P(ListingArchiveTest, ExtractsIntoPrivateDirectoryUnderTheFileName)
{
    std::string path;
    ASSERT_EQ(extractListingFile("TDL", "TEDS\\sensor.tdl", path), 0);
    EXPECT_EQ(fs::path(path).filename(), "sensor.tdl");
    const fs::path directory = fs::path(path).parent_path();
    EXPECT_EQ(directory.parent_path(), root_ / "tmp");
    EXPECT_NE(directory, root_ / "tmp");
    EXPECT_EQ(qn_testing::TempDir::modeOf(directory), 0700u);
    EXPECT_EQ(qn_testing::TempDir::read(path), "sensor template\n");

    // A second extraction replaces the first file; a link planted in its place is removed,
    // not followed.
    const fs::path victim = root_.write("victim.txt", "keep");
    fs::remove(path);
    fs::create_symlink(victim, path);
    std::string again;
    ASSERT_EQ(extractListingFile("FW", "image.bin", again), 0);
    ASSERT_EQ(extractListingFile("TDL", "TEDS/sensor.tdl", again), 0);
    EXPECT_EQ(again, path);
    EXPECT_FALSE(fs::is_symlink(again));
    EXPECT_EQ(qn_testing::TempDir::read(again), "sensor template\n");
    EXPECT_EQ(qn_testing::TempDir::read(victim), "keep");
    EXPECT_EQ(qn_testing::TempDir::read(fs::path(again).parent_path() / "image.bin"), imageBytes());
}

TEST_P(ListingArchiveTest, FailuresLeaveTheArgumentsAlone)
{
    std::string path = "unchanged";
    EXPECT_EQ(extractListingFile("TDL", "TEDS\\absent.tdl", path), ERROR_LISTING_FILE_ERROR);
    EXPECT_EQ(path, "unchanged");
    EXPECT_EQ(extractFromListingArchive("TDL", "TEDS\\sensor.tdl", path, "Missing.lst"), ERROR_LISTING_FILE_ERROR);
    EXPECT_EQ(path, "unchanged");
    EXPECT_EQ(extractListingFile("TDL", "TEDS\\..", path), ERROR_LISTING_FILE_ERROR);

    std::string content = "old";
    EXPECT_EQ(readFromListingArchive("TDL", "TEDS\\sensor.tdl", content, "Missing.lst"), ERROR_LISTING_FILE_ERROR);
    EXPECT_EQ(content, "old");

    fake_->libraryPath.clear();
    EXPECT_EQ(readListingFile("TDL", "TEDS\\sensor.tdl", content), WARNING_FIRMWARE_PATH_NOT_FOUND);
    EXPECT_EQ(extractListingFile("TDL", "TEDS\\sensor.tdl", path), WARNING_FIRMWARE_PATH_NOT_FOUND);
    EXPECT_EQ(path, "unchanged");
}

TEST_P(ListingArchiveTest, OldFileThatCannotBeRemovedIsReported)
{
    std::string path;
    ASSERT_EQ(extractListingFile("TDL", "TEDS\\sensor.tdl", path), 0);
    // A directory of that name cannot be unlinked.
    fs::remove(path);
    fs::create_directory(path);
    fs::create_directory(fs::path(path) / "inner");
    std::string again = "unchanged";
    EXPECT_EQ(extractListingFile("TDL", "TEDS\\sensor.tdl", again), ERROR_FILE_DELETE_FAILED);
    EXPECT_EQ(again, "unchanged");
    fs::remove_all(path);
}

// One archive written by the zip tool (a stored and a deflated member), one by Python.
INSTANTIATE_TEST_SUITE_P(Writers, ListingArchiveTest, ::testing::Values("zip_made.lst", "python_made.lst"));

} // namespace

} // namespace listing_archive_test
