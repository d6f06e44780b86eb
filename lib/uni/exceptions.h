/*
 * Exception types for unusable files and unparsable text, both caught as std::runtime_error. Each
 * keeps the parts of its message beside the finished what() text, so a handler can act on the kind
 * or the position without parsing a string. The static helpers can run while the base class is
 * being built, when no member exists yet.
 */
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace uni {

// A file or directory could not be used; what() reads "<kind text>: '<path>'[ (<detail>)]".
class FileAccessException : public std::runtime_error {
public:
    // The values index the text table behind errorText, so a new kind needs its text at the same
    // position. The enum is unscoped and converts to the int32_t the constructors take.
    enum Kind : int32_t {
        InvalidPath = 0,
        FileNotFound = 1,
        FileNotAccessible = 2,
        InsufficientPermissions = 3,
        ReadError = 4,
        WriteError = 5,
    };

    FileAccessException(int32_t kind, std::string path);
    FileAccessException(int32_t kind, std::string path, std::string detail);

    int32_t kind() const { return kind_; }
    const std::string& path() const { return path_; }
    const std::string& detail() const { return detail_; }
    const char* errorText() const { return errorText(kind_); }
    static const char* errorText(int32_t kind);

private:
    static std::string buildMessage(int32_t kind, const std::string& path, const std::string& detail);

    // Kept as passed, even outside Kind; errorText then answers with its fallback.
    int32_t kind_;
    std::string path_;
    std::string detail_;
};

// A text or document could not be parsed; line and column are -1 when not known.
class ParsingException : public std::runtime_error {
public:
    explicit ParsingException(std::string detail);
    ParsingException(std::string detail, int32_t line, int32_t column);
    ParsingException(std::string file, std::string detail, int32_t line, int32_t column);

    const std::string& file() const { return file_; }
    int32_t line() const { return line_; }
    int32_t column() const { return column_; }
    const std::string& detail() const { return detail_; }

private:
    static std::string buildMessage(const std::string& file, const std::string& detail, int32_t line,
                                    int32_t column);

    // Empty when the constructor used was given no file name.
    std::string file_;
    int32_t line_;
    int32_t column_;
    std::string detail_;
};

} // namespace uni
