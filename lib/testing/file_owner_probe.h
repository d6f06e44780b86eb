#pragma once

#include <sys/types.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

namespace qn_testing {

// Why a file cannot be given to each of the users here, or nothing when it can: a chown to
// another user needs root, and root of a user namespace that maps only root (unshare --user
// --map-root-user, as some containers run) is refused it all the same. Tries it on a file of
// its own in dir.
std::optional<std::string> whyFilesCannotGoTo(const std::filesystem::path& dir, std::initializer_list<uid_t> users);

} // namespace qn_testing
