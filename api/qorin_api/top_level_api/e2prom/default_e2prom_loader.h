#pragma once

#include <pugixml.hpp>

#include <string>

class QorinBoard;

// The default EEPROM documents of the board listing ("BaseEEPromDefault/BaseEEPROM" and
// "ConEEPromDefault/ConEEPROM" entries) for boards whose EEPROM cannot be read. No state:
// users create it on the stack for one call.
class DefaultE2PromLoader {
public:
    // Appends a copy of the entry of that model whose version equals the requested one (the
    // first such); without exactOnly, else the first entry of the highest version above 0.
    // Versions are "0x"-prefixed hexadecimal or decimal texts.
    bool loadBaseEEPromDefault(const std::string& model, const std::string& version, bool exactOnly,
                               pugi::xml_document& document) const;
    bool loadConEEPromDefault(const std::string& model, const std::string& version, bool exactOnly,
                              pugi::xml_document& document) const;
    // The board's base model id as "{:08X}" and its base version word (the connector model
    // word of the device record) as "{:05X}", which is then read as a decimal version.
    bool FindDefaultBaseEEPromXML(const QorinBoard& board, bool exactOnly, pugi::xml_document& document) const;
    // Resolves the "ImportFrom" elements against the document's own "Variable" and the
    // listing's "GlobalUsedListing".
    bool resolveVariables(pugi::xml_document& document) const;
    // Points the "ImportFrom" of "BoardFeatures" at the safe feature set, moved to the end.
    bool setAllSafeFeatures(pugi::xml_document& document, bool skip) const;

    // Install the default base and self-calibration documents on a board without a base
    // document: 0, ERR_INTERNAL_ERROR when it has one, else ERROR_BASEEEPROM_FILE_NULL with
    // nothing installed.
    int loadSafeDefaultBaseEEProm(QorinBoard& board) const;
    int loadDefaultBaseEEProm(QorinBoard& board, bool simulated, bool exactOnly) const;

private:
    bool loadDefault(const char* section, const char* entry, const char* modelPath, const char* versionPath,
                     const std::string& model, const std::string& version, bool exactOnly,
                     pugi::xml_document& document) const;
    // Splits and installs the resolved document with the source code.
    int install(QorinBoard& board, const pugi::xml_document& document, int source) const;
};
