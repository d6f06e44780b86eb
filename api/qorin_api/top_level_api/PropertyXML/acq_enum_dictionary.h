#pragma once

// The acquisition words ("PosEdge", "TRIG_OUT3", "True" ...) and the numbers they stand for.
// A code's upper 16 bits are its kind (word family), the lower 16 bits the stored value;
// kind 0x7fff marks the special words that belong to every kind.

#include "qorin_api/units/unit_table.h"

#include <cstddef>
#include <cstdint>

inline constexpr size_t kAcqEnumDictionarySize = 113;
// Every kind at once.
inline constexpr uint32_t kAcqKindAny = 0xFFFF0000u;
inline constexpr uint32_t kAcqValueOff = 0x7FFFF200u;
inline constexpr uint32_t kAcqValueAuto = 0x7FFFF400u;
inline constexpr uint32_t kAcqValueNotMappable = 0x7FFFF800u;
inline constexpr uint32_t kAcqValueParamNotUsed = 0x7FFFFC00u;

// In order: where a word occurs in several kinds, the first entry wins when no kind is given.
// The last entry (empty name) ends the table and answers an unknown word.
extern const SymbolTableRow AcqEnumDictionary[kAcqEnumDictionarySize];

// The value of a word within a kind (its upper 16 bits count), ignoring case: the lower 16
// bits of the entry's code, or the whole code of a special word; 0x7ffff800 for a word the
// kind does not know, 0xffff for a null text. The acquisition module's fpFloatStringLookup.
uint32_t StrToEnum_Acq(const char* text, uint32_t kind);
// The word of a value within a kind; "" when none has it. With kAcqKindAny only the special
// words answer.
const char* EnumToStr_Acq(uint32_t value, uint32_t kind);
// The kind of a signal-route property's words: 0x50000 for "Source", 0x60000 for the
// switches and dividers, kAcqKindAny otherwise (also for null). Names ignore case.
uint32_t GetSigRoutePropKind(const char* propertyName);
