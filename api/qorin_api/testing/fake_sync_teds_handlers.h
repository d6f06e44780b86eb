/*
 * Records sync connector and TEDS calls as lines of text and answers them with the result the test
 * set. Two independent fakes do this, each for its own interface: the constructor installs the
 * object and keeps the one it displaced, the destructor puts that one back, and the methods hand
 * their arguments to a private record, which formats the line. The lists have no lock, so calls
 * must come from one thread at a time.
 */
#pragma once

#include "qorin_api/top_level_api/PropertyXML/sync_teds_handler_tables.h"

#include <string>
#include <vector>

namespace qn_testing {

// Stands in for the sync connector properties (their setters and getters replace it): records
// every call as "<direction> <setting> <board> <item> <name or value>" and answers `result`.
// Installs itself while it exists.
class FakeSyncConnectorHandlers : public sync_teds::IfSyncConnectorHandlers {
public:
    FakeSyncConnectorHandlers() : previous_(sync_teds::setSyncConnectorHandlers(this)) {}
    // With several alive, they must end in the reverse order of construction, or a destroyed
    // object is put back.
    ~FakeSyncConnectorHandlers() override { sync_teds::setSyncConnectorHandlers(previous_); }
    FakeSyncConnectorHandlers(const FakeSyncConnectorHandlers&) = delete;
    FakeSyncConnectorHandlers& operator=(const FakeSyncConnectorHandlers&) = delete;

    int32_t setSyncIn(const char* setting, int32_t nBoardNo, int32_t nTargetNo, const std::string& value) override
    {
        // Setting Mode on board 0, item 1, to PPS gives "syncin-set Mode 0 1 PPS".
        return record("syncin-set", setting, nBoardNo, nTargetNo, value);
    }
    int32_t getSyncIn(const char* setting, int32_t nBoardNo, int32_t nTargetNo, std::string& sval) override
    {
        // The getter answers with the setting's own name, so a test can tell which setting a value
        // came from. It is written even when result is an error.
        sval = setting;
        // The empty text leaves a space at the end of the line, which a comparison must include.
        return record("syncin-get", setting, nBoardNo, nTargetNo, "");
    }
    int32_t setSyncOut(const char* setting, const TargetPart& Target, const TargetPart& SubTarget,
                       const std::string& name, const std::string& value) override
    {
        // Target gives the board and SubTarget the item; only their numbers are recorded. Name
        // sync0 and value PPS make the text sync0=PPS.
        return record("syncout-set", setting, Target.nNo, SubTarget.nNo, name + "=" + value);
    }
    int32_t getSyncOut(const char* setting, const TargetPart& Target, const TargetPart& SubTarget,
                       const std::string& name, std::string& sval) override
    {
        sval = setting;
        return record("syncout-get", setting, Target.nNo, SubTarget.nNo, name);
    }

    std::vector<std::string> calls;
    int32_t result = 0;

private:
    int32_t record(const char* direction, const char* setting, int32_t board, int32_t item, const std::string& text)
    {
        calls.push_back(std::string(direction) + " " + setting + " " + std::to_string(board) + " " +
                        std::to_string(item) + " " + text);
        return result;
    }

    sync_teds::IfSyncConnectorHandlers* previous_;
};

// Stands in for the extended TEDS command handlers (the AI TEDS handlers replace it): records
// "<command> <board> <channel> <item> <value>" and answers `result`. Installs itself while it exists.
class FakeTedsExCommands : public sync_teds::IfTedsExCommands {
public:
    FakeTedsExCommands() : previous_(sync_teds::setTedsExCommands(this)) {}
    ~FakeTedsExCommands() override { sync_teds::setTedsExCommands(previous_); }
    FakeTedsExCommands(const FakeTedsExCommands&) = delete;
    FakeTedsExCommands& operator=(const FakeTedsExCommands&) = delete;

    int32_t readEx(const TargetPart& t, const TargetPart& s, const std::string& item, std::string&) override
    {
        // The output string is left untouched, unlike in the sync getters, and the line ends in a
        // space because there is no value.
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
        // Item and value go in as they are, so spaces inside them look like separators.
        calls.push_back(std::string(command) + " " + std::to_string(t.nNo) + " " + std::to_string(s.nNo) + " " +
                        item + " " + value);
        return result;
    }

    sync_teds::IfTedsExCommands* previous_;
};

} // namespace qn_testing
