#pragma once

// The enclosure identity image in the configuration directory: "enclosure.dat", which start-up
// reads first, and a redirect file of the configuration (a plain file name in that directory).

#include <cstddef>
#include <cstdint>
#include <string>

// False when the directory is unknown or the file was not written (or removed).
bool writeEnclosureStore(const uint8_t* bytes, size_t length);
bool deleteEnclosureStore();
// False also for a name that is not a plain file name.
bool writeEnclosureRedirectFile(const std::string& name, const uint8_t* bytes, size_t length);
