#pragma once

// The bound of the client folder (client_file_paths.h) and the rule that keeps every client's
// write within it: the client files written longest ago give way to a new one.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace uni {

// What the client folder may hold: a few times what the default node's own documents take
// (110 files and 2.4 MB in its SystemXML and log folders after a session), so that a client
// keeps copies of every document of every board and still cannot fill the node's disk.
inline constexpr size_t kMaxClientFiles = 256;
inline constexpr uintmax_t kMaxClientFileBytes = uintmax_t {32} << 20U;
// A folder with more entries than this was filled by someone else than the library, which
// keeps it at kMaxClientFiles: it is not read further, and nothing more is written there.
inline constexpr size_t kMaxListedClientEntries = 4 * kMaxClientFiles;

// What must go for a file of `bytes` to take its place at `path` in the folder.
struct ClientFolderRoom {
    // The regular files that give way, the one written longest ago first (the earliest
    // modification time, then the name); empty when the file fits beside all.
    std::vector<std::string> giveWay;
};

// Counts every entry of the folder (a folder or link there is one, of no bytes, and never gives
// way) and the bytes of its regular files, leaving out a file already at `path`, which the write
// replaces. 0 with what gives way when the folder then holds at most kMaxClientFiles entries and
// kMaxClientFileBytes bytes, the new file among them; ERROR_COULD_NOT_WRITE_COMPONENT_PATH when
// the file is larger than the bound by itself or the entries that never give way leave it no
// room (or the folder has more than kMaxListedClientEntries entries), nothing to remove then;
// ERR_INTERNAL_ERROR when the folder cannot be read.
int32_t planClientFolderRoom(const std::string& folder, const std::string& path, uintmax_t bytes,
                             ClientFolderRoom& room);

// Removes what gives way; a file already gone is no failure.
void giveWayInClientFolder(const ClientFolderRoom& room);

// Gives a file just written the current time to the nanosecond as its modification time, so
// that files written in quick succession keep the order they were written in.
void stampWriteTime(const std::string& path);

} // namespace uni
