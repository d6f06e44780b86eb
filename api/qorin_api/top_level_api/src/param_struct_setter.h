#pragma once

#include <cstdint>
#include <string>

// The text setter behind KaLoSetParamStruct_str, without the API mutex: parses the target,
// finds the item's property handler and calls its setter with the value text for each
// board and channel the target names. Returns the result code.
int32_t InternalSetParamStruct_str(const std::string& target, const std::string& item, const std::string& value);

// Stand-in seam: the parameter API core replaces it. Until then InternalSetParamStruct_str
// hands the call to the installed setter and answers ERR_INTERNAL_ERROR without one.
class IfParamStructSetter {
public:
    virtual ~IfParamStructSetter() = default;
    virtual int32_t setParamStruct(const std::string& target, const std::string& item, const std::string& value) = 0;
};

// Returns the previous setter.
IfParamStructSetter* setParamStructSetter(IfParamStructSetter* setter);
