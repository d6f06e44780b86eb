#pragma once

// The pattern tables the simulated boards hold. The simulated pattern memory lays its slots out
// by a configuration key; a slot the key would shrink under one of these tables could not play
// it.

#include <cstddef>

// The most samples one pattern table of a simulated board holds among the tables of at most
// `slotSamples` samples, those a slot of that size plays: a longer table waits for a larger
// slot and plays in none smaller either. 0 without boards, and while the library runs on
// hardware, whose geometry no key changes.
size_t longestSimulatedPatternTable(size_t slotSamples);
