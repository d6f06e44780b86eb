#pragma once

// The configuration key that names the folder of the exclusive lock file, and the folders it
// takes. Start-up asks again before it locks there, since a folder may change after its set.

#include <optional>
#include <string>

inline constexpr char kExclusiveLockFolderKey[] = "exclusive_lock/custom_path";

// The folder in its plain form (without the one trailing "/" it may be written with) when the
// library may keep its lock file there: an absolute folder written plainly (no ".", ".." or
// empty part) whose every part, the folder itself included, is a folder and no link, of root or
// this user, that neither its group nor others may write unless its sticky bit keeps them from
// moving what is not theirs (/run/lock, /var/tmp). Nobody else can put another file or folder
// in its place.
std::optional<std::string> trustedLockFolder(const std::string& path);
