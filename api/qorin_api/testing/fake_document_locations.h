#pragma once

// Directories of the test's own in place of the library's file, the system temporary
// directory and the configuration directory that the document cache searches.

#include <memory>
#include <string>

#include "qorin_api/top_level_api/src/document_cache.h"

namespace qn_testing {

class FakeDocumentLocations : public IfDocumentLocations {
public:
    std::string libraryPath;   // empty: the loader cannot tell
    std::string tempDir;
    std::string configDir;
    int32_t configResult = 0;  // what configDirectory answers; configDir is left in out either way

    std::string apiLibraryPath() const override { return libraryPath; }
    std::string tempDirectory() const override { return tempDir; }
    int32_t configDirectory(std::string& out) const override
    {
        out = configDir;
        return configResult;
    }
};

// Installs the locations for the life of the object and puts the previous ones back.
class ScopedDocumentLocations {
public:
    explicit ScopedDocumentLocations(std::shared_ptr<const IfDocumentLocations> locations)
        : previous_(DocumentCache::setLocations(std::move(locations)))
    {
    }
    ~ScopedDocumentLocations() { DocumentCache::setLocations(previous_); }
    ScopedDocumentLocations(const ScopedDocumentLocations&) = delete;
    ScopedDocumentLocations& operator=(const ScopedDocumentLocations&) = delete;

private:
    std::shared_ptr<const IfDocumentLocations> previous_;
};

} // namespace qn_testing
