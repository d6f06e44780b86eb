#pragma once

// What driver start-up reaches of the host, inside a temporary directory: the data
// directories, the lock directory, no PCI devices and no second-family devices, and the
// catalogue and default configuration beside the library.

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/api/qorin_main/driver_init.h"
#include "qorin_api/api/qorin_main/qorin_main.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/tirvo/tirvo_device.h"
#include "qorin_api/testing/fake_document_locations.h"
#include "qorin_api/testing/fake_pci_devices.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/testing/simulated_board_definitions.h"
#include "qorin_api/top_level_api/parameters/api_props/api_prop_tables.h"
#include "qorin_api/low_level_api/teds_parser_mgr/qorin_tedsparser_mgr.h"
#include "testing/temp_dir.h"

#include <pugixml.hpp>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace driver_test {

namespace fs = std::filesystem;

class DriverEnvironment {
public:
    // The library, its listing archive and default configuration in `libraryDirectory`.
    explicit DriverEnvironment(const fs::path& libraryDirectory = QN_LISTING_ARCHIVE_DIR)
        : locations_(std::make_shared<qn_testing::FakeDocumentLocations>()), scoped_(locations_)
    {
        static const bool registered = (registerApiPropTables(), true);
        (void)registered;
        ::unsetenv("KALO_BASE_MODEL");
        fs::create_directories(host_ / "lock");
        fs::create_directories(host_ / "tirvo");
        fs::create_directories(host_ / "tmp");
        ::chmod((host_ / "lock").c_str(), 0755);
        previousLockDirectory_ = setDefaultLockDirectory((host_ / "lock").string());
        setTirvoSysfsRoot((host_ / "tirvo").string());
        locations_->libraryPath = (libraryDirectory / "libhxcor_api_x64.so").string();
        locations_->tempDir = (host_ / "tmp").string();
        locations_->configResult = 1;
        DocumentCache::discardSharedBoardListing();
        // The simulated bus paces its bytes in a busy wait; no test here is about bus timing.
        QorinConfig::instance().setValue("i2c_sim/limit_speed", "false");
    }
    ~DriverEnvironment()
    {
        driverDeInit();
        QorinConfig::release();
        simulationActive = false;
        DevSetBackendMode(savedMode_);
        setTirvoSysfsRoot("");
        setDefaultLockDirectory(previousLockDirectory_);
        DocumentCache::discardSharedBoardListing();
    }
    DriverEnvironment(const DriverEnvironment&) = delete;
    DriverEnvironment& operator=(const DriverEnvironment&) = delete;

    // `boards` catalogue boards of the family simulated, initialised on a pool of `poolSize` threads.
    static void simulatePooledBoards(int boards, int poolSize, const std::string& baseModel = "02000005",
                                     const std::string& featureSet = "00000000")
    {
        QorinConfig& config = QorinConfig::instance();
        config.setValue("simulation/simulatedboards",
                        qn_testing::catalogueBoardDefinitions(boards, baseModel, {}, featureSet));
        config.setValue("thread/enabled", "true");
        config.setValue("thread/poolsize", std::to_string(poolSize));
    }

    // The simulated boards of the default configuration beside the library.
    static int configuredBoards()
    {
        pugi::xml_document config;
        config.load_file((fs::path(QN_LISTING_ARCHIVE_DIR) / "hxcor_api_config.xml").c_str());
        int boards = 0;
        for (const pugi::xml_node entry :
             config.document_element().first_element_by_path("Configuration/Simulation/SimulatedBoards").children()) {
            boards += std::string_view(entry.name()).starts_with("ID") ? 1 : 0;
        }
        return boards;
    }

    fs::path lockDirectory() const { return host_ / "lock"; }
    fs::path lockFile() const { return lockDirectory() / ".lock-ZorvatekQorinAPI"; }
    fs::path configDirectory() const
    {
        std::string directory;
        uni::getConfigDirectory(directory);
        return directory;
    }
    fs::path manifest() const { return logs.logDirectory() / "API.DLL.Manifest.XML"; }
    const qn_testing::TempDir& host() const { return host_; }

    log_test::LogEnvironment logs;

private:
    int savedMode_ = DevGetBackendMode();
    qn_testing::ScopedDeviceTable table_;
    qn_testing::TempDir host_;
    qn_testing::FakePciDevices pci_;
    std::shared_ptr<qn_testing::FakeDocumentLocations> locations_;
    qn_testing::ScopedDocumentLocations scoped_;
    std::string previousLockDirectory_;
};

} // namespace driver_test
