#pragma once

// The acquisition defaults of a board, run by the logical board reset: first the stored
// settings are reloaded from the board's property document, then the routing of the board's
// role is applied. Both take no lock of their own; the caller holds the API mutex. Without the
// board manager both throw std::runtime_error "Singleton not instantiated".

// Reloads every stored acquisition setting, rate entry, signal route, internal signal and
// frequency output of the board from the defaults of its property document (a missing default
// stores the not-set value), sets the system time to the current UTC time and AcqStartTime to
// {0, 0}, lets the sync connectors apply their defaults, raises all four change flags and
// applies the block defaults of both acquisition buffers. Writes no register.
// ERR_BOARD_NOT_FOUND for a board number outside 0..128 (nothing changed), else 0.
int ResetAcqPropDefaults(int nBoardNo);

// Applies the signal routing of the board's role (its OperationMode: Master, Slave or Timing)
// and then of the role's mode named by the ExtTrigger and ExtClk texts ("PosEdge|False",
// matched exactly), every value through the text parameter path as a client would set it.
// 0 when the board has no role (nothing applied); the first non-zero answer of the three
// getters; ERR_INTERNAL_ERROR ("Defaults not found") without a property tree; else 0 or the
// last error of the single settings, which do not stop the others.
int SetDefaultAcqCtrl(int nBoardNo);
