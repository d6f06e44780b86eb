#pragma once

// Folders that a program may name as the hardware-access library's lock folder, below a
// temporary directory: one of each kind that the library's trust rule weighs.

#include "testing/temp_dir.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qn_testing {

struct LockFolder {
    const char* kind;
    std::string path;
    bool trusted; // the library takes it: a folder of this user's that no one else may write
};

class LockFolders {
public:
    // Makes them: this user's folders (0700, 0755), folders its group or others may write
    // (0770, 0777, the sticky 1777 of /var/tmp), a link to a trusted folder (also written with a
    // trailing "/"), a file, a folder that does not exist, a relative name, and trusted
    // folders written other than plainly ("/" at the end, a "." or ".." part).
    LockFolders();

    const std::vector<LockFolder>& all() const { return folders_; }
    // A folder of the first kind.
    const std::string& trusted() const { return folders_.front().path; }

private:
    TempDir dir_;
    std::vector<LockFolder> folders_;
};

} // namespace qn_testing
