// A start-up that cannot go on tells what failed on standard error and in the developer log,
// answers the failure's code and leaves nothing behind: with the fault mended, the next call
// starts afresh.

#include "driver_environment.h"

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/document_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace driver_start_up_failure_test {

using driver_test::DriverEnvironment;
namespace fs = std::filesystem;

const fs::path kShipped = QN_LISTING_ARCHIVE_DIR;

// The library's folder as it ships, to be broken.
class LibraryFolder {
public:
    LibraryFolder()
    {
        for (const char* file : {"ZkQorin.lst", "hxcor_api_config.xml"})
            fs::copy_file(kShipped / file, dir.path() / file);
    }
    fs::path archive() const { return dir.path() / "ZkQorin.lst"; }
    fs::path config() const { return dir.path() / "hxcor_api_config.xml"; }
    void halve(const fs::path& file) const { fs::resize_file(file, fs::file_size(file) / 2); }
    void restore(const fs::path& file) const
    {
        fs::copy_file(kShipped / file.filename(), file, fs::copy_options::overwrite_existing);
    }

    qn_testing::TempDir dir;
};

std::string randomBytes(size_t size)
{
    std::mt19937 generator(125);
    std::string bytes(size, '\0');
    std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<char>(generator()); });
    return bytes;
}

struct Fault {
    const char* what;
    // Breaks the input and answers what the report must name: the path and the reason.
    std::function<std::string(const LibraryFolder&, DriverEnvironment&)> make;
    const char* code; // the code's name and number, as the report gives them
    int32_t result;
};

const Fault kFaults[] = {
    {"configuration cut in half",
     [](const LibraryFolder& f, DriverEnvironment&) {
         f.halve(f.config());
         return f.config().string() + ": XML parse error at line ";
     },
     "ERROR_XML_PARSING_FAILED 260803", ERROR_XML_PARSING_FAILED},
    {"configuration that is not XML",
     [](const LibraryFolder& f, DriverEnvironment&) {
         f.dir.write("hxcor_api_config.xml", "LogLevel=LogOnError\n");
         return f.config().string() + ": XML parse error at line 2, column 1 (offset 20): No document element found";
     },
     "ERROR_XML_PARSING_FAILED 260803", ERROR_XML_PARSING_FAILED},
    {"no listing archive",
     [](const LibraryFolder& f, DriverEnvironment&) {
         fs::remove(f.archive());
         return f.archive().string() + ": No such file";
     },
     "ERROR_LISTING_FILE_NOT_FOUND 260009", ERROR_LISTING_FILE_NOT_FOUND},
    {"listing archive cut in half",
     [](const LibraryFolder& f, DriverEnvironment&) {
         f.halve(f.archive());
         return f.archive().string() + ": Not a zip archive";
     },
     "ERROR_LISTING_FILE_ERROR 260010", ERROR_LISTING_FILE_ERROR},
    {"listing archive of random bytes",
     [](const LibraryFolder& f, DriverEnvironment&) {
         f.dir.write("ZkQorin.lst", randomBytes(fs::file_size(f.archive())));
         return f.archive().string() + ": Not a zip archive";
     },
     "ERROR_LISTING_FILE_ERROR 260010", ERROR_LISTING_FILE_ERROR},
    // Below a regular file no directory can be made, not even by root.
    {"configuration directory that cannot be created",
     [](const LibraryFolder&, DriverEnvironment& env) {
         const fs::path below = env.host().write("file", "") / "config";
         env.logs.set("ZORVATEK_QORIN_CONFIG_DIR", below);
         return "cannot create the configuration directory " + below.string() + "/Qorin: Not a directory";
     },
     "ERROR_COULD_NOT_CREATE_PATH 260950", ERROR_COULD_NOT_CREATE_PATH},
};

TEST(DriverStartUpFailure, NamesTheInputAndLeavesNothingBehind)
{
    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.what);
        const LibraryFolder folder;
        DriverEnvironment env(folder.dir.path());
        const std::string input = fault.make(folder, env);

        int count = 7;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(driverInit(&count), fault.result);
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(count, 0);

        // One line, naming the step's input, the reason and the code by its name.
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
        const std::string line = told.substr(0, told.find('\n'));
        EXPECT_TRUE(line.starts_with("libhxcor_api_x64: KaLoDriverInit failed: ")) << line;
        EXPECT_NE(line.find(input), std::string::npos) << line;
        EXPECT_TRUE(line.ends_with(std::string(" (") + fault.code + ")")) << line;

        // The same text in the developer log, as a critical record.
        const auto records = log_test::readLog(env.logs.logDirectory() / "KaLoQorin_Dev.log");
        EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const log_test::LogLine& record) {
            return record.level == "C" && record.message == line;
        })) << line;

        // Not initialised: no driver, no managers, no cache, no lock, no loggers.
        EXPECT_FALSE(QorinMain::hasInstance());
        EXPECT_FALSE(QorinBoardMgr::hasInstance());
        EXPECT_FALSE(DocumentCache::hasInstance());
        EXPECT_FALSE(fs::exists(env.lockFile()));
        EXPECT_FALSE(uni::log::isInitialized());

        folder.restore(folder.config());
        folder.restore(folder.archive());
        env.logs.set("ZORVATEK_QORIN_CONFIG_DIR", env.logs.dir / "config");
        QorinConfig::instance().setValue("simulation/simulatedboards", qn_testing::catalogueBoardDefinitions(1));
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(driverInit(&count), ERR_NONE);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(count, -1);
    }
}

// The shipped configuration with bad values in it, a log folder that takes no file and a board
// of a type the catalogue lacks: each is named with what start-up takes instead, on standard
// error and in the developer log, and the board's line names the file and the key.
TEST(DriverStartUpFailure, BadValuesAreNamedWithWhatIsTakenInstead)
{
    const LibraryFolder folder;
    std::string config = qn_testing::TempDir::read(folder.config());
    for (const auto& [from, to] : {std::pair<std::string, std::string> {"<LogLevel>LogOnError<", "<LogLevel>LogOnErorr<"},
                                   {"<SimulationMode>SIMMODE_NORMAL<", "<SimulationMode>SIMMODE_NORMALL<"},
                                   {"BaseModel=\"02000005\"", "BaseModel=\"02000099\""}}) {
        ASSERT_NE(config.find(from), std::string::npos) << from;
        config.replace(config.find(from), from.size(), to); // the first: board 0's KEY
    }
    folder.dir.write("hxcor_api_config.xml", config);
    DriverEnvironment env(folder.dir.path());
    const fs::path below = env.host().write("file", "") / "log";
    env.logs.set("ZORVATEK_QORIN_LOG_DIR", below);

    int count = 0;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(driverInit(&count), ERROR_BOARD_NAME_UNKNOWN);
    const std::string told = ::testing::internal::GetCapturedStderr();

    const std::string file = folder.config().string();
    const std::string warning = "libhxcor_api_x64: KaLoDriverInit: warning: ";
    const std::string logDirectory = (env.logs.dir / "zhome").string() + "/Qorin/LogFiles";
    const std::vector<std::string> lines = {
        warning + file + ": Configuration/Logger/LogLevel: Unmappable value: \"LogOnErorr\", not one of LogKernelCalls, "
                         "LogDeveloperDebug, LogFuncCalls, LogCommand, LogOnWarning, LogOnError, LogOff; LogOnError "
                         "is taken instead",
        warning + file + ": Configuration/Simulation/SimulationMode: Unmappable value: \"SIMMODE_NORMALL\", not one "
                         "of SIMMODE_OFF, SIMMODE_NORMAL, SIMMODE_FORCE; SIMMODE_NORMAL is taken instead",
        warning + "no writable directory for /LogFiles: " + below.string() +
            "/Qorin/LogFiles (ZORVATEK_QORIN_LOG_DIR): Not a directory; " + logDirectory +
            " (ZORVATEK_HOME) is taken instead",
        "libhxcor_api_x64: KaLoDriverInit failed: 1 of " + std::to_string(DriverEnvironment::configuredBoards()) +
            " boards did not initialise: board 0: its KEY BaseModel=\"02000099\" BaseVersion=\"10000\" "
            "ConModel=\"FFFFFFFF\" FeatureSet=\"00000000\" given by ID0 in Configuration/Simulation/SimulatedBoards "
            "of " + file + " is not in the board listing " + folder.archive().string() +
            " (ERROR_BOARD_NAME_UNKNOWN 100012)",
    };
    std::string expected;
    for (const std::string& line : lines)
        expected += line + "\n";
    EXPECT_EQ(told, expected);

    // What was taken: the simulated node at the shipped log level, the log in the folder named.
    EXPECT_EQ(count, -DriverEnvironment::configuredBoards());
    EXPECT_EQ(QorinConfig::instance().getString("log/level"), "LogOnError");
    const auto records = log_test::readLog(fs::path(logDirectory) / "KaLoQorin_Dev.log");
    for (const std::string& line : lines) {
        const std::string level = line.starts_with(warning) ? "W" : "C";
        EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const log_test::LogLine& record) {
            return record.level == level && record.message == line;
        })) << line;
    }
}

} // namespace driver_start_up_failure_test
