#pragma once

// Files a client of the library names. The library runs as root, so what a client writes goes
// into a folder of its own, the client folder (getClientFileDirectory), which the library never
// writes or reads for itself: no client's write replaces, renames over or removes a file the
// library keeps, and nothing a client writes is later taken for one of the library's own.
// Nothing below follows a link: a path is taken only where it lies, normalised, and no
// component below the folder it lies in (the file itself included) may be a link.

#include "qorin_api/log/data_directories.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace uni {

// What the client folder may hold: a few times what the default node's own documents take
// (110 files and 2.4 MB in its SystemXML and log folders after a session), so that a client
// keeps copies of every document of every board and still cannot fill the node's disk.
inline constexpr size_t kMaxClientFiles = 256;
inline constexpr uintmax_t kMaxClientFileBytes = uintmax_t {32} << 20U;

// The extension a written file gets: its own where it is this one in any letter case, else
// this one in its place (the name without one gets it).
std::filesystem::path withExtension(std::filesystem::path path, const char* extension);

enum class ClientFileKind { xml, bin, zip };

// Where a client's name is written: a relative name below the client folder, an absolute one
// where it lies; either only inside the client folder, outside every data directory, with no
// link below the folder. The kind gives the extension (".xml", ".bin", ".zip"). 0 with the path;
// ERR_PARAM_INVALID for an empty or refused name; ERROR_COULD_NOT_DETERMINE_COMPONENT_PATH
// when there is no client folder that only this user can write (a link, someone else's, or
// writable by the group or others).
int32_t clientWritePath(const std::string& name, ClientFileKind kind, std::string& path);

// Where a client's name is read: a relative name below the client folder when it names an
// entry there, else below the folder `plainFolder` gives (where the item read such a name
// before); an absolute one where it lies inside the client folder or a data directory. Either
// only with no link below that folder. The extension is kept. 0 with the path, or
// ERR_PARAM_INVALID.
int32_t clientReadPath(const std::string& name, std::string& path,
                       int32_t (*plainFolder)(std::string&) = &getLogDirectory);

// Writes a client's file, at a path clientWritePath gave, through the safe writer (a temporary
// file renamed into place, never through a link) when the client folder then holds at most
// kMaxClientFiles entries and kMaxClientFileBytes bytes; a file rewritten counts its new size
// instead of its old one. Counting stops past the bound, so a full folder costs no more than
// one that is just full. 0; ERROR_COULD_NOT_WRITE_COMPONENT_PATH past the bound, nothing
// written; ERROR_COULD_NOT_DETERMINE_COMPONENT_PATH without a client folder; ERR_INTERNAL_ERROR
// when the folder cannot be counted or the write failed, the path keeping what it held.
int32_t writeClientFile(const std::string& path, std::string_view content);

} // namespace uni
