#pragma once

// The text of an output lookup table: samples separated by ";" (empty tokens dropped), all in
// one notation. Decimal and hexadecimal samples ("0x1F", "FF") are taken as they are within
// -16777216 .. 16777215; float samples within -1.0 .. 1.0 are scaled by 8388607 toward zero.
// A token that does not read in the notation tried so far moves the whole list on to the next
// notation (decimal, hexadecimal, float): "10;0x1F" is {16, 31}.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The whole token "(0x|0X)?[a-fA-F0-9]+" as a non-negative int.
bool parseLookupHex(std::string_view token, int* out);
// The first notation after `current` (1 hexadecimal, 2 float) that reads the token; 3 for none.
int nextLookupFormat(int current, std::string_view token);

// False, with `samples` holding nothing to rely on, for a token no notation reads or a sample outside its window.
bool parseLookupTable(std::string_view text, std::vector<int32_t>& samples);
// The samples the text gives, whether or not they read: its non-empty tokens.
size_t lookupSampleCount(std::string_view text);
