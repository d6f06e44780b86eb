#pragma once

#include <cstdint>
#include <string>

// Who a board is and where it sits: board-form getters of the board-info table. The code
// values answer in upper-case hexadecimal without "0x" (base codes "%X", the connector model
// "%08X", its version "%04X"), the location numbers in unsigned decimal. Board numbers above
// 128 (negative ones included) answer ERR_BOARD_NOT_FOUND, except where noted. On a result
// other than 0 sval keeps the caller's text.

// The board object's display name.
int GetBoardTypeInfoBoardName_Str(int nBoardNo, int nChannelNo, std::string& sval);
// "BoardInfo/SerialNumber" of the base EEPROM document, trimmed; ERR_INTERNAL_ERROR without
// the document or the node. No board number check: a number without a board has no document.
int GetBoardTypeInfoSerialNumber_Str(int nBoardNo, int nChannelNo, std::string& sval);
// Always ERR_FUNCTION_NOT_IMPLEMENTED.
int GetBoardTypeInfoBoardAssembly_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetBoardTypeInfoBaseModel_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetBoardTypeInfoBaseVersion_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetBoardTypeInfoBaseFWRevision_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetBoardTypeInfoConnectorPanelModel_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetBoardTypeInfoConnectorPanelVersion_Str(int nBoardNo, int nChannelNo, std::string& sval);
// "EnclosureInfo/Name" of the property document of the board's enclosure, trimmed;
// ERR_PARAM_INVALID when the enclosure has no document or the document no name.
int GetSystemInfoChassisName_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetSystemInfoChassisNo_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetSystemInfoPCIBusNo_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetSystemInfoDevNo_Str(int nBoardNo, int nChannelNo, std::string& sval);
// WARNING_PXISLOTNO_INVALID for slot number 0.
int GetSystemInfoSlotNo_Str(int nBoardNo, int nChannelNo, std::string& sval);

// The setters of "basemodel", "baseversion", "conmodel" and "conversion": the value text read
// as strtoul reads it with base 0 ("0x20" is 32, "010" is 8), the whole text, stored as an
// unsigned 32-bit number into the field the getter of the item reads. ERR_PARAM_INVALID (and
// nothing stored) for a text without digits, with anything after the number or out of range.
int SetBoardTypeInfoBaseModel_Str(int nBoardNo, int nChannelNo, const std::string& value);
int SetBoardTypeInfoBaseVersion_Str(int nBoardNo, int nChannelNo, const std::string& value);
int SetBoardTypeInfoConnectorPanelModel_Str(int nBoardNo, int nChannelNo, const std::string& value);
int SetBoardTypeInfoConnectorPanelVersion_Str(int nBoardNo, int nChannelNo, const std::string& value);
