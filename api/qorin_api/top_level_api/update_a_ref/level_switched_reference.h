#pragma once

// The reference output of the 8652 accelerometer and strain-gauge boards: ARef channel 0 as one
// byte in the output register of board-level PCA9554 device 1 (segment 0x4000000). Bits 0-2
// pick one of eight calibrated levels ("BaseCal/IntRef/ID<n>" of the base EEPROM document, in
// volts), the bits above route the reference and enable its output as the channel's mode says.
// Both boards' updaters share it; they differ only in whether the routing bits are added.

#include <pugixml.hpp>

#include <cstdint>
#include <optional>

namespace param_update_a_ref {

// The level of the children of intRef that a voltage selects: the largest calibrated voltage
// ("%f" of the child's text) not above it, the later of equal ones, whose child is named
// "ID<n>"; its n. Nothing when no child qualifies.
std::optional<int> chooseIntRefLevel(pugi::xml_node intRef, float volts);

// The level's bits 0-2 of the reference byte; none outside levels 0-7.
std::optional<uint8_t> intRefLevelBits(int level);

// The routing bits a mode adds to the level bits (mode 9: none); none outside modes 1-9.
std::optional<uint8_t> routingBitsOfMode(int32_t mode);

enum class ReferenceRouting {
    byMode,    // the level bits with the mode's routing bits
    levelOnly, // the level bits alone, whatever the mode (mode "Disable" still writes 0)
};

// ERR_AREF_CHANNEL_NOT_VALID for a channel other than 0; mode "Disable" writes 0 without
// looking at the value. Otherwise, before anything is written: ERR_INTERNAL_ERROR for a value
// that is no voltage, missing levels or none at or below the value;
// ERROR_INTCAL_REF_VAL_NOT_VALID for a level outside 0-7; ERROR_INTCAL_REF_MODE_NOT_VALID for
// a mode outside 1-10 (routed by mode). The answer after the write: the write's error, else the
// second channel selection's code, else the first's error, else 0.
// "Singleton not instantiated" without the board manager.
int updateLevelSwitchedReference(int board_no, int channel_no, ReferenceRouting routing);

} // namespace param_update_a_ref
