/*
 * Exercises the enclosure properties through the text interface, and directly where an argument
 * would not get through it. The fixture sets up a log environment, two enclosures and both handler
 * tables, and takes manager and configuration down again, so that tests do not see each other's
 * state. Many tests run a list of cases in order on one enclosure: a refused case must read back
 * what the case before it left. The later tests work on real files below the environment's
 * directory and compare contents as well as result codes.
 */
#include "qorin_api/top_level_api/services/enclosure_props/enclosure_props.h"

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/low_level_api/enclosure_ident/enc_ident.h"
#include "qorin_api/low_level_api/enclosure_ident/enc_ident_codec.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/prop_table_rows.h"
#include "testing/temp_dir.h"
#include "qorin_api/top_level_api/services/enclosure_props/enclosure_prop_tables.h"
#include "qorin_api/top_level_api/services/enclosure_props/enclosure_store.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi_nesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace enclosure_props_test {

namespace fs = std::filesystem;

// Enclosure 0 has a property document with serial number and user data, enough for "StoreData";
// enclosure 1 is left as the manager creates it.
class EnclosureProps : public ::testing::Test {
protected:
    // The members, the log environment and the two tables, are already built when this body runs,
    // so the manager is created inside the prepared environment.
    EnclosureProps()
    {
        QorinEnclosureMgr::CreateInstance();
        // Makes 0 and 1 the numbers the index list accepts; 2 is the first one refused.
        QorinEnclosureMgr::instance()->setEnclosureCount(2);
        enclosure().setEncType(0); // the layout without version
        auto document = std::make_shared<pugi::xml_document>();
        document->load_string("<Enclosure><EnclosureInfo><SerialNumber>1A</SerialNumber><UserData>0102</UserData>"
                              "</EnclosureInfo></Enclosure>");
        enclosure().setXmlDocument(document);
    }
    // Runs before the members are destroyed, so the manager goes while environment and tables
    // still exist. Releasing the configuration drops the redirect key that some tests set.
    ~EnclosureProps() override
    {
        QorinEnclosureMgr::DestroyInstance();
        QorinConfig::release();
    }

    static QorinEnclosure& enclosure(int n = 0) { return QorinEnclosureMgr::instance()->getEnclosure(n); }
    // Takes the whole way a client's call takes: target text, table lookup, list handling,
    // handler. Tests that pass a number such as 5 call the handler itself.
    static int set(const std::string& name, const std::string& value, const std::string& target = "EnclosureId0")
    {
        return InternalSetParamStruct_str(target, name, value);
    }
    // Returns code and text together, so that one comparison covers both.
    static std::pair<int, std::string> get(const std::string& name, const std::string& target = "EnclosureId0")
    {
        std::string text;
        const int result = InternalGetParamStruct_str(target, name, text);
        return {result, text};
    }
    // Takes one of the uni:: directory functions, which write their path into the string they are
    // given.
    static fs::path directory(int32_t (*which)(std::string&))
    {
        std::string path;
        which(path);
        return path;
    }

    // Declared first, so it is built before the tables and destroyed after them.
    log_test::LogEnvironment env;
    ScopedPropHandlerTable rows {15, EnclosurePropTable};
    ScopedPropHandlerTable options {16, EnclosureOptionsPropTable};
};

// Pins size and positions of the tables: 13 rows and the null row. "StoreData" stands for the
// direct rows, where a list is refused, and "EncName" for the listed ones, where it is expanded.
TEST_F(EnclosureProps, TablesEndWithTheirNullRows)
{
    ASSERT_EQ(EnclosurePropTable.size(), 14u);
    EXPECT_EQ(EnclosurePropTable.back().name, nullptr);
    EXPECT_STREQ(EnclosurePropTable[8].name, "StoreData");
    EXPECT_EQ(EnclosurePropTable[8].setter.boardListForm, kListRefused);
    EXPECT_EQ(EnclosurePropTable[4].setter.boardListForm, kListExpanded);
    ASSERT_EQ(EnclosureOptionsPropTable.size(), 2u);
    EXPECT_TRUE(EnclosureOptionsPropTable[0].prefix);
}

TEST_F(EnclosureProps, IdentityMembersAsTexts)
{
    // Makes the two refused "EncType" cases read "-1", which shows that they stored nothing.
    enclosure().setEncType(-1); // absent
    struct Case {
        const char* name;
        const char* value;
        int result;
        const char* readBack;
    };
    // "xyz" has no digit, "100000000" needs 33 bits, and "12g" stops at the "g" and stores 0x12.
    // The decimal rows are stricter: "12abc" is refused whole. The order counts, since a refused
    // case expects the value of the one before.
    const Case cases[] = {
        {"EncName", "1a2b", 0, "00001A2B"},
        {"EncName", "xyz", ERR_PARAM_INVALID, "00001A2B"},
        {"EncName", " 0xFFFFFFFF", 0, "FFFFFFFF"},
        {"EncName", "100000000", ERR_PARAM_INVALID, "FFFFFFFF"},
        {"EncOption", "12g", 0, "00000012"},
        {"EncType", "", ERR_PARAM_INVALID, "-1"},
        {"EncType", "12abc", ERR_PARAM_INVALID, "-1"},
        {"EncType", "7", 0, "7"},
        {"EncVersion", "3", 0, "3"},
        {"DisplayName", "", 0, ""},
        {"DisplayName", "Rack A", 0, "Rack A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(set(c.name, c.value), c.result) << c.name << " " << c.value;
        EXPECT_EQ(get(c.name), (std::pair<int, std::string> {0, c.readBack})) << c.name << " " << c.value;
    }
}

// A display name takes as many bytes as the node keeps of an enclosure name: the longest is
// taken and read back, one byte more, or a document-sized text, is refused and the name kept.
TEST_F(EnclosureProps, DisplayNameIsBoundedByTheNodesEnclosureName)
{
    // Written as a number and not taken from kEncIdentLongestName, so a change of that constant
    // shows up here.
    constexpr size_t kLongest = 64;
    struct Case {
        std::string value;
        int result;
        std::string readBack;
    };
    const std::string longest(kLongest, 'R');
    // The longest name comes first, so both refusals that follow must still read it back. The
    // third text is 4 MiB, far past the bound.
    const Case cases[] = {
        {longest, 0, longest},
        {std::string(kLongest + 1, 'S'), ERR_PARAM_INVALID, longest},
        {std::string(size_t {4} << 20, 'T'), ERR_PARAM_INVALID, longest},
        {"Rack B", 0, "Rack B"},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        // Names the case by its length, as the text itself would flood a failure message.
        SCOPED_TRACE(c.value.size());
        EXPECT_EQ(set("DisplayName", c.value), c.result);
        EXPECT_EQ(get("DisplayName"), (std::pair<int, std::string> {0, c.readBack}));
        // The record is read as well, so a getter that merely cut the text short would not pass.
        EXPECT_EQ(enclosure().getName(), c.readBack);
    }
}

// The field rows check the enclosure before they read the text or touch the caller's text.
TEST_F(EnclosureProps, FieldRowsRefuseAnEnclosureThatIsNotValid)
{
    // Gives the second enclosure a value of its own, so the end of the test can tell the two
    // apart.
    enclosure(1).setEncIdent(0x11);
    const uint32_t first = enclosure().getEncIdent();
    for (const char* name : {"EncName", "EncOption", "DisplayName", "EncType", "EncVersion"}) {
        // Calls the row's setter with number 5, past list handling and target parsing. "7" would
        // be valid for these rows, so the refusal comes from the enclosure number; the next call
        // shows that a bad number text does not change the answer.
        EXPECT_EQ(qn_testing::setterOf<PropSetter1>(EnclosurePropTable, name)(5, 0, "7"), ERR_BOARD_NOT_FOUND) << name;
        EXPECT_EQ(qn_testing::setterOf<PropSetter1>(EnclosurePropTable, name)(5, 0, "not a number"),
                  ERR_BOARD_NOT_FOUND)
            << name;
    }
    // "SYNC" and "Clear" join in for reading: the family serves their getters although their
    // setters are separate handlers.
    for (const char* name : {"EncName", "EncOption", "DisplayName", "EncType", "EncVersion", "SYNC", "Clear"}) {
        std::string text = "kept";
        EXPECT_EQ(qn_testing::getterOf<PropGetter1>(EnclosurePropTable, name)(5, 0, text), ERR_BOARD_NOT_FOUND)
            << name;
        // The caller's text must survive a refusal.
        EXPECT_EQ(text, "kept") << name;
    }
    EXPECT_EQ(get("EncName", "EnclosureId1"), (std::pair<int, std::string> {0, "00000011"}));
    // A set on enclosure 1 must reach that record and leave enclosure 0 at the code read at the
    // start.
    EXPECT_EQ(set("EncName", "22", "EnclosureId1"), 0);
    EXPECT_EQ(enclosure(1).getEncIdent(), 0x22u);
    EXPECT_EQ(enclosure().getEncIdent(), first) << "the other enclosure keeps its code";
}

TEST_F(EnclosureProps, SyncClearAndNumbers)
{
    // Lower-case "sync" finds the row spelled "SYNC", so names are matched without regard to case.
    enclosure().setSync(3);
    EXPECT_EQ(get("sync"), (std::pair<int, std::string> {0, "IRIG"}));
    // A value with bits set above the low 16 still finds its name.
    enclosure().setSync(0x000C0004);
    EXPECT_EQ(get("SYNC").second, "PTP");
    // A kind without a name is not an error: the result is 0 and the text empty.
    enclosure().setSync(9);
    EXPECT_EQ(get("SYNC"), (std::pair<int, std::string> {0, ""}));
    EXPECT_EQ(set("SYNC", "IRIG"), ERR_COMMAND_INVALID);
    EXPECT_EQ(get("RegenXML").first, ERR_COMMAND_INVALID);

    // The refusal applies to a valid enclosure; the direct call with 5 shows that a number that is
    // not valid is answered first.
    EXPECT_EQ(get("Clear").first, ERR_NOT_SUPPORTED_FUNCTION);
    std::string text;
    EXPECT_EQ(qn_testing::getterOf<PropGetter1>(EnclosurePropTable, "Clear")(5, 0, text), ERR_BOARD_NOT_FOUND);
    // The getter accepts 64, while the index list further down refuses the same number. That
    // difference is why the layout rows take the number directly.
    EXPECT_EQ(qn_testing::getterOf<PropGetter1>(EnclosurePropTable, "EncType")(64, 0, text), 0)
        << "the default enclosure";

    // Starts with a stray entry, which the call has to remove before it adds its own.
    std::vector<int32_t> list {9};
    EXPECT_EQ(GetEnclosureIndexList(&list, 1, 0), 0);
    EXPECT_EQ(list, std::vector<int32_t> {1});
    // 2 is the count itself, just past the last enclosure; -1 checks the conversion to unsigned.
    for (const int32_t number : {2, 64, TARGET_BOARD_ALL, -1}) {
        EXPECT_EQ(GetEnclosureIndexList(&list, number, 0), ERR_ENCLOSURE_NO_NOT_VALID) << number;
        EXPECT_TRUE(list.empty());
    }
}

TEST_F(EnclosureProps, OptionEntriesByName)
{
    // 70000 less 65536 is 4464, the low 16 bits that are kept.
    EXPECT_EQ(set("Interface", "70000", "EnclosureId0/options"), 0);
    EXPECT_EQ(get("interface", "EnclosureId0/options"), (std::pair<int, std::string> {0, "4464"}));
    EXPECT_EQ(set("Interface", "-1", "EnclosureId0/options"), 0);
    EXPECT_EQ(get("Interface", "EnclosureId0/options").second, "65535");
    // Two sets under one name must leave one entry.
    ASSERT_EQ(enclosure().getOptions().size(), 1u) << "the entry is updated";

    // No digits, trailing characters, one above the largest signed 32-bit value, and a fraction;
    // the read after the loop shows that none of them changed the entry.
    for (const char* bad : {"", "12x", "2147483648", "1.5"})
        EXPECT_EQ(set("Interface", bad, "EnclosureId0/options"), ERR_PARAM_INVALID) << bad;
    EXPECT_EQ(get("Interface", "EnclosureId0/options").second, "65535");

    EXPECT_EQ(set("NoSuchOption", "5", "EnclosureId0/options"), 0);
    // An undefined name is stored, not refused, under the id that such names share.
    EXPECT_EQ(enclosure().getOptions().back().id, static_cast<uint32_t>(QorinEnclosureMgr::kUnknownOptionId));
    EXPECT_EQ(get("OtherUnknown", "EnclosureId0/options").second, "5") << "every undefined name reads that entry";

    // Leaves the entry in place and takes its words, so the getter's emptiness check is reached
    // and not the missing-entry one.
    enclosure().getOptions().back().array.clear();
    EXPECT_EQ(get("OtherUnknown", "EnclosureId0/options"), (std::pair<int, std::string> {WARNING_UNMAPPABLE_VALUE, ""}))
        << "an entry without value words";
    // Checks spelling in another case and that the value plays no part.
    EXPECT_EQ(set("CLEAR", "anything", "EnclosureId0/options"), 0);
    EXPECT_TRUE(enclosure().getOptions().empty());
    EXPECT_EQ(get("Fiber", "EnclosureId0/options"), (std::pair<int, std::string> {WARNING_UNMAPPABLE_VALUE, ""}));
}

// An enclosure document, as a text or a file, may nest as deep as a client's document may go,
// and not deeper; a refused one leaves the enclosure its document.
TEST_F(EnclosureProps, PropertyDocumentsNestedDeeperThanAClientsMayAreRefused)
{
    // Wraps one element in `levels` others, so the text nests levels + 1 deep.
    const auto nested = [](size_t levels) {
        std::string text = "<EnclosureInfo/>";
        for (size_t i = 0; i < levels; ++i)
            text = "<E>" + text + "</E>";
        return text;
    };
    // kMaxClientDepth - 1 wrappers and the inner element make exactly the permitted depth.
    ASSERT_EQ(set("enclosureproperties", nested(xpugi::kMaxClientDepth - 1)), 0) << "at the limit";
    const std::pair<int, std::string> kept = get("enclosureproperties");
    const std::string deeper = nested(xpugi::kMaxClientDepth);
    EXPECT_EQ(set("enclosureproperties", deeper), ERR_PARAM_INVALID);
    // Puts the same text into the system directory, where a plain name is looked up, so that the
    // file form meets the depth check too.
    std::ofstream(directory(&uni::getSystemXmlDirectory) / "deep.xml") << deeper;
    EXPECT_EQ(SetEnclosurePropertiesXMLFile_Str(0, 0, "deep.xml"), ERR_PARAM_INVALID);
    // Compared after both refusals, so neither way may have replaced the document.
    EXPECT_EQ(get("enclosureproperties"), kept);
}

// A file the client names installs a document only where, and only as, the same document set
// as a text would: each case answers alike both ways.
TEST_F(EnclosureProps, AFileInstallsOnlyWhatTheSameTextWould)
{
    std::string tooDeep = "<EnclosureInfo/>";
    // kMaxClientDepth wrappers around one element are one level too many.
    for (size_t i = 0; i < xpugi::kMaxClientDepth; ++i)
        tooDeep = "<E>" + tooDeep + "</E>";
    const struct {
        const char* what;
        std::string document;
        int answer;
    } cases[] = {
        {"no document", "<E>", ERROR_BASE_EEPROM_READ},
        {"nested too deep", tooDeep, ERR_PARAM_INVALID},
        {"a document", "<E><EnclosureInfo><UserData>AB</UserData></EnclosureInfo></E>", 0},
    };
    const fs::path system = directory(&uni::getSystemXmlDirectory);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both ways start from the same document, so a refused case must read "<Before/>" after
        // either of them.
        ASSERT_EQ(set("enclosureproperties", "<Before/>"), 0);
        std::ofstream(system / "enclosure.xml") << c.document;
        EXPECT_EQ(SetEnclosurePropertiesXMLFile_Str(0, 0, "enclosure.xml"), c.answer);
        const std::pair<int, std::string> fromFile = get("enclosureproperties");
        // Set back again, or the text form could pass on what the file form had installed.
        ASSERT_EQ(set("enclosureproperties", "<Before/>"), 0);
        EXPECT_EQ(set("enclosureproperties", c.document), c.answer);
        EXPECT_EQ(get("enclosureproperties"), fromFile);
    }
}

// The document goes into a client's file in the client folder, never over the library's copy
// in the system directory; a load reads the client's file, or a plain name of the system
// directory as before.
TEST_F(EnclosureProps, PropertyDocumentAsTextAndAsAClientFile)
{
    // The text read back is the printed form, with a declaration and a space before "/>", not the
    // text that was set.
    EXPECT_EQ(set("enclosureproperties", "<E><EnclosureInfo/></E>"), 0);
    const std::string text = "<?xml version=\"1.0\"?><E><EnclosureInfo /></E>";
    EXPECT_EQ(get("enclosureproperties"), (std::pair<int, std::string> {0, text}));
    EXPECT_EQ(set("enclosureproperties", "<E>"), ERROR_BASE_EEPROM_READ);

    const fs::path client = directory(&uni::getClientFileDirectory);
    const fs::path system = directory(&uni::getSystemXmlDirectory);
    std::string name = "encl";
    EXPECT_EQ(GetEnclosurePropertiesXMLFile_Str(0, 0, name), 0);
    // The getter takes the name as input and must not put the document or the full path into it.
    EXPECT_EQ(name, "encl");
    EXPECT_TRUE(fs::is_regular_file(client / "encl.xml"));
    EXPECT_EQ((fs::status(client / "encl.xml").permissions() & fs::perms::all), static_cast<fs::perms>(0644));
    // A file that belongs to the library's directory: saving over it by its full path is refused,
    // and its content is compared afterwards.
    const fs::path own = system / "Enc0_Properties.xml";
    std::ofstream(own) << "<Own><EnclosureInfo/></Own>";
    std::string ownName = own.string();
    EXPECT_EQ(GetEnclosurePropertiesXMLFile_Str(0, 0, ownName), ERR_PARAM_INVALID);
    EXPECT_EQ(qn_testing::TempDir::read(own), "<Own><EnclosureInfo/></Own>");

    // Replaces the document first, so that the load has something to bring back.
    EXPECT_EQ(set("enclosureproperties", "<Other/>"), 0);
    EXPECT_EQ(SetEnclosurePropertiesXMLFile_Str(0, 0, "encl.xml"), 0);
    EXPECT_EQ(get("enclosureproperties").second, text);
    // The client folder has no file of this name, so the plain name leads to the system directory.
    EXPECT_EQ(SetEnclosurePropertiesXMLFile_Str(0, 0, "Enc0_Properties.xml"), 0);
    EXPECT_EQ(get("enclosureproperties").second, "<?xml version=\"1.0\"?><Own><EnclosureInfo /></Own>");
    // Puts the client's document back, which the check after the refused names compares with.
    EXPECT_EQ(SetEnclosurePropertiesXMLFile_Str(0, 0, "encl.xml"), 0);

    // A link anywhere on the way, the file's own name or a folder below the client folder, is
    // refused for reading and writing alike.
    const fs::path outside = env.dir.path() / "outside";
    // The files lie outside the client folder but can be reached from it through a file link and a
    // directory link.
    fs::create_directories(outside);
    std::ofstream(outside / "x.xml") << "<Planted/>";
    std::ofstream(outside / "enc-in.xml") << "<Planted/>";
    fs::create_symlink(outside / "x.xml", client / "link.xml");
    fs::create_directory_symlink(outside, client / "lnkdir");
    // A step upwards, an absolute path, a linked file, files behind a linked folder, a detour
    // through that folder, and no name at all.
    const std::vector<std::string> names {"../outside/x.xml", (outside / "x.xml").string(), "link.xml",
                                          "lnkdir/enc-in.xml", "lnkdir/enc-out.xml", "lnkdir/../lnkdir/x.xml", ""};
    for (const std::string& refused : names) {
        // "lnkdir/enc-out.xml" does not exist, so reading it answers like a failed load; writing
        // has to be refused for all of the names.
        EXPECT_EQ(SetEnclosurePropertiesXMLFile_Str(0, 0, refused), refused == "lnkdir/enc-out.xml"
                                                                        ? ERROR_BASE_EEPROM_READ
                                                                        : ERR_PARAM_INVALID)
            << refused;
        std::string target = refused;
        EXPECT_EQ(GetEnclosurePropertiesXMLFile_Str(0, 0, target), ERR_PARAM_INVALID) << refused;
    }
    EXPECT_EQ(get("enclosureproperties").second, text);
    // A save that replaced the link by a regular file would show here; the checks after it cover a
    // file created or changed behind the links.
    EXPECT_TRUE(fs::is_symlink(client / "link.xml"));
    EXPECT_FALSE(fs::exists(outside / "enc-out.xml"));
    for (const char* file : {"x.xml", "enc-in.xml"})
        EXPECT_EQ(qn_testing::TempDir::read(outside / file), "<Planted/>") << file;
    // Nor a folder below the client folder: a client's file is a plain name there.
    fs::create_directory(client / "sub");
    std::string nested = "sub/encl";
    EXPECT_EQ(GetEnclosurePropertiesXMLFile_Str(0, 0, nested), ERR_PARAM_INVALID);
    EXPECT_FALSE(fs::exists(client / "sub/encl.xml"));

    // Without a document the getter has nothing to print and answers ERR_PARAM_INVALID.
    enclosure().setXmlDocument(nullptr);
    EXPECT_EQ(get("enclosureproperties").first, ERR_PARAM_INVALID);
}

TEST_F(EnclosureProps, MaxUserDataOfAnIdentifiedEnclosure)
{
    // Encodes a small record and reads it back in as the identification, so no device is needed.
    EncIdentData record;
    record.type = 0;
    record.name = "Rack";
    std::array<uint8_t, 256> image {};
    ASSERT_EQ(EncIdentEncode(record, image.data(), image.size()), 0);
    int count = 0;
    ASSERT_EQ(EncIdentRead(count, image.data(), static_cast<int64_t>(image.size())), 0);
    EXPECT_EQ(get("MaxUserData"), (std::pair<int, std::string> {0, "234"}));
    std::string text;
    // Enclosure 1 is valid, but the image identified one enclosure. The 2 is the identification's
    // own status, passed on unchanged.
    EXPECT_EQ(GetEnclosureMaxUserData_Str(1, 0, text), 2) << "no identification for it";
    // The identification is not part of the fixture and has to be closed here, or later tests
    // would find it.
    EncIdentClose();
}

TEST_F(EnclosureProps, StoreDataWritesTheImageToTheRedirectFile)
{
    // The key has to be present for "StoreData" to write at all; its value names the file in the
    // configuration directory.
    QorinConfig::instance().setValue("enclosure_e2prom/redirect_file", "enclosure.bin");
    enclosure().setEncIdent(0x01020300);
    enclosure().setName("Rack");
    ASSERT_EQ(set("StoreData", ""), 0);
    const fs::path file = directory(&uni::getConfigDirectory) / "enclosure.bin";
    ASSERT_EQ(fs::file_size(file), 256u);
    EXPECT_EQ(qn_testing::TempDir::modeOf(file), 0644u);
    // Read as 16-bit words, since EncIdentDecode takes words and their count, 128 for the 256
    // bytes.
    std::ifstream in(file, std::ios::binary);
    std::array<uint16_t, 128> words {};
    in.read(reinterpret_cast<char*>(words.data()), 256);
    EncIdentData decoded;
    ASSERT_EQ(EncIdentDecode(words.data(), words.size(), decoded), 0);
    EXPECT_EQ(decoded.identityCode, 0x01020300u);
    // The document's "1A" is hexadecimal, so a decimal reading would fail this check.
    EXPECT_EQ(decoded.serialNumber, 0x1A);
    EXPECT_EQ(decoded.userData, "0102");

    struct Case {
        const char* userData;
        const char* serial;
        int result;
    };
    // An odd number of digits and a character that is not hexadecimal are refused in the user
    // data, while "zz" as serial number is accepted.
    const Case cases[] = {{"010", "1A", ERR_INVALID_VALUE}, {"0G", "1A", ERR_INVALID_VALUE}, {"01", "zz", 0}};
    for (const Case& c : cases) {
        auto document = std::make_shared<pugi::xml_document>();
        pugi::xml_node info = document->append_child("E").append_child("EnclosureInfo");
        info.append_child("SerialNumber").text().set(c.serial);
        info.append_child("UserData").text().set(c.userData);
        enclosure().setXmlDocument(document);
        EXPECT_EQ(set("StoreData", ""), c.result) << c.userData;
    }

    enclosure().setXmlDocument(nullptr);
    // With a valid enclosure the missing document is an internal error; number 5 is answered as an
    // unknown enclosure.
    EXPECT_EQ(set("StoreData", ""), ERR_INTERNAL_ERROR);
    EXPECT_EQ(SetEnclosureStoreData_Str(5, 0, ""), ERR_BOARD_NOT_FOUND);
}

// User data is held to what the enclosure's identity holds before anything is built of it, on
// both families that store an image: the most is stored and read back, one byte more, an odd
// digit past the bound or megabytes are refused with the enclosure's options and the stored
// image as they were.
TEST_F(EnclosureProps, StoreDataTakesTheUserDataTheIdentityHolds)
{
    QorinConfig::instance().setValue("enclosure_e2prom/redirect_file", "enclosure_eeprom.bin");
    const fs::path file = directory(&uni::getConfigDirectory) / "enclosure_eeprom.bin";
    // With the type 0 from the fixture this matches the catalogue entry set next, whose one option
    // is what a completed enclosure gains.
    enclosure().setEncVersion(0);
    QorinEnclosureMgr::instance()->setOptionCatalogue({{0, 0, {{1, "Sync", 2, {}}}}});
    // Changes the user data inside the installed document and then stores, so nothing else differs
    // between the cases.
    const auto storing = [](const std::string& userData) {
        enclosure().getXmlDocument()->select_node("//UserData").node().text().set(userData.c_str());
        return set("StoreData", "");
    };
    // Two hexadecimal digits make one byte, so this text fills the identity's user data exactly.
    const std::string most(2 * kEncIdentMaxUserDataBytes, '7');
    // The first family stores in the branch for image files, the second in the default branch with
    // a named redirect.
    for (const uint32_t family : {ENC_FAMILY_UNKNOWN, ENC_FAMILY_KALO2}) {
        SCOPED_TRACE(family);
        enclosure().setEncFamily(family);
        // Taken away for each family, as the successful store of the round before has added the
        // default option.
        enclosure().setOptions({});
        // The middle text is both odd and too long. It answers ERR_PARAM_INVALID and not
        // ERR_INVALID_VALUE, so the length is judged before the digits.
        for (const std::string& refused : {most + "77", most + "7", std::string(4000000, '7')}) {
            EXPECT_EQ(storing(refused), ERR_PARAM_INVALID) << refused.size();
            EXPECT_TRUE(enclosure().getOptions().empty()) << "not completed";
        }
        EXPECT_FALSE(fs::exists(file));

        ASSERT_EQ(storing(most), 0);
        // The accepted store completes the options, which shows that the empty options before it
        // were due to the refusal.
        EXPECT_EQ(enclosure().getOptions().size(), 1u);
        std::array<uint16_t, 128> words {};
        std::ifstream(file, std::ios::binary).read(reinterpret_cast<char*>(words.data()), 256);
        EncIdentData decoded;
        ASSERT_EQ(EncIdentDecode(words.data(), words.size(), decoded), 0);
        EXPECT_EQ(decoded.userData, most);

        const std::string stored = qn_testing::TempDir::read(file);
        // Repeated with an image in place: a refusal must leave the stored file byte for byte.
        EXPECT_EQ(storing(most + "77"), ERR_PARAM_INVALID);
        EXPECT_EQ(qn_testing::TempDir::read(file), stored);
        // The next family has to begin without a file, or its check that none exists would fail.
        fs::remove(file);
    }
}

// However the key came to hold a name the redirect does not take, the store writes no file of
// that name, for either family that stores into the redirect file: none of the library's own
// files, none outside the directory.
TEST_F(EnclosureProps, StoreDataWritesNoFileOfANameTheRedirectDoesNotTake)
{
    const fs::path config = directory(&uni::getConfigDirectory);
    // Stands for a file of the library's own that a redirect of the same name would overwrite.
    std::ofstream(config / "hxcor_api_config.xml") << "<Configuration/>";
    // Below the variable's folder: "../enc.bin" of the configuration directory lands there too.
    const auto listing = [&config] {
        // Collects path and content of all regular files, so a new file and a changed one both
        // show. Sorted, because the directory iteration has no fixed order.
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : fs::recursive_directory_iterator(config.parent_path()))
            if (entry.is_regular_file())
                files.emplace_back(entry.path().string(), qn_testing::TempDir::read(entry.path()));
        std::sort(files.begin(), files.end());
        return files;
    };
    const fs::path outside = env.dir.path() / "enclosure_eeprom.bin";
    const auto before = listing();
    for (const uint32_t family : {ENC_FAMILY_UNKNOWN, ENC_FAMILY_KALO2}) {
        enclosure().setEncFamily(family);
        // Names of the library's own files, a step upwards, a subfolder and an absolute path. The
        // key is set directly in the configuration, so the refusal has to come from the store.
        for (const std::string redirect : {"hxcor_api_config.xml", "enclosure.dat", ".lock-ZorvatekQorinAPI",
                                           "../enc.bin", "sub/enc.bin", outside.c_str()}) {
            QorinConfig::instance().setValue("enclosure_e2prom/redirect_file", redirect);
            EXPECT_EQ(set("StoreData", ""), ERROR_EEPROM_WRITE_FAILED) << redirect << " family " << family;
        }
    }
    EXPECT_EQ(listing(), before);
    // Checked separately, because the absolute path need not lie below the folder that is listed.
    EXPECT_FALSE(fs::exists(outside));
}

TEST_F(EnclosureProps, ClearRemovesTheStoreOfTheFamily)
{
    enclosure().setEncFamily(ENC_FAMILY_FENRA);
    // Removing a store that does not exist counts as a failure, not as already cleared.
    EXPECT_EQ(set("Clear", ""), ERROR_EEPROM_WRITE_FAILED) << "nothing stored";
    // The key is present but empty, which sends the image to "enclosure.dat".
    QorinConfig::instance().setValue("enclosure_e2prom/redirect_file", "");
    ASSERT_EQ(set("StoreData", ""), 0);
    EXPECT_TRUE(fs::exists(directory(&uni::getConfigDirectory) / "enclosure.dat"));
    EXPECT_EQ(set("Clear", ""), 0);
    EXPECT_FALSE(fs::exists(directory(&uni::getConfigDirectory) / "enclosure.dat"));

    enclosure().setEncFamily(ENC_FAMILY_PELTRA);
    const fs::path image = env.dir.path() / "eeprom0";
    // Points "Clear" at a file in the test's directory before the call, so the system's own image
    // path is not used.
    const std::string previous = setCompactEnclosureImagePath(image.string());
    std::ofstream(image) << "x";
    EXPECT_EQ(set("Clear", ""), 0);
    // The same call again: the file is gone, so the second one fails.
    EXPECT_EQ(set("Clear", ""), ERROR_EEPROM_WRITE_FAILED);
    // The path outlives the fixture, so it is put back by hand.
    setCompactEnclosureImagePath(previous);

    // This family can be stored, as the tests above show, but has no place that "Clear" removes.
    enclosure().setEncFamily(ENC_FAMILY_KALO2);
    EXPECT_EQ(set("Clear", ""), ERR_NOT_SUPPORTED_FUNCTION);
}

} // namespace enclosure_props_test
