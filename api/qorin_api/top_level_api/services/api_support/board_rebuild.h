#pragma once

// The board's identity rebuilt from its hardware and EEPROM images, and the EEPROM documents
// written out as files.

// Reads the type words, the base and connector EEPROM documents (defaults where the hardware
// has none), the type information and the display name again; backs the images up and writes
// the documents to the system XML directory. The board ends open or closed as it was. The
// result of the last step that set it; ERROR_BOARD_NAME_UNKNOWN (also in the record's error
// word) when no base document could be had or the listing does not name the board.
int rebuildBoard(int nBoardNo);

// "Board<n>_BaseEEProm_Master.XML", "Board<n>_BaseEEProm_Selfcal.XML" and
// "Board<n>_ConEEProm.XML" in the system XML directory; failures are logged.
void E2PromFiles2FileSystem(int nBoardNo);
