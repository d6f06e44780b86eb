#pragma once

// The board-level hardware checks' common ground: the tests of each board loaded from the
// "HardwareCheck" elements of its property document, the command-test operations, the
// skeleton of every result document and the target code of the entry points.

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/hwtest/src/can_test.h"
#include "qorin_api/top_level_api/hwtest/src/i2c_test.h"

#include <pugixml.hpp>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace hwtest {

// A "Command" test: carried out by the check that owns its CMD name.
struct CommandTest {
    std::string text;
    int state = 2; // a CheckResult
    std::map<std::string, std::string> attributes;
};

struct Brd_Test {
    std::vector<I2CTest> i2cBaseTests;
    std::vector<I2CTest> i2cConTests;
    std::vector<CommandTest> commandTests;
    std::vector<CANTest> canTests;
};

// One record per board number, for the life of the process.
extern std::array<Brd_Test, kDeviceTableSize> pTestMaparr;
// The record of a board number; std::out_of_range past the table.
Brd_Test& boardTests(int boardNo);

// kind 1: "Base" command tests; kind 2: I2C sequences of "Base" (conFlag 0) or "Con"
// (conFlag 1); any other kind: the "CANBase" CAN sequences, one per CAN channel.
void executeCMDTests(int boardNo, int kind, int conFlag);

CommandTest* findCommandTest(std::vector<CommandTest>& tests, const std::string& name);
bool sameCommand(const CommandTest& a, const CommandTest& b);
void removeCommandTests(std::vector<CommandTest>& tests, const std::string& name);
// The test counts as passed in state 3 or 8.
bool commandTestPassed(const CommandTest& test);

// Appends "Check" (Target, Type, Test) with Date, Time and the board temperatures.
void prepareResultDoc(int boardNo, pugi::xml_document& document, const std::string& target, const std::string& type,
                      const std::string& test);
void writeCommandTestResult(pugi::xml_node check, unsigned position, const CommandTest& test);

// 0 "BASE", 1 "CON" (case ignored), 2 empty, 3 anything else.
int targetKindCode(const std::string& target);

// The description of a board below "Variable" selects at least one node with the query.
bool hasTests(int boardNo, const char* query);

inline constexpr const char* kBaseTestsQuery = "./HardwareCheck[@Target='Base']/*[@Type]";
inline constexpr const char* kConTestsQuery = "./HardwareCheck[@Target='Con']/*[@Type]";
inline constexpr const char* kCanBaseTestsQuery = "./HardwareCheck[@Target='CANBase']/*[@Type]";

// "BoardId" followed by the board number.
std::string boardTarget(int boardNo);
// The copy of a stored document's root element, or null.
pugi::xml_node storedRoot(const pugi::xml_document* document);

} // namespace hwtest
