#pragma once

// A board's XML documents read as text or written to a file the client names. The channel
// number is not used; an answer replaces sval.

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>

class QorinBoard;

// The documents of a board that its rows show as text, as their selector names them: the
// self-calibration document, the connector document's root element, the base and the
// self-calibration node of the self-calibration document. ERR_PARAM_INVALID without the
// document; sval kept when the document has no such node.
enum BoardDocumentKind : int32_t {
    kSelfCalDocument,
    kConnectorDocument,
    kBaseCalNode,
    kSelfCalNode,
};
int answerBoardDocument(int32_t kind, QorinBoard& board, std::string& sval);

// The sections of the listings that rows show as element text: the "Listing" and "Key2Name"
// sections of the board listing, the "Key2Name" section of the enclosure listing;
// ERR_INTERNAL_ERROR without the listing or section.
enum ListingSectionKind : int32_t {
    kSectionListing,
    kSectionKey2Name,
    kSectionEncKey2Name,
};
int answerListingSection(int32_t kind, std::string& sval);

// Hand-written, as text (the base document with the self-calibration document merged in; the
// configuration, rebuilt first; the last configuration file; the board's KEY in the board
// listing): each reads its document its own way.
int GetBaseEEPromXML_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetBoardConfigXML_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetLastBoardConfigXML_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetBoardXMLKey_Str(int nBoardNo, int nChannelNo, std::string& sval);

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
