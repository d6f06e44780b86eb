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

// Any other key of the table names a file whatever its value.
TEST(SetNamesLibraryFile, EveryOtherKeyNamesAFileWhateverItsValue)
{
    EXPECT_TRUE(setNamesLibraryFile("driver/api", "logfilelocation", ""));
    EXPECT_TRUE(setNamesLibraryFile("driver/api/config/enclosure_e2prom", "redirect_file", "enclosure.bin"));
    EXPECT_FALSE(setNamesLibraryFile("driver/api", "loglevel", "<CANDataFile/>"));
    EXPECT_FALSE(setNamesLibraryFile("driver/api/config/simulation", "simulatedenclosures",
                                     "<S><ID0><CANDataFile>x</CANDataFile></ID0></S>"));
}

// Simulated boards' definitions name a file only where the library's reader of them takes a data
// file: a board entry of the root, its CANDataFile or NMEADataFile element with a text. What that
// reader passes over reaches the library as any definition does.
TEST(SetNamesLibraryFile, ADefinitionNamesAFileOnlyWhereTheLibraryReadsADataFile)
{
    const auto boards = [](const std::string& entries) { return "<SimulatedBoards>" + entries + "</SimulatedBoards>"; };
    const std::string can = "<CANDataFile>frames.txt</CANDataFile>";
    const struct {
        std::string value;
        bool refused;
    } cases[] = {
        // What the reader takes as a data file.
        {boards("<ID0>" + can + "</ID0>"), true},
        {boards("<ID3><NMEADataFile>/dev/ptmx</NMEADataFile></ID3>"), true},
        {boards("<ID0><CANDataFile><![CDATA[frames.txt]]></CANDataFile></ID0>"), true},
        {boards("<ID0><CANDataFile><x>frames</x>.txt</CANDataFile></ID0>"), true},
        {boards("<ID0><CANDataFile a='1'> f </CANDataFile><CANDataFile/></ID0>"), true},
        {boards("<ID127>" + can + "</ID127>"), true},
        {boards("<ID05>" + can + "</ID05>"), true},
        {boards("<ID-0>" + can + "</ID-0>"), true},
        {boards("<ID007x>" + can + "</ID007x>"), true},
        {boards("<IDDEMO>" + can + "</IDDEMO>"), true},
        {boards("<ID1/><ID0/><ID0>" + can + "</ID0>"), true},
        {"<a>" + boards("") + "</a><ID0>" + can + "</ID0>", false},
        // Legitimate definitions: the words where the reader does not look.
        {boards("<ID0><KEY BaseModel=\"02000005\"/><SerialNumber>1</SerialNumber></ID0>"), false},
        {boards("<ID0><!-- <CANDataFile>frames.txt</CANDataFile> --></ID0>"), false},
        {boards("<ID0><![CDATA[<CANDataFile>frames.txt</CANDataFile>]]></ID0>"), false},
        {boards("<ID0 CANDataFile=\"frames.txt\"><KEY NMEADataFile=\"x\"/></ID0>"), false},
        {boards("<ID0><candatafile>frames.txt</candatafile><NmeaDataFile>x</NmeaDataFile></ID0>"), false},
        {boards("<ID0><SerialNumber>CANDataFile</SerialNumber></ID0>"), false},
        {boards("<ID0><Sub>" + can + "</Sub></ID0>"), false},
        {boards("<ID0><CANDataFile> \t\n </CANDataFile><NMEADataFile/></ID0>"), false},
        {boards("<ID0><CANDataFile><!-- frames.txt --></CANDataFile></ID0>"), false},
        // Entries the reader passes over, and a later entry of the same board without a file.
        {boards("<ID128>" + can + "</ID128><ID-1>" + can + "</ID-1><ID99999999999>" + can + "</ID99999999999>"), false},
        {boards("<IDdemo>" + can + "</IDdemo><IDX>" + can + "</IDX><Id0>" + can + "</Id0><ID>" + can + "</ID>"), false},
        {boards("<ID0>" + can + "</ID0><ID00/>"), false},
        {"<ID0>" + can + "</ID0>", false},
        {can, false},
        // Read up to a zero byte, as the library reads the value; no document, no definitions.
        {boards("<ID0/>") + std::string("\0", 1) + boards("<ID0>" + can + "</ID0>"), false},
        {"<SimulatedBoards><ID0>" + can, false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(setNamesLibraryFile("driver/api/config/simulation", "SimulatedBoards", c.value), c.refused)
            << c.value;
}

} // namespace library_file_keys_test
