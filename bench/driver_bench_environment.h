#pragma once

// Every directory of the library inside a temporary directory and the catalogue beside the
// library, for the benchmarks that start the driver. They start it through the exports, which
// link the library's load step with them: its modules and property tables, as the library
// installs them when it loads.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/api/qorin_main/driver_init.h"
#include "qorin_api/testing/fake_document_locations.h"
#include "qorin_api/testing/simulated_board_definitions.h"
#include "testing/temp_dir.h"

namespace qn_bench {

struct DriverBenchEnvironment {
    qn_testing::TempDir root;
    std::shared_ptr<qn_testing::FakeDocumentLocations> locations = std::make_shared<qn_testing::FakeDocumentLocations>();
    qn_testing::ScopedDocumentLocations scoped {locations};

    explicit DriverBenchEnvironment(const std::filesystem::path& libraryDir)
    {
        for (const char* name : {"ZORVATEK_QORIN_CONFIG_DIR", "ZORVATEK_QORIN_LOG_DIR", "ZORVATEK_QORIN_SYSTEM_DIR",
                                 "ZORVATEK_QORIN_HWTEST_DIR", "ZORVATEK_QORIN_BACKUP_DIR", "ZORVATEK_PERSISTANCE"})
            ::setenv(name, (root / name).c_str(), 1);
        std::filesystem::create_directories(root / "tmp");
        locations->libraryPath = (libraryDir / "libhxcor_api_x64.so").string();
        locations->tempDir = (root / "tmp").string();
        locations->configResult = 1;
        setDefaultLockDirectory(root.path().string());
    }
};

// Simulation forced with `count` catalogue boards, logging off, the boards initialised on a
// pool of eight threads or on the calling thread.
inline void configureSimulatedBoards(int count, bool pooled, const std::string& baseModel = "02000005",
                                     const std::string& featureSet = "00000000")
{
    QorinConfig& config = QorinConfig::instance();
    config.setValue("simulation/mode", "SIMMODE_FORCE");
    config.setValue("simulation/simulatedboards",
                    qn_testing::catalogueBoardDefinitions(count, baseModel, {}, featureSet));
    config.setValue("log/level", "LogOff");
    config.setValue("thread/enabled", pooled ? "true" : "false");
    config.setValue("thread/poolsize", "8");
}

} // namespace qn_bench
