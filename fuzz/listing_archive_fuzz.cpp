// The listing archive: a zip file whose member is read into a document.

#include "fuzz_target.h"

#include "qorin_api/top_level_api/src/document_cache.h"
#include "xml_wrapper/xpugi_document.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzz_listing_archive {

namespace fs = std::filesystem;

// The archive is read from a file, so each input is written to a private temporary directory.
class ArchiveDirectory {
public:
    ArchiveDirectory()
    {
        std::string pattern = (fs::temp_directory_path() / "qn_fuzz_listing_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path_ = pattern;
    }
    ~ArchiveDirectory()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

} // namespace fuzz_listing_archive

QN_FUZZ_TARGET(listing_archive)
{
    using namespace fuzz_listing_archive;
    static const ArchiveDirectory directory;
    {
        std::ofstream out(directory.path() / DocumentCache::kArchiveFileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        FUZZ_CHECK(out.good());
    }
    pugi::xml_document document;
    const bool read = DocumentCache::loadFromListingArchive(document, "XML", "BoardListing.xml", directory.path());
    FUZZ_CHECK(read || !document.first_child());
    if (read)
        xpugi::toString(document, false);
    return 0;
}
