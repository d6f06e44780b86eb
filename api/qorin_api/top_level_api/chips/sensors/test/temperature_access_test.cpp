/*
 * Checks which temperature sources a board offers, how the elements of its property document
 * become sensor entries, and how raw readings turn into degrees. A test describes the board as
 * XML, builds the access object from it and asks for sources by number, while a scripted bus and a
 * temporary directory take the place of the hardware and sysfs. Two tests call the register and
 * file readers directly.
 */
#include "qorin_api/top_level_api/chips/sensors/temperature_access.h"

#include "qorin_api/top_level_api/i2c/test/chip_bus_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/chips/sensors/fpga_register_temperature.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <stdexcept>

namespace temperature_access_test {

namespace fs = std::filesystem;
using namespace sensors;

// Points the hwmon roots at a small sysfs tree in which, as on Linux, the class directory holds
// links into the devices directory. The destructor puts the earlier roots back, since they outlive
// the fixture.
class BoardTemperatures : public ::testing::Test, public chip_test::ChipBusBoard {
protected:
    // Uses host, which must therefore stay declared before previousRoots_: members are initialised
    // in the order of their declaration.
    BoardTemperatures() : previousRoots_(setHwmonRoots({host / "sys/class/hwmon", host / "sys/devices"}))
    {
        host.write("sys/devices/platform/hwmon/hwmon0/temp1_input", "45250\n");
        // Same content as temp1_input, so a refusal of this file can only come from its name.
        host.write("sys/devices/platform/hwmon/hwmon0/name", "45250\n");
        host.write("outside/temp1_input", "99000\n");
        fs::create_directories(host / "sys/class/hwmon");
        fs::create_symlink(host / "sys/devices/platform/hwmon/hwmon0", host / "sys/class/hwmon/hwmon0");
        // Below the class root by name, but leading out of both roots; a reading through it would
        // show as 99.0.
        fs::create_symlink(host / "outside", host / "sys/class/hwmon/hwmon9");
    }
    ~BoardTemperatures() override { setHwmonRoots(previousRoots_); }

    // Property document from the XML below "BoardSetup".
    void describe(const std::string& setup)
    {
        auto doc = std::make_shared<pugi::xml_document>();
        ASSERT_TRUE(doc->load_string(("<Board><BoardSetup>" + setup + "</BoardSetup></Board>").c_str()));
        board().setPropertyDoc(doc);
    }
    std::shared_ptr<TemperatureAccess> access()
    {
        return std::dynamic_pointer_cast<TemperatureAccess>(createTemperatureAccess(0));
    }
    std::string hwmon(const std::string& path) const
    {
        return "<BaseBoard><Devices><Cpu Role='HWMONTemp' SYSFS='" + path + "'>HWMON_TEMP</Cpu></Devices></BaseBoard>";
    }

    qn_testing::TempDir host;

private:
    std::vector<fs::path> previousRoots_;
};

// Sources run from 0 to 3, and only 3, the CPU's hwmon file, is described here. A source in range
// without a sensor leaves the value alone and gets another error than a number out of range.
TEST_F(BoardTemperatures, OnlyTheDescribedSourcesAnswer)
{
    describe(hwmon((host / "sys/class/hwmon/hwmon0/temp1_input").string()));
    const auto temperatures = access();
    ASSERT_NE(temperatures, nullptr);
    double value = -1.0;
    for (const int32_t source : {0, 1, 2})
        EXPECT_EQ(temperatures->getTemperature(source, &value), ERR_FUNCTION_NOT_VALID_FOR_BOARD) << source;
    EXPECT_EQ(value, -1.0);
    EXPECT_EQ(temperatures->getTemperature(3, &value), 0);
    // The file holds thousandths of a degree: 45250 / 1000 = 45.25, which a double represents
    // exactly.
    EXPECT_EQ(value, 45.25);
    for (const int32_t source : {4, -1})
        EXPECT_EQ(temperatures->getTemperature(source, &value), ERR_PARAM_INVALID) << source;

    describe("<BaseBoard><Devices><PLL>PLL_CY22150</PLL></Devices></BaseBoard>");
    EXPECT_EQ(createTemperatureAccess(0), nullptr) << "no temperature element";
    // Without a board manager the call throws instead of answering null. The instance is created
    // again because code running later in this process shares it.
    QorinBoardMgr::DestroyInstance();
    EXPECT_THROW(createTemperatureAccess(0), std::runtime_error);
    QorinBoardMgr::CreateInstance();
}

// A sensor name matches whatever its case and with blanks around it, as " tmp112 " shows, but not
// with a blank inside.
TEST_F(BoardTemperatures, KindsAndAttributesOfTheElements)
{
    describe("<BaseBoard><Devices><T Role='I2C_BoardTemp' Adress='0x90' SCLSource='0x00020000'> tmp112 </T>"
             "<F Role='FPGATemp' BAR='1' Register='0x1001C'>FPGA_REG_FLOAT</F></Devices></BaseBoard>"
             "<ConBoard><Devices><C Role='I2C_BoardTemp' Adress='146' SCLSource='67108864'>LM 73</C></Devices>"
             "</ConBoard>");
    const auto temperatures = access();
    ASSERT_NE(temperatures, nullptr);
    const TemperatureSensorEntry& base = temperatures->entry(kBaseBoardTemperature);
    EXPECT_EQ(base.kind, kTmp112);
    EXPECT_EQ(base.address, 0x90);
    EXPECT_EQ(base.sclSource, 0x00020000u);
    const TemperatureSensorEntry& con = temperatures->entry(kConBoardTemperature);
    EXPECT_EQ(con.kind, kNoSensor) << "a space inside the name";
    const TemperatureSensorEntry& fpga = temperatures->entry(kFpgaTemperature);
    EXPECT_EQ(fpga.kind, kFpgaRegisterFloat);
    EXPECT_EQ(fpga.bar, 1);
    EXPECT_EQ(fpga.reg, 0x1001Cu);
    EXPECT_EQ(fpga.address, 0) << "only the kind's own attributes";

    // Numbers may be decimal too: 144 is 0x90. One described sensor is enough to get an object;
    // the other sources stay kNoSensor.
    describe("<ConBoard><Devices><C Role='I2C_BoardTemp' Adress='144' SCLSource='0x4000000'>LM73</C></Devices>"
             "</ConBoard>");
    const auto conOnly = access();
    ASSERT_NE(conOnly, nullptr);
    EXPECT_EQ(conOnly->entry(kConBoardTemperature).kind, kLm73);
    EXPECT_EQ(conOnly->entry(kConBoardTemperature).address, 0x90);
    EXPECT_EQ(conOnly->entry(kBaseBoardTemperature).kind, kNoSensor);
}

TEST_F(BoardTemperatures, EachKindReadsThroughItsDriver)
{
    describe("<BaseBoard><Devices><T Role='I2C_BoardTemp' Adress='0x90' SCLSource='0x00020000'>TMP112</T>"
             "<F Role='FPGATemp' BAR='1' Register='0x1001C'>FPGA_REG_FLOAT</F></Devices></BaseBoard>"
             "<ConBoard><Devices><C Role='I2C_BoardTemp' Adress='0x92' SCLSource='0x4000000'>LM73</C></Devices>"
             "</ConBoard>");
    auto lm73 = std::make_shared<chip_test::ScriptedI2CAccess>();
    installI2CAccess(lm73);
    const auto temperatures = access();
    ASSERT_NE(temperatures, nullptr);

    double value = 0.0;
    // The bytes form 0x1900 in steps of 1/256 degree: 6400 / 256 = 25.0. The trace shows register
    // 0 selected at write address 0x90, then two bytes read at 0x91.
    bus.answerReads({0x19, 0x00});
    EXPECT_EQ(temperatures->getTemperature(0, &value), 0);
    EXPECT_EQ(value, 25.0);
    EXPECT_EQ(bus.trace(), "@00020000 S90 00P S91 r19 r00P");

    // In steps of 1/128 degree, 0x0C80 is 3200 / 128 = 25.0. The call carries the 7-bit address,
    // so the document's 0x92 appears as 0x49.
    lm73->reads = {0x0C80};
    EXPECT_EQ(temperatures->getTemperature(1, &value), 0);
    EXPECT_EQ(value, 25.0);
    EXPECT_EQ(lm73->calls, (std::vector<std::string> {"rw 49 00 @4000000"}));

    bus.preset(1, 0x001C, 45 * 4096);
    EXPECT_EQ(temperatures->getTemperature(2, &value), 0);
    EXPECT_EQ(value, 45.0) << "the low 16 bits of the register offset";
}

TEST_F(BoardTemperatures, FpgaRegisterReadAndItsRefusals)
{
    double value = -1.0;
    // The register counts 1/4096 degree: 0x2D800 is 186368, and 186368 / 4096 = 45.5.
    bus.preset(2, 0x10, 0x2D800); // 45.5 degrees
    EXPECT_EQ(readFpgaRegisterTemperature(0, 2, 0x10, &value), 0);
    EXPECT_EQ(value, 45.5);
    value = -1.0;
    EXPECT_EQ(readFpgaRegisterTemperature(0, 3, 0x10, &value), ERR_INTERNAL_ERROR);
    EXPECT_EQ(readFpgaRegisterTemperature(0, 1, 0x10, nullptr), ERR_INTERNAL_ERROR);
    bus.failReads(1, 0x10);
    EXPECT_EQ(readFpgaRegisterTemperature(0, 1, 0x10, &value), ERR_GET_VALUE);
    EXPECT_EQ(value, -1.0);
}

TEST_F(BoardTemperatures, HwmonFileMustBeATemperatureInputBelowTheRoots)
{
    // A path is judged by where it leads once links and ".." are resolved, so the third case is
    // accepted although it takes a detour, and hwmon9 is not.
    const std::pair<std::string, bool> cases[] = {
        {(host / "sys/class/hwmon/hwmon0/temp1_input").string(), true},
        {(host / "sys/devices/platform/hwmon/hwmon0/temp1_input").string(), true},
        {(host / "sys/class/hwmon/hwmon0/../hwmon0/temp1_input").string(), true},
        {(host / "sys/class/hwmon/hwmon9/temp1_input").string(), false}, // a link leading outside
        {(host / "outside/temp1_input").string(), false},
        {(host / "sys/class/hwmon/hwmon0/name").string(), false},
        {(host / "sys/class/hwmon/hwmon0/temp2_input").string(), false}, // missing
        {"sys/class/hwmon/hwmon0/temp1_input", false},                   // relative to somewhere
        {"", false},
    };
    for (const auto& [path, accepted] : cases) {
        SCOPED_TRACE(path);
        describe(hwmon(path));
        const auto temperatures = access();
        ASSERT_NE(temperatures, nullptr);
        double value = -1.0;
        // A refused path still yields an access object; its source then answers like one that was
        // never described.
        EXPECT_EQ(temperatures->getTemperature(kCpuTemperature, &value),
                  accepted ? 0 : ERR_FUNCTION_NOT_VALID_FOR_BOARD);
        EXPECT_EQ(value, accepted ? 45.25 : -1.0);
    }
}

// The reader itself does not check the roots: the directory t lies outside both and still gives
// 45.25, even without a final newline. Text, an empty file and a missing one share one error.
TEST_F(BoardTemperatures, HwmonFileThatCannotBeReadLeavesTheValue)
{
    const fs::path good = host.write("t/temp1_input", "45250");
    const fs::path text = host.write("t/temp2_input", "warm\n");
    const fs::path empty = host.write("t/temp3_input", "");
    double value = -1.0;
    EXPECT_EQ(readHwmonTemperature(good.string(), &value), 0);
    EXPECT_EQ(value, 45.25);
    for (const fs::path& path : {text, empty, host / "t/missing"}) {
        value = -1.0;
        EXPECT_EQ(readHwmonTemperature(path.string(), &value), ERR_GET_VALUE) << path;
        EXPECT_EQ(value, -1.0);
    }
}

} // namespace temperature_access_test
