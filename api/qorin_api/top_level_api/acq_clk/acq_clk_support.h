#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QorinBoard;
struct QorinDeviceRecord;

// What the clock and data paths share: the board by number, their selection key and the
// logging of a step's result.
namespace acq_clk {

// The board object; std::runtime_error "Singleton not instantiated" without the board manager.
QorinBoard& boardOf(int boardNo);
// The board's device record; std::runtime_error when the board is bound to none.
QorinDeviceRecord& recordOf(int boardNo);
// The text of "BoardSetup/BaseBoard/Updater/<key>" in the board's property document, white
// space stripped from both ends; empty when the document or an element is missing.
std::string updaterSelection(int boardNo, const char* key);
// An error (positive) at error level, a warning (negative) at warning level, with its name.
void logResult(int result);

// Board registers of BAR 1: 0 on success, ERR_INTERNAL_ERROR when the write failed.
int writeBar1(int boardNo, uint32_t offset, uint32_t value);
uint32_t readBar1(int boardNo, uint32_t offset);

// The two-step skipper sequence: 0x100000, 2 ms, then the word, asked for after the wait.
// ERR_INTERNAL_ERROR (logged) when a write fails.
int writeSkipperSequence(int boardNo, uint32_t offset, const std::function<uint32_t()>& word);

} // namespace acq_clk
