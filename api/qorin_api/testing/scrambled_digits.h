#pragma once

// Decimal digits that a zip cannot shrink much (about 3.3 bits a digit): a text that keeps an
// EEPROM image large.

#include <cstddef>
#include <cstdint>
#include <string>

namespace qn_testing {

inline std::string scrambledDigits(size_t length)
{
    std::string text(length, '0');
    uint32_t state = 1;
    for (char& c : text) {
        state = state * 1103515245U + 12345U;
        c = static_cast<char>('0' + (state >> 16) % 10);
    }
    return text;
}

} // namespace qn_testing
