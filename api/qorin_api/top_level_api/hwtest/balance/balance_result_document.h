#pragma once

// The result documents of a balance check: one "Check" document per tested channel, stored in
// the board's balance result slots (amplifier balance: the channel's slot of the first table,
// sensor balance: of the second), and the board elements the result getters wrap them in.

#include "qorin_api/top_level_api/hwtest/balance/balance_test_map.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace balance {

// Every channel of the test map on the listed boards (a board number or TARGET_BOARD_ALL).
void buildBalanceResultDocuments(int nBoardNo);
void buildBalanceCheckDocument(int nBoardNo, int nChannelNo);
// 0 all tests passed, 1 a test failed, 2 nothing passed.
int appendAmplifierBalanceResults(pugi::xml_node check, const std::vector<BalanceTestGroup>& groups);
bool appendSensorBalanceResult(pugi::xml_node check, const std::vector<BalanceTestGroup>& groups);
// The text of a result code; empty for a code without a row. A code that is not final is
// logged and still answered.
std::string TestResultAsString(eTestResult result);
// The board element with copies of the stored documents of the channels and their verdict.
void appendBoardBalanceResults(pugi::xml_node parent, int nBoardNo, int nChannelNo, int eTestType);
// 0 for a "Passed" reading true (any case), 2 for "NA" or none, else 1.
int readPassedState(pugi::xml_node element);

} // namespace balance
