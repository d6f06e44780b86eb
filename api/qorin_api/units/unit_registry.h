#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Special values a float property may hold instead of a number; as floats they are these
// codes converted exactly. A failed registry lookup answers PARAM_NOT_KNOWN as well.
constexpr uint32_t SYMBOL_PARAM_NOT_KNOWN = 0x7FFFF800u;
constexpr uint32_t SYMBOL_PARAM_NOT_USED = 0x7FFFFC00u;
constexpr uint32_t SYMBOL_AUTO = 0x7FFFF400u;
constexpr uint32_t SYMBOL_OFF = 0x7FFFF200u;

// Maps a symbol name to its code; the upper 16 bits of dwContext select the category,
// 0xFFFF0000 meaning any.
using fpFloatStringLookup = uint32_t (*)(const char* text, uint32_t dwContext);

// A float holding one of the four special values.
bool isSpecialValue(float value);

// Symbols of a property family, ordered by code (unique) and by name ignoring case (names may
// repeat; equal names keep their insertion order). Names are static strings. The owner fills
// it once under its own mutex; lookups afterwards take no lock.
class UnitRegistry {
public:
    struct Row {
        uint32_t code;
        const char* name;
    };

    // Refused (false) when a row with that code is present.
    bool insert(uint32_t code, const char* name);

    // The first row of that name (ignoring case) in dwContext's category or a neutral one;
    // PARAM_NOT_KNOWN when there is none.
    int32_t codeFromName(const char* name, int32_t dwContext) const;
    // As codeFromName, but only a row holding this very name pointer matches.
    int32_t codeFromNamePointer(const char* name, int32_t dwContext) const;
    // dwContext other than 0 and 0xFFFF0000 is ORed into the code; "" when not found.
    const char* nameFromCode(int32_t code, int32_t dwContext) const;

    size_t size() const { return byCode_.size(); }

private:
    template <class Accept>
    int32_t findByName(const char* name, int32_t dwContext, Accept accept) const;

    std::vector<Row> byCode_;
    std::vector<Row> byName_;
};
