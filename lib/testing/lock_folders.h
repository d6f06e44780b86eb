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
    // The library takes it: a folder of this user's on a path of such folders and of this user's
    // links among them, that no one else may write or whose sticky bit keeps others from moving
    // what is not theirs.
    bool trusted;
    std::string folder = path; // the folder a trusted path names, without links or a trailing "/"
};

class LockFolders {
public:
    // Makes them: this user's folders (0700, 0755, the sticky 1777 of /var/tmp, also written with
    // a trailing "/"), folders its group or others may write (0770, 0777), a folder of this
    // user's inside one that others may write and inside a link; links of this user's to a
    // trusted folder (also written with a trailing "/"), in a sticky folder, in one others may
    // write, in a chain, climbing with "..", to an other-writable folder or one inside it, to a
    // file, to nothing, in a loop, and, when this is root, another user's link; a file, a folder
    // that does not exist, a relative name, and trusted folders written other than plainly (two
    // "/" at the end, a "." or ".." part).
    LockFolders();

    const std::vector<LockFolder>& all() const { return folders_; }
    // A folder of the first kind.
    const std::string& trusted() const { return folders_.front().path; }

private:
    TempDir dir_;
    std::vector<LockFolder> folders_;
};

} // namespace qn_testing
