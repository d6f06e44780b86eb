#include "qorin_api/sim/qorin_system_sim.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/sim/acq_sim/board/acq_system_sim.h"
#include "qorin_api/sim/analog_out_const_sample_generator.h"
#include "qorin_api/sim/digital_in_out_sample_generator.h"
#include "qorin_api/sim/qorin_ao_stream_sample_generator.h"
#include "qorin_api/sim/sim_status.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

namespace sim {

namespace {
constexpr uint32_t startSecondRegister = 0xC10;
constexpr uint32_t startFractionRegister = 0xC18;
const std::string generationMethodKey = "SET_SAMPLE_GENERATION_METHOD";

template <class Generator>
void registerGenerator(acq_sim::GeneratorRegistry& registry, const char* name)
{
    registry.registerCreator(name, std::make_shared<acq_sim::GeneratorCreatorT<Generator>>());
}

std::unique_ptr<acq_sim::IfAcqSystemSim> createAcqSystem()
{
    auto acqSystem = std::make_unique<acq_sim::AcqSystemSim>();
    registerBoardGenerators(acqSystem->registry());
    return acqSystem;
}

int64_t systemCalendarSeconds()
{
    return static_cast<int64_t>(std::time(nullptr));
}
} // namespace

void registerBoardGenerators(acq_sim::GeneratorRegistry& registry)
{
    registerGenerator<DigitalInOutSampleGenerator>(registry, "DigitalInOutSampleGenerator");
    registerGenerator<AnalogOutConstSampleGenerator>(registry, "QORINAOConstantSampleGenerator");
    registerGenerator<QORINAOStreamSampleGenerator>(registry, "QORINAOStreamSampleGenerator");
}

QorinSystemSim::QorinSystemSim()
    : acqSystem_(createAcqSystem()), calendarSeconds_(&systemCalendarSeconds),
      previousDeviceBackend_(setDeviceBackend(DEV_BACKEND_SIMULATOR, &deviceBackend_))
{
}

QorinSystemSim::~QorinSystemSim()
{
    setDeviceBackend(DEV_BACKEND_SIMULATOR, previousDeviceBackend_);
}

QorinBoardSim* QorinSystemSim::route(int board)
{
    QorinBoardSim* sim = nullptr;
    if (board == extraBoardNumber)
        sim = &extraBoard_;
    else if (static_cast<uint32_t>(board) < boards_.size())
        sim = boards_[static_cast<size_t>(board)].get();
    // A board that never bound (a failed set-up, or the extra board before the virtual
    // target) has no system to answer with.
    return sim != nullptr && sim->system() != nullptr ? sim : nullptr;
}

std::vector<QorinBoardSim*> QorinSystemSim::boundBoards()
{
    std::vector<QorinBoardSim*> bound;
    for (const auto& board : boards_) {
        if (board->system() != nullptr)
            bound.push_back(board.get());
    }
    if (extraBoard_.system() != nullptr)
        bound.push_back(&extraBoard_);
    return bound;
}

bool QorinSystemSim::setupBoards(int count)
{
    const uint32_t boardCount = count > 0 ? static_cast<uint32_t>(count) : 0;
    acqSystem_->setBoardCount(boardCount);
    acqSystem_->setPolicy("SET_SAMPLE_FREE_POLICY", "FREE_SAMPLES_MANUALLY");
    acqSystem_->setPolicy("SET_OVERFLOW_ERROR_POLICY", "OVERFLOW_ERROR_CHECK");
    acqSystem_->setPolicy("SET_SAMPLE_GENERATION_BUFFER_POLICY", "GENERATE_WITH_TURN_AROUND");
    acqSystem_->setPolicy(generationMethodKey, "SAMPLE_GEN_AUTO");

    boards_.clear();
    boards_.reserve(boardCount);
    for (uint32_t n = 0; n < boardCount; ++n)
        boards_.push_back(std::make_unique<QorinBoardSim>());
    int largestSimType = SimTypeAuto;
    for (uint32_t n = 0; n < boardCount; ++n) {
        if (!boards_[n]->init(n, this))
            return false;
        largestSimType = std::max(largestSimType, boardAccess().getSimulationInfo(static_cast<int>(n)).SimType);
    }
    const bool preinit = largestSimType == SimTypePreinit || largestSimType == SimTypePreinitMarker;
    acqSystem_->setPolicy(generationMethodKey, preinit ? "SAMPLE_GEN_PREINIT" : "SAMPLE_GEN_AUTO");
    return true;
}

void QorinSystemSim::setupExtraBoard()
{
    acqSystem_->setupExtraBoard(extraBoardNumber);
    extraBoard_.init(extraBoardNumber, this);
}

QorinBoardSim& QorinSystemSim::getBoardSim(int board)
{
    QorinBoardSim* sim = route(board);
    if (sim == nullptr)
        throw std::out_of_range("no simulated board " + std::to_string(board));
    return *sim;
}

QorinBoardSim* QorinSystemSim::reportedBoard(int board)
{
    return board != extraBoardNumber ? route(board) : nullptr;
}

QorinIIRCoefficientsSim* QorinSystemSim::getIIRSim(int board)
{
    QorinBoardSim* sim = reportedBoard(board);
    return sim != nullptr ? &sim->iir() : nullptr;
}

QorinFIRCoefficientsSim* QorinSystemSim::getFIRSim(int board)
{
    QorinBoardSim* sim = reportedBoard(board);
    return sim != nullptr ? &sim->fir() : nullptr;
}

QorinAOAmpGenParameterSim* QorinSystemSim::getAOAmpGenSim(int board)
{
    QorinBoardSim* sim = reportedBoard(board);
    return sim != nullptr ? &sim->ampGen() : nullptr;
}

QorinSubConfigRegSim* QorinSystemSim::getSubConfigSim(int board)
{
    QorinBoardSim* sim = reportedBoard(board);
    return sim != nullptr ? &sim->subConfig() : nullptr;
}

std::shared_ptr<IfMCU> QorinSystemSim::getMCUModel(int board)
{
    QorinBoardSim* sim = reportedBoard(board);
    return sim != nullptr ? sim->mcu().getModel() : nullptr;
}

void QorinSystemSim::resetBoard(int board)
{
    if (QorinBoardSim* sim = route(board))
        sim->reset();
}

void QorinSystemSim::installTypeSpecificHooks(int board)
{
    if (QorinBoardSim* sim = route(board))
        sim->installTypeSpecificHooks();
}

bool QorinSystemSim::publishSampleRate(int board)
{
    const float rate = boardAccess().getSampleRateEntry(board, 0).rate;
    const uint32_t integral = rate > 0.0F && rate < 4294967296.0F ? static_cast<uint32_t>(rate) : 0;
    acqSystem_->setSampleRate(static_cast<uint32_t>(board), integral);
    return true;
}

bool QorinSystemSim::updateScanDescriptors(int board)
{
    QorinBoardSim& sim = getBoardSim(board);
    if (sim.updateScanDescriptors())
        acqSystem_->setScanDescriptor(static_cast<uint32_t>(board), &sim.getScanDescriptor(0));
    return true;
}

int64_t QorinSystemSim::writeStartTime(int board, int64_t time)
{
    QorinBarSim& bars = getBoardSim(board).bars();
    bars.writeRegister(QorinBarSim::bar1, startSecondRegister, static_cast<uint32_t>(time), false);
    bars.writeRegister(QorinBarSim::bar1, startFractionRegister, 0, false);
    return time;
}

int64_t QorinSystemSim::writeStartTimeNow(int board)
{
    const int64_t time = boardAccess().getBoardType(board) == TAT_CAN_FD ? 0 : calendarSeconds_();
    return writeStartTime(board, time);
}

int QorinSystemSim::setSimParameter(const std::string& key, const std::string& value)
{
    if (!acqSystem_->isPolicyKey(key))
        return ERR_PARAM_INVALID;
    acqSystem_->setPolicy(key, value);
    return ERR_NONE;
}

int QorinSystemSim::getSimParameter(const std::string& key, std::string& value) const
{
    if (!acqSystem_->isPolicyKey(key))
        return ERR_PARAM_INVALID;
    value = acqSystem_->getPolicy(key);
    return ERR_NONE;
}

} // namespace sim
