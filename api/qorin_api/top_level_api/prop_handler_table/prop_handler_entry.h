#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// Group numbers of a text target: every board, every item, the items of the board's group list.
inline constexpr int32_t TARGET_BOARD_ALL = 100010;
inline constexpr int32_t TARGET_INDEX_ALL = 100000;
inline constexpr int32_t TARGET_INDEX_GROUP = 100001;

// One level of a parsed text target as the handlers of call form 4 receive it.
struct TargetPart {
    int32_t type = 0;
    int32_t nNo = 0;
    std::string text;     // as written, less its trailing digits
    std::string pcTarget; // the keyword of the matching table row
};

// The argument lists of the handlers; every handler answers an ApiErrorCode.
using BoardSetHandler = int (*)(int nBoardNo, int nTargetNo, const char* value);
using BoardGetHandler = int (*)(int nBoardNo, int nTargetNo, std::string& sval);
using ItemSetHandler = int (*)(int nBoardNo, int nTargetNo, const char* name, const char* value);
using ItemGetHandler = int (*)(int nBoardNo, int nTargetNo, const char* name, std::string& sval);
using TargetSetHandler = int (*)(const TargetPart& Target, const TargetPart& SubTarget, const char* name,
                                 const char* value);
using TargetGetHandler = int (*)(const TargetPart& Target, const TargetPart& SubTarget, const char* name,
                                 std::string& sval);
using PropHandler = std::variant<std::monostate, BoardSetHandler, BoardGetHandler, ItemSetHandler, ItemGetHandler,
                                 TargetSetHandler, TargetGetHandler>;

// Fill a list of board numbers (the third argument is ignored) or of item numbers of one board.
using BoardListExpander = int (*)(std::vector<int32_t>& list, int32_t nBoardNo, int32_t ignored);
using ItemListExpander = int (*)(std::vector<int32_t>& list, int32_t nBoardNo, int32_t nItemNo);

enum PropCallForm : uint32_t { CallFormNone = 0, CallFormBoard = 1, CallFormItem = 2, CallFormTarget = 4 };
enum PropBoardSelection : uint32_t { BoardAllRefused = 1, BoardAllExpanded = 2, BoardAllPassed = 3 };
enum PropItemSelection : uint32_t { ItemGroupRefused = 1, ItemGroupExpanded = 2, ItemGroupPassed = 3 };

// How one direction (set or get) of a property is served. All zero: no handler.
struct PropHandlerSlot {
    uint32_t callForm = CallFormNone;
    uint32_t boardSelection = 0;
    BoardListExpander boardExpander = nullptr;
    uint32_t itemSelection = 0;
    ItemListExpander itemExpander = nullptr;
    PropHandler handler;
};

// One row of a property handler table; a row with a null name ends the table.
struct PropHandlerEntry {
    PropHandlerSlot set;
    PropHandlerSlot get;
    const char* name = nullptr;
    bool prefixMatch = false;
    bool catchAll = false;
};

// The first row that serves the name, null when none does before the end row. Names compare
// ignoring ASCII case; a prefix row serves every name that begins with its own.
const PropHandlerEntry* ScanPropHandlerTable(const PropHandlerEntry* table, const char* name);

// TARGET_BOARD_ALL: every board below the board count; a single board below the count: itself;
// anything else ERR_BOARD_NO_NOT_VALID with an empty list.
int GetBoardIndexList(std::vector<int32_t>& list, int32_t nBoardNo, int32_t ignored);

// The AI channels of a board: all of them for TARGET_INDEX_ALL, or the one channel below the
// board's AI channel count. ERR_BOARD_NOT_FOUND for a board outside the device table,
// ERR_AI_CHANNEL_NOT_VALID for any other number, TARGET_INDEX_GROUP included: the record holds
// no AI group list yet.
int GetAIChannelIndexList(std::vector<int32_t>& list, int32_t nBoardNo, int32_t nItemNo);
