#pragma once

// What the AI channel properties "amplifieroffset" and "sensoroffset" reach of the balance
// checks (hwtest/balance/), which sit above the properties: the load step installs them.

#include <cstdint>
#include <string>

enum class BalanceCheckKind : int32_t {
    AmplifierOffset = 3,
    SensorOffset = 4,
};

class IfBalanceChecks {
public:
    virtual ~IfBalanceChecks() = default;
    // Board and channel as the request gave them, group numbers included.
    virtual int32_t performBalanceCheck(int32_t nBoardNo, int32_t nChannelNo, int32_t durationMs,
                                        BalanceCheckKind kind) = 0;
    virtual int32_t getBalanceCheckResults(int32_t nBoardNo, int32_t nChannelNo, BalanceCheckKind kind,
                                           std::string& sval) = 0;
    // Ends the check on every board that takes part, whatever its kind.
    virtual int32_t cancelBalanceChecks() = 0;
};

// Installs the checks (nullptr: none) and answers the previous ones; install before any call.
IfBalanceChecks* setBalanceChecks(IfBalanceChecks* checks);
// The installed checks; nullptr while none are.
IfBalanceChecks* balanceChecks();
