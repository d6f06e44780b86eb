#pragma once

#include <cstdint>
#include <vector>

// Direct entries to a board's UART channels through its UART backend. Both check, in this
// order: boards present (256), the board number (768), the board open (261), the backend
// present and started (1034).

// Sends the bytes on one channel: 0, 769 for a channel the backend does not have, 100101 when
// the backend could not send them all (the bytes before stay sent).
int kaLoWriteUart(int nBoardNo, int nChannel, const std::vector<uint8_t>& data);
// The UART status query: writes 0 behind a non-null pValue and answers -100017.
int RtUartCheck(int nBoardNo, uint32_t* pValue);
