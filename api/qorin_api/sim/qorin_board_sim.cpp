#include "qorin_api/sim/qorin_board_sim.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/sim/can/can_sim_factory.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/sim/sim_status.h"
#include "qorin_api/model/quirks/feature_bit_handler.h"

#include <pthread.h>

namespace sim {

namespace {
constexpr uint32_t boardTypeRegister = 0x0;
constexpr uint32_t firmwareRevisionRegister = 0x4;
constexpr uint32_t featureRegister = 0xC;
} // namespace

QorinBoardSim::QorinBoardSim()
    : measurementBuffers_ {std::make_shared<acq_sim::MeasurementBuffer>(),
                           std::make_shared<acq_sim::MeasurementBuffer>()},
      outputBuffer_(std::make_shared<acq_sim::MeasurementBuffer>()),
      streamBuffer_(std::make_shared<acq_sim::MeasurementBuffer>())
{
}

acq_sim::IfAcqSystemSim& QorinBoardSim::acqSystem() const
{
    return system_->getAcqSystem();
}

bool QorinBoardSim::isAnalogOutputBoard() const
{
    return boardAccess().getBoardType(board()) == TAT_47XX_AO;
}

bool QorinBoardSim::init(uint32_t boardNumber, QorinSystemSim* system)
{
    if (system == nullptr)
        return false;
    // The board model answers for the board first: a board it does not hold stays unbound.
    SimulationInfo& simulationInfo = boardAccess().getSimulationInfo(static_cast<int>(boardNumber));
    boardNumber_ = boardNumber;
    system_ = system;
    can_.reset();

    bars_.init(boardNumber);
    dioBus_.attach(bars_);
    i2c_.attachBoard(this);
    ampGen_.setBoard(this);
    iir_.setBoard(this);
    fir_.setBoard(this);
    acq_.attach(this);
    timing_.attach(this);
    mcu_.setBoard(this);
    uart_.set(this);
    subConfig_.setBoard(this);

    simulationInfo_ = &simulationInfo;
    elapsedTime_ = &QorinBoardSim::acquisitionElapsedTime;
    if (isAnalogOutputBoard())
        allocateOutputBuffer();
    writeIdentityRegisters();
    return true;
}

void QorinBoardSim::writeIdentityRegisters()
{
    const auto handler = quirks::createFeatureBitHandler(simulationInfo_->BaseModel);
    bars_.writeRegister(QorinBarSim::bar1, boardTypeRegister, simulationInfo_->BaseModel, false);
    bars_.writeRegister(QorinBarSim::bar1, firmwareRevisionRegister, simulationInfo_->FWRevision, false);
    bars_.writeRegister(QorinBarSim::bar1, featureRegister, handler->getFeatureBits(simulationInfo_->FeatureSet), false);
}

void QorinBoardSim::allocateOutputBuffer()
{
    if (outputArea_.size() != outputAreaBytes)
        outputArea_ = uni::ReservedBytes(outputAreaBytes, uni::ReservedSharing::notInChildren);
    outputBuffer_->attachWithCapacity(1, 1, static_cast<int32_t>(outputAreaBytes), outputArea_.data(),
                                      outputAreaBytes);
}

void QorinBoardSim::reset()
{
    i2c_.installBoardDevices();
    mcu_.chooseModel();
    uart_.reset();
    // The old simulator lets go of its registers before the new one takes them.
    can_.reset();
    can_ = createCANSim(boardAccess().getBoardType(board()));
    can_->init(this);
    if (isAnalogOutputBoard())
        allocateOutputBuffer();
}

void QorinBoardSim::installTypeSpecificHooks()
{
    acq_.installTypeSpecificHooks();
    ampGen_.installRegisters();
    iir_.installRegisters();
    fir_.installRegisters();
    subConfig_.installRegisters();
}

bool QorinBoardSim::isSyncSourceGpsPtpOrIrig() const
{
    const auto mode = static_cast<TimeSourceName>(boardAccess().getDeviceRecord(board()).m_sync_settings.SyncIn.mode);
    return mode == TimeSourceName::GPS || mode == TimeSourceName::PTP || mode == TimeSourceName::IRIG;
}

uint32_t QorinBoardSim::i2cWriteByte(bool start, bool stop, uint8_t data)
{
    return i2c_.i2cWriteByte(start, stop, data, static_cast<uint64_t>(pthread_self()));
}

uint32_t QorinBoardSim::registerRead(uint32_t bar, uint32_t offset, uint32_t& out)
{
    if (!open_)
        return ApiFailed;
    bars_.readRegister(bar, offset, out, false);
    return ApiSuccess;
}

uint32_t QorinBoardSim::registerWrite(uint32_t bar, uint32_t offset, uint32_t value)
{
    if (!open_)
        return ApiFailed;
    bars_.writeRegister(bar, offset, value, true);
    return ApiSuccess;
}

} // namespace sim
