#include "qorin_api/model/result_codes/api_error_code.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace error_constant_table_test {

std::string nameOf(const ErrorConstant& entry)
{
    const std::string text = entry.text;
    return text.substr(0, text.find(' '));
}

bool isSmall(int32_t code)
{
    return code >= 0 && code <= 0x0a00;
}

std::string stem(const std::string& name)
{
    for (const char* prefix : {"ERR_", "ERROR_", "WARNING_"})
        if (name.rfind(prefix, 0) == 0)
            return name.substr(std::string(prefix).size());
    return name;
}

TEST(LookupErrorConstantText, PrintedForms)
{
    const std::pair<int32_t, const char*> cases[] = {
        {0, "ERR_NONE (0)"},
        {1, "ERR_HARDWARE_ALREADY_IN_USE (0x0001)"},
        {0x0100, "ERR_BOARD_NOT_FOUND (0x0100)"},
        {0x040a, "ERR_UART_NOT_STARTED (0x040a)"},
        {0x0a00, "ERR_TIMEOUT (0x0a00)"},
        {100019, "ERR_INTERNAL_EXCEPTION (100019)"},
        {-100017, "WARNING_FUNCTION_DEPRECATED (-100017)"},
        {600000, "ERROR_I32_CALLED_INSTEAD_I64 (600000)"},
        {-610000, "WARNING_API_CONFIG_KEY_NOT_FOUND (-610000)"},
        {-400000, "WARNING_LAST_CONFIG_NOT_FOUND (- 400000)"},
        {400000, "ERROR_LAST_CONFIG_NOT_FOUND (400000)"},
        {123010, "WARNING_AI_FSPECIAL_TO_HIGH (123010)"},
        {-121111, "WARNING_AI_MODE_SNX_NO_SNX_DATA (-121111)"},
        {191011, "ERROR_CONTROLVALUE_TOO_LOW (191011)"},
        {-157110, "WARNING_DI_SAMPLERATEDIVIDER_NOT_USED (-157110)"},
        {260952, "ERROR_COULD_NOT_DETERMINE_COMPONENT_PATH (260952)"},
        {3, "ERROR_NOT_KNOWN"},
        {0x0107, "ERROR_NOT_KNOWN"},
        {0x0800, "ERROR_NOT_KNOWN"},
        {100000, "ERROR_NOT_KNOWN"},
        {100001, "ERROR_NOT_KNOWN"},
        {192011, "ERROR_NOT_KNOWN"},
        {-151710, "ERROR_NOT_KNOWN"},
        {261001, "ERROR_NOT_KNOWN"},
        {2147483647, "ERROR_NOT_KNOWN"},
        {-2147483647 - 1, "ERROR_NOT_KNOWN"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_STREQ(LookupErrorConstantText(code), text) << code;
}

TEST(LookupErrorConstantText, NamedConstantsKeepTheListedSpelling)
{
    EXPECT_EQ(ERR_INVALID_BOARD_NO, 0x0300);
    EXPECT_EQ(WARNING_LAST_CONFIG_NOT_FOUND, -400000);
    EXPECT_STREQ(LookupErrorConstantText(ERROR_SAMPLERATE_DIVIER_NOT_USED),
                 ("ERROR_SAMPLERATE_DIVIER_NOT_USED (" + std::to_string(ERROR_SAMPLERATE_DIVIER_NOT_USED) + ")").c_str());
    EXPECT_STREQ(LookupErrorConstantText(ERROR_AI_POWERCONTINOUS_NOT_VALID),
                 ("ERROR_AI_POWERCONTINOUS_NOT_VALID (" + std::to_string(ERROR_AI_POWERCONTINOUS_NOT_VALID) + ")").c_str());
}

TEST(LookupErrorConstantText, SameStaticTextOnEveryThread)
{
    std::vector<const char*> first(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < first.size(); ++i)
        threads.emplace_back([&first, i] { first[i] = LookupErrorConstantText(-100401); });
    for (auto& t : threads)
        t.join();
    for (const char* text : first)
        EXPECT_EQ(text, LookupErrorConstantText(WARNING_BOARD_NOT_OPEN));
    EXPECT_STREQ(first[0], "WARNING_BOARD_NOT_OPEN (-100401)");
}

// The table as a whole against the counts and notation the interface promises.
TEST(ErrorConstantTable, CountsAndUniqueness)
{
    const auto table = errorConstantTable();
    ASSERT_EQ(table.size(), 1234u);

    std::set<int32_t> codes;
    std::set<std::string> names;
    std::map<std::string, int> prefixes;
    int small = 0, errors = 0, warnings = 0, toForm = 0, tooForm = 0;
    for (const ErrorConstant& entry : table) {
        const std::string name = nameOf(entry);
        EXPECT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"), std::string::npos) << name;
        EXPECT_NE(stem(name), name) << name;
        EXPECT_TRUE(codes.insert(entry.code).second) << entry.code;
        EXPECT_TRUE(names.insert(name).second) << name;
        ++prefixes[name.substr(0, name.find('_'))];
        if (isSmall(entry.code))
            ++small;
        else if (entry.code > 0)
            ++errors;
        else
            ++warnings;
        if (name.find("_TO_HIGH") != std::string::npos || name.find("_TO_LOW") != std::string::npos)
            ++toForm;
        if (name.find("_TOO_HIGH") != std::string::npos || name.find("_TOO_LOW") != std::string::npos)
            ++tooForm;
    }
    EXPECT_EQ(small, 53);
    EXPECT_EQ(errors, 779);
    EXPECT_EQ(warnings, 402);
    EXPECT_EQ(prefixes["ERR"], 96);
    EXPECT_EQ(prefixes["ERROR"], 733);
    EXPECT_EQ(prefixes["WARNING"], 405);
    EXPECT_EQ(toForm, 126);
    EXPECT_EQ(tooForm, 110);
}

TEST(ErrorConstantTable, WarningsAgainstErrorsOfTheSameMagnitude)
{
    std::map<int32_t, std::string> errorNames;
    for (const ErrorConstant& entry : errorConstantTable())
        if (entry.code > 0)
            errorNames[entry.code] = nameOf(entry);
    int negation = 0, otherCondition = 0, alone = 0;
    for (const ErrorConstant& entry : errorConstantTable()) {
        if (entry.code >= 0)
            continue;
        const auto error = errorNames.find(-entry.code);
        if (error == errorNames.end())
            ++alone;
        else if (stem(error->second) == stem(nameOf(entry)))
            ++negation;
        else
            ++otherCondition;
    }
    EXPECT_EQ(negation, 75);
    EXPECT_EQ(otherCondition, 177);
    EXPECT_EQ(alone, 150);
}

TEST(ErrorConstantTable, TextsFollowTheNotation)
{
    const auto table = errorConstantTable();
    for (size_t i = 0; i < table.size(); ++i) {
        const ErrorConstant& entry = table[i];
        if (i > 0) {
            EXPECT_LT(table[i - 1].code, entry.code);
        }
        std::string number;
        if (entry.code == 0)
            number = "0";
        else if (isSmall(entry.code))
            number = fmt::format("0x{:04x}", entry.code);
        else if (entry.code == -400000)
            number = "- 400000";
        else
            number = std::to_string(entry.code);
        EXPECT_EQ(std::string(entry.text), nameOf(entry) + " (" + number + ")");
        EXPECT_EQ(LookupErrorConstantText(entry.code), entry.text);
    }
}

TEST(ErrorConstantTable, SmallCodesNumberedWithoutGapsPerGroup)
{
    std::map<int, std::vector<int>> groups;
    for (const ErrorConstant& entry : errorConstantTable())
        if (isSmall(entry.code)) {
            EXPECT_EQ(nameOf(entry).rfind("ERR_", 0), 0u) << entry.text;
            groups[entry.code >> 8].push_back(entry.code & 0xff);
        }
    EXPECT_EQ(groups.size(), 8u);
    for (const auto& [group, numbers] : groups) {
        EXPECT_TRUE(group <= 4 || group == 7 || group == 9 || group == 0x0a) << group;
        for (size_t i = 0; i < numbers.size(); ++i)
            EXPECT_EQ(numbers[i], static_cast<int>(i)) << "group " << group;
    }
}

} // namespace error_constant_table_test
