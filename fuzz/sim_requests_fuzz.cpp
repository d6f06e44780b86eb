// Requests of the simulator target driver/api/QorinSystemSim on a simulated 7324 dLV and a
// CAN-FD board: a query answers the element its root names, or a code, and an unknown root is
// refused; a policy, a sensor on an analog input or a CAN-FD behaviour is taken or refused
// with the codes of the request's form, a sensor never lands on a channel the board does not
// have, and the DS2482 line the bench puts on the dLV's AI1 never holds more chips than a line
// carries. A TEDS file is read only as a client's file: the client folder holds a TEDS file and
// a FIFO nobody writes, which a request may name but never waits for.
//
// Input: byte 0 picks the query, the policy, the sensor or the behaviour; then the item, a
// zero byte and the value.

#include "data_directories.h"
#include "fuzz_target.h"
#include "scoped_boards.h"

#include "qorin_api/log/data_directories.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/sim/acq_sim/board/acq_system_sim.h"
#include "qorin_api/sim/one_wire/ds2482.h"
#include "qorin_api/sim/qorin_board_sim.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/sim_sleep.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/channels/sim_props/qorin_system_sim_props.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace fuzz_sim_requests {

void noSleep(uint32_t) {}

// The data directories of the process, with "teds.xml" and the FIFO "fifo.xml" in the client
// folder.
void clientFiles()
{
    static const bool made = [] {
        fuzz::dataDirectories();
        std::string folder;
        uni::getClientFileDirectory(folder);
        std::ofstream(std::filesystem::path(folder) / "teds.xml")
            << "<TEDSData><MemoryRegion Name='EEPROM'><Data>0A0B</Data></MemoryRegion></TEDSData>";
        return ::mkfifo((std::filesystem::path(folder) / "fifo.xml").c_str(), 0600) == 0;
    }();
    FUZZ_CHECK(made);
}

// Two simulated boards, set up and opened, in the device table; board 0 with four analog
// inputs. The simulator and the board manager live while it does.
class Bench {
public:
    Bench() : previousSleep_(sim::setSimSleep(&noSleep))
    {
        sim::QorinSystemSim* system = sim::QorinSystemSim::CreateInstance();
        dynamic_cast<acq_sim::AcqSystemSim&>(system->getAcqSystem()).setClock([] { return uint64_t {0}; });
        boards_[0].type = TAT_7324_DLV;
        boards_[1].type = TAT_CAN_FD;
        system->setupBoards(2);
        for (int board = 0; board < 2; ++board) {
            system->resetBoard(board);
            system->installTypeSpecificHooks(board);
            system->deviceOpen(board);
        }
        for (int board = 0; board < 2; ++board)
            tables_.record(board).m_acq_prop_used = 1;
        auto document = std::make_shared<pugi::xml_document>();
        document->load_string("<B><BoardFeatures><AI><Channels>4</Channels></AI></BoardFeatures></B>");
        fuzz::ScopedBoards::board(0).setPropertyDoc(document);
        system->getBoardSim(0).i2c().setOneWireChannel(1, line_, 0);
    }
    ~Bench()
    {
        sim::QorinSystemSim::DestroyInstance();
        sim::setSimSleep(previousSleep_);
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    size_t chipsOnLine() const { return line_->getDevices(0).size(); }

private:
    std::shared_ptr<qorin_api_sim::ds2482::Device> line_ = std::make_shared<qorin_api_sim::ds2482::Device>(0x18, 1);
    qn_testing::FakeBoardAccess boards_;
    fuzz::ScopedBoards tables_ {2};
    sim::SimSleepFunction previousSleep_;
};

// The answer element of each query root.
const std::map<std::string, std::string> kAnswers {
    {"iircoefficients", "IIRCoefficients"},
    {"fircoefficients", "FIRCoefficients"},
    {"qorinsubconfigregisters", "QorinSubConfigRegisters"},
    {"mcu", "MCU"},
    {"aoampgenparameter", "AOAmpGenParameterSim"},
    {"cansim", "CANSim"},
};

void checkQuery(const std::string& item)
{
    std::string answer = "kept";
    const int32_t result = GetQorinSystemSim_Str({}, {}, item, answer);
    pugi::xml_document query;
    const std::string root = query.load_string(item.c_str()) ? query.document_element().name() : "";
    if (result != 0) {
        FUZZ_CHECK(result == ERR_TARGET_UNKNOWN || result == ERR_INTERNAL_ERROR);
        FUZZ_CHECK(result != ERR_TARGET_UNKNOWN || (kAnswers.count(root) == 0 && root != "i2c"));
        return;
    }
    pugi::xml_document document;
    FUZZ_CHECK(document.load_string(answer.c_str()) && document.document_element());
    if (root != "i2c")
        FUZZ_CHECK(kAnswers.at(root) == document.document_element().name());
}

void checkSet(const char* subTarget, const std::string& item, const std::string& value)
{
    const std::string written = std::string("api/QorinSystemSim/") + subTarget;
    const int32_t result = SetQorinSystemSim_Str({}, {28, 0, written, written}, item, value);
    FUZZ_CHECK(result == 0 || result == ERR_PARAM_INVALID || result == ERR_INTERNAL_ERROR ||
               result == ERR_BOARD_NOT_FOUND || result == ERR_BOARD_NO_NOT_VALID ||
               result == ERR_CHANNEL_NOT_AVAILABLE || result == ERR_AI_CHANNEL_NOT_VALID ||
               (result == ERROR_XML_FILE_NOT_FOUND && value.find('|') != std::string::npos));
    // A sensor lands on an analog input of board 0 only.
    const std::optional<int> board = parseKeywordNumber(item.substr(0, item.find('/')), "BoardId");
    const size_t slash = item.find('/');
    const std::optional<int> channel =
        slash == std::string::npos ? std::nullopt : parseKeywordNumber(item.substr(slash + 1), "AI");
    if (result == 0 && subTarget[0] == '1' && slash != std::string::npos)
        FUZZ_CHECK(board && channel && *board == 0 && *channel >= 0 && *channel < 4);
}

} // namespace fuzz_sim_requests

QN_FUZZ_TARGET(sim_requests)
{
    using namespace fuzz_sim_requests;
    if (size < 1)
        return 0;
    const std::string_view rest = fuzz::textOf(data + 1, size - 1);
    const size_t split = rest.find('\0');
    const std::string item(rest.substr(0, split));
    const std::string value(split == std::string_view::npos ? std::string_view() : rest.substr(split + 1));
    clientFiles();
    const Bench bench;
    switch (data[0] % 3) {
    case 0:
        checkQuery(item);
        break;
    case 1:
        checkSet("1WireDevice", item, value);
        FUZZ_CHECK(bench.chipsOnLine() <= qorin_api_sim::ds2482::kMaxChainChips);
        break;
    default:
        checkSet("SimBehaviour", item, value);
        break;
    }
    return 0;
}
