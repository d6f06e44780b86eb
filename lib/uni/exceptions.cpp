/*
 * Builds the what() texts of the two exception types and stores their parts. The shorter
 * constructors delegate to the fullest one of their type, which formats the message before it
 * moves the strings into the members, so the message and the accessors agree. Empty strings and -1
 * mark parts that are unknown and are left out of the message.
 */
#include "uni/exceptions.h"

#include <array>

namespace uni {

const char* FileAccessException::errorText(int32_t kind)
{
    static constexpr std::array<const char*, 6> kTexts = {
        "Invalid path",          "File not found",          "File not accessible",
        "Insufficient permissions", "Error reading from file", "Error writing to file"};
    // The cast turns a negative kind into a huge index, so one comparison rejects both ends: -1
    // becomes 4294967295 and gets the fallback text.
    const auto index = static_cast<uint32_t>(kind);
    return index < kTexts.size() ? kTexts[index] : "Unspecified file error";
}

std::string FileAccessException::buildMessage(int32_t kind, const std::string& path, const std::string& detail)
{
    std::string message = errorText(kind);
    message += ": '";
    message += path;
    message += "'";
    if (!detail.empty()) {
        message += " (";
        message += detail;
        message += ")";
    }
    return message;
}

FileAccessException::FileAccessException(int32_t kind, std::string path)
    : FileAccessException(kind, std::move(path), std::string())
{
}

// The base class is initialised before the members, so buildMessage still reads path and detail
// whole; the moves that empty them come afterwards.
FileAccessException::FileAccessException(int32_t kind, std::string path, std::string detail)
    : std::runtime_error(buildMessage(kind, path, detail)), kind_(kind), path_(std::move(path)),
      detail_(std::move(detail))
{
}

std::string ParsingException::buildMessage(const std::string& file, const std::string& detail, int32_t line,
                                           int32_t column)
{
    std::string message = "Parsing error";
    if (!file.empty()) {
        message += " in ";
        message += file;
    }
    if (line != -1 || column != -1) {
        message += " at";
        if (line != -1)
            message += " line " + std::to_string(line);
        if (column != -1)
            message += " column " + std::to_string(column);
    }
    if (!detail.empty()) {
        message += ": ";
        message += detail;
    }
    return message;
}

ParsingException::ParsingException(std::string detail) : ParsingException(std::string(), std::move(detail), -1, -1)
{
}

ParsingException::ParsingException(std::string detail, int32_t line, int32_t column)
    : ParsingException(std::string(), std::move(detail), line, column)
{
}

ParsingException::ParsingException(std::string file, std::string detail, int32_t line, int32_t column)
    : std::runtime_error(buildMessage(file, detail, line, column)), file_(std::move(file)), line_(line),
      column_(column), detail_(std::move(detail))
{
}

} // namespace uni
