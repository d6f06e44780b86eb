#pragma once

// The keys of the hardware-access library that name a file or folder the library or the node
// writes or reads. A client of the node sets none of them: the command server answers such a set
// ERR_COMMAND_NOT_ALLOWED without calling the library. The node's own calls set what it needs,
// and a program that loads the library names its own files.

#include "hxcor_api.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace qorinet_api {

// The answer to such a set: the library's code for a request its caller may not make.
inline constexpr int32_t ERR_COMMAND_NOT_ALLOWED = 100015;

struct LibraryFileKey {
    enum class Table {
        Information,   // an item of target "driver/api"
        Configuration, // a key "<group>/<name>" of target "driver/api/config/<group>"
    };
    Table table;
    const char* name; // as the library spells it; it matches without regard to case
    // Where the key's value is the simulated boards' definitions, which name a file only in some
    // elements of the board entries the library takes: those elements' names. None: every value
    // names a file or folder.
    std::array<const char*, 2> fileElements {};
};

inline constexpr LibraryFileKey kLibraryFileKeys[] = {
    // The developer log and the command log, in the library's log folder.
    {LibraryFileKey::Table::Information, hxcor_item::LogFileLocation},
    {LibraryFileKey::Table::Information, hxcor_item::CmdLogFileLocation},
    // The image in the library's configuration directory that stands in for the enclosure
    // EEPROM: the library reads it at start-up and writes it on a store, the node hands it over
    // and sends it back to the front panel.
    {LibraryFileKey::Table::Configuration, "enclosure_e2prom/redirect_file"},
    // The folder of the library's exclusive lock file.
    {LibraryFileKey::Table::Configuration, "exclusive_lock/custom_path"},
    // Definitions of the simulated boards, of which only the CAN and NMEA data files that
    // start-up reads name a file: definitions without them are a client's to set.
    {LibraryFileKey::Table::Configuration, "simulation/simulatedboards", {"CANDataFile", "NMEADataFile"}},
};

// Whether a structure-text set (command 48) of this target and item reaches one of the keys, both
// read as the library reads them: up to a zero byte; "driver" and its item keywords "api",
// "api/config" and "api/config/*" in any letter case, a number behind them taken as the library
// takes it; the configuration group whatever the written target has beyond its keyword; the
// item or key in any letter case. The XML calls (command 56) reach only board and enclosure
// documents, so no key.
bool setsLibraryFileKey(std::string_view target, std::string_view item);
// Whether such a set names a file or folder of the library's: it reaches one of the keys, and the
// value names a file there. For a key of file elements the value is read as the library reads the
// simulated boards' definitions (up to a zero byte, pugixml's default parse, the root's board
// entries "ID<n>" for n 0..127 and "IDDEMO", the last entry of a board deciding): a board whose
// entry has one of those elements with a text other than blanks names a file. A comment, CDATA,
// an attribute, another spelling of the element or an entry the reader passes over names none.
bool setNamesLibraryFile(std::string_view target, std::string_view item, std::string_view value);

} // namespace qorinet_api
