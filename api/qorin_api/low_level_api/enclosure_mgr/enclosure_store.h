#pragma once

// The enclosure identity image in the configuration directory: library_files::kEnclosureStore,
// which start-up reads first, and a redirect file of the configuration (a name the enclosure
// redirect takes, enclosure_redirect.h).

#include <cstddef>
#include <cstdint>
#include <string>

// False when the directory is unknown or the file was not written (or removed).
bool writeEnclosureStore(const uint8_t* bytes, size_t length);
bool deleteEnclosureStore();
// False also for a name the redirect does not take.
bool writeEnclosureRedirectFile(const std::string& name, const uint8_t* bytes, size_t length);
