#pragma once

// The board configuration document: every acquisition and channel property the board's
// property document offers, with the value the board holds now (read through the text
// interface as a client reads it), and the result document that tells per value whether it
// could be read.

#include <pugixml.hpp>

#include <memory>
#include <string>

using ConfigDocumentPtr = std::shared_ptr<pugi::xml_document>;

// Documents nested deeper than this are refused (ERR_INTERNAL_ERROR) by the build and the load.
inline constexpr int kMaxConfigDepth = 32;

// Builds both documents for board n. An empty handle: a new document, stored into the board at
// the end; a document passed in is filled and not stored. 0, the fold of the mode reads,
// ERR_BOARD_NOT_FOUND above 128, ERR_INTERNAL_ERROR without a property document or section.
// "Singleton not instantiated" without a board manager.
int BuildBoardConfigXML(unsigned nBoardNo, ConfigDocumentPtr config, ConfigDocumentPtr result);
// BuildBoardConfigXML with two empty handles: the board's documents are replaced.
int RefreshBoardConfigXML(int nBoardNo);

// Config="True" (any case).
bool IsConfigForced(const pugi::xml_node& element);
// The key "xml/configresultdocumentverbose"; false when missing.
bool IsConfigResultVerbose();
// "OK", "Error {code}, {name}" or "Warning {code}, {name}".
std::string ConfigResultText(int code);
// Sets the element's text to the code's result text when the code is not 0 or verbose is set.
void WriteConfigResult(const std::string& name, pugi::xml_node element, int code, bool verbose);
// The six identity elements of the property document into `boardInfo`; always 0.
int CopyBoardInfo(const pugi::xml_node& propertyRoot, pugi::xml_node boardInfo);
// "BoardId{:02d}".
std::string configBoardTarget(unsigned nBoardNo);
// No child node, or one character-data child.
bool isConfigLeaf(const pugi::xml_node& element);
