// A chain of simulated 1-Wire chips that a client places on the TEDS line of an analog input of
// the default configuration: a list is the line's whole chain, no longer than a line carries,
// its TEDS files only the client's regular files, and reading the longest one costs a few times
// what the default sensor's line costs.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/sim/one_wire/ds2482.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "testing/fifo_release_guard.h"
#include "testing/cpu_scaling.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace one_wire_chain_sim_path {

namespace fs = std::filesystem;

constexpr int kCmdOpenBoard = 1;
constexpr int kBoard = 10;
constexpr const char* kLine = "BoardId10/AI0";
constexpr const char* kDevices = "driver/api/QorinSystemSim/1WireDevice";

class OneWireChain : public ::testing::Test {
protected:
    void SetUp() override
    {
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_GT(-boards, kBoard) << "the default configuration has board " << kBoard;
        ASSERT_EQ(KaLoSetParam_i32(kBoard, kCmdOpenBoard, 0), ERR_NONE);
        ASSERT_EQ(chain().size(), 1u) << "the default sensor's adapter";
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    // The chips on the line, as the simulated bridge holds them.
    static std::vector<std::shared_ptr<IfOWDevice>> chain()
    {
        const sim::QorinI2CSim::OneWireChannel line =
            sim::QorinSystemSim::instance()->getBoardSim(kBoard).i2c().findOneWireChannel(0);
        const auto bridge = std::dynamic_pointer_cast<qorin_api_sim::ds2482::Device>(line.bridge);
        return bridge ? bridge->getDevices(static_cast<uint8_t>(line.bridgeChannel))
                      : std::vector<std::shared_ptr<IfOWDevice>> {};
    }
    static int place(const std::string& list)
    {
        std::string target = kDevices;
        std::string item = kLine;
        std::string value = list;
        return KaLoSetParamStruct_str(target.data(), item.data(), value.data());
    }
    // The members of the line's chain as the client reads them.
    int chainRead()
    {
        if (KaLoGetParamStruct_str(kLine, "tedsreadexchain", text_.data(), static_cast<uint32_t>(text_.size())) !=
            ERR_NONE)
            return -1;
        pugi::xml_document document;
        if (!document.load_string(text_.data()))
            return -1;
        return static_cast<int>(document.select_nodes("TEDSChain/TEDSData").size());
    }

    driver_test::DriverEnvironment env;
    qn_testing::FakeSleepContext sleeps;
    std::vector<char> text_ = std::vector<char>(1 << 20, '\0');
};

std::string chips(size_t count)
{
    std::string list;
    for (size_t i = 0; i < count; ++i)
        list += (i == 0 ? "DS2431(" : ",DS2431(") + std::to_string(i + 1) + ")";
    return list;
}

TEST_F(OneWireChain, AListIsTheLinesWholeChainUpToWhatALineCarries)
{
    for (int set = 0; set < 2; ++set) {
        ASSERT_EQ(place(chips(2)), ERR_NONE);
        EXPECT_EQ(chain().size(), 2u) << "set " << set;
        EXPECT_EQ(chainRead(), 2) << "set " << set;
    }
    const size_t most = qorin_api_sim::ds2482::kMaxChainChips;
    ASSERT_EQ(place(chips(most)), ERR_NONE);
    const auto full = chain();
    ASSERT_EQ(full.size(), most);
    EXPECT_EQ(place(chips(most + 1)), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(chain(), full) << "the line keeps its chain";
    EXPECT_EQ(chainRead(), static_cast<int>(most));
    ASSERT_EQ(place("DS2431(7)"), ERR_NONE);
    EXPECT_EQ(chain().size(), 1u);
    EXPECT_EQ(chainRead(), 1);
}

// A TEDS file a client names is opened without waiting and only when it is a regular file
// where a client's name may lead: a FIFO nobody writes, a terminal, a device or a file outside
// those folders is answered at once as the file's fault and the line keeps its chain, while
// the client's own file is taken. Should an open wait, the guard opens the FIFO's other end, so
// that the test fails instead of waiting for ever.
TEST_F(OneWireChain, ATedsFileIsTakenOnlyWhenItIsAClientsRegularFile)
{
    std::string folder;
    ASSERT_EQ(uni::getClientFileDirectory(folder), ERR_NONE);
    const fs::path fifo = fs::path(folder) / "fifo.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto before = chain();
    qn_testing::FifoReleaseGuard guard(fifo);
    for (const std::string& file : {std::string("fifo.xml"), fifo.string(), std::string("/dev/ptmx"),
                                    std::string("/dev/null"), std::string("/etc/passwd")}) {
        EXPECT_EQ(place("DS2431|" + file), ERROR_XML_FILE_NOT_FOUND) << file;
        EXPECT_EQ(chain(), before) << file;
    }
    guard.done();

    std::ofstream(fs::path(folder) / "sensor.xml")
        << "<TEDSData><MemoryRegion Name='EEPROM'><Data>0A0B0C</Data></MemoryRegion></TEDSData>";
    EXPECT_EQ(place("DS2431|sensor.xml"), ERR_NONE);
    EXPECT_EQ(chain().size(), 1u);
    EXPECT_EQ(chainRead(), 1);
}

// Every read of a line searches all its chips: the longest chain a client can place costs a
// small multiple of the default sensor's line, not the cost of whatever list it sent.
TEST_F(OneWireChain, TheLongestChainReadsAtTheCostOfAFewChips)
{
    ASSERT_EQ(chainRead(), 1);
    bool placed = false;
    // The small work runs all its rounds first: the longest chain goes on the line once, inside
    // the first round of the large work, whose least round is what counts.
    const qn_testing::ScalingCost cost = qn_testing::scalingCost([this] { chainRead(); }, [this, &placed] {
        if (!placed)
            placed = place(chips(qorin_api_sim::ds2482::kMaxChainChips)) == ERR_NONE;
        chainRead();
    });
    ASSERT_TRUE(placed);
    EXPECT_EQ(chainRead(), static_cast<int>(qorin_api_sim::ds2482::kMaxChainChips));
    EXPECT_LT(cost.largeCpu, qn_testing::kScalingBound * cost.smallCpu)
        << cost.smallCpu << " s for the default line, " << cost.largeCpu << " s for the longest chain";
}

} // namespace one_wire_chain_sim_path
