/*
 * Checks how target texts such as BoardId2/AI3 are split into a board part, an item part and a
 * remaining path, and which error a bad one gives. Tables of ParseCase run through expectParses
 * for the main and the XML parser; the other tests change the device table behind FourBoards and
 * parse or expand numbers against it. The limits in the cases follow from that fixture. Some tests
 * change the table or the enclosure manager half-way, so the order of their checks matters.
 */
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include "param_text_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace target_parse_test {

using TargetParse = FourBoards;

// The parts and the remaining text count just when result is 0; failing cases leave them empty.
struct ParseCase {
    const char* target;
    int32_t result;
    // A part lists its type number, nNo, the keyword taken from the target and the spelling in the
    // parser's table. BOARDID2 gives the keyword BOARDID beside boardid, and AcqProp007 gives
    // AcqProp7 beside AcqProp.
    TargetPart board;
    TargetPart item;
    const char* remaining;
};

using Parser = int32_t (*)(const char*, TargetPart*, TargetPart*, std::string*);

template <size_t N>
void expectParses(const ParseCase (&cases)[N], Parser parse)
{
    for (const ParseCase& c : cases) {
        TargetPart board;
        TargetPart item;
        // Old text that must be gone after a successful parse, even when nothing remains.
        std::string remaining = "stale";
        EXPECT_EQ(parse(c.target, &board, &item, &remaining), c.result) << c.target;
        if (c.result != 0)
            continue;
        EXPECT_EQ(board, c.board) << c.target;
        EXPECT_EQ(item, c.item) << c.target;
        EXPECT_EQ(remaining, c.remaining) << c.target;
    }
}

TEST_F(TargetParse, ReadsTheTargetsOfTheMainTable)
{
    // With 16 AI channels AI15 is the last valid one, so AI16 is refused; a plain AI without a
    // number is a target of its own, type 17 instead of 2. The remaining text begins after the
    // leading group name: Driver/api/config/log/level leaves config/log/level. 4294967296 is 2 to
    // the power of 32 and would become channel 0 if it were cut to 32 bits, so the digits have to
    // be range-checked as they are read.
    const ParseCase cases[] = {
        {"BoardId2/AI3", 0, {0, 2, "BoardId", "boardid"}, {2, 3, "AI", "ai"}, ""},
        {"boardid2/ai3", 0, {0, 2, "boardid", "boardid"}, {2, 3, "ai", "ai"}, ""},
        {"BOARDID2/AI3", 0, {0, 2, "BOARDID", "boardid"}, {2, 3, "AI", "ai"}, ""},
        {"BoardIdAll/aiall", 0, {0, TARGET_BOARD_ALL, "BoardIdAll", "boardidall"}, {2, TARGET_INDEX_ALL, "aiall", "aiall"}, ""},
        {"BoardId0", 0, {0, 0, "BoardId", "boardid"}, {14, 0, "", ""}, ""},
        {"BoardId0/", 0, {0, 0, "BoardId", "boardid"}, {14, 0, "", ""}, ""},
        {"BoardId0/BoardInfo", 0, {0, 0, "BoardId", "boardid"}, {14, 0, "BoardInfo", "BoardInfo"}, ""},
        {"BoardId0/AI", 0, {0, 0, "BoardId", "boardid"}, {17, 0, "AI", "ai"}, ""},
        {"BoardId0/AI0", 0, {0, 0, "BoardId", "boardid"}, {2, 0, "AI", "ai"}, ""},
        {"BoardId0/aigrp", 0, {0, 0, "BoardId", "boardid"}, {2, TARGET_INDEX_GROUP, "aigrp", "aigrp"}, ""},
        {"BoardIdAll/AI0", 0, {0, TARGET_BOARD_ALL, "BoardIdAll", "boardidall"}, {2, 0, "AI", "ai"}, ""},
        {"BoardId1/AcqProp/Timing", 0, {0, 1, "BoardId", "boardid"}, {37, 0, "AcqProp/Timing", "AcqProp/Timing"}, ""},
        {"BoardId0/AcqProp/SyncSettings/SyncIn/SyncOut1", 0, {0, 0, "BoardId", "boardid"},
         {41, 0, "AcqProp/SyncSettings/SyncIn/SyncOut1", "AcqProp/SyncSettings/SyncIn/SyncOut*"},
         "SyncSettings/SyncIn/SyncOut1"},
        {"BoardId0/CounterSignalSources/CNT2", 0, {0, 0, "BoardId", "boardid"},
         {4, -1, "CounterSignalSources/CNT2", "CounterSignalSources*"}, "CNT2"},
        {"Driver/api/config/log/level", 0, {0, 0, "Driver", "driver"}, {27, 0, "api/config/log/level", "api/config/*"},
         "config/log/level"},
        {"driver/api", 0, {0, 0, "driver", "driver"}, {23, 0, "api", "api"}, ""},
        {"System", 0, {0, 0, "System", "system"}, {25, 0, "", ""}, ""},
        {"EnclosureId1", 0, {0, 1, "EnclosureId", "enclosureid"}, {15, 0, "", ""}, ""},
        {"EnclosureId1/options", 0, {0, 1, "EnclosureId", "enclosureid"}, {16, 0, "options", "options"}, ""},
        {"BoardId0/AcqProp7", 0, {0, 0, "BoardId", "boardid"}, {36, 0, "AcqProp7", "AcqProp"}, ""},
        {"BoardId0/AcqProp007", 0, {0, 0, "BoardId", "boardid"}, {36, 0, "AcqProp7", "AcqProp"}, ""},
        {"BoardId003/AI01", 0, {0, 3, "BoardId", "boardid"}, {2, 1, "AI", "ai"}, ""},
        {"BoardId0/TRIG_IN2", 0, {0, 0, "BoardId", "boardid"}, {42, 2, "TRIG_IN", "TRIG_IN"}, ""},
        {"BoardId0/channelall", 0, {0, 0, "BoardId", "boardid"}, {69, TARGET_INDEX_ALL, "channelall", "channelall"}, ""},
        {"BoardId0/uart1", 0, {0, 0, "BoardId", "boardid"}, {12, 1, "uart", "uart"}, ""},
        // Failures.
        {"", ERR_PARAM_INVALID, {}, {}, ""},
        {"/", ERR_TARGET_UNKNOWN, {}, {}, ""},
        {"BoardId", ERR_TARGET_UNKNOWN, {}, {}, ""},
        {"BoardIdAll3", ERR_TARGET_UNKNOWN, {}, {}, ""},
        {"B5", ERR_TARGET_UNKNOWN, {}, {}, ""},
        {"BoardId0/TRIG_IN", ERR_TARGET_UNKNOWN, {}, {}, ""},
        {"driver/api/version", ERR_TARGET_UNKNOWN, {}, {}, ""},
        {"System/BoardCount", ERR_TARGET_UNKNOWN, {}, {}, ""},
        {"BoardId7/AI0", ERR_BOARD_NO_NOT_VALID, {}, {}, ""},
        {"BoardId0/AI16", ERR_AI_CHANNEL_NOT_VALID, {}, {}, ""},
        {"BoardId0/CNT4", ERR_CNT_CHANNEL_NOT_VALID, {}, {}, ""},
        {"BoardId0/Discret8", ERR_DI_CHANNEL_NOT_VALID, {}, {}, ""},
        {"BoardId0/BoardCNT2", ERR_BOARDCNT_CHANNEL_NOT_VALID, {}, {}, ""},
        {"BoardId0/CAN2", ERR_CAN_CHANNEL_NOT_VALID, {}, {}, ""},
        {"BoardId0/CANFD1", ERR_CANFD_CHANNEL_NOT_VALID, {}, {}, ""},
        {"BoardId0/uart2", ERR_UART_CHANNEL_NOT_VALID, {}, {}, ""},
        {"BoardId0/ARef1", ERR_AREF_CHANNEL_NOT_VALID, {}, {}, ""},
        {"BoardIdAll/AI16", ERR_AI_CHANNEL_NOT_VALID, {}, {}, ""},
        {"EnclosureId2", ERR_ENCLOSURE_NO_NOT_VALID, {}, {}, ""},
        // Digit runs beyond int32 name nothing, wherever they stand.
        {"BoardId2147483648/AI0", ERR_TARGET_UNKNOWN, {}, {}, ""},
        {"BoardId0/AI4294967296", ERR_TARGET_UNKNOWN, {}, {}, ""},
        {"BoardId0/AI99999999999999999999", ERR_TARGET_UNKNOWN, {}, {}, ""},
    };
    expectParses(cases, &ParseTargetString);
}

TEST_F(TargetParse, ChecksTheBoardsAndNumbers)
{
    ParsedTarget parsedTarget;
    // A board whose record is not marked available.
    boards_.record(1).m_acq_prop_used = 0;
    EXPECT_EQ(ParseTargetString("BoardId1/AI0", parsedTarget), ERR_CHANNEL_NOT_AVAILABLE);
    // Any board without the item ends the all-boards check.
    boards_[1].ai = 4;
    // Board 1 now has channels 0 to 3, so AI3 exists on all four boards and AI4 fails because of
    // this one. The board is still marked unavailable, which does not stop a target for all
    // boards.
    EXPECT_EQ(ParseTargetString("BoardIdAll/AI3", parsedTarget), 0);
    EXPECT_EQ(ParseTargetString("BoardIdAll/AI4", parsedTarget), ERR_AI_CHANNEL_NOT_VALID);

    deviceTable().count = 0;
    // With no boards at all the error is "not found", whereas board 7 of four gave a board number
    // that is not valid.
    EXPECT_EQ(ParseTargetString("BoardId0/AI0", parsedTarget), ERR_BOARD_NOT_FOUND);
    // No boards: nothing to check the item against.
    EXPECT_EQ(ParseTargetString("BoardIdAll/AI400", parsedTarget), 0);
    EXPECT_EQ(parsedTarget.item.nNo, 400);

    QorinEnclosureMgr::DestroyInstance();
    // Without a manager there are no enclosures, so even number 0 is out of range. The fixture's
    // destructor calls DestroyInstance a second time afterwards.
    EXPECT_EQ(ParseTargetString("EnclosureId0", parsedTarget), ERR_ENCLOSURE_NO_NOT_VALID);
    EXPECT_EQ(ParseTargetString(nullptr, &parsedTarget.board, &parsedTarget.item, nullptr), ERR_PARAM_INVALID);
    EXPECT_EQ(ParseTargetString("driver/api", nullptr, &parsedTarget.item, nullptr), ERR_PARAM_INVALID);
}

TEST_F(TargetParse, ReadsTheXmlTargets)
{
    // The XML parser has a table of its own, so BoardId0/AI0 is unknown here although the main
    // parser reads it. BaseEEPROMSelfCal has to match its own pattern, type 33, before the shorter
    // baseeeprom* of type 29 that also fits. AITedsEx takes its limit from the 16 AI channels.
    const ParseCase cases[] = {
        {"BoardId1/BaseEEPROMSelfCal", 0, {0, 1, "BoardId", "boardid"}, {33, 0, "BaseEEPROMSelfCal", "baseeepromselfcal*"}, ""},
        {"BoardId1/BaseEEPROM/BoardInfo", 0, {0, 1, "BoardId", "boardid"}, {29, 0, "BaseEEPROM/BoardInfo", "baseeeprom*"},
         "BoardInfo"},
        {"BoardId0/boardproperties/AI/TRIG0", 0, {0, 0, "BoardId", "boardid"},
         {31, 0, "boardproperties/AI/TRIG0", "boardproperties*"}, "AI/TRIG0"},
        {"BoardId0/AITedsEx3", 0, {0, 0, "BoardId", "boardid"}, {34, 3, "AITedsEx", "aitedsex*"}, ""},
        {"BoardId0/peripheral", 0, {0, 0, "BoardId", "boardid"}, {68, 0, "peripheral", "peripheral*"}, ""},
        {"EnclosureId0/EncProperties", 0, {0, 0, "EnclosureId", "enclosureid"}, {32, 0, "EncProperties", "encproperties*"}, ""},
        {"BoardId0/AITedsEx16", ERR_AI_CHANNEL_NOT_VALID, {}, {}, ""},
        {"BoardId0/AI0", ERR_TARGET_UNKNOWN, {}, {}, ""},
        {"BoardId9/BaseEEPROM", ERR_BOARD_NO_NOT_VALID, {}, {}, ""},
    };
    expectParses(cases, &ParseXmlTargetString);
}

TEST_F(TargetParse, ExpandsBoardNumbersIntoLists)
{
    std::vector<int32_t> list {9};
    EXPECT_EQ(GetBoardIndexList(&list, TARGET_BOARD_ALL, 0), 0);
    EXPECT_EQ(list, (std::vector<int32_t> {0, 1, 2, 3}));
    EXPECT_EQ(GetBoardIndexList(&list, 2, 0), 0);
    EXPECT_EQ(list, (std::vector<int32_t> {2}));
    // 4 is one past the last board. TARGET_INDEX_ALL belongs to items and is not accepted as a
    // board number. A failure leaves the list empty, with nothing from the successful call before.
    for (const int32_t bad : {4, -1, TARGET_INDEX_ALL}) {
        EXPECT_EQ(GetBoardIndexList(&list, bad, 0), ERR_BOARD_NO_NOT_VALID) << bad;
        EXPECT_TRUE(list.empty());
    }
    deviceTable().count = 0;
    // No boards is a success with an empty list, so a caller's loop over it does nothing.
    EXPECT_EQ(GetBoardIndexList(&list, TARGET_BOARD_ALL, 0), 0);
    EXPECT_TRUE(list.empty());
}

} // namespace target_parse_test
