#pragma once

// Loading a board configuration document (the board's configuration slot) onto the board through
// the text interface, as a client would: mode first, then the acquisition group, then the rest;
// then up to five sweeps over the settings whose read-back differs.

#include <string>

// 0 when every setting was accepted in the end; else the fold (combineResult) of each setting's
// final code. 0 with nothing in the slot; ERR_BOARD_NOT_FOUND above 128; ERR_INTERNAL_ERROR for
// a document without its sections or nested deeper than a load follows. The load results go to
// the board's configuration result slot.
int BoardLoadParameters(int nBoardNo);

// "Auto" of a "StartCondition" (both any case) is applied as "False"; other values unchanged.
std::string MapConfigValue(const std::string& name, const std::string& value);
