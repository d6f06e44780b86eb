#pragma once

// The API configuration document applied to the running library at driver start-up: log
// settings, a few configuration keys, the force-update switches, the merge flag and the
// simulation settings with their simulated enclosure and board definitions.

#include <pugixml.hpp>

#include <string>

enum ApiSimulationMode : int { SIMMODE_OFF = 0, SIMMODE_NORMAL = 1, SIMMODE_FORCE = 2 };

// Exactly "SIMMODE_OFF" or "SIMMODE_FORCE"; every other text is SIMMODE_NORMAL.
ApiSimulationMode ParseSimMode(const std::string& text);
const char* SimModeToText(ApiSimulationMode mode);

// Process-wide switches and documents, constructed at load time. The switches are written by
// ApplyApiConfiguration and read by the parameter updates, both under the API mutex; the
// documents belong to the virtual-target handlers.
struct ApiRuntimeSettings {
    bool forceUpdateAI = false;
    bool forceUpdateARef = false;
    bool forceUpdateCnt = false;
    bool forceUpdateBoardCnt = false;
    bool forceUpdateAcq = false;
    bool forceUpdateMux = false;
    bool mergeToSingleEnclosure = false;
    // Where the simulated board definitions of the last start came from, for a report that
    // names a board's definition: "Configuration/Simulation/SimulatedBoards of <file>", or the
    // configuration key that carried them.
    std::string simulatedBoardsSource;
    pugi::xml_document virtualBoardProperties;
    pugi::xml_document virtualBoardConfigXml;
    pugi::xml_document virtualBoardFirmwareCheck;
    pugi::xml_document virtualBoardCheckResult;
    pugi::xml_document virtualEnclosureProperties;

    // Empties the five documents; the switches keep their values.
    void resetDocuments();
};

ApiRuntimeSettings& apiRuntimeSettings();

// 0, or -1 without a configuration document (logging then stays off and no definitions are
// applied). Needs the configuration key table, the document cache, the enclosure manager
// and, when definitions are applied, the board manager.
int ApplyApiConfiguration();
