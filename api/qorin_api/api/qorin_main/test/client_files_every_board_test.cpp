// What the client folder's rules must leave as it was, on every board of the default
// configuration: each item that writes a document into a file a client names writes what the
// same item answers as text, each load of such a file answers and sets what the same document
// set as text does, and the node's own files load under their names.

#include "client_file_requests.h"
#include "started_driver.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/log/client_file_paths.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace client_files_every_board_test {

namespace fs = std::filesystem;
using namespace client_file_requests;

constexpr int kOpenBoard = 1;
constexpr int kCloseBoard = 2;
constexpr int kDefaultNodeBoards = 21;
constexpr int kDefaultNodeEnclosures = 2;

// A whole document as text carries the declaration a file does not.
std::string withoutDeclaration(const std::string& text)
{
    const std::string declaration = "<?xml version=\"1.0\"?>";
    return text.starts_with(declaration) ? text.substr(declaration.size()) : text;
}

// An item that writes a file, and the item that answers the same document as text.
struct WrittenDocument {
    const char* item;
    const char* asText;
    bool argument; // the name is the call's argument (51), not its incoming text (49)
};

constexpr WrittenDocument kWrittenDocuments[] = {
    {"baseeepromfile", "baseeeprom", false},     {"coneepromfile", "coneeprom", false},
    {"configresultfile", "configresult", false}, {"lastconfigfile", "lastconfig", false},
    {"defaultconfigfile", "defaultconfig", false}, {"configfile", "config", true},
};

// Loads a document, from a file or as text, and answers the set and the document then held as
// the text item reads it.
std::pair<int, Answer> loaded(const std::function<int()>& load, const std::string& target, const char* asText)
{
    const int result = load();
    return {result, getText(target, asText)};
}

class ClientFilesEveryBoard : public driver_test::StartedDriver, public ::testing::WithParamInterface<int> {};

// Each board opened and closed once, so that it has its last configuration, written as the
// node writes it.
TEST_P(ClientFilesEveryBoard, EachDocumentWrittenAndLoadedAsItsTextIs)
{
    const int board = GetParam();
    const std::string target = fmt::format("BoardId{}", board);
    ASSERT_EQ(KaLoSetParam_i32(board, kOpenBoard, 0), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(board, kCloseBoard, 0), ERR_NONE);
    const fs::path client = folder(&uni::getClientFileDirectory);

    for (const WrittenDocument& written : kWrittenDocuments) {
        SCOPED_TRACE(written.item);
        const Answer text = getText(target, written.asText);
        const std::string name = fmt::format("b{}_{}", board, written.item);
        const Answer file =
            written.argument ? getTextEx(target, written.item, name) : getText(target, written.item, name);
        EXPECT_EQ(file.first, text.first);
        EXPECT_EQ(fs::exists(client / (name + ".xml")), text.first == ERR_NONE);
        if (text.first == ERR_NONE) {
            EXPECT_EQ(content(client / (name + ".xml")), withoutDeclaration(text.second));
        }
    }
    const Answer properties = getText(target, "boardpropertiesfile", "properties");
    EXPECT_EQ(properties, (Answer {ERR_NONE, ""}));
    EXPECT_TRUE(fs::is_regular_file(client / "properties.xml"));
    for (const char* image : {"coneeprombinfile", "coneepromzipfile"})
        EXPECT_EQ(getText(target, image, "image").first, ERROR_CONEEPROM_FILE_NULL) << image;

    // Loads of what was written, and of the node's own files under their full names.
    const fs::path systemXml = folder(&uni::getSystemXmlDirectory);
    const struct {
        const char* item;
        const char* asText;
        fs::path file;
    } loads[] = {
        {"baseeepromfile", "baseeeprom", client / fmt::format("b{}_baseeepromfile.xml", board)},
        {"coneepromfile", "coneeprom", client / fmt::format("b{}_coneepromfile.xml", board)},
        {"configfile", "config", client / fmt::format("b{}_configfile.xml", board)},
        {"configfile", "config", systemXml / fmt::format("Board{}_Config.XML", board)},
        {"baseeepromfile", "baseeeprom", systemXml / fmt::format("Board{}_BaseEEProm_Master.XML", board)},
    };
    for (const auto& load : loads) {
        SCOPED_TRACE(std::string(load.item) + " " + load.file.string());
        const std::string document = content(load.file);
        const auto asText = loaded([&] { return setText(target, load.asText, document); }, target, load.asText);
        const std::string name = load.file.parent_path() == client ? load.file.filename().string() : load.file.string();
        EXPECT_EQ(loaded([&] { return setText(target, load.item, name); }, target, load.asText), asText);
    }
}

INSTANTIATE_TEST_SUITE_P(DefaultNode, ClientFilesEveryBoard, ::testing::Range(0, kDefaultNodeBoards));

class ClientFilesEveryEnclosure : public driver_test::StartedDriver {};

// An enclosure's document written, loaded back, and its own SystemXML file loaded under its name.
TEST_F(ClientFilesEveryEnclosure, ItsDocumentWrittenAndLoadedAsItsTextIs)
{
    const fs::path client = folder(&uni::getClientFileDirectory);
    for (int enclosure = 0; enclosure < kDefaultNodeEnclosures; ++enclosure) {
        const std::string target = fmt::format("EnclosureID{}", enclosure);
        SCOPED_TRACE(target);
        const Answer own = getText(target, "enclosureproperties");
        ASSERT_EQ(own.first, ERR_NONE);
        const std::string name = fmt::format("enc{}", enclosure);
        EXPECT_EQ(getText(target, "enclosurepropertiesfile", name), (Answer {ERR_NONE, name}));
        EXPECT_EQ(content(client / (name + ".xml")), withoutDeclaration(own.second));

        ASSERT_EQ(setText(target, "enclosureproperties", "<Other/>"), ERR_NONE);
        EXPECT_EQ(setText(target, "enclosurepropertiesfile", name + ".xml"), ERR_NONE);
        EXPECT_EQ(getText(target, "enclosureproperties"), own);

        const std::string nodeFile = fmt::format("Enc{}_Properties.xml", enclosure);
        const std::string nodeDocument = content(folder(&uni::getSystemXmlDirectory) / nodeFile);
        ASSERT_EQ(setText(target, "enclosureproperties", nodeDocument), ERR_NONE);
        const Answer asText = getText(target, "enclosureproperties");
        ASSERT_EQ(setText(target, "enclosureproperties", "<Other/>"), ERR_NONE);
        EXPECT_EQ(setText(target, "enclosurepropertiesfile", nodeFile), ERR_NONE);
        EXPECT_EQ(getText(target, "enclosureproperties"), asText);
    }
}

} // namespace client_files_every_board_test
