#pragma once

// The potentiometer calibration of the low-voltage amplifiers of the boards
// "QORIN-5138-LV", "QORIN-5109-LV" and "QORIN-5138-ACC": the gain and offset potentiometer
// words of the channel's range from "BaseCal/AI<ch>/ADC/Range/ID<n>" ("GainDAC",
// "OffsetPoti" or, AC coupled, "OffsetPotiAC"; 128 for a word that does not read).

namespace cal {

// 0 for any other board. ERR_INTERNAL_ERROR for a board the manager does not hold, without
// base EEPROM document, without the channel's calibration node or one of its two words; 0 when
// the range has no entry. A failing offset potentiometer's result wins over the gain's.
int SetBoardSpecCalData(int board, int channel);

} // namespace cal
