#pragma once

#include <optional>
#include <string>
#include <vector>

// Runs an outside program by its absolute path (no shell), either reading the first line of
// its output or writing a text to its input.
struct ToolOutcome {
    bool started = false;
    bool signalled = false;
    int exitCode = 0;
    std::string line; // without its line feed (or CR LF), at most maxLine characters
};

ToolOutcome runToolReadingLine(const std::string& path, const std::vector<std::string>& arguments, size_t maxLine);
ToolOutcome runToolWriting(const std::string& path, const std::vector<std::string>& arguments, const std::string& input);

// The first directory holding an entry of that name, joined with it; nothing when none does.
std::optional<std::string> findTool(const std::vector<std::string>& directories, const std::string& name);
