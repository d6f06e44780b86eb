#pragma once

// The enclosure identity image in the configuration directory: "enclosure.dat", which start-up
// reads first, and the redirect file hxcor_config::EnclosureRedirectFile, the node's stand-in
// for the enclosure EEPROM. No other name is written here.

#include <cstddef>
#include <cstdint>

// False when the directory is unknown or the file was not written (or removed).
bool writeEnclosureStore(const uint8_t* bytes, size_t length);
bool deleteEnclosureStore();
bool writeEnclosureRedirectFile(const uint8_t* bytes, size_t length);
