/*
 * Keeps the name-to-harness table that registrations fill during static initialization and lookups
 * read afterwards, plus helpers for harness checks.
 */
#include "fuzz_target.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace fuzz {

namespace {

std::map<std::string, Entry>& targets()
{
    // Built on first call, so registrations from other source files work in whatever order their
    // statics initialize.
    static std::map<std::string, Entry> table;
    return table;
}

} // namespace

bool registerTarget(const char* name, Entry entry)
{
    // A duplicate name keeps the first entry and yields false.
    return targets().emplace(name, entry).second;
}

Entry findTarget(const std::string& name)
{
    const auto found = targets().find(name);
    return found == targets().end() ? nullptr : found->second;
}

std::vector<std::string> targetNames()
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : targets())
        names.push_back(name);
    return names;
}

std::string caseSwapped(std::string text)
{
    for (char& c : text) {
        // A negative char passed to islower would be undefined behaviour.
        const auto u = static_cast<unsigned char>(c);
        c = static_cast<char>(std::islower(u) ? std::toupper(u) : std::tolower(u));
    }
    return text;
}

void checkFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", condition, file, line);
    std::abort();
}

} // namespace fuzz
