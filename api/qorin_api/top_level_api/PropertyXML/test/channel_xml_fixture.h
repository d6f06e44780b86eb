#pragma once

// A board's property tree and device record, and channel elements read into them as the
// channel-property section dispatches them; with lookups of what they left.

#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/PropertyXML/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/property_handler_map.h"
#include "qorin_api/top_level_api/PropertyXML/property_section_readers.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <deque>
#include <functional>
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
            {},
        };
        static PropertyHandlerMap set;
        set.buildOnce(rows);
        EXPECT_EQ(ProcessNode(element("<ChannelProperties>" + children + "</ChannelProperties>"), &set, &board, 0,
                              nullptr),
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
        std::vector<uint32_t> values;
        if (property != nullptr)
            for (const IDElement& e : property->elements) {
                EXPECT_EQ(e.value.kind(), ValueVariant::DW);
                values.push_back(e.value.getDW());
            }
        return values;
    }

    static std::vector<float> floats(const Prop::Property* property)
    {
        std::vector<float> values;
        if (property != nullptr)
            for (const IDElement& e : property->elements) {
                EXPECT_EQ(e.value.kind(), ValueVariant::F);
                values.push_back(e.value.getF());
            }
        return values;
    }

    qn_testing::ScopedDeviceTable table;
    Prop::Board board {kBoard};

private:
    std::deque<pugi::xml_document> docs_;
};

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
