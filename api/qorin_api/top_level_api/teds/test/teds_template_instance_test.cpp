#include "qorin_api/top_level_api/teds/teds_template_instance.h"

#include "qorin_api/top_level_api/teds/tdl_property.h"
#include "qorin_api/top_level_api/teds/tdl_template.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace teds_template_instance_test {

using namespace teds::tdl::nodes;
using teds::EnumValue;
using teds::TEDSTemplateInstance;
using InstanceProperty = TEDSTemplateInstance::Property;
using ValueType = InstanceProperty::ValueType;

std::unique_ptr<Property> unsignedNode(const std::string& name)
{
    auto p = std::make_unique<Property>(name, 0, "", "", 0, 8);
    p->setConstant(kTypeUnInt, false, int32_t {0});
    return p;
}

std::vector<std::string> namesOf(const TEDSTemplateInstance& instance)
{
    std::vector<std::string> names;
    for (const auto& property : instance.properties())
        names.push_back(property.name());
    return names;
}

TEST(TedsProperty, PlainConstructors)
{
    const InstanceProperty empty;
    EXPECT_EQ(empty.type(), ValueType::None);
    EXPECT_EQ(boost::get<uint32_t>(empty.value()), 0u);
    EXPECT_EQ(empty.name(), "");
    EXPECT_EQ(empty.node(), nullptr);

    const InstanceProperty count = InstanceProperty::unsignedInt("Count", 7, nullptr);
    const InstanceProperty date = InstanceProperty::date("Day", 7, nullptr);
    EXPECT_EQ(count.value().which(), date.value().which());
    EXPECT_EQ(count.type(), ValueType::UnInt);
    EXPECT_EQ(date.type(), ValueType::Date);
    EXPECT_EQ(InstanceProperty::none("N", nullptr).type(), ValueType::None);
    EXPECT_EQ(InstanceProperty::text("T", "x", nullptr).type(), ValueType::Text);
    EXPECT_EQ(InstanceProperty::real("R", nullptr, 1.5).type(), ValueType::Real);
    EXPECT_THROW(boost::get<std::string>(count.value()), boost::bad_get);

    Enum bridge("Bridge");
    bridge.addText("Quarter");
    bridge.addText("Half");
    EnumProperty kind("Kind", "", 0, 2, "Bridge");
    kind.linkEnumeration(&bridge);
    EXPECT_EQ(boost::get<EnumValue>(InstanceProperty::enumerated("Kind", 1, &kind).value()), (EnumValue {1, "Half"}));
    EXPECT_EQ(boost::get<EnumValue>(InstanceProperty::enumerated("Kind", 9, &kind).value()), (EnumValue {9, ""}));
    EXPECT_EQ(boost::get<EnumValue>(InstanceProperty::enumerated("Kind", 1, nullptr).value()), (EnumValue {1, ""}));
    SelectCase select("S", 0, 1);
    select.addCase(1, "On");
    EXPECT_EQ(boost::get<EnumValue>(InstanceProperty::select("", 1, &select).value()), (EnumValue {1, "On"}));
    EXPECT_EQ(boost::get<EnumValue>(InstanceProperty::select("", 1, nullptr).value()), (EnumValue {1, ""}));
    EXPECT_EQ(InstanceProperty::select("", 1, &select).type(), ValueType::SelectCase);
}

TEST(TedsTemplateInstance, IdentificationText)
{
    TEDSTemplateInstance instance;
    EXPECT_EQ(instance.idText(), "I0");
    instance.setTemplate(0, 25, nullptr);
    EXPECT_EQ(instance.idText(), "I25");
    instance.addProperty(InstanceProperty::select("", 1, nullptr));
    EXPECT_EQ(instance.idText(), "I25-1");
    instance.addProperty(InstanceProperty::unsignedInt("X", 4, nullptr));
    instance.addProperty(InstanceProperty::select("", 0, nullptr));
    EXPECT_EQ(instance.idText(), "I25-1-0");
    instance.setTemplate(43, 7, nullptr);
    EXPECT_EQ(instance.size(), 0u) << "a new template clears the properties";
    EXPECT_EQ(instance.idText(), "M437");

    teds::tdl::Template definition;
    EXPECT_EQ(definition.manufacturerId(), 0);
    EXPECT_EQ(definition.templateId(), 0);
    EXPECT_EQ(definition.idWidth(), 0u);
    EXPECT_EQ(definition.versionNumber(), 0);
    EXPECT_EQ(definition.name(), "");
    EXPECT_TRUE(definition.nodes().empty());
    definition.setHeader(83, 8, 55, "Module");
    instance.setTemplate(definition);
    EXPECT_EQ(instance.idText(), "M8355");
    EXPECT_EQ(instance.getTemplate(), &definition);
}

TEST(TedsTemplateInstance, ValuesWalkRowsAndSkipSelects)
{
    TEDSTemplateInstance instance;
    instance.addProperty(InstanceProperty::unsignedInt("First", 1, nullptr));
    instance.addProperty(InstanceProperty::select("", 0, nullptr));
    const TEDSTemplateInstance::Rows rows = {
        {InstanceProperty::unsignedInt("A", 10, nullptr), InstanceProperty::text("B", "b0", nullptr)},
        {InstanceProperty::unsignedInt("A", 11, nullptr), InstanceProperty::text("B", "b1", nullptr)},
    };
    instance.addProperty(InstanceProperty::rows("Rows", rows, nullptr));
    EXPECT_EQ(instance.countValues(), 5u);
    InstanceProperty out;
    ASSERT_TRUE(instance.valueAt(0, out));
    EXPECT_EQ(out.name(), "First");
    ASSERT_TRUE(instance.valueAt(1, out));
    EXPECT_EQ(boost::get<uint32_t>(out.value()), 10u);
    ASSERT_TRUE(instance.valueAt(4, out));
    EXPECT_EQ(boost::get<std::string>(out.value()), "b1");
    EXPECT_FALSE(instance.valueAt(5, out));
    EXPECT_EQ(boost::get<std::string>(out.value()), "b1") << "unchanged by a miss";
}

TEST(TedsTemplateInstance, SetValueByNameAndAlternative)
{
    TEDSTemplateInstance instance;
    instance.addProperty(InstanceProperty::unsignedInt("Gain", 1, nullptr));
    instance.addProperty(InstanceProperty::text("Gain", "one", nullptr));
    instance.addProperty(InstanceProperty::unsignedInt("Gain", 2, nullptr));
    EXPECT_TRUE(instance.setValue("Gain", std::string("two")));
    EXPECT_EQ(boost::get<std::string>(instance.propertyAt(1)->value()), "two") << "first of the same alternative";
    EXPECT_TRUE(instance.setValue("Gain", uint32_t {9}));
    EXPECT_EQ(boost::get<uint32_t>(instance.propertyAt(0)->value()), 9u);
    EXPECT_EQ(boost::get<uint32_t>(instance.propertyAt(2)->value()), 2u);
    EXPECT_FALSE(instance.setValue("Gain", 1.5));
    EXPECT_FALSE(instance.setValue("Other", uint32_t {1}));
    EXPECT_EQ(instance.propertyAt(3), nullptr);
}

// A select case whose case 0 holds two fields and a nested select, and whose case 1 holds
// three fields.
class SelectCaseSwitch : public ::testing::Test {
protected:
    SelectCaseSwitch() : select_("Mode", 0, 1), nested_(new SelectCase("Inner", 0, 1))
    {
        select_.addCase(0, "Pair");
        select_.addCase(1, "Triple");
        select_.addMember(0, unsignedNode("P"));
        select_.addMember(0, unsignedNode("Q"));
        nested_->addMember(1, unsignedNode("N"));
        select_.addMember(0, std::unique_ptr<Node>(nested_));
        for (const char* name : {"X", "Y", "Z"})
            select_.addMember(1, unsignedNode(name));

        instance_.addProperty(InstanceProperty::unsignedInt("Before", 1, nullptr));
        instance_.addProperty(InstanceProperty::select("", 0, &select_));
        instance_.addProperty(InstanceProperty::unsignedInt("P", 2, select_.member(0, 0)));
        instance_.addProperty(InstanceProperty::unsignedInt("Q", 3, select_.member(0, 1)));
        instance_.addProperty(InstanceProperty::select("", 1, nested_));
        instance_.addProperty(InstanceProperty::unsignedInt("N", 4, nested_->member(1, 0)));
        instance_.addProperty(InstanceProperty::unsignedInt("After", 5, nullptr));
    }

    SelectCase select_;
    SelectCase* nested_;
    TEDSTemplateInstance instance_;
};

TEST_F(SelectCaseSwitch, TheSameCaseChangesNothing)
{
    EXPECT_TRUE(instance_.selectCase(1, {0, "other label"}));
    EXPECT_EQ(namesOf(instance_), (std::vector<std::string> {"Before", "", "P", "Q", "", "N", "After"}));
    EXPECT_EQ(boost::get<EnumValue>(instance_.propertyAt(1)->value()).text, "Pair") << "the stored label stays";
}

TEST_F(SelectCaseSwitch, TheCurrentCasesPropertiesGiveWayToTheNewOnes)
{
    EXPECT_TRUE(instance_.selectCase(1, {1, "Triple"}));
    // The nested select and its own case go with the case that held them; "After" stays.
    EXPECT_EQ(namesOf(instance_), (std::vector<std::string> {"Before", "", "X", "Y", "Z", "After"}));
    EXPECT_EQ(boost::get<EnumValue>(instance_.propertyAt(1)->value()), (EnumValue {1, "Triple"}));
    EXPECT_EQ(boost::get<uint32_t>(instance_.propertyAt(2)->value()), 0u) << "built from an empty description";
    EXPECT_EQ(instance_.propertyAt(2)->node(), select_.member(1, 0));

    EXPECT_TRUE(instance_.setValue("", EnumValue {0, "Pair"})) << "a select set by value is switched";
    EXPECT_EQ(namesOf(instance_), (std::vector<std::string> {"Before", "", "P", "Q", "", "After"}));
}

TEST_F(SelectCaseSwitch, RefusedSwitches)
{
    EXPECT_THROW(instance_.selectCase(7, {1, ""}), std::out_of_range);
    EXPECT_THROW(instance_.selectCase(0, {1, ""}), boost::bad_get);
    TEDSTemplateInstance loose;
    loose.addProperty(InstanceProperty::select("", 0, nullptr));
    loose.addProperty(InstanceProperty::unsignedInt("Kept", 1, nullptr));
    EXPECT_FALSE(loose.selectCase(0, {1, "x"}));
    EXPECT_EQ(boost::get<EnumValue>(loose.propertyAt(0)->value()).code, 0u);
    EXPECT_EQ(loose.size(), 2u);
}

TEST(TedsTemplateInstancePrint, ValueTextsAndRows)
{
    TEDSTemplateInstance instance;
    instance.setTemplate(83, 56, nullptr);
    instance.addProperty(InstanceProperty::real("Gain", nullptr, 0.5));
    instance.addProperty(InstanceProperty::text("Name", "abc", nullptr));
    instance.addProperty(InstanceProperty::enumerated("Bridge", 3, "Full bridge", nullptr));
    instance.addProperty(InstanceProperty::unsignedInt("Big", 4000000000U, nullptr));
    instance.addProperty(InstanceProperty::rows(
        "Pts", {{InstanceProperty::unsignedInt("A", 1, nullptr)}, {InstanceProperty::unsignedInt("A", 2, nullptr)}},
        nullptr));
    std::ostringstream out;
    instance.print(out, "% ");
    EXPECT_EQ(out.str(), "% Template 83-56 instance\n"
                         "%   Gain = 0.5\n"
                         "%   Name = 'abc'\n"
                         "%   Bridge = 3, 'Full bridge'\n"
                         "%   Big = 4000000000\n"
                         "%   Pts = array[2] {\n"
                         "%    [0] A = 1\n"
                         "%    [1] A = 2\n"
                         "%   }\n");
}

} // namespace teds_template_instance_test
