#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// The FIR stages of an analog channel: limits of the settings, the stage states the settings
// give, quantised coefficient words, and loading them into the FPGA (BAR 1) with the stages'
// enable bits. A stage holds the first half of its symmetric impulse response, centre tap last.

// One stage's frequencies as the channel settings hold them: Hz, or "Off", "PARAM_NOT_USED",
// "Auto" as doubles.
struct FIRStageSetting {
    double lowPass;
    double highPass;
    double sampleRate; // at the stage's input, Hz
    int decimation;
};

struct FIRStageState {
    bool valid = false;
    bool bypass = false;
    double lowPass = 0.0; // 0 where not set
    double highPass = 0.0;
    std::vector<int32_t> coefficients;
};

// BAR 1 byte offsets of a board's FIR coefficient memory.
struct FIRRegisterLayout {
    uint32_t coefficientBase;      // first of coefficientsPerGroup consecutive registers
    uint32_t coefficientsPerGroup;
    uint32_t groupRegister;
    uint32_t selectRegister;
    uint32_t strobeRegister;
    uint32_t enableRegister;
    uint32_t bitStride; // stage k of a channel uses (1 << channel) << (bitStride * k)
};

// The register operations and the map they serve. A write answers true on success, a read 0
// when it fails. An empty operation throws std::bad_function_call when first needed.
struct FIRRegisterAccess {
    using Write = std::function<bool(int board, uint32_t bar, uint32_t address, uint32_t value)>;
    using Read = std::function<uint32_t(int board, uint32_t bar, uint32_t address)>;

    FIRRegisterAccess(Write writeOperation, Read readOperation, FIRRegisterLayout registerLayout)
        : write(std::move(writeOperation)), read(std::move(readOperation)), layout(registerLayout)
    {
    }

    Write write;
    Read read;
    FIRRegisterLayout layout;
};

// Low-pass 0, high-pass 1, band-pass 2, band-stop 3; others become 0.
uint32_t clampFIRType(uint32_t type);
// Window codes 0..8; others become 7 (Kaiser).
uint32_t clampFIRWindow(uint32_t window);
// At most 255 taps.
uint32_t clampFIRTapsLength(uint32_t taps);

// One state per setting. Low-pass "Off"/"PARAM_NOT_USED" (or a stage rate not above 0)
// bypasses, "Auto" is 0.3 of the stage rate; a high-pass that is set runs the stage, "Auto"
// at 0.1 Hz.
std::vector<FIRStageState> makeFIRStageStates(const std::vector<FIRStageSetting>& settings);

// n words, the values right-aligned (the last value is word n - 1, leading words 0): signed
// 25-bit, floor(x * 16777215) above 0, ceil(x * 16777216) otherwise. Values beyond +-1
// saturate, NaN is 0; of more than n values the first ones are dropped.
std::vector<int32_t> quantizeFIRCoefficients(const std::vector<double>& values, uint32_t n);

// Reads the enable register, loads every stage (select bit, four groups with strobe pulses,
// also for a bypassed stage) and writes the enable register with the running stages' bits set
// and the bypassed ones' cleared. A refused write is logged and answers ERR_INTERNAL_ERROR; the
// remaining writes are still made and nothing is rolled back.
int updateFIRFilter(FIRRegisterAccess& access, int board, int channel, const std::vector<FIRStageState>& stages);
// Clears the channel's bits of the first stageCount stages in the enable register.
int disableFIRFilter(FIRRegisterAccess& access, int board, int channel, int stageCount);
