#pragma once

// While a board's default configuration is computed, its settings change in the stored record
// only: nothing of them is sent to the hardware (digital outputs, status polling, sync-out
// programming). The board reset sets and clears the mark; setters ask it.

// False for numbers outside the device table.
bool isDefaultsOnly(int nBoardNo);
// Sets the mark and answers the previous one; a number outside the table changes nothing.
bool setDefaultsOnly(int nBoardNo, bool defaultsOnly);
