#pragma once

// A board and an enclosure listing of the test's own beside a stand-in library path, read by a
// fresh document cache, with every data directory inside a temporary directory.

#include "qorin_api/testing/fake_document_locations.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "testing/temp_dir.h"
#include "qorin_api/log/data_directories.h"

#include <filesystem>
#include <memory>
#include <string>

namespace qn_testing {

class ListingEnvironment {
public:
    // Empty texts leave the listing out.
    ListingEnvironment(const std::string& boardListing, const std::string& enclosureListing)
        : locations_(std::make_shared<qn_testing::FakeDocumentLocations>()), scoped_(locations_)
    {
        if (!boardListing.empty())
            dir_.write("lib/BoardListing.xml", boardListing);
        if (!enclosureListing.empty())
            dir_.write("lib/EnclosureListing.xml", enclosureListing);
        std::filesystem::create_directories(dir_ / "lib");
        locations_->libraryPath = (dir_ / "lib" / "libhxcor_api_x64.so").string();
        locations_->tempDir = logs_.dir.path().string();
        DocumentCache::discardSharedBoardListing();
        DocumentCache::CreateInstance();
    }
    ~ListingEnvironment()
    {
        DocumentCache::DestroyInstance();
        DocumentCache::discardSharedBoardListing();
    }
    ListingEnvironment(const ListingEnvironment&) = delete;
    ListingEnvironment& operator=(const ListingEnvironment&) = delete;

    // Where the library writes its system XML files.
    std::filesystem::path systemXmlDirectory() const
    {
        std::string directory;
        uni::getSystemXmlDirectory(directory);
        return directory;
    }

private:
    log_test::LogEnvironment logs_;
    qn_testing::TempDir dir_;
    std::shared_ptr<qn_testing::FakeDocumentLocations> locations_;
    qn_testing::ScopedDocumentLocations scoped_;
};

} // namespace qn_testing
