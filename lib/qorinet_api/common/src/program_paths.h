#pragma once

// Where a daemon keeps its run-time directories: a template per kind, in which
// "%COMMON_DOCUMENTS%" stands for the maker's data directory of the current user.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace qorinet_api {

enum ProgramPathKind : int {
    LOCK_DIRECTORY = 0,
    LOG_DIRECTORY = 1,
};

// The value of an environment variable, empty optional when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> processEnvironment(const char* name);

// The daemon the paths belong to ("qorinet_srv", "qorinet_sys") and the host it runs on.
struct ProgramPathContext {
    std::string programName;
    EnvironmentLookup environment = processEnvironment;
    // Prefixed to the fixed lock path, so that tests can use a scratch tree.
    std::string root;
};

// The unresolved template of a kind; empty for an unknown kind.
std::string programPathTemplate(int kind, const std::string& programName);
// The template with its placeholder replaced, made absolute against the current directory.
std::filesystem::path resolvePathPlaceholders(int kind, const ProgramPathContext& context);
// True when the path is a directory this process may rely on: created (0755, with missing
// parents) or already there as a real directory of our own user that others cannot write.
// A symbolic link, another owner's directory, a writable-by-others one or a file: false, and
// problem (when given) says which path failed and why ("cannot create /a/b: Permission denied").
bool ensureDirectory(const std::filesystem::path& path, std::string* problem = nullptr);

} // namespace qorinet_api
