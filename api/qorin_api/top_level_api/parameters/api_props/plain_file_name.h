#pragma once

#include <string>

// A file name without a directory part (no "/", not "." or ".."): settings that name a file
// take only this, so that the file stays in the directory the library chose for it.
inline bool isPlainFileName(const std::string& name)
{
    return name.find('/') == std::string::npos && name != "." && name != "..";
}
