#pragma once

#include "qorin_api/units/scalar.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// The acquisition settings a board keeps in its device record: what the acquisition property
// handlers store, the defaults reset loads and the update commands carry to the hardware.
// Codes are values of the acquisition word dictionary; a setting the board does not have holds
// PARAM_NOT_USED (0x7FFFFC00, as a float 2147482624.0).

// A time as seconds since 1970 and nanoseconds.
struct AcqUnixTime {
    int32_t seconds = 0;
    int32_t nanoseconds = 0;
};

// The board-wide acquisition and timing settings, also the argument record of their setters.
// Members carry the names of the properties that set them ("Timing.TimeSource" is TimeSource).
struct BOARD_ACQUISITION_PROP {
    float SystemClk = 0.0F; // Hz
    uint32_t SampleRateDivider = 0;
    uint32_t OverSampling = 0;
    uint32_t StartCounter = 0;
    Scalar StartDelay {};
    uint32_t OperationMode = 0; // Master, Slave or Timing
    uint32_t ExtTrigger = 0;
    uint32_t ExtClk = 0;
    uint32_t StartCondition = 0;
    uint32_t DMABuffer0Enabled = 0;
    uint32_t ClockSelect = 0;
    uint32_t TimeSource = 0;
    uint32_t OptionIrig = 0;
    uint32_t OptionGPS = 0;
    float OptionGPSUart = 0.0F;
    uint32_t OptionExtClkSrc = 0;
    float OptionExtClkDiv = 0.0F;
    uint32_t IrigOut = 0;
    float SystemTimeYear = 0.0F;
    float SystemTimeDay = 0.0F; // day of the year, 1 January = 1
    float SystemTimeSec = 0.0F; // second of the day
    // Written together with SystemTimeSubSec as one 64-bit word by the system-time writers:
    // 0 there, PARAM_NOT_USED by the defaults reset.
    uint32_t Reserved22 = 0;
    float SystemTimeSubSec = 0.0F;
    AcqUnixTime SystemTimeUnix {}; // the same instant as the system time above
    AcqUnixTime AcqStartTimeUnix {};
    uint32_t Enable = 0; // timing enable
    float PropCoeff = 0.0F;
    float IntCoeff = 0.0F;
    float ControlValue = 0.0F;
    // Not used until the defaults load, as every setting the board does not have (yet): its
    // text getter has no unit to name otherwise.
    Scalar CorrLimit {2147482624.0F, UNIT_INVALID};
    uint32_t Reserved31 = 0;
    float DelayComp = 0.0F;
    float IrigOutDelayComp = 0.0F;
    float FilterExtClk = 0.0F;
    float FilterExtTrg = 0.0F;
};

static_assert(std::is_standard_layout_v<BOARD_ACQUISITION_PROP>);
static_assert(sizeof(Scalar) == 8 && offsetof(Scalar, unit) == 4);
static_assert(offsetof(BOARD_ACQUISITION_PROP, SampleRateDivider) == 4);
static_assert(offsetof(BOARD_ACQUISITION_PROP, StartDelay) == 16);
static_assert(offsetof(BOARD_ACQUISITION_PROP, OperationMode) == 24);
static_assert(offsetof(BOARD_ACQUISITION_PROP, TimeSource) == 48);
static_assert(offsetof(BOARD_ACQUISITION_PROP, SystemTimeYear) == 76);
// The sub-second write covers the reserved word and SubSec at once.
static_assert(offsetof(BOARD_ACQUISITION_PROP, SystemTimeSubSec) == offsetof(BOARD_ACQUISITION_PROP, Reserved22) + 4);
static_assert(offsetof(BOARD_ACQUISITION_PROP, Reserved22) == 88);
static_assert(offsetof(BOARD_ACQUISITION_PROP, SystemTimeUnix) == 96);
static_assert(offsetof(BOARD_ACQUISITION_PROP, Enable) == 112);
static_assert(offsetof(BOARD_ACQUISITION_PROP, CorrLimit) == 128);
static_assert(offsetof(BOARD_ACQUISITION_PROP, DelayComp) == 140);
static_assert(sizeof(BOARD_ACQUISITION_PROP) == 156);

// One routed signal.
struct SigRouteEntry {
    uint32_t Source = 0; // signal code
    uint8_t Inverted = 0;
    uint32_t GlitchFilt = 0;
};

// One internal signal ("IntSig0", "IntSig1").
struct IntSigEntry {
    uint32_t Source = 0;
    uint8_t Inverted = 0;
    uint32_t GlitchFilt = 0;
    uint32_t Divider = 0;
    uint32_t DivHigh = 0;
    uint8_t Inverted_Input = 0;
    uint8_t StartSync = 0;
};

// One frequency output ("FreqOut0", "FreqOut1").
struct FreqOutEntry {
    uint32_t TrigSource = 0;
    uint8_t Inverted = 0;
    uint32_t Divider = 0;
    uint32_t ClkInterval = 0;
    uint32_t ClkDenom = 0;
    uint32_t ClkNum = 0;
    uint32_t ContinuousOutput = 0;
};

// The sample-clock chain as the clock path last programmed it, in this order.
struct AcqClkChain {
    uint32_t P = 0; // PLL factors
    uint32_t Q = 0;
    uint32_t PDiv = 0;
    double PllClk = 0.0; // PLL output clock, Hz
    uint32_t ACQ_SRC_DIV = 0; // acquisition source divider
    int32_t Skipper = 0;      // LR-clock skip count
};

// The routing table: one entry per routed signal, by family in this order.
inline constexpr size_t kSigRouteAcqClk = 0;
inline constexpr size_t kSigRouteAcqStart = 1;
inline constexpr size_t kSigRouteAcqSync = 2;
inline constexpr size_t kSigRouteTrig = 3;     // TRIG 0..7
inline constexpr size_t kSigRouteTrigIn = 11;  // TRIG_IN 0..7
inline constexpr size_t kSigRouteTrigOut = 19; // TRIG_OUT 0..7
inline constexpr size_t kSigRouteSyncOut = 27; // SYNC_OUT 0..7
inline constexpr size_t kSigRouteStar = 35;    // Star 0..12
inline constexpr size_t kSigRouteLbr = 48;     // LBR 0..7
inline constexpr size_t kSigRouteExtSync = 56; // ExtSync 0..31
inline constexpr size_t kSigRouteClk1Out = 88;
inline constexpr size_t kSigRouteIrigIo = 89;
inline constexpr size_t kSigRouteAux = 90;
inline constexpr size_t kSigRouteStarHub = 91;
inline constexpr size_t kSigRouteCount = 92;

static_assert(kSigRouteTrigIn == kSigRouteTrig + 8 && kSigRouteTrigOut == kSigRouteTrigIn + 8);
static_assert(kSigRouteSyncOut == kSigRouteTrigOut + 8 && kSigRouteStar == kSigRouteSyncOut + 8);
static_assert(kSigRouteLbr == kSigRouteStar + 13 && kSigRouteExtSync == kSigRouteLbr + 8);
static_assert(kSigRouteClk1Out == kSigRouteExtSync + 32 && kSigRouteStarHub + 1 == kSigRouteCount);

inline constexpr size_t kIntSigCount = 2;
inline constexpr size_t kFreqOutCount = 2;

// Everything after the acquisition record (the two rate entries sit in the record's rate
// table), then the change flags: 1 means the group changed since its last update command.
// Setters only ever write 1; the update commands read and clear them.
struct AcqStoredSettings {
    BOARD_ACQUISITION_PROP AcqProp {};
    std::array<SigRouteEntry, kSigRouteCount> SigRoute {};
    std::array<IntSigEntry, kIntSigCount> IntSig {};
    std::array<FreqOutEntry, kFreqOutCount> FreqOut {};
    int32_t AcqSettingsChanged = 0; // the acquisition and sample-rate update commands
    int32_t SigRouteChanged = 0;    // the multiplexer update command
    int32_t IntSig0Changed = 0;     // the internal-signal update commands
    int32_t IntSig1Changed = 0;

    int32_t& intSigChanged(size_t n) { return n == 0 ? IntSig0Changed : IntSig1Changed; }
};

static_assert(std::is_standard_layout_v<AcqStoredSettings>);
static_assert(offsetof(AcqStoredSettings, SigRouteChanged) == offsetof(AcqStoredSettings, AcqSettingsChanged) + 4);
static_assert(offsetof(AcqStoredSettings, IntSig1Changed) == offsetof(AcqStoredSettings, AcqSettingsChanged) + 12);
