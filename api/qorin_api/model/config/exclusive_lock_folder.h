#pragma once

// The configuration key that names the folder of the exclusive lock file, and the folders it
// takes. Start-up asks again before it locks there, since a folder may change after its set.

#include <string>

inline constexpr char kExclusiveLockFolderKey[] = "exclusive_lock/custom_path";

// An absolute folder written in its plain form (no ".", ".." or empty part, no trailing "/", so
// that the last part is the folder itself and no link it names), that is no link and that the
// library's trust rule takes (uni::isTrustedStatus): nobody but root or this user may put
// another file in its place.
bool isTrustedLockFolder(const std::string& path);
