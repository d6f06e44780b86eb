#pragma once

// Value functions of the acquisition register fields: each computes one 32-bit field value
// from a stored setting and answers an API result code.

#include <cstdint>
#include <span>

struct AcqSourceSelectPair {
    int32_t code;
    uint32_t value;
};

// Source code to source-select field value; the first matching pair counts. Ended by code -1.
std::span<const AcqSourceSelectPair> acqSourceSelectTable();

// 1 for a selected source (neither 255 nor PARAM_NOT_USED), else 0.
int32_t acqFieldSourceUsed(int32_t source, int32_t flag, uint32_t* out);
// The low 24 bits of the value, with bit 24 set unless mode is 1.
int32_t acqFieldValueWithMode(int32_t value, int32_t mode, uint32_t* out);
// A word of the settings block chosen by the register address; ERR_INTERNAL_ERROR for a null
// pointer or another address (out unchanged).
int32_t acqFieldFromSettings(uint32_t address, const int32_t* settings, uint32_t* out);
// The source-select value with its enable bits; ERR_INTERNAL_ERROR for a source outside the
// table (out unchanged).
int32_t acqFieldSourceSelect(int32_t source, int32_t flag, uint32_t* out);
int32_t acqFieldSourceSelectAlt(int32_t source, int32_t flag, uint32_t* out);
