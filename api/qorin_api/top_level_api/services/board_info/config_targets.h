#pragma once

// Board-info and listing items that replace a board's documents (EEPROM documents, the
// configuration, which is then applied), write the default or last configuration
// into a file, read and write a peripheral's EEPROM document and answer default EEPROM
// documents of any model. A document the client hands in, as a text or a file, that nests
// deeper than a client's document may (xpugi::kMaxClientDepth) is refused with
// ERR_PARAM_INVALID before anything changes; a configuration that costs more to load than a
// load may or sets an item of the board's work (config_load_cost.h) with ERR_INTERNAL_ERROR, as
// a text that is no document: the board's configuration stays as it was and its load result
// says why.

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>

class QorinBoard;

// The EEPROM documents that a file the client names replaces, as the rows' selector names them:
// the base and the connector document. The file's document is taken only where, and only as,
// the same document set as a text ("baseeeprom", "coneeprom" below) would be, with the same
// answer; besides, ERR_PARAM_INVALID for an empty or refused name and ERROR_BASE_EEPROM_READ for
// a file that does not load.
enum EepromFileKind : int32_t {
    kBaseEepromFile,
    kConEepromFile,
};
int storeEepromFile(int32_t kind, QorinBoard& board, const std::string& value);

// Not a row: the document is split into the base and the self-calibration document, taken
// whole or not at all (splitBaseEepromCandidate); ERR_PARAM_INVALID while the board has none.
int SetBaseEEPromXML_Str(int nBoardNo, int nChannelNo, const std::string& value);
// Not a row: its entry line comes after its first checks; it needs a connector document to
// replace (else ERR_PARAM_INVALID) and takes one only with what its image needs
// (checkConEepromCandidate).
int SetConEEPromXML_Str(int nBoardNo, int nChannelNo, const std::string& value);
// Not a row: the document it keeps is loaded onto the board at once, answering the load's code.
int SetBoardConfigXML_Str(int nBoardNo, int nChannelNo, const std::string& value);
// Not a row: as the one above, from a file that must exist first.
int SetBoardConfigXMLFile_Str(int nBoardNo, int nChannelNo, const std::string& value);
// Not a row: the default is built, kept even when it does not parse and loaded, each with its code.
int SetDefaultBoardConfigXML_Str(int nBoardNo, int nChannelNo, const std::string& value);
// Not a row: the only property answering a configuration built on request; a step would be its body.
int GetDefaultBoardConfigXML_Str(int nBoardNo, int nChannelNo, std::string& sval);
// Not a row: the last file is found, loaded and written again, with a warning of its own.
int GetLastBoardConfigXMLFile_Str(int nBoardNo, int nChannelNo, std::string& sval);
// Not a row: a write that fails answers a code of its own, but a refused name its own code.
int GetDefaultBoardConfigXMLFile_Str(int nBoardNo, int nChannelNo, std::string& sval);
// Not a row: "lastconfig" SET loads the board's last configuration file again through "configfile".
int SetLastBoardConfigXML_Str(int nBoardNo, int nChannelNo, const std::string& value);

// Not a row: a peripheral device's document, or one built from its name and model without it.
int GetDeviceEEPROM_Str(const TargetPart& tgt, const TargetPart& stgt, const std::string& item, std::string& sval);
// Not a row: the document goes to the peripheral box first, then replaces the device's.
int SetDeviceEEPROM_Str(const TargetPart& tgt, const TargetPart& stgt, const std::string& item,
                        const std::string& value);
// Not a row: the request's model is looked up among the listing's peripheral devices.
int GetPeripheralEEPROMDefault_Str(const TargetPart& tgt, const TargetPart& stgt, const std::string& pcTarget,
                                   std::string& sval);

// The default EEPROM documents of any model, as the rows' selector names them: a request
// "default/<BaseEEPROM BaseModel=\"..\" BaseVersion=\"..\"/>" (the prefix and the element in any
// letter case, blanks around the values ignored; "ConEEPROM", "ConModel" and "ConVersion" for
// the connector) answers the listing's entry of that model and version, every import
// resolved. withoutListings before start-up has read the listings; ERR_PARAM_INVALID for
// another request or an entry the listing lacks, ERR_INTERNAL_ERROR for an entry that does
// not resolve; sval is written only on success.
enum EepromDefaultKind : int32_t {
    kBaseEepromDefault,
    kConEepromDefault,
};
int answerEepromDefault(int32_t kind, const std::string& request, std::string& sval, int32_t withoutListings);
