#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace uni {

// True when the path does not exist or its status cannot be read.
bool isMissingPath(const std::string& path);
// True when the path exists as anything; false when missing or unreadable.
bool isExistingPath(const std::string& path);

// Removes an existing path; false when it did not exist or could not be removed.
bool removeIfExists(const std::string& path);
bool removeIfExists(const std::filesystem::path& path);
bool removeIfExists(const std::filesystem::path& path, std::error_code& error);

// Drops every missing path, keeping the order of the others.
void removeMissingPaths(std::vector<std::string>& paths);

// "<directory>/xxxx-xxxx-xxxx-xxxx.<extension>" with random hexadecimal digits.
// Throws std::logic_error for a null directory.
std::string uniqueFilePath(const char* directory, const char* extension);

// Owned by root or this process's effective user and writable by neither its group nor others:
// the rule of every file and folder the library, running as root, trusts with what it reads.
bool isTrustedStatus(const struct stat& status);

// A portable native file name (non-empty, no leading blank, no '/') without '?' or '*'.
bool isPlainFileName(const std::string& name);

// Gives a file this process created to the owner of standard input (the user who started a
// daemon with elevated rights), group unchanged. True when standard input is our own user's
// or the owner was changed. The path's last component is never followed as a link, and only
// an object owned by this process's effective user and not reachable under a second name is
// handed over, so the call cannot give away somebody else's file.
bool adoptFileOwnership(const std::string& path);
bool adoptFileOwnership(const std::filesystem::path& path);
// The same through a descriptor of the file.
bool adoptFileOwnership(int fd);

// Creates the directory with its missing parents (an existing one is left alone) and hands
// the new directory to the invoking user. False when it could not be created.
bool createDirectories(const std::wstring& path);
bool createDirectories(const std::string& utf8Path);

} // namespace uni
