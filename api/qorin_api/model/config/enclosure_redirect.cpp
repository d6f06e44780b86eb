#include "qorin_api/model/config/enclosure_redirect.h"

#include "qorin_api/log/data_directories.h"
#include "qorin_api/model/config/library_files.h"
#include "uni/api_support/lock_file.h"
#include "uni/file_functions.h"

#include <strings.h>

namespace {

bool sameName(const std::string& a, const std::string& b)
{
    return ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

// Letter case aside: a configuration directory on a file system that ignores it holds one file
// for every spelling.
bool isLibraryOwnName(const std::string& name)
{
    for (const std::string own : {library_files::kApiConfig, library_files::kListingArchive,
                                  library_files::kEnclosureStore})
        if (sameName(name, own))
            return true;
    if (sameName(name, uni::lockFileName(library_files::kExclusiveLock)))
        return true;
    for (const std::string& folder : uni::dataFolderNames())
        if (sameName(name, folder))
            return true;
    return false;
}

} // namespace

bool isEnclosureRedirectName(const std::string& name)
{
    return uni::isPlainFileName(name) && name != "." && name != ".." && !isLibraryOwnName(name);
}
