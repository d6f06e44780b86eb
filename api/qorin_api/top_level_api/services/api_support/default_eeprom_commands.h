#pragma once

// Reloading a board's default EEPROM documents, optionally for another connector model
// (integer commands 1040 to 1043). Each leaves the board open or closed as it found it and
// answers the result of its load; when both the default and the hardware fail, the previous
// model is put back once.

// 1040: the default connector model becomes model and its default connector document is loaded;
// ERROR_CONEEPROM_FILE_NULL, the model and document as they were, when the catalogue has none.
int SetDefaultConModel(int nBoardNo, int model);
// 1041: the default connector document again, the hardware's when it fails;
// ERROR_CONEEPROM_FILE_NULL, the document as it was, when the catalogue has none.
int ReloadDefaultConEEProm(int nBoardNo);
// 1042: the default base documents for connector model conModel (0 keeps the model);
// ERROR_BOARD_NAME_UNKNOWN, nothing changed, for a model the catalogue names no board by with
// the board's base model.
int SetConModelAndReloadBaseEEProm(int nBoardNo, int conModel);
// 1043: the default base documents after the default connector model became model.
int SetDefaultConModelAndReloadBaseEEProm(int nBoardNo, int model);
