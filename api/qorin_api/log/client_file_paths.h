#pragma once

// Files a client of the library names. The library runs as root, so what a client writes goes
// into a folder of its own, the client folder (getClientFileDirectory), which the library never
// writes or reads for itself: no client's write replaces, renames over or removes a file the
// library keeps, and nothing a client writes is later taken for one of the library's own.
// Nothing below follows a link: a path is taken only where it lies, normalised, and no
// component below the folder it lies in (the file itself included) may be a link.

#include "qorin_api/log/client_folder_room.h"
#include "qorin_api/log/data_directories.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace uni {

// The extension a written file gets: its own where it is this one in any letter case, else
// this one in its place (the name without one gets it).
std::filesystem::path withExtension(std::filesystem::path path, const char* extension);

enum class ClientFileKind { xml, bin, zip };

// Where a client's name is written: a plain file name (no "/" or "\\", neither "." nor "..")
// directly in the client folder, or an absolute path there; no link, nothing below a folder of
// its own. The kind gives the extension (".xml", ".bin", ".zip"); the name with it is at most
// 255 bytes. A name that the log or SystemXML folder holds, as written or with the extension,
// is the node's: a plain load of it reads that folder's file (clientReadPath), so the client's
// write is refused. 0 with the path; ERR_PARAM_INVALID for an empty or refused name;
// ERROR_COULD_NOT_DETERMINE_COMPONENT_PATH when there is no client folder that only this user
// can write (a link, someone else's, or writable by the group or others).
int32_t clientWritePath(const std::string& name, ClientFileKind kind, std::string& path);

// How a load finds a client's name.
struct ClientReadRule {
    // The node's folder that a relative name means first (where the item read it before).
    int32_t (*nodeFolder)(std::string&);
    // The extension the writer gave the client's copy (withExtension); null: the name as given.
    const char* extension;
    // An absolute name may lie in any data folder; else only in the client folder.
    bool inDataFolders;
};
// A configuration or EEPROM document of a board: a plain name in the log folder.
inline constexpr ClientReadRule kBoardDocumentRead {&getLogDirectory, ".xml", true};
// An enclosure's property document: a plain name in the SystemXML folder, and an absolute one
// only in the client folder, since the enclosure takes any XML and hands it back.
inline constexpr ClientReadRule kEnclosureDocumentRead {&getSystemXmlDirectory, ".xml", false};
// A data file named as it is (a simulated chip's TEDS file).
inline constexpr ClientReadRule kDataFileRead {&getLogDirectory, nullptr, true};

// Where a client's name is read: a relative name below the rule's node folder when an entry
// there has it, else the client's file of that name in the client folder when there is one,
// else (to be found missing) below the node folder; an absolute one where it lies inside the
// client folder, or a data directory where the rule allows. Either only with no link below
// that folder. 0 with the path, or ERR_PARAM_INVALID.
int32_t clientReadPath(const std::string& name, std::string& path, const ClientReadRule& rule = kDataFileRead);

// Writes a client's file, at a path clientWritePath gave, through the safe writer (a temporary
// file renamed into place, never through a link), making room by the client folder's rule
// (client_folder_room.h): the client files written longest ago are removed once the file is
// in place. 0; ERROR_COULD_NOT_WRITE_COMPONENT_PATH when the file cannot fit, nothing written
// or removed; ERROR_COULD_NOT_DETERMINE_COMPONENT_PATH without a client folder;
// ERR_INTERNAL_ERROR when the folder cannot be read or the write failed, the path keeping what
// it held and nothing removed.
int32_t writeClientFile(const std::string& path, std::string_view content);

} // namespace uni
