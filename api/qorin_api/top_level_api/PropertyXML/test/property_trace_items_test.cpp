/*
 * Pins the exact texts that trace items add to the entry line of a traced function. Each test
 * builds an item trace scope from a function name and some items, then lets decorate put the entry
 * text in front of a message. The first decorate call carries that text and later calls return the
 * message as it is. Further tests cover when a node's name is read, where long texts are cut, and
 * items appended directly to a TraceText.
 */
#include "qorin_api/top_level_api/PropertyXML/property_trace_items.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace property_trace_items_test {

// What the C library prints for a pointer.
std::string printed(const void* pointer)
{
    char text[64];
    // The result of %p differs between C libraries, so expected texts are composed with this
    // helper instead of being written out. The 0x in front of it in the expectations belongs to
    // the item formats.
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

// Returns the first decorated message. It also checks in passing that a second message comes back
// unchanged and that the scope then counts as entered.
template <class... Items>
std::string entryText(const char* function, const std::string& message, Items... items)
{
    // Kind 4: the scope writes no line of its own, so nothing but decorate composes text.
    auto scope = uni::log::makeItemTraceScope(4, 0, uni::log::SourceLocation {"f.cpp", 1, function}, items...);
    std::string first = scope.decorate(message);
    EXPECT_EQ(scope.decorate("later"), "later");
    EXPECT_TRUE(scope.entered());
    return first;
}

TEST(PropertyTraceItems, EntryTextsOfTheTracedFunctions)
{
    pugi::xml_document doc;
    doc.load_string("<AcqProp/>");
    const pugi::xml_node node = doc.first_child();
    int boardStandIn = 0;
    const void* board = &boardStandIn;

    EXPECT_EQ(entryText("ProcessAcqCtrlProp", "", trace_items::node(node), trace_items::board(board)),
              "Entering ProcessAcqCtrlProp( pugi::xml_node pNode = AcqProp, void* pBd = 0x" + printed(board) + ",) : ");
    // An empty node handle prints as *NA*, while a null board still prints as a pointer.
    EXPECT_EQ(entryText("ProcessNode", "ERR_INTERNAL_ERROR (100010)", trace_items::node({}), trace_items::board(nullptr),
                        trace_items::channelNo(-3)),
              "Entering ProcessNode( pugi::xml_node pNode = *NA*, void* pBd = 0x" + printed(nullptr) +
                  ", int nChannelNo = -3,) : ERR_INTERNAL_ERROR (100010)");
    // Item texts end with a comma of their own and the scope closes with ") : ". The lookup item
    // ends with two commas, which is why the expected text has ",,)".
    EXPECT_EQ(entryText("XML2Elements_F", "m", trace_items::elementVec(), trace_items::node(node),
                        trace_items::context(0xd0000), trace_items::lookup(nullptr)),
              "Entering XML2Elements_F( IDElementVec& Elm = {...}, pugi::xml_node pNode = AcqProp, uint32 dwContext = "
              "0x000D0000, (funcp) fpFloatStringLookup LookupFunction = 0x" +
                  printed(nullptr) + ",,) : m");
    EXPECT_EQ(entryText("ProcessChannelPropAIRange", "", trace_items::channelNo(1), trace_items::modeName(nullptr)),
              "Entering ProcessChannelPropAIRange( int nChannelNo = 1, const char* szModeName = *NA* (0x" +
                  printed(nullptr) + "),) : ");
    const char* mode = "Voltage";
    EXPECT_EQ(entryText("genericProcessChannelPropAI_F", "", trace_items::passThrough(mode)),
              "Entering genericProcessChannelPropAI_F( const char* nPassThroughParameter = 'Voltage' (0x" +
                  printed(mode) + "),) : ");
    // The format is %d, so the unsigned 0x80000000, which is 2147483648, appears as -2147483648.
    EXPECT_EQ(entryText("SetBoardResolutionAnalog", "", uni::log::uintItem(" uint32 resolution = %d,", 0x80000000u)),
              "Entering SetBoardResolutionAnalog( uint32 resolution = -2147483648,) : ");
    EXPECT_EQ(entryText("GetSampleRateCheck_Str", "", uni::log::TextItem {" std::string sval = '%s',", "1 kHz"}),
              "Entering GetSampleRateCheck_Str( std::string sval = '1 kHz',) : ");
    // Without any items the argument list reads (void).
    EXPECT_EQ(entryText("SetFilterExtTrg_Str", "x"), "Entering SetFilterExtTrg_Str(void) : x");
}

TEST(PropertyTraceItems, NodeWithoutNameAndNodeReadLate)
{
    pugi::xml_document doc;
    const pugi::xml_node text = doc.append_child(pugi::node_pcdata);
    // A text node exists but has no name, so it prints as nothing, unlike the *NA* of an empty
    // handle.
    EXPECT_EQ(entryText("ProcessNode", "", trace_items::node(text)), "Entering ProcessNode( pugi::xml_node pNode = ,) : ");

    pugi::xml_node element = doc.append_child("Before");
    auto scope = uni::log::makeItemTraceScope(4, 0, uni::log::SourceLocation {"f.cpp", 1, "f"}, trace_items::node(element));
    // The node is renamed after the scope was built, and the new name appears. The item keeps the
    // node and reads its name at the first decorate, so the node's document must live until then.
    element.set_name("After");
    EXPECT_EQ(scope.decorate(""), "Entering f( pugi::xml_node pNode = After,) : ");
}

TEST(PropertyTraceItems, TextsAreCutAt2047Characters)
{
    const std::string longMessage(3000, 'm');
    const std::string cut = entryText("ProcessNode", longMessage, trace_items::channelNo(1));
    // The limit covers the entry text and the message together, so only the tail of the 3000
    // characters is lost.
    ASSERT_EQ(cut.size(), 2047u);
    EXPECT_TRUE(cut.starts_with("Entering ProcessNode( int nChannelNo = 1,) : mmm"));

    const std::string longName(2100, 'F');
    const std::string nameCut = entryText(longName.c_str(), "message", trace_items::channelNo(1));
    // "Entering " takes 9 characters, which leaves 2038 for the name and no room for items or
    // message.
    EXPECT_EQ(nameCut, "Entering " + longName.substr(0, 2047 - 9));

    // A long text item is cut with its length said.
    const std::string longItem(2100, 'i');
    const std::string itemCut = entryText("f", "message", trace_items::sName(longItem.c_str()));
    // The item keeps its first 512 characters and states the full length. This keeps the whole
    // line under the general limit, so the message at its end survives.
    EXPECT_TRUE(itemCut.starts_with("Entering f( const char* sName = '" + longItem.substr(0, 512) + "... (2100 bytes)'"))
        << itemCut;
    EXPECT_TRUE(itemCut.ends_with(") : message")) << itemCut;
}

TEST(PropertyTraceItems, MessageItems)
{
    uni::log::TraceText text;
    text.append(kKeyAlreadyExists);
    const char* name = "ExtClk";
    trace_items::sName(name).appendTo(text);
    EXPECT_EQ(text.view(), "Key already exists :  const char* sName = 'ExtClk' (0x" + printed(name) + "),");
    // The view ends before the terminator, so the zero byte behind it is checked separately.
    EXPECT_EQ(text.c_str()[text.size()], '\0');

    text.clear();
    trace_items::sName(nullptr).appendTo(text);
    EXPECT_EQ(text.view(), " const char* sName = *NA* (0x" + printed(nullptr) + "),");
}

} // namespace property_trace_items_test
