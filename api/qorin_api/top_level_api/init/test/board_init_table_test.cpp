// The table of initialisation sequences and the hexadecimal reader.

#include "qorin_api/top_level_api/init/board_init.h"
#include "qorin_api/top_level_api/init/init_sequences.h"
#include "qorin_api/top_level_api/init/test/init_board_fixture.h"
#include "qorin_api/low_level_api/board_plugins/board_plugins.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <string>

namespace board_init_table_test {

TEST(BoardInitTable, HoldsTwentySixUniqueNamesAndATerminator)
{
    // Tests here address rows by index, so inserting or moving a row means updating these numbers
    // too. The 27th row carries the null name that ends the table.
    ASSERT_EQ(std::size(sMap), 27u);
    EXPECT_EQ(sMap[26].name, nullptr);
    std::set<std::string, std::less<>> names;
    for (int i = 0; i < 26; ++i) {
        ASSERT_NE(sMap[i].name, nullptr) << i;
        ASSERT_NE(sMap[i].InitFunc, nullptr) << sMap[i].name;
        names.insert(sMap[i].name);
    }
    // The set drops repeated names, so a duplicate among the 26 rows would leave it with 25
    // entries or fewer.
    EXPECT_EQ(names.size(), 26u);
    EXPECT_STREQ(sMap[0].name, "initChassisController");
    EXPECT_STREQ(sMap[9].name, "initQorin_7324_Family");
    EXPECT_STREQ(sMap[21].name, "initQorin_Minimal");
    EXPECT_STREQ(sMap[25].name, "init_Qorin3_73xx_Power_V2");
}

TEST(BoardInitTable, FindsNamesIgnoringCaseOnly)
{
    struct Case {
        const char* name;
        fpInitFunc expected;
    };
    // Names must match in full. Row 7 holds "initQorin_5138LV_L1B" and comes before
    // "initQorin_5138LV" in row 8, so a prefix comparison could stop one row early. A trailing
    // space or an empty name finds nothing.
    const Case cases[] = {
        {"initQorinBase", sMap[15].InitFunc},
        {"INITQORINBASE", sMap[15].InitFunc},
        {"initqorinbase", sMap[15].InitFunc},
        {"initQorin_5138LV", sMap[8].InitFunc},
        {"initQorin_5138LV_L1B", sMap[7].InitFunc},
        {"initQorinBase ", nullptr},
        {"", nullptr},
        {"initQorin", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getInitFunc(c.name), c.expected) << "'" << c.name << "'";
    // The cases above compare rows with rows; these two checks tie the rows to the actual
    // functions.
    EXPECT_EQ(sMap[15].InitFunc, &initQorinBase);
    EXPECT_EQ(sMap[8].InitFunc, &initQorin_5138LV);
}

TEST(BoardInitTable, ReadsHexadecimalTextAsAStreamDoes)
{
    struct Case {
        const char* text;
        bool read;
        uint32_t value;
    };
    // Reading stops at the first character that is not a hexadecimal digit, so "12zz" gives 0x12.
    // Without a leading digit, or with a value above 32 bits such as "100000000", it fails and the
    // output becomes the default 7.
    const Case cases[] = {
        {"1f", true, 31},        {"0x100", true, 0x100},     {"0X1FF", true, 0x1FF}, {"  ab", true, 0xAB},
        {"12zz", true, 0x12},    {"FFFFFFFF", true, 0xFFFFFFFFu},
        {"g1", false, 7},        {"", false, 7},             {"100000000", false, 7},
    };
    for (const Case& c : cases) {
        // Starting from 0 shows that a failed read writes the default into the output and does not
        // leave it untouched.
        uint32_t out = 0;
        EXPECT_EQ(parseHexU32(c.text, &out, 7), c.read) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
    uint32_t out = 0;
    EXPECT_FALSE(parseHexU32(nullptr, &out, 7));
    EXPECT_EQ(out, 7u);
}

// A family's row runs what the family registered; a sequence no family registers fails.
TEST(BoardInitTable, FamilyRowsRunTheRegisteredSequence)
{
    EXPECT_EQ(initQorin_7324_Family(0), ERR_FUNCTION_NOT_IMPLEMENTED) << "not registered";

    auto table = std::make_shared<board_plugins::BoardPluginTable>();
    board_plugins::BoardFamily family;
    family.name = "test family";
    int ranFor = -1;
    // The lambda holds a reference to the local ranFor, so this table must not stay installed once
    // the test returns.
    family.initSequences.push_back({"initQorin_73xx_Power", [&ranFor](int board) {
                                        ranFor = board;
                                        return -3;
                                    }});
    table->add(family);
    const auto previous = board_plugins::setBoardPlugins(table);
    EXPECT_EQ(initQorin_73xx_Power(5), -3);
    EXPECT_EQ(ranFor, 5);
    ranFor = -1;
    // No sequence is registered under this function's own name; it reaches the one for
    // initQorin_73xx_Power and passes its own board number on.
    EXPECT_EQ(initQorin_Avalon_Dev(6), -3) << "the development board is initialised like a power board";
    EXPECT_EQ(ranFor, 6);
    // An installed family does not help a sequence that it leaves out: the answer is the same as
    // with no registration.
    EXPECT_EQ(initQorin_73xx_Sub(5), ERR_FUNCTION_NOT_IMPLEMENTED);
    board_plugins::setBoardPlugins(previous);
}

} // namespace board_init_table_test
