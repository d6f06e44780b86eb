/*
 * Tests how SNX adapters are recognised from TEDS content and described. The SNXData tests cover
 * what follows from the type: model name, preferred mode and kind of adapter. The SNXDecoder tests
 * go from model and version to a type, first directly and then from an encoded Basic TEDS. For the
 * latter the SNXDecoding fixture installs its own template text, encodes images with it and lets
 * the decoder parse them through the same global parser manager.
 */
#include "qorin_api/top_level_api/channels/teds_hw/snx_data.h"
#include "qorin_api/top_level_api/channels/teds_hw/snx_decoder.h"

#include "qorin_api/low_level_api/teds_parser_mgr/qorin_tedsparser_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/teds/teds_codec.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace snx_test {

using P = teds::TEDSTemplateInstance::Property;

TEST(SNXData, NewObjectAndReset)
{
    SNXData adapter;
    EXPECT_EQ(adapter.getType(), 0);
    EXPECT_EQ(adapter.getPreferredMode(), -1);
    EXPECT_FALSE(adapter.getMinPhysVal().isValid());
    EXPECT_FALSE(adapter.isThermocouple() || adapter.isVoltageAdapter() || adapter.isChargeAdapter() ||
                 adapter.isRtdAdapter());
    EXPECT_STREQ(snxModelName(adapter.getType()), "UNKNOWN TEDS OR SNX");

    adapter.setType(5);
    adapter.setSerialNumber("0001E240");
    adapter.setMaxPhysVal({10.0F, 0x10000});
    // Reset clears the type and the physical range but keeps the serial number.
    adapter.reset();
    EXPECT_EQ(adapter.getType(), 0);
    EXPECT_FALSE(adapter.getMaxPhysVal().isValid());
    EXPECT_EQ(adapter.getSerialNumber(), "0001E240");
}

TEST(SNXData, TypeTableRows)
{
    struct Row {
        int type;
        const char* model;
        int mode;
        const char* modeName;
        const char* kind; // "T" thermocouple, "V" voltage, "C" charge, "R" RTD, "" none
    };
    // Types 9 and 10 share a model name but prefer different modes, 26 and 29 have a name but no
    // mode, 12 has a mode but no kind, and 27 counts as a voltage adapter. Type 1 has its own
    // unknown name, while 45 and -1 get the general one.
    const Row rows[] = {
        {1, "UNKNOWN SNX", -1, "UNKNOWN SNX MODE", ""},
        {2, "SNX-BR-TH-K", 13, "SNX-BR-TH-K", "T"},
        {5, "SNX-BR-ACC", 16, "SNX-BR-ACC", "V"},
        {9, "SNX-BR-V-200", 20, "SNX-BR-V-200", "V"},
        {10, "SNX-BR-V-200", 57, "SNX-BR-V-200-2", "V"},
        {11, "SNX-BR-RTD", 34, "SNX-BR-RTD", "R"},
        {12, "SNX-V-RTD", 35, "SNX-V-RTD", ""},
        {25, "SNX-BR-CH-100", 25, "SNX-BR-CH-100", "C"},
        {26, "SNX2-250R-20mA", -1, "UNKNOWN SNX MODE", ""},
        {27, "SNX2-LVDT", 36, "SNX-BR-LVDT", "V"},
        {29, "SNX2-STG-10V", -1, "UNKNOWN SNX MODE", ""},
        {40, "SNX2-TH-U", 47, "SNX-BR-TH-U-V2", "T"},
        {42, "SNX2-CH-100", 49, "SNX-BR-CH-100-V2", "C"},
        {44, "SNX2-ACC", 59, "SNX2-ACC", "V"},
        {45, "UNKNOWN TEDS OR SNX", -1, "UNKNOWN SNX MODE", ""},
        {-1, "UNKNOWN TEDS OR SNX", -1, "UNKNOWN SNX MODE", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        SNXData adapter;
        adapter.setType(row.type);
        EXPECT_STREQ(snxModelName(row.type), row.model);
        EXPECT_EQ(adapter.getPreferredMode(), row.mode);
        EXPECT_EQ(snxPreferredModeName(adapter), row.modeName);
        // As a std::string the kind is compared by its text, not by pointer.
        const std::string kind = row.kind;
        EXPECT_EQ(adapter.isThermocouple(), kind == "T");
        EXPECT_EQ(adapter.isVoltageAdapter(), kind == "V");
        EXPECT_EQ(adapter.isChargeAdapter(), kind == "C");
        EXPECT_EQ(adapter.isRtdAdapter(), kind == "R");
    }
}

TEST(SNXDecoder, AdapterTypeByModelAndVersion)
{
    struct Case {
        uint32_t model, version;
        int type;
    };
    // The model alone does not settle the type: model 53 is type 41 in version 5 but 28 in version
    // 1. Type 1 answers for a model in range without a type of its own, as with model 10 version
    // 4, while models 0 and 58 give 0.
    const Case cases[] = {{1, 2, 30}, {1, 3, 1}, {53, 5, 41}, {53, 1, 28}, {10, 3, 15}, {10, 4, 1},
                          {7, 9, 11},  {9, 1, 1}, {0, 1, 0},   {58, 1, 0},  {57, 2, 44}};
    for (const Case& c : cases) {
        teds::TEDSDescription description;
        description.modelNumber = c.model;
        description.versionNumber = c.version;
        EXPECT_EQ(SNXDecoder {}.adapterTypeFromModel(description), c.type) << c.model << " " << c.version;
    }
}

// The range names appear in different letter cases: MinPhysVal, MAXPHYSVAL and minphysval.
// Template 25 has a minimum too, yet the decoder must turn it down.
constexpr char kTemplates[] = "TEMPLATE 0, 8, 30, \"Adapter\"\n"
                              "%MinPhysVal, , , 32, Single, ,\n"
                              "%MAXPHYSVAL, , , 32, Single, ,\n"
                              "ENDTEMPLATE\n"
                              "TEMPLATE 0, 8, 25, \"Other\"\n%minphysval, , , 8, UNINT, ,\nENDTEMPLATE\n"
                              "VALIDATION_KEYCODE 0\n";

// Any file but default.tdl gets an error and leaves the text alone, so the templates come from
// kTemplates.
int readTemplates(const std::string&, const std::string& file, std::string& text)
{
    if (file != "default.tdl")
        return ERR_INTERNAL_ERROR;
    text = kTemplates;
    return 0;
}

// The template parser manager loaded with an adapter template (30) and another (25).
class SNXDecoding : public ::testing::Test {
protected:
    // The reader is swapped in the initialiser, before the body creates the manager and calls
    // Init. The previous reader is kept for the destructor to put back.
    SNXDecoding() : previous_(QorinTEDSParserMgr::setTemplateFileReader(&readTemplates))
    {
        QorinTEDSParserMgr::CreateInstance()->Init();
    }
    ~SNXDecoding() override
    {
        QorinTEDSParserMgr::DestroyInstance();
        QorinTEDSParserMgr::setTemplateFileReader(previous_);
    }

    // A Basic TEDS with one instance of the template: the range -10 V to 10 V of template 30,
    // a number of template 25.
    std::vector<uint8_t> image(uint32_t maker, uint32_t model, uint32_t version, uint32_t templateId) const
    {
        // The property nodes belong to the manager's parser, so the manager must outlive their
        // use; the instance is encoded before this method returns.
        const std::vector<P> properties =
            templateId == 30
                ? std::vector<P> {P::real("MinPhysVal", node(30, 0), -10.0), P::real("MAXPHYSVAL", node(30, 1), 10.0)}
                : std::vector<P> {P::unsignedInt("minphysval", 3, node(25, 0))};
        const auto& set = QorinTEDSParserMgr::instance()->getParser();
        teds::TEDSDescription d;
        d.manufacturerId = maker;
        d.modelNumber = model;
        d.versionNumber = version;
        // The decoder gives this number back as text padded to eight hex digits, 0001E240.
        d.serialNumber = 0x1E240;
        teds::TEDSTemplateInstance instance;
        instance.setTemplate(0, templateId, set.find(0, templateId));
        for (const P& property : properties)
            instance.addProperty(property);
        d.templates = {instance};
        return teds::encodeTEDS(set, d, 32);
    }
    // The template must be loaded and the index in range: 0 or 1 for template 30, 0 for template
    // 25.
    const teds::tdl::nodes::Node* node(uint32_t templateId, std::size_t index) const
    {
        return QorinTEDSParserMgr::instance()->getParser().find(0, templateId)->nodes()[index].get();
    }

    std::shared_ptr<SNXData> adapter = std::make_shared<SNXData>();

private:
    QorinTEDSParserMgr::TemplateFileReader previous_;
};

TEST_F(SNXDecoding, AdapterWithItsRange)
{
    ASSERT_TRUE(SNXDecoder {}.decode(adapter, image(83, 4, 1, 30)));
    EXPECT_EQ(adapter->getType(), 5);
    EXPECT_EQ(adapter->getSerialNumber(), "0001E240");
    EXPECT_EQ(adapter->getMinPhysVal().value, -10.0F);
    EXPECT_EQ(adapter->getMinPhysVal().unit, 0x10000);
    EXPECT_EQ(adapter->getMaxPhysVal().value, 10.0F);
}

TEST_F(SNXDecoding, NotAnAdapter)
{
    struct Case {
        const char* name;
        uint32_t maker, model, templateId;
    };
    // Each case differs in one value from maker 83, model 4 and template 30, which are accepted
    // above.
    for (const Case& c : {Case {"other maker", 82, 4, 30}, Case {"other template", 83, 4, 25},
                          Case {"model 0", 83, 0, 30}, Case {"model 58", 83, 58, 30}}) {
        SCOPED_TRACE(c.name);
        // A type set beforehand shows that a refused image puts it back to 0.
        adapter->setType(7);
        EXPECT_FALSE(SNXDecoder {}.decode(adapter, image(c.maker, c.model, 1, c.templateId)));
        EXPECT_EQ(adapter->getType(), 0);
    }

    // A model outside the table: identified, no range looked for.
    ASSERT_TRUE(SNXDecoder {}.decode(adapter, image(83, 1, 3, 30)));
    // Model 1 version 3 gives type 1: decode succeeds and takes the serial number, but the range
    // stays invalid although the image holds one.
    EXPECT_EQ(adapter->getType(), 1);
    EXPECT_EQ(adapter->getSerialNumber(), "0001E240");
    EXPECT_FALSE(adapter->getMinPhysVal().isValid());
}

TEST(SNXDecoderNoTemplates, NeedsTheParserManager)
{
    // Without the fixture there is no parser manager, and decode throws instead of returning
    // false.
    EXPECT_THROW(SNXDecoder {}.decode(std::make_shared<SNXData>(), {1, 2, 3}), std::runtime_error);
}

} // namespace snx_test
