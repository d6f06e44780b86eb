/*
 * Loads TDL texts into a TemplateSet and checks the count loadText returns against what the set
 * then holds. One test feeds short handwritten texts: a broken template, a repeat, empty input and
 * a differing identifier width. The other reads the template files from the QN_TDL_DIR directory
 * and compares each load with the number of headers in the text. Each test starts from an empty
 * set of its own, but the loads inside a test build on one another, so their order matters.
 */
#include "qorin_api/top_level_api/teds/tdl_template_set.h"
#include "qorin_api/top_level_api/teds/test/template_count.h"

#include "qorin_api/top_level_api/teds/tdl_property.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

namespace tdl_load_test {

using namespace teds::tdl;

std::string shippedTemplates(const std::string& file)
{
    // A file that cannot be opened gives an empty string and no error. The caller must check for
    // that first, because 0 templates loaded would match 0 headers counted.
    std::ifstream in(std::string(QN_TDL_DIR) + "/" + file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t headerCount(const std::string& text)
{
    // A header counts only at the start of the text or right after a newline, so the word inside a
    // description or a comment is not taken for one.
    const std::regex header("(^|\n)TEMPLATE ");
    return static_cast<std::size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), header),
                                                  std::sregex_iterator()));
}

TEST(TdlLoadText, CountsWhatTheSetTookOrHeld)
{
    const std::string three = "TEMPLATE 1, 8, 1,\nENDTEMPLATE\nTEMPLATE 1, 8, 2,\nENDTEMPLATE\n"
                              "TEMPLATE 1, 8, 3,\n%Broken\nENDTEMPLATE\nVALIDATION_KEYCODE 0\n";
    TemplateSet set;
    EXPECT_EQ(set.loadText(three), 2u) << "the interrupted third template is dropped";
    EXPECT_EQ(set.loadText(three), 2u) << "held already, counted again";
    EXPECT_EQ(teds_test::templateCount(set), 2u);
    EXPECT_EQ(set.loadText(""), 0u);
    EXPECT_EQ(set.loadText("// only a comment\n"), 0u);
    EXPECT_EQ(teds_test::templateCount(set), 2u);
    // A width that differs from the group's is refused and not counted.
    EXPECT_EQ(set.loadText("TEMPLATE 1, 6, 4,\nENDTEMPLATE\nTEMPLATE 2, 6, 4,\nENDTEMPLATE\nVALIDATION_KEYCODE 0"), 1u);
    EXPECT_EQ(set.find(1, 4), nullptr);
    EXPECT_NE(set.find(2, 4), nullptr);
}

TEST(TdlLoadText, TheShippedFilesLoadWhole)
{
    TemplateSet set;
    std::size_t headers = 0;
    for (const char* file : {"default.tdl", "tulvani.tdl", "legacy.tdl", "power.tdl"}) {
        const std::string text = shippedTemplates(file);
        ASSERT_FALSE(text.empty()) << file;
        ASSERT_EQ(text.rfind("TEMPLATE ", 0), 0u) << file << " starts with its first template";
        EXPECT_EQ(set.loadText(text), headerCount(text)) << file;
        headers += headerCount(text);
    }
    // The sum over the files equals the set's count only while no template stands in two files:
    // loadText counts a repeat again, but the set holds it once.
    EXPECT_EQ(teds_test::templateCount(set), headers);
    // legacy.tdl holds an older version of a maker's template: stored, but not the one found.
    ASSERT_NE(set.find(83, 56), nullptr);
    EXPECT_EQ(set.find(83, 56)->versionNumber(), 2);
    const Template& ieee = *set.find(0, 30);
    EXPECT_EQ(ieee.name(), "High Level Voltage Output Sensor");
    EXPECT_EQ(ieee.idWidth(), 8u);
    for (const auto& [manufacturer, id] : {std::pair {0u, 30u}, {83u, 55u}, {83u, 56u}, {83u, 57u}, {83u, 60u}}) {
        const Template* t = set.find(manufacturer, id);
        ASSERT_NE(t, nullptr) << id;
        for (const auto& node : t->nodes()) {
            if (const auto* e = dynamic_cast<const nodes::EnumProperty*>(node.get())) {
                EXPECT_NE(e->linkedEnumeration(), nullptr) << id << " " << e->name();
            }
        }
    }
    // The maker's module templates name their types through the "AmplifierType" enumeration.
    const auto* type = dynamic_cast<const nodes::EnumProperty*>(
        set.find(83, 55)->findNode(teds::TEDSTemplateInstance::Property::enumerated("AmplifierType", 0, "", nullptr)));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->size(), 8u);
    EXPECT_EQ(type->textOf(9), "QORIN-POWER-SUB-ERROR");
    EXPECT_EQ(set.find(83, 56)->nodes().size(), set.find(83, 55)->nodes().size());
}

} // namespace tdl_load_test
