#pragma once

// A board's property tree and device record, and channel elements read into them as the
// channel-property section dispatches them, with lookups of what they left; and checks of the
// symbol tables their readers name values with.

#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/property_handler_map.h"
#include "qorin_api/top_level_api/PropertyXML/property_section_readers.h"
#include "qorin_api/units/unit_registry.h"
#include "qorin_api/units/unit_table.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <array>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace channel_xml_test {

using Strings = std::vector<std::string>;

class ChannelXml : public ::testing::Test {
protected:
    static constexpr int kBoard = 4;

    // A document of its own whose root element stays valid while the test runs.
    pugi::xml_node element(const std::string& xml)
    {
        pugi::xml_document& doc = docs_.emplace_back();
        EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
        return doc.document_element();
    }

    // The elements of a channel-properties section, each to the reader of its name and number.
    void readSection(const std::string& children)
    {
        static const PropertyHandlerDesc rows[] = {
            {"AI", true, &ProcessChannelPropAI},
            {"ARef", true, &ProcessChannelPropARef},
            {"BoardCNT", true, &ProcessChannelPropBoardCNT},
            {"CAN", true, &ProcessChannelPropCAN},
            {"CANFD", true, &ProcessChannelPropCANFD},
            {"CNT", true, &ProcessChannelPropCNT},
            {"Discret", true, &ProcessChannelPropDIO},
            {"UART", true, &ProcessChannelPropUART},
            {"CounterSignalSources", false, &process_signalsources},
            {},
        };
        static PropertyHandlerMap set;
        set.buildOnce(rows);
        EXPECT_EQ(ProcessNode(element("<ChannelProperties>" + children + "</ChannelProperties>"), &set, &board, 0,
                              nullptr),
                  0);
    }

    // The elements of a shared-channel-properties section.
    void readShared(const std::string& children)
    {
        static const PropertyHandlerDesc rows[] = {
            {"SourceChannel_A_CONST", false, &process_const_signalsources},
            {"FGenProperties", false, &process_fgen_properties},
            {},
        };
        static PropertyHandlerMap set;
        set.buildOnce(rows);
        EXPECT_EQ(ProcessNode(element("<SharedChannelProperties>" + children + "</SharedChannelProperties>"), &set,
                              &board, 0, nullptr),
                  0);
    }

    // One AI element as the section reader hands it over; its result.
    int read(const std::string& xml)
    {
        const pugi::xml_node root = element(xml);
        return ProcessChannelPropAI(root, &board, std::stoi(std::string(root.name()).substr(2)), 0);
    }

    bool hasMode(int channel, const char* mode, PropChannelType type = PropChannelAI)
    {
        return prop_util::getChannelMode(&board, channel, type, mode) != nullptr;
    }

    Prop::Property* modeProperty(PropChannelType type, int channel, const char* mode, const std::string& name)
    {
        return prop_util::getChannelModeProperty(&board, channel, type, mode, name.c_str());
    }

    // The property names of a mode, in name order.
    Strings propertyNames(PropChannelType type, int channel, const char* mode)
    {
        Strings names;
        if (PropertyMap* properties = prop_util::getChannelModeProperties(&board, channel, type, mode))
            for (const auto& [name, property] : *properties)
                names.push_back(name);
        return names;
    }

    // The text values of a property's elements.
    static Strings texts(const Prop::Property* property)
    {
        Strings values;
        if (property != nullptr)
            for (const IDElement& e : property->elements) {
                EXPECT_EQ(e.value.kind(), ValueVariant::Str);
                EXPECT_TRUE(e.attributes.empty());
                values.push_back(e.value.toString());
            }
        return values;
    }

    std::string channelDefault(int channel, PropChannelType type = PropChannelAI)
    {
        Prop::Channel* c = prop_util::getChannel(&board, channel, type);
        const ValueVariant* value = c == nullptr ? nullptr : prop_util::findAttribute(c->getAttributes(), "Default");
        return value == nullptr ? "" : value->toString();
    }

    std::vector<uint32_t> usedIds(int channel)
    {
        return dws(prop_util::getChannelProperty(&board, channel, PropChannelAI, "Used"));
    }

    static std::vector<uint32_t> dws(const Prop::Property* property)
    {
        return valuesOf(property, ValueVariant::DW, &ValueVariant::getDW);
    }

    static std::vector<float> floats(const Prop::Property* property)
    {
        return valuesOf(property, ValueVariant::F, &ValueVariant::getF);
    }

    // The float values when some are expected, else the unsigned ones.
    static void expectValues(const Prop::Property* property, const std::vector<uint32_t>& dw,
                             const std::vector<float>& f)
    {
        if (f.empty())
            EXPECT_EQ(dws(property), dw);
        else
            EXPECT_EQ(floats(property), f);
    }

    qn_testing::ScopedDeviceTable table;
    Prop::Board board {kBoard};

private:
    // The values of the elements, each of the kind.
    template <class T>
    static std::vector<T> valuesOf(const Prop::Property* property, ValueVariant::Kind kind,
                                   T (ValueVariant::*get)() const)
    {
        std::vector<T> values;
        if (property != nullptr)
            for (const IDElement& e : property->elements) {
                EXPECT_EQ(e.value.kind(), kind);
                values.push_back((e.value.*get)());
            }
        return values;
    }

    std::deque<pugi::xml_document> docs_;
};

// Sampled rows of a symbol table.
struct SymbolRow {
    size_t row;
    uint32_t code;
    const char* name;
};

template <size_t N>
void expectRows(const std::array<SymbolTableRow, N>& table, std::initializer_list<SymbolRow> rows)
{
    for (const SymbolRow& r : rows) {
        SCOPED_TRACE(r.row);
        ASSERT_LT(r.row, N);
        EXPECT_EQ(static_cast<uint32_t>(table[r.row].code), r.code);
        EXPECT_STREQ(table[r.row].name, r.name);
    }
}

// What a lookup answers for a word within a context.
struct WordValue {
    const char* text;
    uint32_t context;
    uint32_t value;
};

inline void expectWordValues(fpFloatStringLookup lookup, std::initializer_list<WordValue> cases)
{
    for (const WordValue& c : cases) {
        SCOPED_TRACE(std::string(c.text != nullptr ? c.text : "(null)") + " in " + std::to_string(c.context));
        EXPECT_EQ(lookup(c.text, c.context), c.value);
    }
}

// The developer log's messages while an action runs at a log level.
class ChannelXmlLog : public log_test::LogFiles {
protected:
    Strings linesOf(int level, const std::function<void()>& action)
    {
        const log_test::fs::path file = env.dir / ("dev" + std::to_string(++runs_) + ".log");
        log_test::setUp("", 0, file, 0);
        uni::log::setLogLevel(level);
        action();
        return log_test::messages(file);
    }

    using ChannelReader = int (*)(pugi::xml_node pNode, Prop::Board* pBd, int nIndex, int nPassThroughParameter);

    // The lines while a channel element is read as channel `channel` into a fresh tree; the
    // reader answers 0 as the section dispatch expects.
    Strings linesOfReading(int level, ChannelReader reader, const std::string& xml, int channel = 0)
    {
        return linesOf(level, [&] {
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_string(xml.c_str())) << xml;
            Prop::Board board(0);
            EXPECT_EQ(reader(doc.document_element(), &board, channel, 0), 0);
        });
    }

    // The two lines of one refused element: the refusing handler's entry text followed by the
    // message, and its exit.
    static void expectRefusal(const Strings& lines, const std::string& handler, const std::string& message)
    {
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].rfind("Entering " + handler + "( pugi::xml_node pNode = ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(") : " + message), std::string::npos) << lines[0];
        EXPECT_EQ(lines[1], "... exiting " + handler + ".");
    }

    // Whether a line holds the text.
    static bool anyHolds(const Strings& lines, const std::string& text)
    {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    qn_testing::ScopedDeviceTable table;

private:
    int runs_ = 0;
};

} // namespace channel_xml_test
