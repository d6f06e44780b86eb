/*
 * Exercises the "SystemVersions" text that the parameter call returns, using a temporary directory
 * tree in place of the installed one. The fixture points the document locations at that tree and
 * creates the document cache. Each test then optionally writes a listing or sets an identification
 * source, asks for the text and parses it with pugixml. The source and the shared board listing
 * outlive a single request, so the fixture clears both on teardown.
 */
#include "qorin_api/top_level_api/parameters/api_props/system_versions.h"

#include "api_props_fixture.h"
#include "qorin_api/testing/fake_document_locations.h"
#include "qorin_api/top_level_api/parameters/api_props/api_info_props.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <memory>

namespace system_versions_test {

namespace fs = std::filesystem;

class SystemVersions : public ApiProps {
protected:
    SystemVersions() : locations_(std::make_shared<qn_testing::FakeDocumentLocations>()), scoped_(locations_)
    {
        for (const char* sub : {"lib", "tmp", "config"})
            fs::create_directories(root_ / sub);
        // Just the directories are created; no library file is written at this path. Listings that
        // a test puts into "lib" lie beside it.
        locations_->libraryPath = (root_ / "lib" / "libhxcor_api_x64.so").string();
        locations_->tempDir = (root_ / "tmp").string();
        locations_->configDir = (root_ / "config").string();
        // Dropped before the instance is created, and again after it is destroyed, so that no
        // board listing carries over between tests.
        DocumentCache::discardSharedBoardListing();
        DocumentCache::CreateInstance();
    }
    ~SystemVersions() override
    {
        // The source is set through a free function and not held by the fixture, so a lambda left
        // in place would still answer in the next test.
        setEncIdentVersionsSource(nullptr);
        DocumentCache::DestroyInstance();
        DocumentCache::discardSharedBoardListing();
    }

    // Every call makes a new request, so a source or listing changed in between shows in the next
    // text. A failed request is reported but does not stop the test.
    std::string document()
    {
        std::string out;
        EXPECT_EQ(InternalGetParamStruct_str("driver/api", "SystemVersions", out), 0);
        return out;
    }

    // Members are destroyed in reverse order after the destructor body, so the directory and the
    // scoped locations outlast the cache. locations_ must stay ahead of scoped_, which is
    // initialised from it.
    qn_testing::TempDir root_;
    std::shared_ptr<qn_testing::FakeDocumentLocations> locations_;
    qn_testing::ScopedDocumentLocations scoped_;
};

// Names come in document order. Without a "Versions" element pugixml yields an empty node, and the
// result is an empty vector.
std::vector<std::string> entryNames(const pugi::xml_document& document)
{
    std::vector<std::string> names;
    for (const pugi::xml_node entry : document.child("Versions").children())
        names.emplace_back(entry.name());
    return names;
}

TEST_F(SystemVersions, ListsTheLibraryTheDriverAndTheListings)
{
    const std::string text = document();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("<Versions><ID0 Comment=\"", 0), 0u) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find("<?xml"), std::string::npos);

    pugi::xml_document parsed;
    ASSERT_TRUE(parsed.load_string(text.c_str()));
    // ID2 and ID3 are absent because no identification source is set; the later entries keep their
    // numbers instead of moving up.
    EXPECT_EQ(entryNames(parsed), (std::vector<std::string> {"ID0", "ID1", "ID4", "ID5", "ID6", "ID7"}));

    // Attributes in name order; the comment on one line.
    std::vector<std::string> attributes;
    for (const pugi::xml_attribute attribute : parsed.child("Versions").child("ID0").attributes())
        attributes.emplace_back(attribute.name());
    const std::vector<std::string> withPath {"Comment", "Description", "FileName", "FilePath", "Version"};
    const std::vector<std::string> withoutPath {"Comment", "Description", "FileName", "Version"};
    EXPECT_TRUE(attributes == withPath || attributes == withoutPath);

    // Found by "Description", as the node server finds them.
    const pugi::xml_node api = parsed.select_node("/Versions/*[@Description='ZORVATEK QORIN API']").node();
    EXPECT_EQ(std::string(api.attribute("Version").value()), versionInfo().version);
    EXPECT_EQ(std::string(api.attribute("FileName").value()), "hxcor_api.dll");
    EXPECT_EQ(std::string(api.attribute("Comment").value()).find('\n'), std::string::npos);
    const pugi::xml_node driver = parsed.select_node("/Versions/*[@Description='ZORVATEK QORIN Driver']").node();
    // A missing attribute also reads as "", so its presence has to be asserted before the empty
    // value means anything.
    ASSERT_TRUE(driver.attribute("Version"));
    EXPECT_EQ(std::string(driver.attribute("Version").value()), "");

    // No listing here: each entry names its file only.
    EXPECT_NE(text.find(R"(<ID5 FileName="EnclosureListing.xml" />)"), std::string::npos) << text;
    EXPECT_EQ(std::string(parsed.child("Versions").child("ID7").attribute("FileName").value()), "TedsListing.xml");
    EXPECT_FALSE(parsed.child("Versions").child("ID7").attribute("Version"));
}

TEST_F(SystemVersions, ListingDescriptionsAreTrimmed)
{
    // Written before the first request. The line breaks and blanks around both values are
    // deliberate: " 42 " has to come out as "42".
    root_.write("lib/BoardListing.xml", "<BoardListing><XMLDescription>\n  Boards of the node \n</XMLDescription>"
                                        "<BaseRevision> 42 </BaseRevision></BoardListing>");
    pugi::xml_document parsed;
    ASSERT_TRUE(parsed.load_string(document().c_str()));
    const pugi::xml_node board = parsed.child("Versions").child("ID4");
    EXPECT_EQ(std::string(board.attribute("Description").value()), "Boards of the node");
    EXPECT_EQ(std::string(board.attribute("Version").value()), "42");
    EXPECT_EQ(std::string(board.attribute("FileName").value()), "BoardListing.xml");
    EXPECT_NE(std::string(board.attribute("FilePath").value()), "");
}

TEST_F(SystemVersions, EnclosureIdentificationEntriesWhenItTellsThem)
{
    // The source's ID0 and ID1 must reappear as ID2 and ID3. "Other" is dropped, and Description
    // precedes Version although the source gives them the other way round.
    setEncIdentVersionsSource([] {
        return std::string(R"(<Any><ID0 Version="1.2" Description="Ident" Other="x"/><ID1 FileName="f.so"/></Any>)");
    });
    pugi::xml_document parsed;
    ASSERT_TRUE(parsed.load_string(document().c_str()));
    EXPECT_EQ(entryNames(parsed), (std::vector<std::string> {"ID0", "ID1", "ID2", "ID3", "ID4", "ID5", "ID6", "ID7"}));
    const std::string text = document();
    EXPECT_NE(text.find(R"(<ID2 Description="Ident" Version="1.2" />)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(<ID3 FileName="f.so" />)"), std::string::npos) << text;

    // Text that does not parse counts as no entries, which brings the list back from eight to six.
    // Loading again replaces the previous content of the parsed document.
    setEncIdentVersionsSource([] { return std::string("<not xml"); });
    ASSERT_TRUE(parsed.load_string(document().c_str()));
    EXPECT_EQ(entryNames(parsed).size(), 6u);
}

} // namespace system_versions_test
