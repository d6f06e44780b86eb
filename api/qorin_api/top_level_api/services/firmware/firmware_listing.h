#pragma once

// The firmware listing (FirmwareListing.xml of the listing archive): which firmware file and
// revision a board's FPGA or micro-controller gets, the installed and latest revision, the
// revision history and the list of every listed file.

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>

enum class FirmwareTarget : uint32_t { Base = 0, MCU = 1, Con = 2, Other = 3 };

// "Base", "Con", "MCU" in any letter case; anything else is Other.
FirmwareTarget ParseFirmwareTarget(const std::string& name);

// Base: the FPGA revision, MCU: the MCU firmware version of the board's record. 100010 and
// revision unchanged for other targets or without the board.
int GetInstalledFirmwareRevision(int nBoardNo, FirmwareTarget target, uint32_t& revision);

// The XPath of the board's firmware lines for "base" or "mcu"; empty for other sub-targets
// or without the board's record.
std::string BuildFirmwareKeyQuery(int nBoardNo, const std::string& subTarget);
// Runs the query; found and keys set when a KEY matched, found cleared when none; nothing
// changed for an empty query.
void FindFirmwareKeys(int nBoardNo, const std::string& subTarget, const pugi::xml_document& listing,
                      pugi::xpath_node_set& keys, bool& found);
// The first KEY whose version element is empty or 0; the empty node when none. Always 0.
int PickFirmwareKey(const std::string& subTarget, const pugi::xpath_node_set& keys, pugi::xml_node& key);

// What the selection chose; the nodes belong to the listing it holds.
struct FirmwareSelection {
    std::shared_ptr<const pugi::xml_document> listing;
    std::string fileName;
    uint32_t revision = 0;
    pugi::xml_node type;
    pugi::xml_node history;
    double estimatedTime = 0.0;
};

int SelectFirmwareFromListing(int nBoardNo, const std::string& subTarget, uint32_t wanted, bool revisionGiven,
                              bool force, FirmwareSelection& selection);

// The "Firmware" document of the board's sub-target into text.
int CheckFirmware(int nBoardNo, const std::string& subTarget, std::string& text);

// The listing's History element whose FileName is exactly the value; empty when none, when
// the listing is missing or when a History has no FileName.
pugi::xml_node FindListedFirmwareFile(const pugi::xml_document& listing, const std::string& value);

// Not a row: the sub-target's firmware key is picked in the listing and its histories copied.
int GetFirmwareRevisions_Str(const TargetPart& board, const TargetPart& item, const std::string& name,
                             std::string& out);
int BuildFirmwareFileList(pugi::xml_document& document);
// Not a row: traced at level 0 and logging a failing code, as no board row is.
int GetFirmwareFileListing_Str(int nBoardNo, int nChannelNo, std::string& sval);
