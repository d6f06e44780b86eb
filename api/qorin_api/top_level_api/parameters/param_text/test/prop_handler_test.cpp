/*
 * Checks the lookup of property handlers by target type and item name. The tests install small
 * tables with ScopedPropHandlerTable, call FindPropGetHandler or FindPropSetHandler, and identify
 * the row found by the letter its getter writes. A lookup takes the first row that fits, so the
 * order of rows in these tables is part of what is tested.
 */
#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "uni/gcc12_false_positive.h"

#include <gtest/gtest.h>

namespace prop_handler_test {

QN_GCC12_FALSE_POSITIVE("-Wrestrict") // a literal assigned cannot overlap the string
int32_t getA(int32_t, int32_t, std::string& out)
{
    out = "A";
    return 0;
}
int32_t getB(int32_t, int32_t, std::string& out)
{
    out = "B";
    return 0;
}
int32_t getC(int32_t, int32_t, std::string& out)
{
    out = "C";
    return 0;
}
QN_GCC12_FALSE_POSITIVE_END
int32_t setA(int32_t, int32_t, const std::string&)
{
    return 7;
}

// The refused lists do not matter here, since answerOf calls the handler directly with numbers.
PropHandlerSlot getter(PropGetter1 handler)
{
    return {1, kListRefused, nullptr, kListRefused, nullptr, handler};
}

std::string answerOf(const PropHandlerSlot& slot)
{
    std::string out;
    // A cleared slot holds no PropGetter1 and so yields an empty text instead of an exception.
    const auto* handler = std::get_if<PropGetter1>(&slot.handler);
    if (handler != nullptr)
        (*handler)(0, 0, out);
    return out;
}

// The longer prefix has to come first: BaudRateHigh also begins with baudrate, so with the two
// rows swapped it would answer B. Just the first row has a setter, and the last one is out of
// reach behind the null name.
const PropHandlerEntry kCanFdRows[] = {
    {{1, 0, nullptr, 0, nullptr, &setA}, getter(&getA), "baudratehigh", true, false},
    {{}, getter(&getB), "baudrate", true, false},
    {{}, getter(&getC), "mode", false, false},
    {{}, getter(&getC), nullptr, false, true}, // ends the table before the catch-all
    {{}, getter(&getC), "", false, true},
};
const PropHandlerEntry kTedsRows[] = {
    {{}, getter(&getA), "TedsType", false, false},
    {{}, getter(&getB), "TedsMem", true, false},
};
const PropHandlerEntry kCatchAllRows[] = {
    {{}, getter(&getA), "Definition", false, false},
    {{}, getter(&getB), "", false, true},
};

TEST(FindPropHandler, MatchesNamesByCasePrefixAndCatchAll)
{
    const ScopedPropHandlerTable canFd(11, kCanFdRows);
    const ScopedPropHandlerTable teds(kTedsTableKey, kTedsRows);
    const ScopedPropHandlerTable config(27, kCatchAllRows);
    const struct {
        int32_t type;
        const char* name;
        int32_t result;
        const char* answer;
    } cases[] = {
        {11, "BaudRateHigh", 0, "A"},
        {11, "baudrate2", 0, "B"},
        {11, "baud", ERR_CANFD_ITEM_NOT_VALID, ""}, // shorter than the prefix
        {11, "MODE", 0, "C"},
        {11, "modes", ERR_CANFD_ITEM_NOT_VALID, ""},
        {11, "other", ERR_CANFD_ITEM_NOT_VALID, ""}, // the nameless row ends the table
        {11, "TedsType", 0, "A"},                   // the TEDS table serves every target
        {14, "tedsmem0", 0, "B"},
        {23, "tedstype", 0, "A"},
        {27, "definition", 0, "A"},
        {27, "anything", 0, "B"},
        {27, "", 0, "B"},
        {2, "Range", ERR_AI_ITEM_NOT_VALID, ""},
        {3, "x", ERR_CNT_ITEM_NOT_VALID, ""},
        {8, "x", ERR_DI_ITEM_NOT_VALID, ""},
        {9, "x", ERR_BOARDCNT_ITEM_NOT_VALID, ""},
        {10, "x", ERR_CAN_ITEM_NOT_VALID, ""},
        {13, "x", ERR_AREF_CHANNEL_NOT_VALID, ""},
        {36, "x", ERROR_ACQUISITION_ITEM_NOT_VALID, ""},
        {54, "x", ERROR_ACQUISITION_ITEM_NOT_VALID, ""},
        {14, "x", ERR_TARGET_UNKNOWN, ""},
        {69, "x", ERR_TARGET_UNKNOWN, ""},
        {1, "x", ERR_TARGET_UNKNOWN, ""},
    };
    for (const auto& c : cases) {
        // Starts with a handler in place, so a failed lookup that left the slot alone would answer
        // C instead of an empty text.
        PropHandlerSlot slot = getter(&getC);
        EXPECT_EQ(FindPropGetHandler(&slot, c.type, c.name), c.result) << c.type << " " << c.name;
        EXPECT_EQ(answerOf(slot), c.answer) << c.type << " " << c.name;
        if (c.result != 0) {
            EXPECT_EQ(slot.handlerForm, 0); // cleared
        }
    }
    PropHandlerSlot slot;
    EXPECT_EQ(FindPropSetHandler(&slot, 11, "baudratehigh"), 0);
    EXPECT_EQ(slot.handlerForm, 1);
    // The row is found, so the result is 0 although it has no setter; a caller has to look at
    // handlerForm to tell.
    EXPECT_EQ(FindPropSetHandler(&slot, 11, "baudrate"), 0);
    EXPECT_EQ(slot.handlerForm, 0); // a read-only direction
    EXPECT_EQ(FindPropGetHandler(nullptr, 11, "mode"), ERR_PARAM_INVALID);
}

TEST(FindPropHandler, AcquisitionItemsShareOneTableAndXmlTypesHaveNone)
{
    const ScopedPropHandlerTable acquisition(36, kCatchAllRows);
    for (int32_t type = 42; type <= 54; ++type)
        EXPECT_EQ(SelectPropHandlerTable(type).data(), kCatchAllRows) << type;
    EXPECT_EQ(SelectPropHandlerTable(37).size(), 0u);
    for (const int32_t type : {22, 29, 34, 68, 69}) {
        // These types hold no table: installing one is ignored and gives back an empty table.
        EXPECT_EQ(setPropHandlerTable(type, kCatchAllRows).size(), 0u);
        EXPECT_TRUE(SelectPropHandlerTable(type).empty()) << type;
    }
    // Installing gives back what was there.
    const PropHandlerTable previous = setPropHandlerTable(36, kTedsRows);
    // The table is a view of the installed rows, so its data pointer is enough to recognise them.
    EXPECT_EQ(previous.data(), kCatchAllRows);
    setPropHandlerTable(36, previous);
}

} // namespace prop_handler_test
