#include "qorin_api/top_level_api/src/property_resolution.h"

#include "property_test_support.h"
#include "qorin_api/units/unit_table.h"
#include "qorin_api/testing/recording_prop_handlers.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <boost/rational.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace property_resolution_test {

using property_test::withAttributes;

RationalScalar exact(int64_t numerator, int64_t denominator, const char* unit)
{
    return {Rational(numerator, denominator), unitCodeFromName(unit)};
}

TEST(QuantizeByResolution, StepsOfTheDeclaredResolution)
{
    const struct {
        const char* resolution;
        const char* unit;
        RationalScalar value;
        int64_t steps;
    } cases[] = {
        {"1/3", "ms", exact(1, 1, "ms"), 3},
        {"1", "ms", exact(1, 2, "ms"), 1},   // halves away from zero
        {"1", "ms", exact(-1, 2, "ms"), -1},
        {"1/3", "ms", exact(1, 1, "s"), 3000}, // converted to the step's unit first
        {"0.25", "us", exact(1, 1, "ms"), 4000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.resolution) + " " + c.unit);
        const Prop::Property property = withAttributes({{"Resolution", c.resolution}, {"ResolutionUnit", c.unit}});
        const QuantizedValue q = quantizeByResolution(&property, c.value);
        EXPECT_EQ(q.steps, c.steps);
        EXPECT_EQ(q.resolution.value(), RationalScalar::parse(c.resolution).value());
        EXPECT_EQ(q.resolution.unit(), unitCodeFromName(c.unit));
        EXPECT_EQ(q.unit, c.value.unit());
    }
    // Attribute names in any letter case.
    const Prop::Property lower = withAttributes({{"resolution", "1/3"}, {"RESOLUTIONUNIT", "ms"}});
    EXPECT_EQ(quantizeByResolution(&lower, exact(1, 1, "ms")).steps, 3);
}

TEST(QuantizeByResolution, RefusesWhatItCannotQuantize)
{
    const Prop::Property noUnit = withAttributes({{"Resolution", "1"}});
    const Prop::Property noResolution = withAttributes({{"ResolutionUnit", "ms"}});
    EXPECT_THROW(quantizeByResolution(&noUnit, exact(1, 1, "ms")), std::invalid_argument);
    EXPECT_THROW(quantizeByResolution(&noResolution, exact(1, 1, "ms")), std::invalid_argument);
    EXPECT_THROW(quantizeByResolution(nullptr, exact(1, 1, "ms")), std::invalid_argument);
    for (const char* step : {"0", "x"}) {
        const Prop::Property zero = withAttributes({{"Resolution", step}, {"ResolutionUnit", "ms"}});
        EXPECT_THROW(quantizeByResolution(&zero, exact(1, 1, "ms")), boost::bad_rational) << step;
    }
}

TEST(ReadResolution, FloatSteps)
{
    const Prop::Property tenth = withAttributes({{"Resolution", "0.1"}});
    const QuantizedFloat q = readResolution(&tenth, 1.0f);
    EXPECT_EQ(q.steps, 10);
    EXPECT_EQ(q.resolution, 0.1f);
    EXPECT_FALSE(q.unit.has_value());
    EXPECT_EQ(readResolution(&tenth, 0.25f).steps, 3); // 2.5 steps, half away from zero

    // A missing resolution is refused instead of quantizing every value to nothing.
    const Prop::Property none;
    EXPECT_THROW(readResolution(&none, 5.0f), std::invalid_argument);
    EXPECT_THROW(readResolution(nullptr, 5.0f), std::invalid_argument);
    const Prop::Property tiny = withAttributes({{"Resolution", "0.0000001"}}); // prints as zero
    EXPECT_THROW(readResolution(&tiny, 5.0f), boost::bad_rational);
}

struct SyncRecord {
    std::vector<std::string> seen;
};

TEST(ForEachReferencedValue, CallsBackForEveryListedName)
{
    // The referencing property's element 7 selects the variants of type "Seven".
    Prop::Property property = withAttributes({{"ReferenceNode", "IPMode;DelayMechanism"}});
    property_test::addElement(property, 0, ValueVariant(uint32_t {7}));
    property.getElements().back().getAttributes().emplace("Type", ValueVariant("Seven"));
    PropertyMap map;
    map.emplace("IPMode Other", withAttributes({{"Type", "Eight"}, {"Marker", "ip8"}}));
    map.emplace("IPMode UDP", withAttributes({{"Type", "Seven"}, {"Marker", "ip7"}}));
    map.emplace("DelayMechanism E2E", withAttributes({{"Type", "Seven"}, {"Marker", "delay7"}}));
    const struct {
        const char* list;
        int32_t value;
        std::vector<std::string> seen;
    } cases[] = {
        {"IPMode;DelayMechanism", 7, {"IPMode=ip7", "DelayMechanism=delay7"}},
        {";IPMode;;DelayMechanism;", 7, {"IPMode=ip7", "DelayMechanism=delay7"}},
        {"IPMode; DelayMechanism", 7, {"IPMode=ip7", " DelayMechanism="}}, // the blank belongs to the name
        {"IPMode;DelayMechanism", 8, {"IPMode=", "DelayMechanism="}},        // no element holds 8
        {"", 7, {}},
        {";;", 7, {}},
    };
    const std::function<void(const Prop::Property&, SyncRecord&, const std::string&)> store =
        [](const Prop::Property& p, SyncRecord& record, const std::string& name) {
            const ValueVariant* marker = p.getAttributes().find("Marker");
            record.seen.push_back(name + "=" + (marker == nullptr ? "" : marker->toString()));
            EXPECT_EQ(marker == nullptr, p.isEmpty());
        };
    for (const auto& c : cases) {
        SyncRecord record;
        EXPECT_EQ(forEachReferencedValue(record, c.list, &property, c.value, &map, store), 0);
        EXPECT_EQ(record.seen, c.seen) << c.list << " " << c.value;
    }
    SyncRecord record;
    EXPECT_THROW(forEachReferencedValue<SyncRecord>(record, "IPMode", &property, 7, &map, {}), std::bad_function_call);
}

pugi::xpath_node_set settings(pugi::xml_document& doc, const char* xml)
{
    EXPECT_TRUE(doc.load_string(xml)) << xml;
    return doc.select_nodes("//Setting");
}

// Four present boards whose handler rows record what reaches them.
class ApplyDefaultSettings : public ::testing::Test {
protected:
    ApplyDefaultSettings()
    {
        deviceTable().count = 4;
        for (int board = 0; board < 4; ++board)
            boards_.record(board).m_acq_prop_used = 1;
    }

    qn_testing::ScopedDeviceTable boards_;
    qn_testing::RecordingPropHandlers handlers_ {{14, 36, 40}};
};

TEST_F(ApplyDefaultSettings, SetsEachItemThroughTheTextInterface)
{
    pugi::xml_document doc;
    const auto nodes = settings(doc, "<DefaultSettings>"
                                     "<Setting Path=\"AcqProp/SyncSettings/SyncIn\" Item=\"Mode\">GPS</Setting>"
                                     "<Setting Path=\"AcqProp\" Item=\"Empty\"/>"
                                     "<Setting Item=\"Cdata\"><![CDATA[a<b]]></Setting>"
                                     "</DefaultSettings>");
    EXPECT_EQ(applyDefaultSettings(3, nodes), 0);
    using Call = qn_testing::RecordingPropHandlers::Call;
    EXPECT_EQ(handlers_.calls(), (std::vector<Call> {{true, 3, 40, 0, "Mode", "GPS"},
                                                     {true, 3, 36, 0, "Empty", ""},
                                                     {true, 3, 14, 0, "Cdata", "a<b"}}));

    // An attribute entry counts as an empty setting.
    handlers_.clear();
    EXPECT_EQ(applyDefaultSettings(0, doc.select_nodes("//Setting/@Item")), 0);
    EXPECT_EQ(handlers_.calls(), (std::vector<Call>(3, Call {true, 0, 14, 0, "", ""})));
    EXPECT_EQ(applyDefaultSettings(0, pugi::xpath_node_set()), 0);
}

TEST_F(ApplyDefaultSettings, MergesTheResults)
{
    const struct {
        int32_t first;
        int32_t second;
        int32_t merged;
    } cases[] = {
        {0, 0, 0},
        {0x0300, 0, 0x0300},        // an earlier error survives a success
        {0x0300, 100010, 100010},   // a later error replaces it
        {-100017, 0, -100017},      // so does a warning
        {-100017, 0x0300, 0x0300},
    };
    pugi::xml_document doc;
    const auto nodes = settings(doc, "<D><Setting Path=\"AcqProp\" Item=\"A\">1</Setting>"
                                     "<Setting Path=\"AcqProp\" Item=\"B\">2</Setting></D>");
    for (const auto& c : cases) {
        handlers_.clear();
        handlers_.setResult("A", c.first);
        handlers_.setResult("B", c.second);
        EXPECT_EQ(applyDefaultSettings(1, nodes), c.merged) << c.first << " " << c.second;
        EXPECT_EQ(handlers_.calls().size(), 2u); // every setting is tried
    }
}

} // namespace property_resolution_test
