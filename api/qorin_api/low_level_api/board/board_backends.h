#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <functional>
#include <memory>
#include <utility>

// A CAN backend seen through both of its interfaces; both pointers share one object.
struct CanBackendPair {
    std::shared_ptr<can::IfCANBackend> backend;
    std::shared_ptr<can::IfCANDataSimulationBackend> dataSimulation;
};

// The one place where a board's backends are chosen: one factory operation per backend kind.
class IfQorinBackendsInjector {
public:
    virtual ~IfQorinBackendsInjector() = default;
    virtual std::shared_ptr<teds::IfTEDSHWAccess> createTEDSHWAccess(int board) = 0;
    virtual std::shared_ptr<gps::IfGPSHWAccess> createGps(int board, int channel) = 0;
    virtual std::shared_ptr<cal::IfCalAccess> createCalAccess(int board) = 0;
    virtual std::shared_ptr<paramupdateai::IfChannelUpdate> createChannelUpdateAI(int board) = 0;
    virtual std::shared_ptr<param_update_ao_pattern::IfUpdateAOPattern> createUpdateAOPattern(int board) = 0;
    virtual std::shared_ptr<paramupdateao_const_value::IfUpdateAoConstValue> createUpdateAoConstValue(int board) = 0;
    virtual std::shared_ptr<param_update_can::IfUpdateCan> createParamUpdateCAN(int board) = 0;
    virtual std::shared_ptr<param_update_cnt::IfChannelUpdateCnt> createChannelUpdateCnt(int board) = 0;
    virtual std::shared_ptr<param_update_timing::IfUpdateTiming> createUpdateTiming(int board) = 0;
    virtual std::shared_ptr<mcu_access::IfMCUAccess> createMcuAccess(int board) = 0;
    virtual std::shared_ptr<sensors::IfTemperatureAccess> createTemperatureAccess(int board) = 0;
    virtual std::shared_ptr<i2c::IfI2CAccess> createI2CAccess(int board) = 0;
    virtual std::shared_ptr<km43d::IfKM43DAccess> createKM43DAccess(int board) = 0;
    virtual std::shared_ptr<pll::IfPLLAccess> createPll(int board) = 0;
    virtual std::shared_ptr<acq_clk::IfAcqClk> createAcqClkPath(int board) = 0;
    virtual std::shared_ptr<discret::IfDiscretAccess> createDiscret(int board) = 0;
    virtual std::shared_ptr<paramupdateai::IfUpdateAdcEn> createUpdateAdcEn(int board) = 0;
    virtual std::shared_ptr<paramupdateai::IfUpdateStreamDataEn> createUpdateStreamDataEn(int board) = 0;
    virtual std::shared_ptr<qorin::IfUartBackend> createUartBackend(int board) = 0;
    virtual std::shared_ptr<can::IfCANBackend> createCANBackend(int board) = 0;
    // What the last createCANBackend made, as its data-simulation interface.
    virtual std::shared_ptr<can::IfCANDataSimulationBackend> getCANImpl() = 0;
    virtual std::shared_ptr<sync_out::IfSyncOutBackend> createSyncOut(int board) = 0;
    virtual std::shared_ptr<qorin::IfStartStopAcq> createStartStopAcq(int board) = 0;
    virtual std::shared_ptr<acq_path::IfAcqPath> createAcqPath(int board) = 0;
    virtual std::shared_ptr<polling::IfPollingBackend> createPolling(int board) = 0;
    virtual std::shared_ptr<dma::IfDmaConfig> createDmaConfig(int board) = 0;
};

// The factory functions of the owning modules, one per backend kind. A factory may return an
// empty pointer (no such backend for the board) and may throw; an empty entry means no backend
// of that kind for any board.
struct BackendFactories {
    template <class T>
    using Make = std::function<std::shared_ptr<T>(int)>;

    Make<teds::IfTEDSHWAccess> tedsHWAccess;
    std::function<std::shared_ptr<gps::IfGPSHWAccess>(int, int)> gps;
    Make<cal::IfCalAccess> calAccess;
    Make<paramupdateai::IfChannelUpdate> channelUpdateAI;
    Make<param_update_ao_pattern::IfUpdateAOPattern> updateAOPattern;
    Make<paramupdateao_const_value::IfUpdateAoConstValue> updateAoConstValue;
    Make<param_update_can::IfUpdateCan> paramUpdateCAN;
    Make<param_update_cnt::IfChannelUpdateCnt> channelUpdateCnt;
    Make<param_update_timing::IfUpdateTiming> updateTiming;
    Make<mcu_access::IfMCUAccess> mcuAccess;
    Make<sensors::IfTemperatureAccess> temperatureAccess;
    Make<i2c::IfI2CAccess> i2cAccess;
    Make<km43d::IfKM43DAccess> km43dAccess;
    Make<pll::IfPLLAccess> pll;
    Make<acq_clk::IfAcqClk> acqClkPath;
    Make<discret::IfDiscretAccess> discret;
    Make<paramupdateai::IfUpdateAdcEn> updateAdcEn;
    Make<paramupdateai::IfUpdateStreamDataEn> updateStreamDataEn;
    // Board number and whether the boards are simulated.
    std::function<std::shared_ptr<qorin::IfUartBackend>(int, bool)> uartBackend;
    std::function<CanBackendPair(int)> canBackend;
    Make<sync_out::IfSyncOutBackend> syncOut;
    Make<qorin::IfStartStopAcq> startStopAcq;
    Make<acq_path::IfAcqPath> acqPath;
    Make<polling::IfPollingBackend> polling;
    Make<dma::IfDmaConfig> dmaConfig;
};

// No backend of any kind. The board knows no module that implements one: the library's
// composition root (api/qorin_api/api/composition_root/) installs the real factories.
BackendFactories defaultBackendFactories();

// The table new injectors copy: defaultBackendFactories() until one is installed. Install
// before boards are created (the library does it when it loads, tests before they build
// boards); answers the previous table.
BackendFactories setBackendFactories(BackendFactories factories);
BackendFactories installedBackendFactories();

class QorinBackendsInjector : public IfQorinBackendsInjector {
public:
    // With the installed factories.
    QorinBackendsInjector() : QorinBackendsInjector(installedBackendFactories()) {}
    explicit QorinBackendsInjector(BackendFactories factories) : factories_(std::move(factories)) {}

    std::shared_ptr<teds::IfTEDSHWAccess> createTEDSHWAccess(int board) override;
    std::shared_ptr<gps::IfGPSHWAccess> createGps(int board, int channel) override;
    std::shared_ptr<cal::IfCalAccess> createCalAccess(int board) override;
    std::shared_ptr<paramupdateai::IfChannelUpdate> createChannelUpdateAI(int board) override;
    std::shared_ptr<param_update_ao_pattern::IfUpdateAOPattern> createUpdateAOPattern(int board) override;
    std::shared_ptr<paramupdateao_const_value::IfUpdateAoConstValue> createUpdateAoConstValue(int board) override;
    std::shared_ptr<param_update_can::IfUpdateCan> createParamUpdateCAN(int board) override;
    std::shared_ptr<param_update_cnt::IfChannelUpdateCnt> createChannelUpdateCnt(int board) override;
    std::shared_ptr<param_update_timing::IfUpdateTiming> createUpdateTiming(int board) override;
    // Swallows whatever the factory throws: the board then has no MCU access.
    std::shared_ptr<mcu_access::IfMCUAccess> createMcuAccess(int board) override;
    std::shared_ptr<sensors::IfTemperatureAccess> createTemperatureAccess(int board) override;
    std::shared_ptr<i2c::IfI2CAccess> createI2CAccess(int board) override;
    std::shared_ptr<km43d::IfKM43DAccess> createKM43DAccess(int board) override;
    std::shared_ptr<pll::IfPLLAccess> createPll(int board) override;
    std::shared_ptr<acq_clk::IfAcqClk> createAcqClkPath(int board) override;
    std::shared_ptr<discret::IfDiscretAccess> createDiscret(int board) override;
    std::shared_ptr<paramupdateai::IfUpdateAdcEn> createUpdateAdcEn(int board) override;
    std::shared_ptr<paramupdateai::IfUpdateStreamDataEn> createUpdateStreamDataEn(int board) override;
    std::shared_ptr<qorin::IfUartBackend> createUartBackend(int board) override;
    std::shared_ptr<can::IfCANBackend> createCANBackend(int board) override;
    std::shared_ptr<can::IfCANDataSimulationBackend> getCANImpl() override { return can_.dataSimulation; }
    std::shared_ptr<sync_out::IfSyncOutBackend> createSyncOut(int board) override;
    std::shared_ptr<qorin::IfStartStopAcq> createStartStopAcq(int board) override;
    std::shared_ptr<acq_path::IfAcqPath> createAcqPath(int board) override;
    std::shared_ptr<polling::IfPollingBackend> createPolling(int board) override;
    std::shared_ptr<dma::IfDmaConfig> createDmaConfig(int board) override;

private:
    BackendFactories factories_;
    CanBackendPair can_;
};

// One board's backends: filled in a fixed order from the injector, released at close, handed
// out as copies. Not locked: filled and reset on the thread that opens or closes the board.
class QorinBoardBackends {
public:
    explicit QorinBoardBackends(std::shared_ptr<IfQorinBackendsInjector> injector)
        : injector_(std::move(injector))
    {
    }
    QorinBoardBackends(const QorinBoardBackends&) = delete;
    QorinBoardBackends& operator=(const QorinBoardBackends&) = delete;

    // Everything but the MCU access. A throwing factory leaves the entries made so far.
    void createAll(int board);
    void createMcuAccess(int board) { mcuAccess_ = injector_->createMcuAccess(board); }
    // Releases every entry but the AO pattern and constant-value updaters and the data path.
    void reset();

    auto getTedsHWAccess() const { return tedsHWAccess_; }
    auto getGpsHWAccess() const { return gpsHWAccess_; }
    auto getCalAccess() const { return calAccess_; }
    auto getChannelUpdateAI() const { return channelUpdateAI_; }
    auto getUpdateAOPattern() const { return updateAOPattern_; }
    auto getUpdateAoConstValue() const { return updateAoConstValue_; }
    auto getParamUpdateCAN() const { return paramUpdateCAN_; }
    auto getChannelUpdateCnt() const { return channelUpdateCnt_; }
    auto getUpdateTiming() const { return updateTiming_; }
    auto getMcuAccess() const { return mcuAccess_; }
    auto getTemperatureAccess() const { return temperatureAccess_; }
    auto getI2CAccess() const { return i2cAccess_; }
    auto getKM43DAccess() const { return km43dAccess_; }
    auto getPll() const { return pll_; }
    auto getAcqClkPath() const { return acqClkPath_; }
    auto getDiscret() const { return discret_; }
    auto getUpdateAdcEn() const { return updateAdcEn_; }
    auto getUpdateStreamDataEn() const { return updateStreamDataEn_; }
    auto getUartBackend() const { return uartBackend_; }
    auto getCANBackend() const { return canBackend_; }
    auto getCANImpl() const { return canImpl_; }
    auto getSyncOut() const { return syncOut_; }
    auto getStartStopAcq() const { return startStopAcq_; }
    auto getAcqPath() const { return acqPath_; }
    auto getPolling() const { return polling_; }
    auto getDmaConfig() const { return dmaConfig_; }

private:
    // Declared first: destroyed after every entry.
    std::shared_ptr<IfQorinBackendsInjector> injector_;
    std::shared_ptr<teds::IfTEDSHWAccess> tedsHWAccess_;
    std::shared_ptr<gps::IfGPSHWAccess> gpsHWAccess_;
    std::shared_ptr<cal::IfCalAccess> calAccess_;
    std::shared_ptr<paramupdateai::IfChannelUpdate> channelUpdateAI_;
    std::shared_ptr<param_update_ao_pattern::IfUpdateAOPattern> updateAOPattern_;
    std::shared_ptr<paramupdateao_const_value::IfUpdateAoConstValue> updateAoConstValue_;
    std::shared_ptr<param_update_can::IfUpdateCan> paramUpdateCAN_;
    std::shared_ptr<param_update_cnt::IfChannelUpdateCnt> channelUpdateCnt_;
    std::shared_ptr<param_update_timing::IfUpdateTiming> updateTiming_;
    std::shared_ptr<mcu_access::IfMCUAccess> mcuAccess_;
    std::shared_ptr<sensors::IfTemperatureAccess> temperatureAccess_;
    std::shared_ptr<i2c::IfI2CAccess> i2cAccess_;
    std::shared_ptr<km43d::IfKM43DAccess> km43dAccess_;
    std::shared_ptr<pll::IfPLLAccess> pll_;
    std::shared_ptr<acq_clk::IfAcqClk> acqClkPath_;
    std::shared_ptr<discret::IfDiscretAccess> discret_;
    std::shared_ptr<paramupdateai::IfUpdateAdcEn> updateAdcEn_;
    std::shared_ptr<paramupdateai::IfUpdateStreamDataEn> updateStreamDataEn_;
    std::shared_ptr<qorin::IfUartBackend> uartBackend_;
    std::shared_ptr<can::IfCANBackend> canBackend_;
    std::shared_ptr<can::IfCANDataSimulationBackend> canImpl_;
    std::shared_ptr<sync_out::IfSyncOutBackend> syncOut_;
    std::shared_ptr<qorin::IfStartStopAcq> startStopAcq_;
    std::shared_ptr<acq_path::IfAcqPath> acqPath_;
    std::shared_ptr<polling::IfPollingBackend> polling_;
    std::shared_ptr<dma::IfDmaConfig> dmaConfig_;
};
