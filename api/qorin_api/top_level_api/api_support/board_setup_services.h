#pragma once

namespace qorin {

// What the board rebuild and the EEPROM default commands use of the board setup services that
// are not built yet. Each answers an API result code.
class IfBoardSetupServices {
public:
    virtual ~IfBoardSetupServices() = default;

    // Stand-in: the board setup services' LoadBaseEEPromXML replaces it. Reads the base EEPROM
    // image into the board's base and self-calibration documents.
    virtual int LoadBaseEEPromXML(int nBoardNo) = 0;
    // Stand-in: the board setup services' LoadBoardEEPromData replaces it. Reads the connector
    // EEPROM from the hardware into the board's connector document.
    virtual int LoadBoardEEPromData(int nBoardNo) = 0;
    // Stand-in: the board setup services' LoadDefaultConEEPromXML replaces it. Installs the
    // listing's default connector document of the record's connector model; 0 and no document
    // when the listing has none.
    virtual int LoadDefaultConEEPromXML(int nBoardNo) = 0;
};

// The installed services; the library's stand-ins until something else is installed.
IfBoardSetupServices& boardSetupServices();
// Install (nullptr: the stand-ins) and answer the previous one. Install before boards are
// rebuilt.
IfBoardSetupServices* setBoardSetupServices(IfBoardSetupServices* services);

} // namespace qorin
