#include "qorin_api/top_level_api/services/api_support/result_texts.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace result_texts_test {

TEST(GetOverallResult, TheWorstResultWinsAndAllNaStaysNa)
{
    struct Case {
        std::vector<std::string> results;
        int len;
        const char* expected;
    };
    const Case cases[] = {
        {{"NA", "NA"}, 2, "NA"},
        {{"NA", "True"}, 2, "True"},
        {{}, 0, "NA"},
        {{"eTR_Failure", "Undone"}, 2, "Undone"},
        {{"OverLimit", "SetupError"}, 2, "SetupError"},
        {{"HardwareError", "OverLimit", "False"}, 3, "HardwareError"},
        {{"False", "OverLimit"}, 2, "OverLimit"},
        {{"Undone", "False"}, 2, "False"},
        {{"eTR_Success"}, 1, "True"},
        {{"eTR_Failure"}, 1, "False"},
        {{"true"}, 1, "False"},
        {{"UnknownText"}, 1, "False"},
        {{"SetupError", "junk"}, 2, "False"},
        {{"True", "SetupError"}, 1, "True"},
        {{"NA", "NA"}, 5, "NA"},
        {{"True"}, -1, "NA"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& text : c.results)
            joined += text + ",";
        EXPECT_EQ(getOverallResult(c.results, c.len), c.expected) << joined << " Len " << c.len;
    }
}

TEST(SetResultDateTime, AppendsANewPairAtEveryCall)
{
    pugi::xml_document document;
    pugi::xml_node result = document.append_child("Result");
    SetResultDateTime(result);
    SetResultDateTime(result);
    int dates = 0;
    int times = 0;
    for (pugi::xml_node child : result.children()) {
        const std::string name = child.name();
        const std::string text = child.text().get();
        if (name == "Date") {
            ++dates;
            EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d\d\.\d\d\.\d{4})"))) << text;
        } else if (name == "Time") {
            ++times;
            EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d\d:\d\d:\d\d)"))) << text;
        }
    }
    EXPECT_EQ(dates, 2);
    EXPECT_EQ(times, 2);
    EXPECT_STREQ(result.first_child().name(), "Date");
    EXPECT_STREQ(result.last_child().name(), "Time");
}

} // namespace result_texts_test
