/*
 * Drives the configuration keys through the text getter and setter under "driver/api/config" and
 * checks the answers against the QorinConfig singleton, which holds the values. The tests cover
 * the two whole-tree items, how a key is put together from target and item, which values each key
 * takes, and the lock folder key. Sets go to that shared configuration, so within a test a later
 * step sees what an earlier one stored.
 */
#include "qorin_api/top_level_api/parameters/api_props/api_config_props.h"

#include "api_props_fixture.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "testing/lock_folders.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace api_config_props_test {

using ApiConfigProps = ApiProps;

// The listing is parsed back with pugixml, so that structure and counts are tested apart from the
// exact text, of which only the beginning is fixed.
TEST_F(ApiConfigProps, ListingAndDefinitionShowEveryKey)
{
    std::string listing;
    ASSERT_EQ(InternalGetParamStruct_str("driver/api/config", "Listing", listing), 0);
    // Searching backwards from position 0 can match only at the start, so 0 means the listing
    // begins with this text.
    EXPECT_EQ(listing.rfind(R"(<driver><api><config><asserts><item name="silent" type="bool">false</item></asserts>)", 0),
              0u)
        << listing;
    EXPECT_EQ(listing.find('\n'), std::string::npos);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(listing.c_str()));
    // Counts the items at any depth; a key added to or taken from the configuration changes this
    // number and the one for the definition below.
    EXPECT_EQ(document.select_nodes("/driver/api/config//item").size(), 18u);
    // The group appears as three separate elements, so a reader must not expect all its items
    // under the first; the query for "level" below searches all three.
    EXPECT_EQ(document.select_nodes("/driver/api/config/log").size(), 3u);
    const pugi::xml_node level = document.select_node("/driver/api/config/log/item[@name='level']").node();
    EXPECT_EQ(std::string(level.attribute("type").value()), "std::string");
    EXPECT_FALSE(level.first_child()); // an empty value leaves no text

    // "listing" below a group still answers the whole listing.
    std::string again;
    EXPECT_EQ(InternalGetParamStruct_str("driver/api/config/log", "listing", again), 0);
    EXPECT_EQ(again, listing);

    std::string definition;
    ASSERT_EQ(InternalGetParamStruct_str("driver/api/config", "definition", definition), 0);
    // Loading replaces the listing in the same document, so nodes taken from it before, such as
    // level, must not be used from here on.
    ASSERT_TRUE(document.load_string(definition.c_str()));
    EXPECT_EQ(document.select_nodes("//item").size(), 18u);
    // The definition has the same number of items as the listing, but none carries a value.
    EXPECT_EQ(document.select_nodes("//item[text()]").size(), 0u);

    // Both items can only be read: a set is refused as unsupported, whatever the text.
    EXPECT_EQ(InternalSetParamStruct_str("driver/api/config", "Listing", "<x/>"), ERR_NOT_SUPPORTED_FUNCTION);
    EXPECT_EQ(InternalSetParamStruct_str("driver/api/config", "definition", "<x/>"), ERR_NOT_SUPPORTED_FUNCTION);
}

// A key is the part of the target below "api/config", a slash, and the item; letter case does not
// matter when it is looked up.
TEST_F(ApiConfigProps, KeysComeFromTheTargetGroupAndTheItem)
{
    std::string out;
    EXPECT_EQ(InternalGetParamStruct_str("driver/api/config/thread", "poolsize", out), 0);
    EXPECT_EQ(out, QorinConfig::instance().getString("thread/poolsize"));
    // The group has to stand in the target: with none there, the key starts with a slash, as the
    // last check of this test shows for "x", and no such key exists.
    EXPECT_EQ(InternalGetParamStruct_str("driver/api/config", "thread/poolsize", out), ERROR_API_CONFIG_KEY_NOT_FOUND);
    EXPECT_EQ(InternalGetParamStruct_str("driver/api/config/nothing", "here", out), ERROR_API_CONFIG_KEY_NOT_FOUND);
    EXPECT_EQ(InternalSetParamStruct_str("Driver/API/Config/Log", "Level", "LogOff"), 0);
    EXPECT_EQ(QorinConfig::instance().getString("log/level"), "LogOff");
    // The key is made from the part the star stands for, in the letter case the caller wrote;
    // "Log/Level" is not folded here.
    EXPECT_EQ(apiConfigKey(TargetPart {27, 0, "API/Config/Log", "api/config/*"}, "Level"), "Log/Level");
    EXPECT_EQ(apiConfigKey(TargetPart {27, 0, "api/config", "api/config"}, "x"), "/x");
}

// Each row sets one value and then reads the key back, to see that a taken value is stored and a
// refused one changes nothing.
TEST_F(ApiConfigProps, ValuesMustFitTheKeyType)
{
    // The order of the rows matters, as each taken value stays for the next ones. The table length
    // 65536 (2 to the 16th) is refused while the phase width is 11 and taken once it is 48;
    // likewise, with length 1024 (2 to the 10th), width 10 is refused and 11 taken. The largest
    // length taken is 16777215, one below 2 to the 24th.
    const struct {
        const char* group;
        const char* item;
        const char* value;
        int32_t result;
    } cases[] = {
        {"thread", "enabled", "ON", 0},
        {"thread", "enabled", "no", 0},
        {"thread", "enabled", "maybe", ERR_PARAM_INVALID},
        {"thread", "enabled", "", ERR_PARAM_INVALID},
        {"thread", "poolsize", "129", 0},
        {"thread", "poolsize", "0", 0},
        {"thread", "poolsize", "130", ERR_PARAM_INVALID},
        {"thread", "poolsize", "-1", ERR_PARAM_INVALID},
        {"thread", "poolsize", "4x", ERR_PARAM_INVALID},
        // The simulated pattern memory's geometry: what its register holds (a slot of one sample
        // up to 24 bits of bytes, a phase of at most the 48 bits its increment is written in)
        // and the phase accumulator addresses.
        {"qorin_47xx_ao", "fgen_lut_length", "-2147483648", ERR_PARAM_INVALID},
        {"qorin_47xx_ao", "fgen_lut_length", "2147483648", ERR_PARAM_INVALID},
        {"qorin_47xx_ao", "fgen_lut_length", "0", ERR_PARAM_INVALID},
        {"qorin_47xx_ao", "fgen_lut_length", "1", ERR_PARAM_INVALID},
        {"qorin_47xx_ao", "fgen_lut_length", "4", 0},
        {"qorin_47xx_ao", "fgen_lut_length", "16777215", 0},
        {"qorin_47xx_ao", "fgen_lut_length", "16777216", ERR_PARAM_INVALID},
        {"qorin_47xx_ao", "fgen_lut_length", "1024", 0},
        {"qorin_47xx_ao", "fgen_phase_width", "32", 0},
        {"qorin_47xx_ao", "fgen_phase_width", "49", ERR_PARAM_INVALID},
        {"qorin_47xx_ao", "fgen_phase_width", "10", ERR_PARAM_INVALID},
        {"qorin_47xx_ao", "fgen_phase_width", "11", 0},
        {"qorin_47xx_ao", "fgen_lut_length", "65536", ERR_PARAM_INVALID},
        {"qorin_47xx_ao", "fgen_phase_width", "48", 0},
        {"qorin_47xx_ao", "fgen_lut_length", "65536", 0},
        {"simulation", "mode", "SIMMODE_FORCE", 0},
        {"simulation", "mode", "simmode_off", ERR_PARAM_INVALID},
        {"simulation", "simulatedboards", "any text", 0},
        // The redirect takes a plain file name of the configuration directory, or none; not a
        // path, and none of the library's own files and folders there, in any letter case.
        {"enclosure_e2prom", "redirect_file", "enclosure.bin", 0},
        {"enclosure_e2prom", "redirect_file", "enclosure_eeprom.bin", 0},
        {"enclosure_e2prom", "redirect_file", "", 0},
        {"enclosure_e2prom", "redirect_file", "hxcor_api_config.xml", ERR_PARAM_INVALID},
        {"enclosure_e2prom", "redirect_file", "HXCOR_API_CONFIG.XML", ERR_PARAM_INVALID},
        {"enclosure_e2prom", "redirect_file", "ZkQorin.lst", ERR_PARAM_INVALID},
        {"enclosure_e2prom", "redirect_file", "enclosure.dat", ERR_PARAM_INVALID},
        {"enclosure_e2prom", "redirect_file", ".lock-ZorvatekQorinAPI", ERR_PARAM_INVALID},
        {"enclosure_e2prom", "redirect_file", "LogFiles", ERR_PARAM_INVALID},
        {"enclosure_e2prom", "redirect_file", "backup", ERR_PARAM_INVALID},
        {"enclosure_e2prom", "redirect_file", ".", ERR_PARAM_INVALID},
        {"enclosure_e2prom", "redirect_file", "..", ERR_PARAM_INVALID},
        {"enclosure_e2prom", "redirect_file", "*.bin", ERR_PARAM_INVALID},
        {"enclosure_e2prom", "redirect_file", "Qorin/enclosure.bin", ERR_PARAM_INVALID},
        {"enclosure_e2prom", "redirect_file", "../enclosure.bin", ERR_PARAM_INVALID},
        {"enclosure_e2prom", "redirect_file", "/etc/passwd", ERR_PARAM_INVALID},
        {"thread", "missing", "1", ERROR_API_CONFIG_KEY_NOT_FOUND},
    };
    for (const auto& c : cases) {
        const std::string target = std::string("driver/api/config/") + c.group;
        std::string before;
        // The getter's result is not tested, because the last row names a key that does not exist;
        // before and after both start empty there and must still agree.
        InternalGetParamStruct_str(target, c.item, before);
        EXPECT_EQ(InternalSetParamStruct_str(target, c.item, c.value), c.result) << c.item << " " << c.value;
        std::string after;
        InternalGetParamStruct_str(target, c.item, after);
        // A taken value reads back as it was written, "ON" staying "ON" rather than becoming
        // "true".
        EXPECT_EQ(after, c.result == 0 ? std::string(c.value) : before) << c.item << " " << c.value;
    }
}

// The lock folder takes none (the default folder) or a folder that only this user or root may
// put another in place of, as written; any other text leaves the key as it was.
TEST_F(ApiConfigProps, LockFolderIsNoneOrATrustedFolder)
{
    const qn_testing::LockFolders folders;
    const std::string target = "driver/api/config/exclusive_lock";
    for (const qn_testing::LockFolder& folder : folders.all()) {
        SCOPED_TRACE(folder.kind);
        // Each round starts from a folder the key takes, so that after a refusal there is a known
        // value that must still be there.
        ASSERT_EQ(InternalSetParamStruct_str(target, "custom_path", folders.trusted()), 0);
        const int32_t answer = folder.trusted ? 0 : ERR_PARAM_INVALID;
        // The item is spelled in another letter case than in the calls around it, so the round
        // also shows that both spellings reach one key.
        EXPECT_EQ(InternalSetParamStruct_str(target, "Custom_Path", folder.path), answer);
        std::string stored;
        ASSERT_EQ(InternalGetParamStruct_str(target, "custom_path", stored), 0);
        EXPECT_EQ(stored, folder.trusted ? folder.path : folders.trusted());
        // The empty text must be taken after either outcome, and it leaves the key without a
        // folder when the loop ends.
        ASSERT_EQ(InternalSetParamStruct_str(target, "custom_path", ""), 0);
        EXPECT_EQ(QorinConfig::instance().getString("exclusive_lock/custom_path"), "");
    }
}

} // namespace api_config_props_test
