#include "qorin_api/top_level_api/src/xml_import_resolver.h"
#include "qorin_api/top_level_api/src/xpath_visit_bound.h"

#include "qorin_api/log/log_settings.h"
#include "qorin_api/testing/log_test_support.h"
#include "uni/gcc12_false_positive.h"
#include "xml_wrapper/xpugi_traversal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace xml_import_resolver_test {

const std::string kCases = std::string(QN_XML_SERVICES_TEST_DATA) + "/import_resolver_cases.xml";

std::string printed(const pugi::xml_node& node)
{
    std::ostringstream out;
    node.print(out, "", pugi::format_raw);
    return out.str();
}

pugi::xml_node firstElement(const pugi::xml_node& node)
{
    return node.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
}

void registerContexts(XMLImportResolver& resolver, const pugi::xml_node& cases)
{
    for (const pugi::xml_node& context : cases.child("Contexts").children("Context"))
        ASSERT_TRUE(resolver.registerContext(firstElement(context), context.attribute("name").value()));
}

// The resolver's warnings are debug lines of the developer log.
class XMLImportResolverLog : public log_test::LogFiles {
protected:
    void SetUp() override
    {
        log_test::setUp("", 0, devLog, 0);
        uni::log::setLogLevel(4);
    }

    // Lines written since the last call.
    std::vector<std::string> newLines()
    {
        const std::vector<std::string> all = log_test::messages(devLog);
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
        seen_ = all.size();
        return fresh;
    }

private:
    size_t seen_ = 0;
};

bool contains(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

TEST_F(XMLImportResolverLog, GoldenCases)
{
    pugi::xml_document fixture;
    ASSERT_TRUE(fixture.load_file(kCases.c_str(), pugi::parse_default | pugi::parse_comments)) << kCases;
    const pugi::xml_node cases = fixture.child("Cases");
    int count = 0;
    for (const pugi::xml_node& c : cases.children("Case")) {
        SCOPED_TRACE(c.attribute("name").value());
        ++count;
        XMLImportResolver resolver(c.attribute("mode").as_int(0));
        registerContexts(resolver, cases);
        pugi::xml_document doc;
        const pugi::xml_node root = doc.append_copy(firstElement(c.child("Input")));
        EXPECT_TRUE(resolver.resolve(root));
        const pugi::xml_node expected = firstElement(c.child("Expected"));
        std::vector<std::string> differences;
        EXPECT_TRUE(xpugi::compare(root, expected, [&](const std::string& d) { differences.push_back(d); }, false))
            << printed(root) << "\nexpected " << printed(expected) << "\nfirst difference: "
            << (differences.empty() ? "" : differences.front());
        const std::vector<std::string> lines = newLines();
        for (const pugi::xml_node& warn : c.children("Warn"))
            EXPECT_TRUE(contains(lines, warn.text().get())) << "missing warning " << warn.text().get();
        if (!c.child("Warn")) {
            EXPECT_FALSE(contains(lines, "Warning:")) << lines.front();
        }
    }
    EXPECT_GT(count, 20);
}

// The context documents are private copies: resolving never changes the registered node.
TEST(XMLImportResolver, ContextsArePrivateCopies)
{
    pugi::xml_document source;
    ASSERT_TRUE(source.load_string("<Lib><Item><ImportFrom src=\"Ctx:Missing\" strategy=\"ResolveAlways\"/></Item></Lib>"));
    const std::string before = printed(source);
    XMLImportResolver resolver(0);
    ASSERT_TRUE(resolver.registerContext(source.document_element(), "Ctx"));
    EXPECT_FALSE(resolver.registerContext(pugi::xml_node(), "Empty"));

    pugi::xml_document other;
    ASSERT_TRUE(other.load_string("<Lib><Item>other</Item></Lib>"));
    EXPECT_FALSE(resolver.registerContext(other.document_element(), "Ctx")); // the first registration stays

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<Doc><ImportFrom src=\"Ctx:Item\"/></Doc>"));
    resolver.resolve(doc.document_element());
    EXPECT_EQ(printed(doc), "<Doc><Item><!--ImportFrom removed because ResolveAlways was active--></Item></Doc>");
    EXPECT_EQ(printed(source), before);
}

// An "ImportFrom" element given as the root is replaced; a second walk (retry) takes the
// replacement.
TEST(XMLImportResolver, ImportAsTheRoot)
{
    pugi::xml_document lib;
    ASSERT_TRUE(lib.load_string("<Lib><Item>x</Item><Item>y</Item></Lib>"));
    XMLImportResolver resolver(0);
    ASSERT_TRUE(resolver.registerContext(lib.document_element(), "Ctx"));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<Doc><ImportFrom src=\"Ctx:Missing\"/><ImportFrom src=\"Ctx:Item\"/></Doc>"));
    resolver.resolve(doc.document_element().first_child()); // sets the retry flag
    EXPECT_TRUE(resolver.resolve(doc.document_element().last_child()));
    EXPECT_EQ(printed(doc), "<Doc><ImportFrom src=\"Ctx:Missing\"/><Item>x</Item><Item>y</Item></Doc>");
}

// Lib holds L1..L<levels>, each but the last importing the next one.
std::string chain(int levels)
{
    std::string lib = "<Lib>";
    for (int i = 1; i < levels; ++i)
        lib += "<L" + std::to_string(i) + "><ImportFrom src=\"Ctx:L" + std::to_string(i + 1) + "[1]\"/></L" +
               std::to_string(i) + ">";
    return lib + "<L" + std::to_string(levels) + ">end</L" + std::to_string(levels) + "></Lib>";
}

TEST(XMLImportResolver, NestingIsBoundedAtTenLevels)
{
    for (const int levels : {9, 10}) {
        SCOPED_TRACE(levels);
        pugi::xml_document lib;
        ASSERT_TRUE(lib.load_string(chain(levels).c_str()));
        XMLImportResolver resolver(0);
        ASSERT_TRUE(resolver.registerContext(lib.document_element(), "Ctx"));
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string("<Doc><ImportFrom src=\"Ctx:L1[1]\"/></Doc>"));
        if (levels == 9) {
            EXPECT_TRUE(resolver.resolve(doc.document_element()));
            EXPECT_EQ(XMLImportResolver::countImportFrom(doc), 0);
            EXPECT_STREQ(doc.select_node("//L9").node().text().get(), "end");
        } else {
            try {
                resolver.resolve(doc.document_element());
                ADD_FAILURE() << "no recursion error";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Recursion error in Lib/L10");
            }
        }
    }
}

// A cyclic reference ends at the depth limit and leaves no temporary copies behind.
TEST(XMLImportResolver, CyclicReferenceFailsClearly)
{
    const char* const cyclic = "<Doc><Loop><ImportFrom src=\"../../Loop\"/></Loop></Doc>";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(cyclic));
    XMLImportResolver resolver(0);
    EXPECT_THROW(resolver.resolve(doc.document_element()), std::runtime_error);
    EXPECT_EQ(printed(doc), cyclic);

    pugi::xml_document lib;
    ASSERT_TRUE(lib.load_string("<Lib><A><ImportFrom src=\"Ctx:B[1]\"/></A><B><ImportFrom src=\"Ctx:A[1]\"/></B></Lib>"));
    XMLImportResolver second(0);
    ASSERT_TRUE(second.registerContext(lib.document_element(), "Ctx"));
    pugi::xml_document target;
    ASSERT_TRUE(target.load_string("<Doc><ImportFrom src=\"Ctx:A[1]\"/></Doc>"));
    try {
        second.resolve(target.document_element());
        ADD_FAILURE() << "no recursion error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Recursion error in Lib/", 0), 0u) << e.what();
    }
}

// A node set selected while a temporary copy stands in the context must not be reused once
// that copy is gone.
TEST(XMLImportResolver, SelectionsOverTemporaryCopiesAreNotReused)
{
    pugi::xml_document lib;
    ASSERT_TRUE(lib.load_string("<Lib><Items><A n=\"[Ctx:Items/*/@k]\" k=\"1\"/><B k=\"2\"/></Items></Lib>"));
    XMLImportResolver resolver(0);
    ASSERT_TRUE(resolver.registerContext(lib.document_element(), "Ctx"));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<Doc><ImportFrom src=\"Ctx:Items/A[1]\"/><E v=\"[Ctx:Items/*/@k]\"/></Doc>"));
    resolver.resolve(doc.document_element());
    // While A was resolved its copy stood beside it, so it saw k three times.
    EXPECT_STREQ(doc.select_node("/Doc/A/@n").attribute().value(), "112");
    EXPECT_STREQ(doc.select_node("/Doc/E/@v").attribute().value(), "12");
}

// Traced steps announce themselves in front of their first line.
TEST_F(XMLImportResolverLog, WarningsCarryTheTracedStep)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<Doc><ImportFrom src=\"Nope:x\"/></Doc>"));
    XMLImportResolver resolver(0);
    resolver.resolve(doc.document_element());
    const std::vector<std::string> lines = newLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Entering selectNodes( std::string context = 'Nope', std::string xpath_expr = 'x',) : "
                             "Warning: No context registered!");
    EXPECT_TRUE(contains(lines, "Entering processImportFrom(void) : Warning: ProcessImportFrom returned empty "
                                "nodeset! std::string xpath_expr = 'x',"));

    // Cut at 2047 characters.
    EXPECT_EQ(updateRootPrefix("//" + std::string(3000, 'a')).size(), 3002u);
    const std::vector<std::string> cut = newLines();
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut.front().size(), 2047u);
    EXPECT_EQ(cut.front().rfind("Warning: xpath performance warning in expression! std::string xpath_expr = '//aaa", 0), 0u);

    // Nothing above level 4.
    uni::log::setLogLevel(5);
    resolver.resolve(doc.document_element());
    EXPECT_TRUE(newLines().empty());
}

// Sources are read in one pass: dozens of "${" that no "}" closes, over which the patterns
// once backtracked past their bounds, are plain characters of the expression.
TEST_F(XMLImportResolverLog, SourcesWithManyUnclosedReferencesAreRead)
{
    std::string unclosed;
    for (int i = 0; i < 70; ++i)
        unclosed += "${a:";
    const std::string expression = "Item[. != '" + unclosed + "']";
    pugi::xml_document lib;
    ASSERT_TRUE(lib.load_string("<Lib><Item>x</Item></Lib>"));
    XMLImportResolver resolver(0);
    ASSERT_TRUE(resolver.registerContext(lib.document_element(), "Ctx"));
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Doc");
    root.append_child("ImportFrom").append_attribute("src") = ("Ctx:" + expression).c_str();
    root.append_child("E").append_attribute("v") = ("[Ctx:" + expression + "]").c_str();
    // Its context is the text before the first colon.
    root.append_child("ImportFrom").append_attribute("src") = unclosed.c_str();
    EXPECT_NO_THROW(resolver.resolve(root));
    EXPECT_EQ(printed(doc), "<Doc><Item>x</Item><E v=\"x\"/><ImportFrom src=\"" + unclosed + "\"/></Doc>");
    EXPECT_TRUE(contains(newLines(), "Warning: No context registered!"));
}

// Lib holds L0 (one leaf) and L1..L<levels>, each importing ten copies of the level below.
std::string fanOut(int levels)
{
    std::string lib = "<Lib><L0><v/></L0>";
    for (int i = 1; i <= levels; ++i) {
        std::string imports;
        for (int n = 0; n < 10; ++n)
            imports += "<ImportFrom src=\"Ctx:L" + std::to_string(i - 1) + "[1]\"/>";
        lib += "<L" + std::to_string(i) + ">" + imports + "</L" + std::to_string(i) + ">";
    }
    return lib + "</Lib>";
}

TEST(XMLImportResolver, FanOutPastTheBudgetFailsAndChangesNothing)
{
    pugi::xml_document lib;
    ASSERT_TRUE(lib.load_string(fanOut(4).c_str()));
    const char* const text = "<Doc><Keep a=\"[Ctx:L0]\"/><ImportFrom src=\"Ctx:L4[1]\"/></Doc>";
    // Importing L<k> copies it (11 nodes) as a temporary, imports ten L<k-1> into that copy and
    // copies the result (1 + 10 * size of L<k-1>) into place: 136,542 nodes for L4.
    constexpr size_t kNodesForL4 = 136542;
    for (const bool importAsRoot : {false, true}) {
        SCOPED_TRACE(importAsRoot);
        XMLImportResolver resolver(0, kNodesForL4 - 1);
        ASSERT_TRUE(resolver.registerContext(lib.document_element(), "Ctx"));
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(text));
        const pugi::xml_node root = doc.document_element();
        try {
            resolver.resolve(importAsRoot ? root.child("ImportFrom") : root);
            ADD_FAILURE() << "no budget error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "ImportFrom expansion would create more than 136541 nodes");
        }
        const std::string after = printed(doc);
        EXPECT_TRUE(after == text) << after.substr(0, 200);
        EXPECT_EQ(doc.document_element(), root);

        // Nothing was left in the contexts; a smaller import goes through.
        pugi::xml_document small;
        ASSERT_TRUE(small.load_string("<Doc><ImportFrom src=\"Ctx:L2[1]\"/></Doc>"));
        EXPECT_TRUE(resolver.resolve(small.document_element()));
        EXPECT_EQ(small.select_nodes("/Doc/L2/L1/L0/v").size(), 100u);
    }

    XMLImportResolver resolver(0, kNodesForL4);
    ASSERT_TRUE(resolver.registerContext(lib.document_element(), "Ctx"));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(text));
    EXPECT_TRUE(resolver.resolve(doc.document_element()));
    EXPECT_EQ(doc.select_nodes("//v").size(), 10000u);
}

// Lib holds <Pad> with `padding` empty elements, L0 (one leaf) and L1..L<levels>; each level
// imports `fanOut` copies of the level below and holds an import whose source (XML-escaped)
// selects nothing, which every pass of every resolve meets again.
std::string failingLevels(int levels, int fanOut, const std::string& failing, int padding)
{
    std::string lib = "<Lib><Pad>";
    for (int i = 0; i < padding; ++i)
        lib += "<p/>";
    lib += "</Pad><L0><v/></L0>";
    for (int i = 1; i <= levels; ++i) {
        QN_GCC12_FALSE_POSITIVE("-Wrestrict") // a literal prepended cannot overlap the number's text
        const std::string level = "L" + std::to_string(i);
        QN_GCC12_FALSE_POSITIVE_END
        lib += "<" + level + ">";
        for (int n = 0; n < fanOut; ++n)
            lib += "<ImportFrom src=\"Ctx:L" + std::to_string(i - 1) + "[1]\"/>";
        lib += "<ImportFrom src=\"Ctx:" + failing + "\"/></" + level + ">";
    }
    return lib + "</Lib>";
}

struct FailingShape {
    const char* name;
    int levels;
    int fanOut;
    const char* failing;
    int padding;
    bool refused;
};

// Sources that select nothing copy nothing, yet nested imports evaluate them over and over: the
// budget of visited nodes refuses these shapes long before they would end, and the document
// stays as it was. Smaller ones resolve.
TEST(XMLImportResolver, SourcesThatSelectNothingAreChargedEachTime)
{
    const FailingShape shapes[] = {
        {"five levels of ten over padding", 5, 10, "//*[@q]", 40'000, true},
        {"eight levels of a quadratic source", 8, 2, "//*[count(//*)&lt;0]", 100, true},
        {"eight levels of two over padding, the deepest nesting", 8, 2, "//*[@q]", 10'000, true},
        {"two levels of ten over padding", 2, 10, "//*[@q]", 10'000, false},
        {"eight levels of a cheap source", 8, 2, "Missing", 0, false},
    };
    for (const FailingShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        pugi::xml_document lib;
        ASSERT_TRUE(lib.load_string(failingLevels(shape.levels, shape.fanOut, shape.failing, shape.padding).c_str()));
        XMLImportResolver resolver(0);
        ASSERT_TRUE(resolver.registerContext(lib.document_element(), "Ctx"));
        const std::string text = "<Doc><ImportFrom src=\"Ctx:L" + std::to_string(shape.levels) + "[1]\"/></Doc>";
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(text.c_str()));
        if (!shape.refused) {
            EXPECT_TRUE(resolver.resolve(doc.document_element()));
            size_t leaves = 1;
            for (int level = 0; level < shape.levels; ++level)
                leaves *= static_cast<size_t>(shape.fanOut);
            EXPECT_EQ(doc.select_nodes("//v").size(), leaves);
            continue;
        }
        try {
            resolver.resolve(doc.document_element());
            ADD_FAILURE() << "no budget error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "ImportFrom expansion would visit more than 20000000 nodes");
        }
        EXPECT_EQ(printed(doc), text);
    }
}

std::string repeated(const std::string& piece, size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

struct CostlyShape {
    const char* name;
    std::string context;  // registered as "Ctx"; empty: none
    std::string document; // resolved
    const char* refusal;
};

// Sources whose evaluation costs far more than their nodes: node sets compared pair by pair,
// the string values of deep subtrees, texts that grow tenfold with each import, attribute
// values that take in every attribute before them. Each is refused before the work is done (a
// single evaluation would run for minutes here), and the document stays as it was.
TEST(XMLImportResolver, CostlyEvaluationsAndGrowingTextsAreRefusedBeforehand)
{
    const std::string nested = repeated("<n>", 1000) + std::string(1 << 20, 't') + repeated("</n>", 1000);
    const std::string pairs = "<Lib>" + repeated("<p>1</p>", 10'000) + repeated("<r>2</r>", 10'000) + "</Lib>";
    const CostlyShape shapes[] = {
        {"node sets compared pair by pair", pairs, "<Doc><ImportFrom src=\"Ctx:number(//p = //r)\"/></Doc>",
         "ImportFrom expansion would visit more than 20000000 nodes"},
        {"string values of a deep subtree, again and again", "<Lib>" + nested + "</Lib>",
         "<Doc>" + repeated("<ImportFrom src=\"Ctx://*[. = 'x']\"/>", 2000) + "</Doc>",
         "ImportFrom expansion would visit more than 20000000 nodes"},
        {"text that grows tenfold with each import", "",
         "<A>0123456789" + repeated("<ImportFrom src=\"concat(..,..,..,..,..,..,..,..,..,..)\"/>", 8) + "</A>",
         "ImportFrom expansion would visit more than 20000000 nodes"},
        {"attribute values that take in every attribute before them", "",
         "<D><T>" + std::string(100'000, 'v') + "</T><E a0=\"[//@* | //T]\" a1=\"[//@* | //T]\" a2=\"[//@* | //T]\" "
         "a3=\"[//@* | //T]\" a4=\"[//@* | //T]\" a5=\"[//@* | //T]\" a6=\"[//@* | //T]\" a7=\"[//@* | //T]\" "
         "a8=\"[//@* | //T]\" a9=\"[//@* | //T]\"/></D>",
         "ImportFrom expansion would create more than 16777216 bytes of names and text"},
    };
    for (const CostlyShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        XMLImportResolver resolver(0);
        pugi::xml_document lib;
        if (!shape.context.empty()) {
            ASSERT_TRUE(lib.load_string(shape.context.c_str()));
            ASSERT_TRUE(resolver.registerContext(lib.document_element(), "Ctx"));
        }
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(shape.document.c_str()));
        const std::string before = printed(doc);
        try {
            resolver.resolve(doc.document_element());
            ADD_FAILURE() << "no budget error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), shape.refusal);
        }
        EXPECT_TRUE(printed(doc) == before) << "the document changed";
    }
}

// What the costly shapes are made of resolves where it stays small.
TEST(XMLImportResolver, ComparisonsAndTextsOfSmallDocumentsResolve)
{
    pugi::xml_document lib;
    ASSERT_TRUE(lib.load_string("<Lib><p>1</p><p>2</p><r>2</r><Item name='b'>B</Item></Lib>"));
    XMLImportResolver resolver(0);
    ASSERT_TRUE(resolver.registerContext(lib.document_element(), "Ctx"));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<Doc><X><ImportFrom src=\"Ctx:number(//p = //r)\"/></X><A>ab"
                                "<ImportFrom src=\"concat(..,..)\"/></A><E v=\"[Ctx://Item[@name = 'b']]\"/></Doc>"));
    EXPECT_TRUE(resolver.resolve(doc.document_element()));
    EXPECT_EQ(printed(doc), "<Doc><X>1</X><A>ababab</A><E v=\"B\"/></Doc>");
}

// The budgets are the resolver's own: a small one refuses what the default takes.
TEST(XMLImportResolver, VisitBudgetIsTheResolversOwn)
{
    pugi::xml_document lib;
    ASSERT_TRUE(lib.load_string(failingLevels(1, 1, "//*[@q]", 100).c_str()));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<Doc><ImportFrom src=\"Ctx:L1[1]\"/></Doc>"));
    XMLImportResolver small(0, XMLImportResolver::MaxImportedNodes, 100);
    ASSERT_TRUE(small.registerContext(lib.document_element(), "Ctx"));
    EXPECT_THROW(small.resolve(doc.document_element()), std::runtime_error);
    XMLImportResolver ample(0);
    ASSERT_TRUE(ample.registerContext(lib.document_element(), "Ctx"));
    EXPECT_TRUE(ample.resolve(doc.document_element()));
    EXPECT_EQ(doc.select_nodes("/Doc/L1/L0/v").size(), 1u);
}

// Each evaluation is charged for the document as it stands: a context that a temporary copy
// stands in is measured with the copy, though the context was measured before without it.
TEST(XMLImportResolver, EvaluationsAreChargedForTheDocumentAsItStands)
{
    const std::string ps = repeated("<p/>", 30);
    const std::string counting = "<ImportFrom src=\"Ctx:count(//p)\"/>";
    pugi::xml_document lib;
    ASSERT_TRUE(lib.load_string(("<Lib><Pad>" + repeated("<p/>", 50) + "</Pad><E>" + ps + counting + "</E></Lib>").c_str()));
    pugi::xml_document withCopy;
    withCopy.append_copy(lib.document_element());
    const pugi::xml_node e = withCopy.document_element().child("E");
    e.parent().insert_copy_before(e, e);
    const size_t charged = xpathEvaluationCost("count(//p)", xpathDocumentSize(lib)).work +
                           xpathEvaluationCost("E", xpathDocumentSize(lib)).work +
                           xpathEvaluationCost("count(//p)", xpathDocumentSize(withCopy)).work;
    const std::string text = "<Doc><X>" + counting + "</X><ImportFrom src=\"Ctx:E\"/></Doc>";
    for (const size_t budget : {charged, charged - 1}) {
        SCOPED_TRACE(budget);
        XMLImportResolver resolver(0, XMLImportResolver::MaxImportedNodes, budget);
        ASSERT_TRUE(resolver.registerContext(lib.document_element(), "Ctx"));
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(text.c_str()));
        if (budget == charged) {
            EXPECT_TRUE(resolver.resolve(doc.document_element()));
            EXPECT_EQ(printed(doc), "<Doc><X>80</X><E>" + ps + "110</E></Doc>") << "the copy was counted";
        } else {
            EXPECT_THROW(resolver.resolve(doc.document_element()), std::runtime_error);
        }
    }
}

TEST(XMLImportResolver, Helpers)
{
    EXPECT_TRUE(XMLImportResolver::isPlaceholder("$CURRENT_PARENT"));
    EXPECT_TRUE(XMLImportResolver::isPlaceholder("$CURRENT_CHANNEL"));
    EXPECT_FALSE(XMLImportResolver::isPlaceholder("$CURRENT_PARENT/x"));

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<a><ImportFrom/><b><ImportFrom/></b><importfrom/></a>"));
    EXPECT_EQ(XMLImportResolver::countImportFrom(doc.document_element()), 2);
    EXPECT_EQ(updateRootPrefix("//a/b"), "//a/b");
}

} // namespace xml_import_resolver_test
