#pragma once

// A board's XML documents read as text or written to a file the client names. The channel
// number is not used; an answer replaces sval. Each answer copies, merges or looks up its
// document a bounded number of times and prints it once through xpugi: linear in the document.

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstddef>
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

// As text, each reading its document its own way.
// Not a row: the base document with the self-calibration document merged in.
int GetBaseEEPromXML_Str(int nBoardNo, int nChannelNo, std::string& sval);
// Not a row: the configuration is rebuilt first, and the rebuild's code is the answer.
int GetBoardConfigXML_Str(int nBoardNo, int nChannelNo, std::string& sval);
// Not a row: the last configuration file is found and loaded, emptying sval when there is none.
int GetLastBoardConfigXML_Str(int nBoardNo, int nChannelNo, std::string& sval);
// Not a row: the board's KEY is looked up in the board listing by four of the record's codes.
int GetBoardXMLKey_Str(int nBoardNo, int nChannelNo, std::string& sval);

// Into the file sval names, by the client's file rule of log/client_file_paths.h (emptied after
// a write); "configfile" takes the name as its argument and keeps it. A name the rule refuses
// answers ERR_PARAM_INVALID, a write past the client folder's bound
// ERROR_COULD_NOT_WRITE_COMPONENT_PATH, sval kept and nothing written; an XML file not written
// answers ERR_INTERNAL_ERROR with sval kept.

// The documents of a board that its rows write into a file, as their selector names them: the
// property document and the configuration result; `missing` without the document.
enum BoardDocumentFileKind : int32_t {
    kPropertiesFile,
    kConfigResultFile,
};
int answerBoardDocumentFile(int32_t kind, const QorinBoard& board, std::string& sval, int missing);
// The connector EEPROM's image built from the board's document, less its first `skip` bytes
// (32: the ZIP archive without its header), into a ".bin" file (the whole image) or a ".zip"
// file (the archive).
int answerConImageFile(int nBoardNo, std::string& sval, size_t skip);

// Not rows: the base document is merged first, and both write nothing for an empty name.
int GetBaseEEPromXMLFile_Str(int nBoardNo, int nChannelNo, std::string& sval);
int GetConEEPromXMLFile_Str(int nBoardNo, int nChannelNo, std::string& sval);
// Not a row: a getter of the argument form, which takes the file name as its argument.
int GetBoardConfigXMLFile_Str(int nBoardNo, int nChannelNo, const std::string& filename, std::string& sval);
// The node's own save of the configuration, as "configfile" writes it, into the board's last
// configuration file (default_config.h) when the board is closed: the client's rule and bound
// do not apply to it.
int SaveLastBoardConfig(int nBoardNo);
// The bytes into the client's file at the path the client's file rule gave (created, or
// replaced whole); 0, ERR_INTERNAL_ERROR for a negative length or a file that could not be
// written, or the client folder's refusal (writeClientFile).
int WriteFile(const char* String, const uint8_t* data, int64_t length);
