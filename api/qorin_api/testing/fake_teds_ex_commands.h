/*
 * Reduces the extended TEDS commands to one text log and one shared answer. Each override passes
 * its name and arguments to record, which appends a line to `calls` and returns `result`. The
 * constructor swaps the object in through setTedsExCommands and the destructor hands back what
 * that call returned, so nested instances have to end in reverse order of creation.
 */
#pragma once

#include "qorin_api/top_level_api/PropertyXML/teds_handler_tables.h"

#include <string>
#include <vector>

namespace qn_testing {

// Stands in for the extended TEDS command handlers (the AI TEDS handlers replace it): records
// "<command> <board> <channel> <item> <value>" and answers `result`. Installs itself while it exists.
class FakeTedsExCommands : public sync_teds::IfTedsExCommands {
public:
    FakeTedsExCommands() : previous_(sync_teds::setTedsExCommands(this)) {}
    ~FakeTedsExCommands() override { sync_teds::setTedsExCommands(previous_); }
    FakeTedsExCommands(const FakeTedsExCommands&) = delete;
    FakeTedsExCommands& operator=(const FakeTedsExCommands&) = delete;

    // The output string is unnamed and left as the caller passed it; the empty value passed on
    // marks a command that carries none.
    int32_t readEx(const TargetPart& t, const TargetPart& s, const std::string& item, std::string&) override
    {
        return record("readEx", t, s, item, "");
    }
    int32_t readExChain(const TargetPart& t, const TargetPart& s, const std::string& item, std::string&) override
    {
        return record("readExChain", t, s, item, "");
    }
    int32_t getChainSelector(const TargetPart& t, const TargetPart& s, const std::string& item, std::string&) override
    {
        return record("getChainSelector", t, s, item, "");
    }
    int32_t writeEx(const TargetPart& t, const TargetPart& s, const std::string& item,
                    const std::string& value) override
    {
        return record("writeEx", t, s, item, value);
    }
    int32_t initEx(const TargetPart& t, const TargetPart& s, const std::string& item, const std::string& value) override
    {
        return record("initEx", t, s, item, value);
    }
    int32_t setChainSelector(const TargetPart& t, const TargetPart& s, const std::string& item,
                             const std::string& value) override
    {
        return record("setChainSelector", t, s, item, value);
    }

    std::vector<std::string> calls;
    int32_t result = 0;

private:
    int32_t record(const char* command, const TargetPart& t, const TargetPart& s, const std::string& item,
                   const std::string& value)
    {
        // Board 0, channel 3, item "Gain" and value "5" give "writeEx 0 3 Gain 5". A read gives
        // "readEx 0 3 Gain " with a trailing space, because the separator is added even before an
        // empty value.
        calls.push_back(std::string(command) + " " + std::to_string(t.nNo) + " " + std::to_string(s.nNo) + " " +
                        item + " " + value);
        return result;
    }

    sync_teds::IfTedsExCommands* previous_;
};

} // namespace qn_testing
