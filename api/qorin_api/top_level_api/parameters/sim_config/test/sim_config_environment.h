/*
 * Sets up everything on construction and undoes it on destruction, so a test fixture only needs
 * one member of this type. The fake locations are pointed at the temporary directory before the
 * document cache and the managers are created, and the destructor destroys those in reverse order.
 * Tests write their documents through the write methods before calling the code that reads them.
 */
#pragma once

// The managers, key table and document cache the configuration readers work on, with the
// library's own directory (configuration document, board listing) in a temporary directory.

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/testing/fake_document_locations.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/parameters/api_props/api_prop_tables.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "testing/temp_dir.h"

#include <filesystem>
#include <memory>
#include <string>

namespace sim_config_test {

class SimConfigEnvironment {
public:
    SimConfigEnvironment() : locations_(std::make_shared<qn_testing::FakeDocumentLocations>()), scoped_(locations_)
    {
        // The comma expression makes the registration the initialiser of a function static, so it
        // runs once per process however many environments are built.
        static const bool registered = (registerApiPropTables(), true);
        (void)registered;
        std::filesystem::create_directories(lib_ / "lib");
        std::filesystem::create_directories(lib_ / "tmp");
        // No library file is created. Its path only settles the directory, the same one that the
        // write methods below fill.
        locations_->libraryPath = (lib_ / "lib" / "libhxcor_api_x64.so").string();
        locations_->tempDir = (lib_ / "tmp").string();
        locations_->configResult = 1;
        DocumentCache::discardSharedBoardListing();
        DocumentCache::CreateInstance();
        QorinEnclosureMgr::CreateInstance();
        QorinBoardMgr::CreateInstance();
    }
    ~SimConfigEnvironment()
    {
        QorinBoardMgr::DestroyInstance();
        QorinEnclosureMgr::DestroyInstance();
        DocumentCache::DestroyInstance();
        DocumentCache::discardSharedBoardListing();
        // Drops keys set by a test, which would otherwise override the document in the next one.
        QorinConfig::release();
    }
    SimConfigEnvironment(const SimConfigEnvironment&) = delete;
    SimConfigEnvironment& operator=(const SimConfigEnvironment&) = delete;

    void writeConfiguration(const std::string& text) const { lib_.write("lib/hxcor_api_config.xml", text); }
    std::string configurationFile() const { return (lib_.path() / "lib" / "hxcor_api_config.xml").string(); }
    void writeBoardListing(const std::string& text) const { lib_.write("lib/BoardListing.xml", text); }

private:
    log_test::LogEnvironment logs_;
    qn_testing::ScopedDeviceTable table_;
    qn_testing::TempDir lib_;
    // Must stay before scoped_, which is initialised from it, as members are built in declaration
    // order.
    std::shared_ptr<qn_testing::FakeDocumentLocations> locations_;
    qn_testing::ScopedDocumentLocations scoped_;
};

} // namespace sim_config_test
