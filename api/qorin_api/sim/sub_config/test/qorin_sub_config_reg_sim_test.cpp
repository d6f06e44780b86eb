#include "qorin_api/sim/test/sim_test_fixture.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

namespace qorin_sub_config_reg_sim_test {

using sim::QorinSubConfigRegSim;
using sim::SimSubConfigRegisterOffsets;

class QorinSubConfigRegSimTest : public sim_test::SimSystemTest {
protected:
    void write(uint32_t offset, uint32_t value) { EXPECT_EQ(system->registerWrite(0, 1, offset, value), ApiSuccess); }
    uint32_t read(uint32_t offset) { return SimSystemTest::read(0, 1, offset); }
    std::string report(int subModule)
    {
        pugi::xml_document doc;
        pugi::xml_node node = doc.append_child("QorinSubConfigRegisters");
        EXPECT_EQ(system->getSubConfigSim(0)->exportState(node, subModule), node);
        std::ostringstream text;
        doc.save(text, "", pugi::format_raw | pugi::format_no_declaration);
        return text.str();
    }
    static std::string expectedImage(int subModule, uint32_t at, const std::string& value)
    {
        std::string text = "<QorinSubConfigRegisters Channel=\"" + std::to_string(subModule) + "\">";
        for (uint32_t offset : SimSubConfigRegisterOffsets) {
            char address[8];
            std::snprintf(address, sizeof address, "%04X", offset);
            text += std::string("<Register Address=\"") + address + "\">" + (offset == at ? value : "00000000")
                    + "</Register>";
        }
        return text + "</QorinSubConfigRegisters>";
    }
};

TEST_F(QorinSubConfigRegSimTest, SelectKeepsTheLowTwoBits)
{
    setUpBoards({TAT_73XX_POWER});
    write(0x350, 6);
    EXPECT_EQ(read(0x350), 2u);
    EXPECT_EQ(system->getSubConfigSim(0)->selectedSubModule(), 2u);
    write(0x350, 0xFFFFFFF1);
    EXPECT_EQ(read(0x350), 1u);
}

TEST_F(QorinSubConfigRegSimTest, WriteChangesOnlyTheSelectedImage)
{
    setUpBoards({TAT_73XX_SUB});
    write(0x350, 1);
    write(0x374, 0x1234);
    write(0x350, 3);
    EXPECT_EQ(read(0x374), 0x1234u) << "the register shows the last write for any sub-module";

    EXPECT_EQ(report(1), "<QorinSubConfigRegisters>" + expectedImage(1, 0x374, "00001234") + "</QorinSubConfigRegisters>");
    EXPECT_EQ(report(-1), "<QorinSubConfigRegisters>" + expectedImage(0, 0, "") + expectedImage(1, 0x374, "00001234")
                              + expectedImage(2, 0, "") + expectedImage(3, 0, "") + "</QorinSubConfigRegisters>");
    EXPECT_EQ(report(4), "<QorinSubConfigRegisters/>");
    EXPECT_EQ(report(-2), "<QorinSubConfigRegisters/>");
}

TEST_F(QorinSubConfigRegSimTest, ReopeningZeroesTheImagesAndKeepsTheSelection)
{
    setUpBoards({TAT_73XX_POWER});
    write(0x350, 2);
    write(0x39C, 0xABCDEF01);
    system->resetBoard(0);
    system->installTypeSpecificHooks(0);
    EXPECT_EQ(read(0x350), 2u);
    EXPECT_EQ(report(2), "<QorinSubConfigRegisters>" + expectedImage(2, 0, "") + "</QorinSubConfigRegisters>");
    write(0x358, 9);
    EXPECT_EQ(report(2), "<QorinSubConfigRegisters>" + expectedImage(2, 0x358, "00000009") + "</QorinSubConfigRegisters>");
}

TEST_F(QorinSubConfigRegSimTest, OtherBoardTypesReportInternalErrors)
{
    setUpBoards({TAT_73XX_MULTI});
    write(0x350, 6);
    EXPECT_EQ(read(0x350), 6u) << "plain storage";
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("QorinSubConfigRegisters");
    system->getSubConfigSim(0)->exportState(node, -1);
    int elements = 0;
    for (pugi::xml_node image : node.children("QorinSubConfigRegisters")) {
        ++elements;
        int registers = 0;
        for (pugi::xml_node entry : image.children("Register")) {
            ++registers;
            EXPECT_STREQ(entry.text().get(), "Internal Error");
        }
        EXPECT_EQ(registers, 15);
    }
    EXPECT_EQ(elements, 4);
}

} // namespace qorin_sub_config_reg_sim_test
