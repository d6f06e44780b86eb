#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Not a row's store: the board item "WriteUart" (its row is the board-info table's) sends the
// bytes of the value text to the board's UART channel that the target's item number names (0
// for a board target), through the real-time UART write; nothing is stored.
int32_t SetWriteUart_Str(int32_t board, int32_t item, const std::string& value);

// The UART lines of a board's GPS receiver, sent one after another through "WriteUart" of the
// board target "BoardId<n>". Every failing line is logged and folded with combineResult; a
// failing line does not stop the following ones.
int sendGpsLines(int boardno, const std::vector<std::string>& lines);
