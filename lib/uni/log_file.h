#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

namespace uni {

// A log file of the library or of a daemon, which grows in place. Opened through
// openAppendFileSafely: a link planted at the path fails the open and its target stays
// untouched, a new file is 0644. Writes are buffered as by a stdio stream: they reach the file
// when the buffer is full, on flush and on close. Not locked: its owner serialises the calls.
class LogFile {
public:
    LogFile() = default;
    // Closes the file; a caller that wants to know whether the close failed calls close().
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Closes a file still open, makes missing parent directories and opens the path; truncate
    // empties the file. Hands a file to the user who started the process when it was opened.
    std::error_code open(const std::string& path, bool truncate);
    bool isOpen() const { return file_ != nullptr; }
    std::error_code write(std::string_view text);
    std::error_code flush();
    // Writes what is buffered and closes; nothing open is no error.
    std::error_code close();
    // Bytes in the file, buffered ones not counted.
    std::error_code size(uint64_t& bytes) const;

private:
    std::FILE* file_ = nullptr;
};

} // namespace uni
