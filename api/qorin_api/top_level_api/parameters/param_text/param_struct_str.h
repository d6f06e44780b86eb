#pragma once

// The text parameter interface: a property named by a target text and an item, set from or
// read into a text, for one channel or expanded over groups of boards and channels. Callers
// hold the API mutex.

#include <cstdint>
#include <string>

// Calls the property's setter for every (board, item) the target addresses. The first error
// wins; until one occurs the latest warning stands. A value longer than the property's kind
// can be (PropHandlerSlot::longestValue) reaches the setters as a short text that does not
// read, so that each answers as for a value it cannot read, and a set on many channels reads
// a long value once.
int32_t InternalSetParamStruct_str(const std::string& target, const std::string& item, const std::string& value);

// Reads the property. out arrives with the caller's text: getters that take an input read it
// when value is empty. A single channel answers the handler's text; a group of boards or
// items answers a result document. An error empties out; the last handler's result counts.
int32_t InternalGetParamStructEx_str(const std::string& target, const std::string& item, const std::string& value,
                                     std::string& out);
int32_t InternalGetParamStruct_str(const std::string& target, const std::string& item, std::string& out);
// The byte length of what InternalGetParamStruct_str would answer; 0 for an error.
int32_t InternalGetParamStruct_strLEN(const std::string& target, const std::string& item, int32_t* len);
