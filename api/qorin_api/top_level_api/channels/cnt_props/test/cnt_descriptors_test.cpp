#include "qorin_api/top_level_api/channels/cnt_props/cnt_descriptors.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace cnt_descriptors_test {

// The row of the name, letter case aside as the lookup finds it.
template <class Rows>
const auto& rowOf(const Rows& rows, const std::string& name)
{
    for (const auto& row : rows)
        if (::strcasecmp(name.c_str(), row.name) == 0)
            return row;
    throw std::invalid_argument("no row " + name);
}

std::string text(const char* name)
{
    return name != nullptr ? name : "(none)";
}

// The developer log's entry lines keep the names of the functions the rows replaced, for each
// kind, also where a property's name and the function's differ.
TEST(CntDescriptors, EntryLinesNameTheFunctionsOfBothKinds)
{
    const struct {
        const char* name;
        bool board;
        const char* setter;
        const char* getter;
    } cases[] = {
        {"used", false, "SetChannelPropCntUsed", "GetChannelPropCntUsed_Str"},
        {"used", true, "SetChannelPropBdCntUsed", "GetChannelPropBdCntUsed_Str"},
        {"repeatlastvalue", false, "SetChannelPropCntRepeatLastVal", "GetChannelPropCntRepeatLastVal_Str"},
        {"hpfilter_val_a", false, "SetChannelPropCntHPFilterA", "GetChannelPropCntHPFilterA_Str"},
        {"hpfilterval_a", true, "SetChannelPropBdCntHPFilterA", "GetChannelPropBdCntHPFilterA_Str"},
        {"source_sub", true, "SetChannelPropBdCntInputSub", "GetChannelPropBdCntInputSub_Str"},
        {"sampleratedivider", false, "SetChannelPropCntSampleRateDivider", "GetChannelPropCntSampleRateDivider_Str"},
        // hand-written setters trace under their own names
        {"countermode", true, "(none)", "GetChannelPropBdCntMode_Str"},
        {"retrigger", true, "(none)", "GetChannelPropBdCntReTrigger_Str"},
        {"supportteds", true, "(none)", "GetChannelPropBdCntSupportTEDS_Str"},
    };
    for (const auto& c : cases) {
        const auto trace = [&](const auto& row) { return std::pair(text(row.trace), text(row.get.trace)); };
        const auto [setter, getter] =
            c.board ? trace(rowOf(kBdCntDescriptors, c.name)) : trace(rowOf(kCntDescriptors, c.name));
        EXPECT_EQ(setter, c.setter) << c.name << (c.board ? " of the board counters" : "");
        EXPECT_EQ(getter, c.getter) << c.name << (c.board ? " of the board counters" : "");
    }
}

} // namespace cnt_descriptors_test
