#pragma once

// The configuration key that turns the enclosure redirect on, and the one file it may name.
// Start-up reads that file and "StoreData" writes it, both in the configuration directory; a
// caller's text decides only whether, never which file.

#include "qorin_api/api/hxcor_api.h"

#include <string>

inline constexpr char kEnclosureRedirectKey[] = "enclosure_e2prom/redirect_file";

// The value that turns the redirect on: the node's one name, compared whole and with its case.
inline bool namesEnclosureRedirectFile(const std::string& value)
{
    return value == hxcor_config::EnclosureRedirectFile;
}
