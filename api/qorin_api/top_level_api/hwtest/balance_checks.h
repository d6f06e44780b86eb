#pragma once

// The offset tests of the analog inputs (balance checks): averaged offsets of the amplifier or
// the sensor over a duration, run on the boards as a background measurement. Process-wide;
// the load step installs the engine.

#include <cstdint>
#include <memory>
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

// Installs the engine and returns the previous one; null puts the default back.
std::shared_ptr<IfBalanceChecks> setBalanceChecks(std::shared_ptr<IfBalanceChecks> checks);
IfBalanceChecks& balanceChecks();
