#pragma once

// The XML parameter calls: a board's or enclosure's XML documents read and changed in place
// by XPath. Only the documents in memory change. Callers hold the API mutex, so an XPath text
// (sub-path or item) whose evaluation would cost more than one request may is refused with
// ERR_PARAM_INVALID, one that does not compile with ERROR_XML_XPATH_COMPILATION_ERROR; either
// leaves the documents unchanged.

#include <cstdint>
#include <string>

// Writes Var into what Item selects below the target's node: an attribute's value, or an
// element's content (an XML fragment replaces the element, other text becomes its text, kept
// as a reader of the printed document gets it back: every line end a line feed, and blanks
// alone no text). A plain child name that selects nothing is appended. A value longer than one
// set takes, or one that would nest the document deeper than a client's document may be
// (xpugi::kMaxClientDepth), or grow it or what clients added to the node's documents together
// past their bounds (xml_document_growth.h), is refused with ERR_PARAM_INVALID, and nothing
// changes.
int32_t InternalSetParamXML_str(const std::string& Target, const std::string& Item, const std::string& Var);
// Evaluates Item below the target's node into Var (one line).
int32_t InternalGetParamXML_str(const std::string& Target, const std::string& Item, std::string& Var);
// The byte length of that answer; 0 for an error.
int32_t InternalGetParamXML_strLEN(const std::string& Target, const std::string& Item, int32_t* Len);
