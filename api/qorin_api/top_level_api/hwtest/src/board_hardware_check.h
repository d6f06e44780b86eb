#pragma once

// The board hardware check: every board-level check of the boards' descriptions in a fixed
// order with the configurations saved around it, and the reports of its results.

#include <string>

int SetHardwareCheck(int board_no, int TargetNo, const std::string& Target, const std::string& Val);
int GetHardwareCheck(int board_no, int TargetNo, const std::string& Target, std::string& out);
int GetHWCheckRangeResult(int board_no, int TargetNo, const std::string& Target, std::string& out);
// kind: targetKindCode of the target (0 base, 1 connector, 2 both).
int GenerateResultXML_HWCHECK(int BrdNo, int TargetNo, int kind);
std::string getHardwareCheckPassed(int boardNo, int TargetNo, const std::string& Target);

int runI2CCheckStep(int board_no, int TargetNo, const std::string& Target);
int runDataTransferCheckStep(int board_no, int TargetNo, const std::string& Target);
int runCANCheckStep(int board_no, int TargetNo, const std::string& Target);
int runAIHardwareCheckStep(int board_no, int TargetNo, const std::string& Target, const std::string& Val);

class IfHardwareCheckReports;
namespace hwtest {
// GetHardwareCheck and GetHWCheckRangeResult for the analog channels' getters.
IfHardwareCheckReports& boardHardwareCheckReports();
}
