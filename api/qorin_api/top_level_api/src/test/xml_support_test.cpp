/*
 * Checks the XML helpers against small literal documents: forming paths, saving, loading, cloning,
 * and searching and editing nodes. Results are mostly compared as printed text, so a change in
 * spacing or attribute order shows up as well. The saving tests work in temporary directories and
 * also check file modes, and some count directory entries to prove that nothing extra was left.
 * The last fixture sets up log files, as names without a directory resolve to the log directory
 * and some helpers trace their calls there.
 */
#include "qorin_api/top_level_api/src/xml_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "qorin_api/testing/log_test_support.h"
#include "testing/file_size_limit.h"
#include "testing/scoped_umask.h"
#include "testing/temp_dir.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"
#include "qorin_api/top_level_api/src/test/xml_test_support.h"

namespace xml_support_test {

namespace fs = std::filesystem;

namespace {

using xml_services_test::parsed;

// Passing false prints the tree without indentation or line breaks, so that it can be compared
// with a one-line literal.
std::string printedNode(const pugi::xml_node& node)
{
    return xpugi::toString(node, false);
}

TEST(ToXmlFilePath, ForcesTheXmlExtensionAndKeepsDirectories)
{
    // Just the last extension is replaced, so a.b.c becomes a.b.xml, and one that already spells
    // xml in either case is kept. Each name has a directory part, because bare names follow
    // another rule, tested with the log fixture.
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"dir/result.txt", "dir/result.xml"},
        {"dir/result.XML", "dir/result.XML"},
        {"dir/result.xml", "dir/result.xml"},
        {"dir/a.b.c", "dir/a.b.xml"},
        {"dir/result", "dir/result.xml"},
        {"/abs/dir/result", "/abs/dir/result.xml"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toXmlFilePath(c.name), c.path) << c.name;
}

TEST(SaveXml, WritesTheTreeAsItIsWithMode0644)
{
    qn_testing::TempDir dir;
    const auto document = parsed("<a x='1'><b>t</b></a>");
    // With this mask a plain create asking for 0644 would end up as 0600, so finding 0644 below
    // shows that the mode is set explicitly.
    const qn_testing::ScopedUmask mask(077);
    const std::string raw = (dir / "raw.txt").string();
    ASSERT_TRUE(saveXmlFile(*document, raw, false));
    // The extension was forced, and no declaration is added to a tree that holds none.
    EXPECT_FALSE(fs::exists(raw));
    EXPECT_EQ(qn_testing::TempDir::read(dir / "raw.xml"), "<a x=\"1\"><b>t</b></a>");
    EXPECT_EQ(fs::status(dir / "raw.xml").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

    // An existing file open to everybody is narrowed as well.
    const auto pretty = dir.write("pretty.xml", "old content that is longer than the new");
    // Starts at 0777, so the save has to take rights away from a file that already exists.
    fs::permissions(pretty, fs::perms::all);
    ASSERT_TRUE(saveXmlFile(*document, pretty.string(), true));
    // The last argument turns on indentation: a tab for each level and a line break at the end.
    // The old text was longer, so an overwrite without truncation would leave its tail here.
    EXPECT_EQ(qn_testing::TempDir::read(pretty), "<a x=\"1\">\n\t<b>t</b>\n</a>\n");
    EXPECT_EQ(fs::status(pretty).permissions() & fs::perms::mask, static_cast<fs::perms>(0644));

    // Parent directories are not created; the save answers false instead.
    EXPECT_FALSE(saveXmlFile(*document, (dir / "missing/dir/x.xml").string(), false));
}

TEST(SaveXml, NeverWritesThroughAPlantedLinkNorChangesItsTargetsMode)
{
    qn_testing::TempDir dir;
    const auto document = parsed("<a/>");
    const auto secret = dir.write("secret", "secret");
    // Modes 0600 here and 0700 for the directory differ from the 0644 that a save sets, so a mode
    // change that followed the link would be noticed.
    fs::permissions(secret, static_cast<fs::perms>(0600), fs::perm_options::replace);
    const auto guarded = dir / "guarded";
    fs::create_directory(guarded);
    fs::permissions(guarded, static_cast<fs::perms>(0700), fs::perm_options::replace);

    for (const fs::path& target : {secret, guarded}) {
        // The name already ends in .xml, so the save looks at this very path and not at one with a
        // changed extension.
        const fs::path link = dir / "planted.xml";
        fs::create_symlink(target, link);
        EXPECT_FALSE(saveXmlFile(*document, link.string(), false)) << target;
        // The refusal must leave the link in place too, neither removed nor replaced by a regular
        // file.
        EXPECT_TRUE(fs::is_symlink(link)) << target;
        // Both rounds use the same name, and create_symlink throws if it exists. The removal takes
        // away the link and not its target.
        fs::remove(link);
    }
    EXPECT_EQ(qn_testing::TempDir::read(secret), "secret");
    EXPECT_EQ(fs::status(secret).permissions() & fs::perms::mask, static_cast<fs::perms>(0600));
    EXPECT_EQ(fs::status(guarded).permissions() & fs::perms::mask, static_cast<fs::perms>(0700));
}

TEST(SaveXml, AFailedSaveReportsItAndKeepsTheOldFile)
{
    qn_testing::TempDir dir;
    const auto old = dir.write("old.xml", "<old/>");
    fs::permissions(old, static_cast<fs::perms>(0600), fs::perm_options::replace);
    // With its tags the document comes to 207 bytes, well over the limit of 64 set below, so
    // writing fails partway and not at opening.
    const auto document = parsed("<a>" + std::string(200, 'x') + "</a>");
    {
        // The block ends the limit before the checks, so that it covers the save alone.
        const qn_testing::ScopedFileSizeLimit limit(64);
        EXPECT_FALSE(saveXmlFile(*document, old.string(), false));
    }
    // The old content can survive a failed write only if the new text is not written straight into
    // this file.
    EXPECT_EQ(qn_testing::TempDir::read(old), "<old/>");
    EXPECT_EQ(fs::status(old).permissions() & fs::perms::mask, static_cast<fs::perms>(0600));
    // One entry, old.xml itself: a partly written file must not stay behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(SaveXml, DocumentNodeAndNodeSetForms)
{
    qn_testing::TempDir dir;
    const auto document = parsed("<a><b k='1'><c/></b><b k='2'/></a>");
    // The names are passed without an extension and are read back with .xml added.
    auto file = [&](const char* name) { return (dir / name).string(); };

    // These five calls have nothing to save or nowhere to save it, and are expected to do nothing;
    // the empty directory below is the proof.
    saveXmlDocument(*document, "");
    saveXmlDocument(pugi::xml_node(), file("empty_node"));
    saveXmlDocument(xpugi::DocumentPtr(), file("empty_ptr"));
    saveXmlNode(*document, file("document_node")); // a document has no parent
    saveXmlNode(document->child("a"), "");
    EXPECT_TRUE(fs::is_empty(dir.path()));

    saveXmlDocument(document, file("whole"));
    EXPECT_EQ(qn_testing::TempDir::read(file("whole.xml")), "<a><b k=\"1\"><c /></b><b k=\"2\" /></a>");

    // The first b is saved with its own subtree but without its sibling or its parent.
    saveXmlNode(document->child("a").child("b"), file("node"));
    EXPECT_EQ(qn_testing::TempDir::read(file("node.xml")), "<b k=\"1\"><c /></b>");
    EXPECT_EQ(fs::status(file("node.xml")).permissions() & fs::perms::mask, static_cast<fs::perms>(0644));

    // Attribute entries add nothing.
    saveXmlNodeSet(document->select_nodes("//b | //@k"), file("set"));
    EXPECT_EQ(qn_testing::TempDir::read(file("set.xml")), "<Root><b k=\"1\"><c /></b><b k=\"2\" /></Root>");
    saveXmlNodeSet(document->select_nodes("//b"), "");
    // The three files are whole.xml, node.xml and set.xml, so the empty name added none.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 3);
}

TEST(OpenXML, LoadsWellFormedFilesOnly)
{
    qn_testing::TempDir dir;
    EXPECT_EQ(OpenXML(""), nullptr);
    EXPECT_EQ(OpenXML((dir / "missing.xml").string()), nullptr);
    // The mismatched closing tag makes the parser fail, and the caller gets null rather than the
    // part that was read.
    EXPECT_EQ(OpenXML(dir.write("bad.xml", "<a><b></a>").string()), nullptr);

    const auto document = OpenXML(dir.write("good.xml", "<?xml version='1.0'?><!--c--><a>x</a>").string());
    // ASSERT stops the test here, because the pointer is dereferenced next.
    ASSERT_NE(document, nullptr);
    // Default options: neither the declaration nor comments are kept.
    EXPECT_EQ(printedNode(*document), "<a>x</a>");
}

TEST(CloneXMLDocument, CopiesEveryTopLevelNode)
{
    const auto source = parsed("<a><b/></a>");
    const auto copy = CloneXMLDocument(*source);
    // Changing the source after the copy shows that the two share no nodes: c must not appear in
    // the clone.
    source->child("a").append_child("c");
    EXPECT_EQ(printedNode(*copy), "<a><b /></a>");
}

TEST(SelectNode, AnswersTheFirstNodeInDocumentOrder)
{
    const auto document = parsed("<a><b i='1'/><c><b i='2'/></c></a>");
    EXPECT_STREQ(selectNode(*document, "//b").attribute("i").value(), "1");
    // The expression is relative, so the search starts at c and finds its own b, not the earlier
    // one.
    EXPECT_STREQ(selectNode(document->child("a").child("c"), "b").attribute("i").value(), "2");
    // The expression does match, but an attribute is not a node, so the answer is the same null
    // node as for no match.
    EXPECT_FALSE(selectNode(*document, "//@i"));
    EXPECT_FALSE(selectNode(*document, "//missing"));
    // A malformed expression throws, which keeps it apart from one that finds nothing.
    EXPECT_THROW(selectNode(*document, "//b["), pugi::xpath_exception);
}

TEST(NodeEditing, RenamesAndSetsAttributes)
{
    const auto document = parsed("<a x='1'>text</a>");
    pugi::xml_node a = document->child("a");
    EXPECT_EQ(setNodeName(a, "z"), a);
    EXPECT_STREQ(a.name(), "z");
    // A text node has no name to set: the call changes nothing and still returns the node.
    EXPECT_STREQ(setNodeName(a.first_child(), "ignored").name(), "");

    // A null node gives false, while the text node at the end of this test, which exists but
    // cannot hold attributes, makes the call throw.
    EXPECT_FALSE(setAttributeValue(pugi::xml_node(), "x", "2"));
    EXPECT_TRUE(setAttributeValue(a, "x", "2"));
    EXPECT_TRUE(setAttributeValue(a, "X", "3")); // names are exact: a new attribute
    EXPECT_EQ(printedNode(a), "<z x=\"2\" X=\"3\">text</z>");
    EXPECT_THROW(setAttributeValue(a.first_child(), "x", "2"), xpugi::xml_element_exception);
}

TEST(FindNode, BuildsPredicatesFromTheList)
{
    const auto document = parsed("<p>"
                                 "<!--c--><r Unit='V' Range='1'/>"
                                 "<r Unit='V' Range='10'/>"
                                 "<s><Type/></s>"
                                 "<r Unit=\"it's\" Range='5'/>"
                                 "<r Unit='say \"it&apos;s\"' Range='6'/>"
                                 "<HardwareCheck Target='AI' TestType='StandardTest'/>"
                                 "</p>");
    const pugi::xml_node p = document->child("p");
    auto describe = [](const pugi::xpath_node& found) { return xpugi::describeElement(found.node()); };

    // An empty name stands for any element, so the leading comment is skipped and the first r is
    // found.
    EXPECT_EQ(describe(FindNode(p, "", nullptr)), "r[@Unit='V' and @Range='1']");
    // A plain name with an empty value asks for a child element of that name, which only s has.
    const AttribList typeChild{{"Type", ""}};
    EXPECT_EQ(describe(FindNode(p, "", &typeChild)), "s");
    // The entries are joined with "and": the first r also has Unit V, but its Range is 1.
    const AttribList unitAndRange{{"Unit", "V"}, {"Range", "10"}};
    EXPECT_EQ(describe(FindNode(p, "r", &unitAndRange)), "r[@Unit='V' and @Range='10']");
    // With a leading @ and an empty value the attribute merely has to exist, whatever it holds.
    const AttribList presence{{"@Range", ""}, {"Unit", "it's"}};
    EXPECT_EQ(describe(FindNode(p, "r", &presence)), "r[@Unit='it's' and @Range='5']");
    // Values are matched literally, whatever quotes they hold.
    const AttribList bothQuotes{{"Unit", "say \"it's\""}};
    EXPECT_EQ(describe(FindNode(p, "r", &bothQuotes)), "r[@Unit='say \"it's\"' and @Range='6']");
    // Read as part of the expression, this text would make the condition true for each r; compared
    // as a value it equals no Unit, so nothing is found.
    const AttribList injection{{"Unit", "V' or '1'='1"}};
    EXPECT_FALSE(FindNode(p, "r", &injection));
    // The name may carry predicates of its own.
    EXPECT_TRUE(FindNode(p, "HardwareCheck[@Target='AI' and @TestType='StandardTest']", nullptr));
    // An empty list adds no predicate and acts like a null one.
    const AttribList empty;
    EXPECT_EQ(describe(FindNode(p, "r", &empty)), "r[@Unit='V' and @Range='1']");
    EXPECT_FALSE(FindNode(pugi::xml_node(), "r", nullptr));
    EXPECT_FALSE(FindNode(p, "missing", nullptr));
}

TEST(GetKeyAttribList, TakesTheAttributesOfTheFirstMatchingRow)
{
    const auto document = parsed("<p>"
                                 "<Checkpoint Excitation='5' Unit='V' Range='10' Other='x'/>"
                                 "<RANGE Unit='mV'/>"
                                 "<Setting Item='i' Type='t'/>"
                                 "<Mode mode='lower case is another attribute'/>"
                                 "<Unknown Unit='V'/>"
                                 "</p>");
    const pugi::xml_node p = document->child("p");
    // Other is not a key attribute of this element and is left out.
    EXPECT_EQ(getKeyAttribList(p.child("Checkpoint")),
              (AttribList{{"Range", "10"}, {"Unit", "V"}, {"Excitation", "5"}}));
    // The element name matches in any case, and key attributes that are absent are omitted rather
    // than listed as empty.
    EXPECT_EQ(getKeyAttribList(p.child("RANGE")), (AttribList{{"Unit", "mV"}}));
    EXPECT_EQ(getKeyAttribList(p.child("Setting")), (AttribList{{"Type", "t"}, {"Item", "i"}}));
    // Attribute names, unlike element names, must match exactly, so mode is not taken for Mode.
    EXPECT_TRUE(getKeyAttribList(p.child("Mode")).empty());
    EXPECT_TRUE(getKeyAttribList(p.child("Unknown")).empty());
    EXPECT_TRUE(getKeyAttribList(pugi::xml_node()).empty());
}

TEST(ReplaceOrAddChilds, ReplacesInPlaceOrAppends)
{
    // Two Setting elements differ in Path alone, so matching by element name would replace the
    // wrong one.
    const auto target = parsed("<t>"
                               "<Setting Type='a' Path='p1'>old1</Setting>"
                               "<Keep/>"
                               "<Setting Type='a' Path='p2'>old2</Setting>"
                               "<Plain>old</Plain>"
                               "</t>");
    const auto source = parsed("<s>"
                               "<Setting Type='a' Path='p2'>new2</Setting>"
                               "text"
                               "<Setting Type='a' Path='p3'>new3</Setting>"
                               "<Plain x='1'>new</Plain>"
                               "<Extra/>"
                               "</s>");
    EXPECT_EQ(ReplaceOrAddChilds(target->child("t"), source->child("s")), 0);
    // The Setting with p2 and Plain are replaced where they stand, so Keep and p1 hold their
    // places. The Setting with p3 and Extra match nothing and go to the end in source order, and
    // the loose text is not copied.
    EXPECT_EQ(printedNode(*target), "<t>"
                                "<Setting Type=\"a\" Path=\"p1\">old1</Setting>"
                                "<Keep />"
                                "<Setting Type=\"a\" Path=\"p2\">new2</Setting>"
                                "<Plain x=\"1\">new</Plain>"
                                "<Setting Type=\"a\" Path=\"p3\">new3</Setting>"
                                "<Extra />"
                                "</t>");

    // A text node exists but cannot take children, so it is refused with the same code as a null
    // target or a null source.
    const pugi::xml_node text = target->child("t").child("Plain").first_child();
    EXPECT_EQ(ReplaceOrAddChilds(text, source->child("s")), 100007);
    EXPECT_EQ(ReplaceOrAddChilds(pugi::xml_node(), source->child("s")), 100007);
    EXPECT_EQ(ReplaceOrAddChilds(target->child("t"), pugi::xml_node()), 100007);
}

TEST(HasNodeOnlyLeafs, LooksTwoLevelsDown)
{
    const auto document = parsed("<p><leafs><a>1</a><b/></leafs><deep><a><g/></a></deep><empty/></p>");
    const pugi::xml_node p = document->child("p");
    // Text does not count as a level: a holds 1 and is still a leaf. In deep, the element g inside
    // a makes the answer false.
    EXPECT_TRUE(HasNodeOnlyLeafs(p.child("leafs")));
    EXPECT_FALSE(HasNodeOnlyLeafs(p.child("deep")));
    EXPECT_TRUE(HasNodeOnlyLeafs(p.child("empty")));
    // The children of p have element children of their own, so p fails although leafs passes.
    EXPECT_FALSE(HasNodeOnlyLeafs(p));
    EXPECT_TRUE(HasNodeOnlyLeafs(p.child("leafs").child("a").first_child()));
}

} // namespace

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class XmlSupportLog : public log_test::LogFiles {
protected:
    // No level is passed here, so the tests that compare log lines set one themselves before the
    // calls they trace.
    void SetUp() override { log_test::setUp(cmdLog, 0, devLog, 0); }
};

TEST_F(XmlSupportLog, BareFileNamesGoToTheLogDirectory)
{
    const std::string path = (env.logDirectory() / "result.xml").string();
    EXPECT_EQ(toXmlFilePath("result"), path);
    // The save must use the same rule as toXmlFilePath: the file is read back from the path worked
    // out above.
    const auto document = parsed("<a/>");
    ASSERT_TRUE(saveXmlFile(*document, "result", false));
    EXPECT_EQ(qn_testing::TempDir::read(path), "<a />");
}

TEST_F(XmlSupportLog, AFailedLoadNamesTheFileAndTheParserVerdict)
{
    uni::log::setLogLevel(uni::log::LogDeveloperDebug);
    const std::string missing = (env.dir / "missing.xml").string();
    EXPECT_EQ(OpenXML(missing), nullptr);
    // Stops at 0x because the address that follows changes between runs; the matchers below
    // compare the fixed parts around it.
    const std::string fileLine = " const char* szFileName.c_str() = '" + missing + "' (0x";
    // LogParsingErrors runs inside OpenXML, so its two lines stand before the exit line of
    // OpenXML. Status 1 is pugixml's status_file_not_found.
    EXPECT_THAT(log_test::messages(devLog),
                ElementsAre(AllOf(StartsWith("Entering OpenXML(" + fileLine), HasSubstr(") : Error Loading XML: " + fileLine)),
                            StartsWith("Entering LogParsingErrors( int parse_result.status = 1,) : "
                                       "XML Error: const char* xml_err = 'File was not found' (0x"),
                            "... exiting LogParsingErrors.", "... exiting OpenXML."));

    // Below the debug level only the error is written.
    uni::log::shutdown();
    fs::remove(devLog);
    log_test::setUp(cmdLog, 0, devLog, 0);
    uni::log::setLogLevel(uni::log::LogOnError);
    EXPECT_EQ(OpenXML(missing), nullptr);
    EXPECT_THAT(log_test::messages(devLog), ElementsAre(HasSubstr("Error Loading XML"), "... exiting OpenXML."));
}

TEST_F(XmlSupportLog, TracedHelpersAtFunctionCallLevel)
{
    uni::log::setLogLevel(uni::log::LogFuncCalls);
    const auto document = parsed("<a><b/></a>");
    HasNodeOnlyLeafs(document->child("a"));
    // A null node must be traceable too; its name is logged as *NA*.
    HasNodeOnlyLeafs(pugi::xml_node());
    CloneXMLDocument(*document);
    EXPECT_THAT(log_test::messages(devLog),
                ElementsAre("Entering HasNodeOnlyLeafs( pugi::xml_node node = a,) : ", "... exiting HasNodeOnlyLeafs.",
                            "Entering HasNodeOnlyLeafs( pugi::xml_node node = *NA*,) : ", "... exiting HasNodeOnlyLeafs.",
                            "Entering CloneXMLDocument(void) : ", "... exiting CloneXMLDocument."));
}

} // namespace

} // namespace xml_support_test
