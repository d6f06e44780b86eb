#pragma once

// Storing an enclosure's in-memory identity in its persistent place (the configured redirect
// file, "enclosure.dat", the controller board's base EEPROM or the enclosure's EEPROM), and
// clearing that place. Each answers an API result code.

#include <cstdint>
#include <string>

// Not rows: each writes or removes the identity in the place its enclosure's family keeps it.
int32_t SetEnclosureStoreData_Str(int32_t nEnclosureNo, int32_t nItemNo, const std::string& value);
int32_t SetEnclosureClear_Str(int32_t nEnclosureNo, int32_t nItemNo, const std::string& value);

// The identity image of the compact system's enclosure that "Clear" removes; returns the
// previous path. For tests.
std::string setCompactEnclosureImagePath(std::string path);
