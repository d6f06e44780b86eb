#pragma once

// The FIR anti-aliasing presets of the 86XX LV ACC board by sample rate: the three stages'
// cut-offs and skip counts, and the delay and pass frequency the channel reports.

#include <array>
#include <cstdint>

namespace boards_86xx_lv_acc {

struct FirPresetStage {
    bool enabled;
    double cutoff; // Hz
    int64_t skip;
};

struct FirAntiAliasingPreset {
    double rate; // Hz
    std::array<FirPresetStage, 3> stages;
    double delay;
    double passFrequency; // Hz
    double halfRate;      // Hz
};

inline constexpr FirPresetStage kStageOff {false, 0.0, 0};

inline constexpr std::array<FirAntiAliasingPreset, 15> FirAntiAliasingPresetTable {{
    {2000000, {{{true, 970000, 0}, kStageOff, kStageOff}}, 63.8, 800000, 1000000},
    {1000000, {{{true, 470000, 1}, kStageOff, kStageOff}}, 63.8, 400000, 500000},
    {500000, {{{true, 220000, 3}, kStageOff, kStageOff}}, 63.8, 200000, 250000},
    {250000, {{{true, 150000, 3}, {true, 118000, 1}, kStageOff}}, 318.8, 100000, 125000},
    {200000, {{{true, 150000, 4}, {true, 94000, 1}, kStageOff}}, 382.5, 80000, 100000},
    {100000, {{{true, 70000, 9}, {true, 47000, 1}, kStageOff}}, 701.3, 40000, 50000},
    {50000, {{{true, 70000, 9}, {true, 22000, 3}, kStageOff}}, 701.3, 20000, 25000},
    {20000, {{{true, 70000, 4}, {true, 15000, 4}, {true, 8900, 3}}}, 1976.3, 8000, 10000},
    {10000, {{{true, 70000, 4}, {true, 10000, 9}, {true, 4400, 3}}}, 3570.0, 4000, 5000},
    {5000, {{{true, 70000, 9}, {true, 5000, 9}, {true, 2200, 3}}}, 7076.3, 2000, 2500},
    {2000, {{{true, 20000, 19}, {true, 2000, 9}, {true, 850, 4}}}, 14088.8, 800, 1000},
    {1000, {{{true, 12000, 24}, {true, 1400, 15}, {true, 430, 4}}}, 27157.5, 400, 500},
    {500, {{{true, 10000, 24}, {true, 1050, 19}, {true, 200, 7}}}, 33531.5, 200, 250},
    {200, {{{true, 3000, 39}, {true, 450, 24}, {true, 75, 9}}}, 66363.8, 80, 100},
    {100, {{{true, 3000, 39}, {true, 420, 24}, {true, 28, 19}}}, 66363.8, 40, 50},
}};

// The row nearest to the rate; a tie keeps the earlier (higher) rate.
FirAntiAliasingPreset lookupFirAntiAliasingPreset(double rate);

} // namespace boards_86xx_lv_acc
