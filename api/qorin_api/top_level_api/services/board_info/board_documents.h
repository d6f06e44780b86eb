#pragma once

// A board's XML documents read as text or written to a file the client names. The channel
// number is not used; an answer replaces sval.

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>

// As text (the base document with the self-calibration document merged in; the two calibration
// nodes; the connector document; the configuration, rebuilt first; the last configuration file;
// the board's KEY in the board listing).
int GetBaseEEPromXML_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetBaseEEPromSelfCalDocXML_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetBaseEEPromBaseCalXML_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetBaseEEPromSelfCalXML_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetConEEPromXML_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetBoardConfigXML_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetLastBoardConfigXML_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetBoardXMLKey_Str(int nBoardNo, int nChannelNo, std::string& sval);
// The "Listing" and "Key2Name" sections of the board listing, the "Key2Name" section of the
// enclosure listing, as element text; ERR_INTERNAL_ERROR without the listing or section.
int GetListingRaw_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetKey2NameRaw_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetEncKey2NameRaw_Str(int nBoardNo, int nChannelNo, std::string& sval);

// Into the file sval names (emptied after a write); "configfile" takes the name as its argument
// and keeps it. A name outside the library's data directories answers ERR_PARAM_INVALID;
// an XML file not written answers ERR_INTERNAL_ERROR with sval kept.
int GetBoardPropertiesXMLFile_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetBaseEEPromXMLFile_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetConEEPromXMLFile_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetBoardConfigXMLFile_Str(int nBoardNo, int nChannelNo, const std::string& filename, std::string& sval);
int GetBoardConfigResultXMLFile_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetConEEPromZipFile_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetConEEPromBinFile_Str(int nBoardNo, int nChannelNo, std::string& sval);
// The bytes into the named file (created or truncated); 0, or ERR_INTERNAL_ERROR for a
// negative length or a file that could not be written.
int WriteFile(const char* String, const uint8_t* data, int64_t length);
