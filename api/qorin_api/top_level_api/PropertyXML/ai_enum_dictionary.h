#pragma once

// The analog channel words ("Voltage", "Bessel", "TypeK", "True" ...) and the numbers they
// stand for. A code's upper 16 bits are its kind, the lower 16 bits the stored value; kind
// 0x7fff marks the words that belong to every kind ("PARAM_NOT_KNOWN", "PARAM_NOT_USED",
// "Auto", "Off", "On").

#include "qorin_api/units/unit_registry.h"

#include <cstdint>

// Every kind at once.
inline constexpr int32_t kAiKindAny = static_cast<int32_t>(0xFFFF0000u);
inline constexpr int32_t kAiKindMode = 0x10000;
inline constexpr int32_t kAiKindSwitch = 0x90000; // "False" 0, "True" 1

// The process-wide dictionary, filled on the first call (any thread) and only read afterwards.
const UnitRegistry& GetAIEnumDictionary();

// The value of a word within the kind (letter case ignored): the lower 16 bits of its code, or
// the whole code of a word of every kind; 0x7ffff800 for a word the kind does not know and for
// a null text. Where a word occurs in several kinds, kAiKindAny finds the one filled first.
int32_t GetAIEnumValue(const char* text, int32_t kindContext);
// The word of a value within the kind; "" when none has it, never null.
const char* GetAIEnumText(int32_t value, int32_t kindContext);
// GetAIEnumValue as the property XML readers' lookup.
uint32_t AiEnumLookup(const char* text, uint32_t kindContext);
