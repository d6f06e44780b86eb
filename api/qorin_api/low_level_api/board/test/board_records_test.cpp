/*
 * Checks the small value and holder types behind a board: peripheral devices, slot tables, the
 * EEPROM document with its source marker, error counters and self-test results. Ownership is
 * tested through weak pointers: a test drops its own shared pointer, and the weak one then tells
 * whether a table still holds the object. The marker tests rely on the holder editing the caller's
 * document in place, so they inspect that document directly.
 */
#include "qorin_api/low_level_api/board/board_records.h"

#include <gtest/gtest.h>

#include <numeric>

namespace board_records_test {

// Malformed text marks the test as failed but still returns a document, never null.
XmlDocumentPtr parse(const char* text)
{
    auto doc = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(doc->load_string(text));
    return doc;
}

// Counts only direct children of the root element; a Source nested deeper would not be found.
size_t countSources(const pugi::xml_document& doc)
{
    return doc.document_element().select_nodes("Source").size();
}

TEST(PeripheralDevice, ComparesModelAndNameOnly)
{
    const PeripheralDevice a(7, "KM43D", parse("<A/>"));
    const PeripheralDevice b(7, "KM43D", nullptr);
    const PeripheralDevice c(8, "KM43D", nullptr);
    const PeripheralDevice d(7, "KM43", nullptr);
    // Equal although one device has a document and the other has none.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_FALSE(a == d);
}

TEST(ChannelSlotTable, KeepsObjectsAliveAndIgnoresIndexesPastTheEnd)
{
    ChannelSlotTable table;
    auto kept = std::make_shared<int>(5);
    std::weak_ptr<int> watch = kept;
    table.set(5, kept);
    // From here the table is the only owner, so the weak pointer shows whether the slot holds a
    // reference.
    kept.reset();
    EXPECT_FALSE(watch.expired()) << "the table keeps the object";
    EXPECT_NE(table.get(5), nullptr);

    auto outside = std::make_shared<int>(1);
    std::weak_ptr<int> outsideWatch = outside;
    table.set(32, outside);
    outside.reset();
    EXPECT_TRUE(outsideWatch.expired()) << "index 32 is ignored, nothing kept";
    EXPECT_EQ(table.get(32), nullptr);

    ChannelSlotTable copy;
    copy = table;
    // Copying shares the objects instead of cloning them. Both tables must therefore be cleared
    // before the object is released.
    EXPECT_EQ(copy.get(5), table.get(5));
    table.clear();
    copy.clear();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(table.get(5), nullptr);
}

TEST(DmaBufferGroupName, NamesOnlyTheTwoBuffers)
{
    EXPECT_EQ(dmaBufferGroupName(0), "DMABuffer0");
    EXPECT_EQ(dmaBufferGroupName(1), "DMABuffer1");
    EXPECT_EQ(dmaBufferGroupName(2), "");
    EXPECT_EQ(dmaBufferGroupName(-1), "");
}

TEST(E2PromXML, SourceTextsAreATable)
{
    EXPECT_EQ(e2promSourceTextCount(), 4U);
    // Codes 1 to 4 have a text of their own, matching the count of four; 0 and the unlisted 7 both
    // give UNKNOWN.
    const std::pair<int32_t, const char*> cases[] = {{0, "UNKNOWN"}, {1, "SafeDefault"}, {2, "Default"},
                                                     {3, "Simulation"}, {4, "E2PROM"}, {7, "UNKNOWN"}};
    for (const auto& [code, text] : cases) {
        E2PromXML holder;
        auto doc = parse("<BoardInfo/>");
        holder.set(doc, code);
        EXPECT_STREQ(doc->document_element().last_child().name(), "Source");
        EXPECT_STREQ(doc->document_element().last_child().text().get(), text) << code;
    }
}

TEST(E2PromXML, SetReplacesEverySourceInTheCallersDocument)
{
    E2PromXML holder;
    EXPECT_EQ(holder.getDocument(), nullptr);
    EXPECT_EQ(holder.getSource(), 0);

    // One Source stands before Serial and one after it. Both must go, and a single new one is
    // appended behind Serial, so code 4 leaves Serial followed by Source "E2PROM".
    auto doc = parse("<BoardInfo><Source>Default</Source><Serial>1</Serial><Source>x</Source></BoardInfo>");
    holder.set(doc, 4);
    EXPECT_EQ(holder.getDocument(), doc) << "the caller's document, not a copy";
    EXPECT_EQ(countSources(*doc), 1U);
    EXPECT_STREQ(doc->document_element().last_child().name(), "Source");
    EXPECT_STREQ(doc->document_element().last_child().text().get(), "E2PROM");
    EXPECT_EQ(holder.getSource(), 4);

    // The marker is removed from a separate copy, which keeps the other elements such as Serial.
    const XmlDocumentPtr clean = holder.getDocumentWithoutSource();
    ASSERT_NE(clean, nullptr);
    EXPECT_NE(clean, doc);
    EXPECT_EQ(countSources(*clean), 0U);
    EXPECT_TRUE(clean->document_element().child("Serial"));
    EXPECT_EQ(countSources(*doc), 1U) << "the held document keeps its marker";
}

TEST(E2PromXML, DocumentWithoutRootGetsNoMarker)
{
    E2PromXML holder;
    auto doc = std::make_shared<pugi::xml_document>();
    holder.set(doc, 2);
    // The marker is a child of the root element; without a root nothing is added, and no root is
    // created for it.
    EXPECT_FALSE(doc->first_child());
    EXPECT_EQ(E2PromXML().getDocumentWithoutSource(), nullptr);
}

TEST(E2PromAccessErrorStat, CountsAndWraps)
{
    E2PromAccessErrorStat stat;
    EXPECT_EQ(stat.getReadErrors(), 0U);
    // The counter is 32 bits wide and wraps without saturating: 0xFFFFFFFF + 2 gives 1. The write
    // counter is separate and stays at 3.
    stat.addReadErrors(0xFFFFFFFF);
    stat.addReadErrors(2);
    stat.addWriteErrors(3);
    EXPECT_EQ(stat.getReadErrors(), 1U);
    EXPECT_EQ(stat.getWriteErrors(), 3U);
}

TEST(SelfTestContext, SlotLayoutMatchesTheTable)
{
    SelfTestContext context;
    EXPECT_EQ(context.slotCounts(), kSelfTestContextSlots);
    EXPECT_EQ(std::accumulate(kSelfTestContextSlots.begin(), kSelfTestContextSlots.end(), size_t {0}), 128U);
    // Equal addresses show that the accessor returns the same table each time, so a set through it
    // lasts.
    EXPECT_EQ(&context.channelNodes(), &context.channelNodes());
}

TEST(SelfTestContext, SlotsTakeAndReleaseDocuments)
{
    SelfTestContext context;
    auto doc = std::make_shared<pugi::xml_document>();
    std::weak_ptr<pugi::xml_document> watch = doc;
    context.channelNodes().set(31, doc);
    context.canCheck().set(0, doc);
    context.canCheck().set(1, doc); // one-slot tables take index 0 only
    doc.reset();
    EXPECT_NE(context.channelNodes().get(31), nullptr);
    EXPECT_EQ(context.channelNodes().get(32), nullptr);
    EXPECT_EQ(context.canCheck().get(1), nullptr);
    // Setting null releases just this slot. Slot 0 of the other table still holds the document, so
    // it expires only after the context is cleared.
    context.channelNodes().set(31, nullptr);
    EXPECT_FALSE(watch.expired());
    context.clear();
    EXPECT_TRUE(watch.expired());
}

TEST(BalanceSlotBlock, ClearsTheTableOfTheCheckType)
{
    BalanceSlotBlock block;
    auto doc = std::make_shared<pugi::xml_document>();
    block.first().set(3, doc);
    block.second().set(3, doc);
    // Check type 4 clears index 3 of the second table and type 3 that of the first. Type 5 belongs
    // to neither and changes nothing.
    block.clearResult(4, 3);
    EXPECT_NE(block.first().get(3), nullptr);
    EXPECT_EQ(block.second().get(3), nullptr);
    block.clearResult(5, 3);
    EXPECT_NE(block.first().get(3), nullptr);
    block.clearResult(3, 3);
    EXPECT_EQ(block.first().get(3), nullptr);
}

} // namespace board_records_test
