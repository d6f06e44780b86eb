#pragma once

// Stand-ins: issue 40's acquisition defaults (acq/acq_defaults.h) replace both. Each answers
// 0 and changes nothing.

// Puts the board's acquisition properties back to their document defaults.
int ResetAcqPropDefaults(int nBoardNo);
// Applies the default acquisition control and operation mode of the board's role.
int SetDefaultAcqCtrl(int nBoardNo);
