// The library keys a client of the node may not set, as the library's target parser and key
// lookup reach them: every spelling that reaches one, and the near ones that reach none.

#include "qorinet_api/server/src/library_file_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace library_file_keys_test {

using namespace std::string_literals;
using qorinet_api::setNamesLibraryFile;
using qorinet_api::setsLibraryFileKey;

TEST(SetsLibraryFileKey, EverySpellingOfAKeyAndNoNeighbour)
{
    const struct {
        std::string target;
        std::string item;
        bool refused;
    } cases[] = {
        {"driver/api", "logfilelocation", true},
        {"driver/api", "cmdlogfilelocation", true},
        {"DRIVER/API", "LOGFILELOCATION", true},
        {"Driver/Api", "CmdLogFileLocation", true},
        // A number behind "api", which takes none, still reaches its table.
        {"driver/api0", "logfilelocation", true},
        {"driver/api2147483647", "cmdlogfilelocation", true},
        {"driver/api2147483648", "logfilelocation", false},
        {"driver0/api", "logfilelocation", false},
        {"driver", "api/logfilelocation", false},
        {"driver/sys", "logfilelocation", false},
        {"driver/api/", "logfilelocation", false},
        {" driver/api", "logfilelocation", false},
        {"driver/api", "logfilelocation ", false},
        {"driver/api", "loglevel", false},
        {"driver/api", "logfilerotationsize", false},
        {"BoardId0/BoardInfo", "logfilelocation", false},
        // The library reads its texts up to a zero byte.
        {"driver/api\0/config"s, "logfilelocation", true},
        {"driver/api", "logfilelocation\0x"s, true},

        {"driver/api/config/enclosure_e2prom", "redirect_file", true},
        {"DRIVER/API/CONFIG/ENCLOSURE_E2PROM", "REDIRECT_FILE", true},
        {"driver/api/config/exclusive_lock", "custom_path", true},
        {"driver/api/config/simulation", "simulatedboards", true},
        // The group is what the written target has beyond the letters it shares with
        // "api/config/*", its asterisk included.
        {"driver/api/config/*enclosure_e2prom", "redirect_file", true},
        {"driver/api/config/**enclosure_e2prom", "redirect_file", false},
        {"driver/api/config/enclosure_e2prom0", "redirect_file", false},
        {"driver/api/config/enclosure_e2prom/", "redirect_file", false},
        {"driver/api/config", "enclosure_e2prom/redirect_file", false},
        {"driver/api/config/", "enclosure_e2prom/redirect_file", false},
        {"driver/api/config/enclosure_e2prom", "Listing", false},
        {"driver/api/config/simulation", "simulatedenclosures", false},
        {"driver/api/config/simulation", "mode", false},
        {"driver/api/config/thread", "poolsize", false},
        // Confined where the simulator opens the file.
        {"driver/api/QorinSystemSim/1WireDevice", "BoardId10/AI0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(setsLibraryFileKey(c.target, c.item), c.refused) << c.target << " " << c.item;
}

// Simulated boards' definitions name a file only through their data files; any other key of the
// table names one whatever its value.
TEST(SetNamesLibraryFile, ADefinitionNamesAFileOnlyThroughItsDataFiles)
{
    const std::string boards = "driver/api/config/simulation";
    const struct {
        std::string target;
        std::string item;
        std::string value;
        bool refused;
    } cases[] = {
        {boards, "simulatedboards", "<ID0><KEY BaseModel=\"02000005\"/><SerialNumber>1</SerialNumber></ID0>", false},
        {boards, "simulatedboards", "", false},
        {boards, "simulatedboards", "<ID0><CANDataFile>frames.txt</CANDataFile></ID0>", true},
        {boards, "SimulatedBoards", "<ID0><NMEADataFile>/dev/ptmx</NMEADataFile></ID0>", true},
        {boards, "simulatedboards", "<ID0><candatafile>x</candatafile></ID0>", true},
        {boards, "simulatedboards", "<ID0><SerialNumber>CANDataFile</SerialNumber></ID0>", true},
        // Read up to a zero byte, as the library reads the value.
        {boards, "simulatedboards", "<ID0/>\0<CANDataFile>x</CANDataFile>"s, false},
        {boards, "simulatedenclosures", "<ID0><CANDataFile>x</CANDataFile></ID0>", false},
        {"driver/api", "logfilelocation", "", true},
        {"driver/api/config/enclosure_e2prom", "redirect_file", "enclosure.bin", true},
        {"driver/api", "loglevel", "<CANDataFile/>", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(setNamesLibraryFile(c.target, c.item, c.value), c.refused) << c.item << " " << c.value;
}

} // namespace library_file_keys_test
