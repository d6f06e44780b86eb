#pragma once

#include "qorin_api/top_level_api/e2prom/e2prom_data_functions.h"

#include <pugixml.hpp>

#include <string>

// Version-1 EEPROM images built from XML documents, wholly in memory: the document is
// serialised unindented without declaration, zipped as the single entry
// <name>xxxx-xxxx-xxxx.xml (twelve random hexadecimal digits) and put behind a 32-byte header.

// Local result codes.
inline constexpr int kE2PromXmlZipFailed = -201;
inline constexpr int kE2PromZipEmpty = -301;
inline constexpr int kE2PromImageAllocationFailed = -304;

// The board's image of the document. The document's "Source" element below the root is
// removed first (the caller's document changes). Name: the board's display name, else
// "QORIN_UNKNOWN". Header serial by kind: 1 the base document's serial number, 2 the
// connector document's, other kinds none.
int generateEEPromStreamFromXml(int nBoardNo, int kind, pugi::xml_document& document, const E2PromImageBuffer& out);

// The zip bytes behind the header with the board's serial of the kind.
int _generateBinStreamFromZip(int nBoardNo, int kind, const uni::Buffer& zip, const E2PromImageBuffer& out);

// The two steps with the entry name base and the header serial given.
int buildE2PromImageFromXml(const pugi::xml_node& document, const std::string& name, const std::string& serial,
                            const E2PromImageBuffer& out);
int wrapZipIntoE2PromImage(const uni::Buffer& zip, const std::string& serial, const E2PromImageBuffer& out);

// The board's display name, or "QORIN_UNKNOWN" without board manager or for an unknown board.
std::string e2promImageName(int nBoardNo);
// name followed by xxxx-xxxx-xxxx (random lower-case hexadecimal digits) and ".xml".
std::string uniqueE2PromEntryName(const std::string& name);
