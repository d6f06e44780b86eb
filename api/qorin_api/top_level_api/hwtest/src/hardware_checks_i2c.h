#pragma once

// The I2C check: writes each I2C sequence of a board's description to its device and records
// whether the device acknowledged, per target ("Base", "Con").

#include <string>

int SetI2CCheck(int BrdNo, int TargetNo, const std::string& Target, const std::string& Val);
int GetI2CCheckResult(int BrdNo, int TargetNo, const std::string& Target, std::string& out);
// Target 0 Base, 1 Con, 2 both.
int GenerateResultXML_I2C(int BrdNo, int TargetNo, int Target);
