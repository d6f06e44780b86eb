#pragma once

#include <cstdint>
#include <string>

// The board items "clockcompensationvalue" and "ptpmacaddress": two values kept in the memory
// of a board's PTP micro-controller, reached through the board's MCU access. channel_no is
// not used. Getters empty the answer first and leave it empty on failure.

// Signed decimal of the 4 bytes at 0x20C, most significant first. A closed board is opened for
// the read and closed again. ERR_INTERNAL_ERROR without MCU access, ERROR_REGISTER_READ_FAILED
// when the read fails.
// Not a row: its entry line names the MCU arguments (board_no, cc_value), not the board family's.
int GetBoardInfoClockCompensationValue_Str(int board_no, int channel_no, std::string& cc_value);
// An optional sign and decimal digits, the whole text, within int32, written most significant
// byte first at 0x20C. ERR_INVALID_VALUE for any other text, ERR_INTERNAL_ERROR without MCU
// access, ERROR_REGISTER_WRITE_FAILED when the write fails.
// Not a row: traced at level 3 with the board number alone, as no board row is.
int SetBoardInfoClockCompensationValue_Str(int board_no, int channel_no, const std::string& value);

// The 6 bytes at 8 as "00:1A:2B:3C:4D:5E"; opens a closed board as the getter above does.
// Not a row: its entry line names the MCU arguments (board_no, address), not the board family's.
int GetBoardInfoPTPMacAddress_Str(int board_no, int channel_no, std::string& address);
// Twelve hexadecimal digits of either case once every ":" is removed, written at 8.
// ERR_INVALID_VALUE for any other text; otherwise as the clock compensation setter.
// Not a row: traced at level 3 with the board number alone, as no board row is.
int SetBoardInfoPTPMacAddress_Str(int board_no, int channel_no, const std::string& value);
