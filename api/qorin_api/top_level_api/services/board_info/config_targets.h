#pragma once

// Board-info and listing items that replace a board's documents (EEPROM documents, the serial
// number, the configuration, which is then applied), write the default or last configuration
// into a file, read and write a peripheral's EEPROM document and answer default EEPROM
// documents of any model.

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <string>

int SetSerialNumber_Str(int nBoardNo, int nChannelNo, const std::string& value);
int SetBaseEEPromXML_Str(int nBoardNo, int nChannelNo, const std::string& value);
int SetBaseEEPromXMLFile_Str(int nBoardNo, int nChannelNo, const std::string& value);
int SetConEEPromXML_Str(int nBoardNo, int nChannelNo, const std::string& value);
int SetConEEPromXMLFile_Str(int nBoardNo, int nChannelNo, const std::string& value);
int SetBoardConfigXML_Str(int nBoardNo, int nChannelNo, const std::string& value);
int SetBoardConfigXMLFile_Str(int nBoardNo, int nChannelNo, const std::string& value);
int SetDefaultBoardConfigXML_Str(int nBoardNo, int nChannelNo, const std::string& value);
int GetDefaultBoardConfigXML_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetLastBoardConfigXMLFile_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetDefaultBoardConfigXMLFile_Str(int nBoardNo, int nChannelNo, std::string& sval);
// "lastconfig" SET: the board's last configuration file loaded again.
int SetLastBoardConfigXML_Str(int nBoardNo, int nChannelNo, const std::string& value);

int GetDeviceEEPROM_Str(const TargetPart& tgt, const TargetPart& stgt, const std::string& item, std::string& sval);
int SetDeviceEEPROM_Str(const TargetPart& tgt, const TargetPart& stgt, const std::string& item,
                        const std::string& value);
int GetPeripheralEEPROMDefault_Str(const TargetPart& tgt, const TargetPart& stgt, const std::string& pcTarget,
                                   std::string& sval);
int GetBaseEEPROMDefault_Str(const TargetPart& tgt, const TargetPart& stgt, const std::string& pcTarget,
                             std::string& sval);
int GetConEEPROMDefault_Str(const TargetPart& tgt, const TargetPart& stgt, const std::string& pcTarget,
                            std::string& sval);
