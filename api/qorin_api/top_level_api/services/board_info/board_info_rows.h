#pragma once

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <string>

// The small handlers of the board-info and system path tables.

// Not a row: "ReadUart" reads until a line came or its time passed.
// "ReadUart": one line of the board UART's channel, tried in reads of 100 ms until a line
// came or 250 ms passed; the code of the last read, sval the line when it is 0.
int GetReadUartLine_Str(int nBoardNo, int nChannelNo, std::string& sval);
// Not a row: an empty document counts as none, and no board number is checked.
// "configresult": the board's configuration result document as text; ERROR_CONFIG_RESULT_NULL
// while it holds none.
int GetBoardConfigResultXML_Str(int nBoardNo, int nChannelNo, std::string& sval);
// Not a row: the document is printed without its "Variable" child.
// "boardproperties": the board's property document as text, less the first "Variable" child
// of its root; ERR_PARAM_INVALID without the document. Throws "Singleton not instantiated"
// without the board manager. The shared document is printed once without the child
// (xpugi::printWithoutInto), not copied: linear in it, however many attributes and children its
// root has; into sval's own room, which a caller that keeps it offers again for the next print.
int GetBoardPropertiesXML_Str(int nBoardNo, int nChannelNo, std::string& sval);
// Not a row: the catch-all entry of the system path target names its directory by the sub-keyword.
// The directory the "system" sub-keyword names ("config": the document cache's data directory
// once the API configuration is loaded; "log", "systemxml", "testresults", "backup": the data
// directory of that name, answering its function's code); ERR_PARAM_INVALID for another. The
// item is not used.
int GetApiPath_Str(const TargetPart& tgt, const TargetPart& stgt, const std::string& pcTarget, std::string& sval);
