/*
 * Points the library's environment variables into a test's temporary directory while an object
 * lives and puts the earlier values back when it ends.
 */
#pragma once

// The built library's data directories inside a test's own temporary directory, restored
// afterwards.

#include "testing/temp_dir.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace library_testing {

class ScopedLibraryDirectories {
public:
    explicit ScopedLibraryDirectories(const qn_testing::TempDir& dir)
    {
        for (const char* name : kNames) {
            const char* old = std::getenv(name);
            // An unset variable is kept as nullopt, apart from one set to an empty text, so the
            // destructor knows whether to unset or to restore.
            saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name, (dir / name).c_str(), 1);
        }
    }
    ~ScopedLibraryDirectories()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    // Each name doubles as the subdirectory its variable points to. The directories themselves are
    // not created here.
    static constexpr const char* kNames[] = {"ZORVATEK_QORIN_CONFIG_DIR", "ZORVATEK_QORIN_LOG_DIR",
                                             "ZORVATEK_QORIN_SYSTEM_DIR", "ZORVATEK_QORIN_HWTEST_DIR",
                                             "ZORVATEK_QORIN_BACKUP_DIR", "ZORVATEK_PERSISTANCE", "ZORVATEK_HOME"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace library_testing
