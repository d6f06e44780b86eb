#pragma once

#include "qorin_api/sim/if_qorin_sim.h"

#include <cstdint>

namespace sim {

class QorinBarSim;
class QorinBoardSim;

// The clock and time-stamp registers of a simulated board in BAR 1: the local time code and
// year, the milliseconds of the last time-code read, a command bit that stays set for 2.5 s,
// and the UTC seconds with the nanoseconds of the last seconds read. Timing boards of
// generation 3 without a GPS, PTP or IRIG source show what was written instead ("raw mode").
class QorinTimingSim : public IfQorinSim {
public:
    static constexpr uint32_t timeCodeRegister = 0xA0;
    static constexpr uint32_t yearRegister = 0xA4;
    static constexpr uint32_t millisecondRegister = 0xB8;
    static constexpr uint32_t commandRegister = 0xBC;
    static constexpr uint32_t utcSecondsRegister = 0xC00;
    static constexpr uint32_t utcNanosecondsRegister = 0xC08;
    static constexpr int64_t busyMicroseconds = 2'500'000;

    QorinTimingSim();

    // Binds to the board and hooks its registers; a register that already has a read
    // handler keeps it.
    void attach(QorinBoardSim* board);
    bool isTimingV3() const;

private:
    bool isRawMode() const;
    uint32_t readTimeCode(uint32_t stored);
    uint32_t readYear(uint32_t stored) const;
    uint32_t readMilliseconds() const;
    uint32_t readCommand(uint32_t stored) const;
    uint32_t readUtcSeconds();
    void onCommandWrite(QorinBarSim& bars, uint32_t bar, uint32_t offset, uint32_t value);

    QorinBoardSim* board_ = nullptr;
    QorinBarSim* bars_ = nullptr;
    uint32_t latchedMillisecondOfDay_ = 0;
    uint32_t latchedNanoseconds_ = 0;
    int64_t busyUntil_ = 0; // local time, microseconds
};

} // namespace sim
