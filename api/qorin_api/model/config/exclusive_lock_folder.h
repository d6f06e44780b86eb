#pragma once

// The configuration key that names the folder of the exclusive lock file, and the folders it
// takes. Start-up asks again before it locks there, since a folder may change after its set.

#include <optional>
#include <string>

inline constexpr char kExclusiveLockFolderKey[] = "exclusive_lock/custom_path";

// The folder the library may keep its lock file in, named without links, when the path is an
// absolute folder written plainly (no ".", ".." or empty part, at most one trailing "/") that
// only root or this user may put another folder in place of: every part on the way to it, the
// parts that its links name included, is a folder of root or this user that neither its group
// nor others may write unless its sticky bit keeps them from moving what is not theirs
// (/run/lock, /var/tmp), or a link of root or this user in such a folder (/var/run), at most 40
// links in all. Each spelling of one folder names it alike, so that they lock one file.
std::optional<std::string> trustedLockFolder(const std::string& path);
