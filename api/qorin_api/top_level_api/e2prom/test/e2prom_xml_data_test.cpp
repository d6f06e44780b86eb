/*
 * Follows the base and self-calibration documents between XML streams and their split or merged
 * forms. A version 1 processor keeps both in stream 0 and splits them on reading; a version 2
 * processor also keeps the self-calibration in stream 1. The data manager picks the processor by
 * the header version held in the stream manager, so the tests set that version or select a
 * processor before they exchange documents. The closing groups test the copy, split and merge
 * functions directly, including which side wins when both hold "SelfCal" and whether the caller's
 * documents stay as they were.
 */
#include "qorin_api/top_level_api/e2prom/e2prom_xml_data_mgr.h"

#include "qorin_api/top_level_api/e2prom/e2prom_access_store.h"
#include "qorin_api/top_level_api/e2prom/e2prom_xml_data_proc.h"

#include <gtest/gtest.h>

namespace e2prom_xml_data_test {

// A parse failure is reported with the text but doesn't stop the test, and the document is
// returned all the same.
xpugi::DocumentPtr parsed(const std::string& text)
{
    bool ok = false;
    auto document = xpugi::parseDocument(text, ok);
    EXPECT_TRUE(ok) << text;
    return document;
}

// A missing document prints as "(none)", so a comparison fails with a readable text instead of
// dereferencing null. Empty elements print with a space before the slash, which is why expected
// texts differ from the parsed ones in that detail.
std::string printed(const xpugi::DocumentPtr& document)
{
    return document ? xpugi::toString(static_cast<const pugi::xml_node&>(*document), false) : std::string("(none)");
}

// Holds "SelfCal" in both places, nested in "BoardInfo" and twice under the root. "Other" between
// the two root parts shows that their order survives and that what lies between them stays in the
// base, and the id shows whether root attributes are copied.
const std::string kWithSelfCal = "<Board id=\"7\"><BoardInfo><SerialNumber>1</SerialNumber>"
                                 "<SelfCal n=\"b\"/></BoardInfo>"
                                 "<SelfCal n=\"1\"/><Other/><SelfCal n=\"2\"/></Board>";

class E2PromXmlData : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so no streams carry over from one
    // test to the next.
    std::shared_ptr<E2PromMgrBaseE2Prom> manager = std::make_shared<E2PromMgrBaseE2Prom>();
};

TEST_F(E2PromXmlData, Version1WithoutSelfCalKeepsEverythingInTheBase)
{
    // Written in the printed form, so that it can be compared with the output directly.
    const std::string text = "<Board><BoardInfo><SelfCal n=\"b\" /></BoardInfo></Board>";
    manager->setXmlStream(0, text);
    E2PromXMLDataProcBase_V1 processor;
    ASSERT_TRUE(processor.bindManager(manager));
    ASSERT_TRUE(processor.readDocuments());
    EXPECT_EQ(printed(processor.getBaseDocument()), text);
    // A nested "SelfCal" alone doesn't cause a split; only one directly under the root does.
    EXPECT_FALSE(processor.getSelfCalDocument());
    EXPECT_FALSE(processor.composeStream(0));
    // Composing needs a self-calibration document to be present, but a bare root is enough and
    // adds nothing to the stream.
    processor.setSelfCalDocument(parsed("<Board/>"));
    EXPECT_TRUE(processor.composeStream(0));
    EXPECT_EQ(manager->getXmlStream(0), text);
}

TEST_F(E2PromXmlData, Version1SplitsSelfCalIntoItsOwnDocument)
{
    manager->setXmlStream(0, kWithSelfCal);
    E2PromXMLDataProcBase_V1 processor;
    ASSERT_TRUE(processor.bindManager(manager));
    ASSERT_TRUE(processor.readDocuments());
    EXPECT_EQ(printed(processor.getBaseDocument()),
              "<Board id=\"7\"><BoardInfo><SerialNumber>1</SerialNumber></BoardInfo><Other /></Board>");
    // The root's parts come first and the nested one follows in a new "BoardInfo", whatever their
    // order in the source.
    EXPECT_EQ(printed(processor.getSelfCalDocument()),
              "<Board id=\"7\"><SelfCal n=\"1\" /><SelfCal n=\"2\" />"
              "<BoardInfo><SelfCal n=\"b\" /></BoardInfo></Board>");
    // Split refuses while a self-calibration document is held.
    EXPECT_FALSE(processor.readDocuments());

    // Composing puts it back (order aside) and the next read splits it the same way.
    ASSERT_TRUE(processor.composeStream(0));
    // A second processor is needed because the first still holds its self-calibration document and
    // would refuse to read.
    E2PromXMLDataProcBase_V1 again;
    again.bindManager(manager);
    ASSERT_TRUE(again.readDocuments());
    EXPECT_EQ(printed(again.getSelfCalDocument()), printed(processor.getSelfCalDocument()));
}

TEST_F(E2PromXmlData, Version1ComposeKeepsSelfCalTheBaseStillHolds)
{
    E2PromXMLDataProcBase_V1 processor;
    processor.bindManager(manager);
    // Both places are filled on both sides, so the output shows who wins: in version 1 the base
    // keeps its own parts.
    processor.setBaseDocument(parsed("<Board><BoardInfo><SelfCal n=\"old\"/></BoardInfo><SelfCal n=\"old\"/></Board>"));
    processor.setSelfCalDocument(
        parsed("<Board><BoardInfo><SelfCal n=\"new\"/></BoardInfo><SelfCal n=\"new\"/></Board>"));
    ASSERT_TRUE(processor.composeStream(0));
    EXPECT_EQ(manager->getXmlStream(0),
              "<Board><BoardInfo><SelfCal n=\"old\" /></BoardInfo><SelfCal n=\"old\" /></Board>");
    // Version 1 has stream 0 only.
    EXPECT_FALSE(processor.composeStream(1));

    // The self-calibration document set above is still held, and now both places in the base are
    // free to take its parts.
    processor.setBaseDocument(parsed("<Board><BoardInfo/></Board>"));
    ASSERT_TRUE(processor.composeStream(0));
    EXPECT_EQ(manager->getXmlStream(0),
              "<Board><BoardInfo><SelfCal n=\"new\" /></BoardInfo><SelfCal n=\"new\" /></Board>");
    // The refused compose of stream 1 must not have created an empty stream.
    EXPECT_EQ(manager->getXmlStreamCount(), 1u);
}

TEST_F(E2PromXmlData, Version2ReadMergesStream1IntoTheBase)
{
    // The streams disagree on purpose: when version 2 reads, the parts from stream 1 replace those
    // in stream 0.
    manager->setXmlStream(0, "<Board><BoardInfo><SelfCal n=\"old\"/></BoardInfo><SelfCal n=\"old\"/></Board>");
    manager->setXmlStream(1, "<Board><BoardInfo><SelfCal n=\"new\"/></BoardInfo><SelfCal n=\"new\"/></Board>");
    E2PromXMLDataProcBase_V2 processor;
    processor.bindManager(manager);
    ASSERT_TRUE(processor.readDocuments());
    EXPECT_EQ(printed(processor.getBaseDocument()),
              "<Board><BoardInfo><SelfCal n=\"new\" /></BoardInfo><SelfCal n=\"new\" /></Board>");
    EXPECT_EQ(printed(processor.getSelfCalDocument()),
              "<Board><BoardInfo><SelfCal n=\"new\" /></BoardInfo><SelfCal n=\"new\" /></Board>");
    EXPECT_TRUE(processor.readDocuments()); // may be repeated

    // Stream 1 is required in version 2: text that doesn't parse fails the whole read, and so does
    // a missing stream, although stream 0 is still good.
    manager->setXmlStream(1, "<Board><unclosed>");
    EXPECT_FALSE(processor.readDocuments());
    manager->eraseXmlStream(1);
    EXPECT_FALSE(processor.readDocuments());
}

TEST_F(E2PromXmlData, Version2Stream0CarriesTheCurrentSelfCal)
{
    E2PromXMLDataProcBase_V2 processor;
    processor.bindManager(manager);
    // The base still holds the old part. Composing stream 0 puts the new one in its place, the
    // opposite of version 1, where the base's part stays.
    processor.setBaseDocument(parsed("<Board><BoardInfo><S>1</S></BoardInfo><SelfCal n=\"old\"/></Board>"));
    processor.setSelfCalDocument(parsed("<Board><SelfCal n=\"new\"/></Board>"));
    ASSERT_TRUE(processor.composeStream(0));
    ASSERT_TRUE(processor.composeStream(1));
    EXPECT_EQ(manager->getXmlStream(0), "<Board><BoardInfo><S>1</S></BoardInfo><SelfCal n=\"new\" /></Board>");
    EXPECT_EQ(manager->getXmlStream(1), "<Board><SelfCal n=\"new\" /></Board>");

    // An index beyond the two streams must neither add a stream nor change the existing ones.
    const auto before = manager->getXmlStreamCount();
    EXPECT_FALSE(processor.composeStream(2));
    EXPECT_EQ(manager->getXmlStreamCount(), before);
    EXPECT_EQ(manager->getXmlStream(1), "<Board><SelfCal n=\"new\" /></Board>");
}

// The self-calibration document's parts stand in for the base's only in the places where it
// holds some: a base that keeps "BoardInfo/SelfCal" beside a self-calibration document without
// it (a document without "SelfCal" children of its root, as CopySelfCalNode leaves it) writes
// it into stream 0 and reads it back.
TEST_F(E2PromXmlData, Version2ImageGivesBackWhatEachPlaceHeld)
{
    // Each row follows one base and one self-calibration document through writing and reading. In
    // the last row the nested place takes "new" from the self-calibration document, while the root
    // keeps "r" because that document has nothing there.
    const struct {
        const char* what;
        const char* base;
        const char* selfCal;
        const char* read; // the base document read back
    } cases[] = {
        {"both places in the self-calibration document",
         "<Board><BoardInfo><S>1</S><SelfCal n=\"old\"/></BoardInfo><SelfCal n=\"old\"/></Board>",
         "<Board><SelfCal n=\"new\"/><BoardInfo><SelfCal n=\"new\"/></BoardInfo></Board>",
         "<Board><BoardInfo><S>1</S><SelfCal n=\"new\" /></BoardInfo><SelfCal n=\"new\" /></Board>"},
        {"the nested part in the base, a bare self-calibration document",
         "<Board><BoardInfo><S>1</S><SelfCal><FeatureSet>0</FeatureSet></SelfCal></BoardInfo><F/></Board>", "<Board/>",
         "<Board><BoardInfo><S>1</S><SelfCal><FeatureSet>0</FeatureSet></SelfCal></BoardInfo><F /></Board>"},
        {"the root's parts in the self-calibration document, the nested one in the base",
         "<Board><BoardInfo><SelfCal n=\"b\"/></BoardInfo><SelfCal n=\"old\"/></Board>",
         "<Board><SelfCal n=\"new\"/></Board>",
         "<Board><BoardInfo><SelfCal n=\"b\" /></BoardInfo><SelfCal n=\"new\" /></Board>"},
        {"the nested part in the self-calibration document, the root's in the base",
         "<Board><BoardInfo/><SelfCal n=\"r\"/></Board>",
         "<Board><BoardInfo><SelfCal n=\"new\"/></BoardInfo></Board>",
         "<Board><BoardInfo><SelfCal n=\"new\" /></BoardInfo><SelfCal n=\"r\" /></Board>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A manager of its own for each row, so that a stream left by the row before can't satisfy
        // the read.
        auto written = std::make_shared<E2PromMgrBaseE2Prom>();
        E2PromXMLDataProcBase_V2 writer;
        writer.bindManager(written);
        writer.setBaseDocument(parsed(c.base));
        writer.setSelfCalDocument(parsed(c.selfCal));
        ASSERT_TRUE(writer.composeStream(0));
        ASSERT_TRUE(writer.composeStream(1));
        E2PromXMLDataProcBase_V2 reader;
        reader.bindManager(written);
        ASSERT_TRUE(reader.readDocuments());
        EXPECT_EQ(printed(reader.getBaseDocument()), c.read);
        // The expected text is parsed and printed again so that both sides have the same spacing.
        EXPECT_EQ(printed(reader.getSelfCalDocument()), printed(parsed(c.selfCal)));
    }
}

TEST_F(E2PromXmlData, ProcessorsBindOnce)
{
    auto other = std::make_shared<E2PromMgrBaseE2Prom>();
    other->setXmlStream(0, "<Other/>");
    manager->setXmlStream(0, "<Mine/>");
    E2PromXMLDataProcBase_V1 processor;
    // Without a manager there is nothing to read from, so the call fails.
    EXPECT_FALSE(processor.readDocuments());
    EXPECT_TRUE(processor.bindManager(manager));
    // The second bind is refused and the first manager stays in use, which is why "Mine" is read
    // below.
    EXPECT_FALSE(processor.bindManager(other));
    ASSERT_TRUE(processor.readDocuments());
    EXPECT_EQ(printed(processor.getBaseDocument()), "<Mine />");
}

TEST(E2PromXmlDataMgr, ReadsOnceWithTheProcessorOfTheHeaderVersion)
{
    auto manager = std::make_shared<E2PromMgrBaseE2Prom>();
    manager->setHeaderVersion(2);
    manager->setXmlStream(0, "<Board><BoardInfo/></Board>");
    manager->setXmlStream(1, "<Board><SelfCal/></Board>");
    E2PromXMLDataMgrBaseE2Prom data;
    // Before init a read fails and the version reads as 0, which is neither of the two versions
    // used here.
    EXPECT_FALSE(data.readDocuments()); // no manager yet
    EXPECT_EQ(data.getHeaderVersion(), 0);
    ASSERT_TRUE(data.init(manager));
    EXPECT_FALSE(data.init(std::make_shared<E2PromMgrBaseE2Prom>()));
    ASSERT_TRUE(data.readDocuments());
    // "SelfCal" comes from stream 1, which shows that the version 2 processor was chosen by the
    // header.
    EXPECT_EQ(printed(data.getBaseDocument()), "<Board><BoardInfo /><SelfCal /></Board>");
    // Reading once is the data manager's own rule, since a version 2 processor by itself may read
    // repeatedly.
    EXPECT_FALSE(data.readDocuments());
}

TEST(E2PromXmlDataMgr, SelectProcessorSwitchesTheHeaderVersion)
{
    auto manager = std::make_shared<E2PromMgrBaseE2Prom>();
    // The simulated store is used only at the end, where the streams are written and read back.
    ASSERT_TRUE(manager->init(0, std::make_shared<E2PromAccess_Sim>()));
    manager->setHeaderVersion(1);
    E2PromXMLDataMgrBaseE2Prom data;
    data.init(manager);
    // Neither a read nor a set call has created a processor yet, so there is nothing to compose or
    // return.
    EXPECT_FALSE(data.composeAllStreams());
    EXPECT_FALSE(data.getBaseDocument());
    ASSERT_TRUE(data.setBaseDocument(parsed("<Board><BoardInfo/></Board>")));
    EXPECT_EQ(manager->getHeaderVersion(), 1); // created for the version in the header
    // An unknown version is refused before anything changes: header version, processor and base
    // document all stay.
    EXPECT_FALSE(data.selectProcessor(3));
    EXPECT_EQ(manager->getHeaderVersion(), 1);
    EXPECT_TRUE(data.getBaseDocument()); // the processor stayed

    ASSERT_TRUE(data.selectProcessor(data.getLatestVersion()));
    EXPECT_EQ(manager->getHeaderVersion(), 2);
    // Documents belong to the processor, so switching drops them and both have to be set again
    // before composing.
    EXPECT_FALSE(data.getBaseDocument()); // a new processor
    ASSERT_TRUE(data.setBaseDocument(parsed("<Board><BoardInfo/></Board>")));
    EXPECT_FALSE(data.composeAllStreams()); // no self-calibration document yet
    ASSERT_TRUE(data.setSelfCalDocument(parsed("<Board><SelfCal/></Board>")));
    ASSERT_TRUE(data.composeAllStreams());
    EXPECT_EQ(manager->getXmlStreamCount(), 2u);

    // The whole write and read road through a simulated store.
    ASSERT_TRUE(manager->zipToRawStreams());
    ASSERT_TRUE(manager->writeE2Prom());
    // A new manager on the same store object starts without streams, so what it returns must have
    // passed through the store. The order matters: the write side zips before it writes, and the
    // read side reads before it unzips and parses.
    auto reader = std::make_shared<E2PromMgrBaseE2Prom>();
    reader->init(0, manager->getAccess());
    ASSERT_TRUE(reader->readE2Prom());
    ASSERT_TRUE(reader->unzipRawStreams());
    E2PromXMLDataMgrBaseE2Prom readBack;
    readBack.init(reader);
    ASSERT_TRUE(readBack.readDocuments());
    EXPECT_EQ(printed(readBack.getBaseDocument()), "<Board><BoardInfo /><SelfCal /></Board>");
    EXPECT_EQ(printed(readBack.getSelfCalDocument()), "<Board><SelfCal /></Board>");
}

} // namespace e2prom_xml_data_test

namespace e2prom_xml_data_test::copy_selfcal_test {

// Takes a reference because a pugi document can't be copied.
std::string printedDocument(const pugi::xml_document& document)
{
    return xpugi::toString(static_cast<const pugi::xml_node&>(document), false);
}

TEST(CopySelfCalNode, SplitsACopyAndLeavesTheSourceAlone)
{
    pugi::xml_document source;
    ASSERT_TRUE(source.load_string(kWithSelfCal.c_str()));
    // Printed before the call, since the printed form differs from the source text in spacing.
    const std::string before = printedDocument(source);
    pugi::xml_document base;
    pugi::xml_document selfcal;
    ASSERT_TRUE(CopySelfCalNode(source, base, selfcal));
    EXPECT_EQ(printedDocument(base), "<Board id=\"7\"><BoardInfo><SerialNumber>1</SerialNumber></BoardInfo><Other /></Board>");
    EXPECT_EQ(printedDocument(selfcal), "<Board id=\"7\"><SelfCal n=\"1\" /><SelfCal n=\"2\" /><BoardInfo><SelfCal n=\"b\" />"
                                        "</BoardInfo></Board>");
    EXPECT_EQ(printedDocument(source), before);
}

TEST(CopySelfCalNode, WithoutSelfCalChildrenTheBaseKeepsEverything)
{
    const std::string text = "<Board id=\"7\"><BoardInfo><SelfCal n=\"b\" /></BoardInfo></Board>";
    pugi::xml_document source;
    ASSERT_TRUE(source.load_string(text.c_str()));
    pugi::xml_document base;
    pugi::xml_document selfcal;
    // Content already in the output must be replaced, not added to.
    ASSERT_TRUE(selfcal.load_string("<Old/>"));
    ASSERT_TRUE(CopySelfCalNode(source, base, selfcal));
    EXPECT_EQ(printedDocument(base), text);
    // The root keeps its name and attributes but has no children; the nested part stays in the
    // base.
    EXPECT_EQ(printedDocument(selfcal), "<Board id=\"7\" />");

    // Without a root element there is nothing to split, and the call reports failure.
    pugi::xml_document empty;
    EXPECT_FALSE(CopySelfCalNode(empty, base, selfcal));
}

} // namespace e2prom_xml_data_test::copy_selfcal_test

namespace e2prom_xml_data_test::split_merge_selfcal_test {

// Unlike CopySelfCalNode, this changes the given document itself and moves the parts into the
// second one, whose earlier content is lost.
TEST(SplitSelfCalFromBase, MovesBothPlacesOutInPlace)
{
    const xpugi::DocumentPtr document = parsed(kWithSelfCal);
    const xpugi::DocumentPtr selfcal = parsed("<Old/>");
    ASSERT_TRUE(splitSelfCalFromBase(document, selfcal));
    EXPECT_EQ(printed(document), "<Board id=\"7\"><BoardInfo><SerialNumber>1</SerialNumber></BoardInfo><Other /></Board>");
    EXPECT_EQ(printed(selfcal), "<Board id=\"7\"><SelfCal n=\"1\" /><SelfCal n=\"2\" /><BoardInfo><SelfCal n=\"b\" />"
                                "</BoardInfo></Board>");

    // Without root "SelfCal" children nothing moves and selfcal has no root: the restore then
    // resets the self-calibration to its defaults.
    const std::string nested = "<Board><BoardInfo><SelfCal n=\"b\" /></BoardInfo></Board>";
    const xpugi::DocumentPtr onlyNested = parsed(nested);
    ASSERT_TRUE(splitSelfCalFromBase(onlyNested, selfcal));
    EXPECT_EQ(printed(onlyNested), nested);
    EXPECT_FALSE(selfcal->document_element());

    // An empty document, a null source and a null target are each refused.
    EXPECT_FALSE(splitSelfCalFromBase(std::make_shared<pugi::xml_document>(), selfcal));
    EXPECT_FALSE(splitSelfCalFromBase(nullptr, selfcal));
    EXPECT_FALSE(splitSelfCalFromBase(onlyNested, nullptr));
}

TEST(MergeSelfCalIntoBase, FillsOnlyThePlacesTheBaseLeavesEmpty)
{
    // One part for each place, with different values, so the results show which place each part
    // came from.
    const xpugi::DocumentPtr selfcal = parsed("<Board><SelfCal n=\"1\" /><BoardInfo><SelfCal n=\"b\" /></BoardInfo></Board>");
    struct Case {
        const char* base;
        const char* merged;
    };
    // The rows fill neither place, the nested one or the root one. The last base has no
    // "BoardInfo": the nested part is then left out, and no "BoardInfo" is created for it. The
    // base texts are in printed form because they are compared directly below.
    const Case cases[] = {
        {"<Board><BoardInfo /></Board>", "<Board><BoardInfo><SelfCal n=\"b\" /></BoardInfo><SelfCal n=\"1\" /></Board>"},
        {"<Board><BoardInfo><SelfCal n=\"x\" /></BoardInfo></Board>",
         "<Board><BoardInfo><SelfCal n=\"x\" /></BoardInfo><SelfCal n=\"1\" /></Board>"},
        {"<Board><SelfCal n=\"y\" /><BoardInfo /></Board>",
         "<Board><SelfCal n=\"y\" /><BoardInfo><SelfCal n=\"b\" /></BoardInfo></Board>"},
        {"<Board />", "<Board><SelfCal n=\"1\" /></Board>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        xpugi::DocumentPtr base = parsed(c.base);
        // The merge points its first argument at a new document, so a second pointer is kept to
        // look at the old one.
        const xpugi::DocumentPtr original = base;
        ASSERT_TRUE(mergeSelfCalIntoBase(base, selfcal));
        EXPECT_EQ(printed(base), c.merged);
        EXPECT_EQ(printed(original), c.base) << "the caller's document is not changed";
    }
    // A self-calibration document without a root, a null one and a null base are each refused.
    xpugi::DocumentPtr base = parsed("<Board />");
    EXPECT_FALSE(mergeSelfCalIntoBase(base, std::make_shared<pugi::xml_document>()));
    EXPECT_FALSE(mergeSelfCalIntoBase(base, nullptr));
    xpugi::DocumentPtr none;
    EXPECT_FALSE(mergeSelfCalIntoBase(none, selfcal));
}

TEST(MergeSelfCalIntoBase, SplitGivesTheSelfCalibrationBack)
{
    const xpugi::DocumentPtr source = parsed(kWithSelfCal);
    const xpugi::DocumentPtr selfcal = std::make_shared<pugi::xml_document>();
    ASSERT_TRUE(splitSelfCalFromBase(source, selfcal));
    const std::string split = printed(selfcal);
    // Starts as the same document as source; the merge then replaces this pointer only, so source
    // keeps its split form.
    xpugi::DocumentPtr merged = source;
    ASSERT_TRUE(mergeSelfCalIntoBase(merged, selfcal));
    const xpugi::DocumentPtr again = std::make_shared<pugi::xml_document>();
    ASSERT_TRUE(splitSelfCalFromBase(merged, again));
    EXPECT_EQ(printed(again), split);
    // The second split takes out exactly what the merge added, so the merged document is back to
    // the text of the split source.
    EXPECT_EQ(printed(merged), printed(source));
}

// The self-calibration document's parts stand in for the base's in each place where it holds
// some, wherever the base held them, and go to the end of the first "BoardInfo" and of the root;
// everything else of the base stays where it stood, the caller's documents unchanged.
TEST(MergeSelfCalOverBase, TheSelfCalibrationPartsStandInWhereItHoldsSome)
{
    struct Case {
        const char* what;
        const char* base;
        const char* selfCal;
        const char* merged;
    };
    // The first row also shows that all children of the self-calibration document's "BoardInfo"
    // move over, "Extra" included. In the row with a later "BoardInfo" the old part is removed
    // from the second one, while the new part goes to the first. The expected text of the first
    // row has neither the XML declaration nor the comments.
    const Case cases[] = {
        {"both places", "<?xml version=\"1.0\"?><!--c--><Board a=\"1\"><SelfCal n=\"o1\"/><BoardInfo><S>1</S>"
                        "<SelfCal n=\"o\"/><T/></BoardInfo><X/><SelfCal n=\"o2\"/><!--d--></Board><!--e-->",
         "<Board><SelfCal n=\"new\"/><BoardInfo><SelfCal n=\"b\"/><Extra/></BoardInfo></Board>",
         "<Board a=\"1\"><BoardInfo><S>1</S><T /><SelfCal n=\"b\" /><Extra /></BoardInfo><X /><SelfCal n=\"new\" /></Board>"},
        {"the root's parts alone", "<Board><BoardInfo><SelfCal n=\"kept\"/></BoardInfo><SelfCal n=\"o\"/><Y/></Board>",
         "<Board><SelfCal n=\"new\"/></Board>",
         "<Board><BoardInfo><SelfCal n=\"kept\" /></BoardInfo><Y /><SelfCal n=\"new\" /></Board>"},
        {"the nested part alone", "<Board><BoardInfo><SelfCal n=\"o\"/></BoardInfo><SelfCal n=\"kept\"/></Board>",
         "<Board><BoardInfo><SelfCal n=\"new\"/></BoardInfo></Board>",
         "<Board><BoardInfo><SelfCal n=\"new\" /></BoardInfo><SelfCal n=\"kept\" /></Board>"},
        {"the nested part in a later BoardInfo",
         "<Board><BoardInfo><S>1</S></BoardInfo><BoardInfo><SelfCal n=\"o\"/><U/></BoardInfo></Board>",
         "<Board><BoardInfo><SelfCal n=\"new\"/></BoardInfo></Board>",
         "<Board><BoardInfo><S>1</S><SelfCal n=\"new\" /></BoardInfo><BoardInfo><U /></BoardInfo></Board>"},
        {"a base without either", "<Board><BoardInfo/></Board>",
         "<Board><SelfCal n=\"r\"/><BoardInfo><SelfCal n=\"b\"/></BoardInfo></Board>",
         "<Board><BoardInfo><SelfCal n=\"b\" /></BoardInfo><SelfCal n=\"r\" /></Board>"},
        {"a bare self-calibration document", "<Board><BoardInfo><SelfCal n=\"o\"/></BoardInfo><SelfCal/></Board>",
         "<Board/>",
         "<Board><BoardInfo><SelfCal n=\"o\" /></BoardInfo><SelfCal /></Board>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const xpugi::DocumentPtr base = parsed(c.base);
        const xpugi::DocumentPtr selfCal = parsed(c.selfCal);
        // The result is a new document, so both inputs must print the same after the call as
        // before it.
        const std::string before = printed(base);
        const xpugi::DocumentPtr merged = mergeSelfCalOverBase(base, selfCal);
        ASSERT_TRUE(merged);
        EXPECT_EQ(printed(merged), c.merged);
        EXPECT_EQ(printed(base), before);
        EXPECT_EQ(printed(selfCal), printed(parsed(c.selfCal)));
    }
    // A null self-calibration document counts as one without parts, and the base's text comes back
    // unchanged.
    EXPECT_EQ(printed(mergeSelfCalOverBase(parsed(cases[1].base), nullptr)), printed(parsed(cases[1].base)));
    // A base without a root gives a null result, not an empty document.
    EXPECT_FALSE(mergeSelfCalOverBase(std::make_shared<pugi::xml_document>(), parsed(cases[0].selfCal)));
}

} // namespace e2prom_xml_data_test::split_merge_selfcal_test
