#pragma once

#include "qorin_api/top_level_api/services/firmware/board_checks.h"

#include <string>
#include <vector>

namespace qn_testing {

// Stands in for the board-level hardware checks (the hardware-check module replaces it):
// records each call and answers the result and text a test set. Installs itself while it
// exists.
class FakeBoardChecks final : public IfBoardChecks {
public:
    struct Call {
        BoardCheck check;
        int board;
        int item;
        std::string subTarget;
        std::string value;
        bool operator==(const Call&) const = default;
    };

    FakeBoardChecks() : previous_(setBoardChecks(this)) {}
    ~FakeBoardChecks() override { setBoardChecks(previous_); }
    FakeBoardChecks(const FakeBoardChecks&) = delete;
    FakeBoardChecks& operator=(const FakeBoardChecks&) = delete;

    int setCheck(BoardCheck check, int board, int item, const std::string& subTarget, const std::string& value) override
    {
        sets.push_back({check, board, item, subTarget, value});
        return result;
    }
    int getCheck(BoardCheck check, int board, int item, const std::string& subTarget, std::string& out) override
    {
        gets.push_back({check, board, item, subTarget, {}});
        out = text;
        return result;
    }

    int result = 0;
    std::string text;
    std::vector<Call> sets;
    std::vector<Call> gets;

private:
    IfBoardChecks* previous_;
};

} // namespace qn_testing
