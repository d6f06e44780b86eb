#pragma once

#include <filesystem>
#include <string>

namespace qn_testing {

// A fresh directory under the system's temporary directory, removed with its content
// when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Writes a file below the directory (parents created) and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& content) const;
    static std::string read(const std::filesystem::path& file);
    // Permission bits of the path itself (a link is not followed).
    static unsigned modeOf(const std::filesystem::path& path);

private:
    std::filesystem::path path_;
};

} // namespace qn_testing
