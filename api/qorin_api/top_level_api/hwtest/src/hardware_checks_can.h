#pragma once

// The CAN check: each CAN sequence of a board's description on every CAN channel (loopback
// and transceiver identification steps).

#include <string>

// Always 0; the outcome is in the result documents.
int SetCANCheck(int BrdNo, int TargetNo, const std::string& Target, const std::string& Val);
int GetCANCheckResult(int BrdNo, int TargetNo, const std::string& Target, std::string& out);
// Target 0 or 2 builds the document, 1 does nothing.
int GenerateResultXML_CAN(int BrdNo, int TargetNo, int Target);
