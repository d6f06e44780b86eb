/*
 * Turns a table of factory functions into the backend objects of one board. The process-wide table
 * is installed first; a default-constructed injector copies it, so a later install reaches new
 * injectors only. createAll asks the injector for the backends in a fixed order and keeps the
 * results, while the MCU access comes from a separate call. An empty table entry becomes a null
 * backend, which users of the getters must expect.
 */
#include "qorin_api/low_level_api/board/board_backends.h"

#include "qorin_api/low_level_api/board_access/installed_service.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"

namespace board_backends {

// Calls the factory when there is one.
template <class T, class F, class... Args>
std::shared_ptr<T> make(const F& factory, Args... args)
{
    // Calling an empty std::function would throw std::bad_function_call, so an empty entry answers
    // a null pointer instead. T cannot be deduced from the arguments; callers name it.
    return factory ? factory(args...) : std::shared_ptr<T> {};
}

// A local static: the library installs the table while its own statics are constructed.
InstalledTable<BackendFactories>& installed()
{
    static InstalledTable<BackendFactories> table;
    return table;
}

} // namespace board_backends

BackendFactories defaultBackendFactories()
{
    return {};
}

BackendFactories setBackendFactories(BackendFactories factories)
{
    // Injectors that already exist keep the copy in their factories_. The returned table lets a
    // test put the previous one back.
    return board_backends::installed().install(std::move(factories));
}

BackendFactories installedBackendFactories()
{
    return board_backends::installed().get();
}

using board_backends::make;

std::shared_ptr<teds::IfTEDSHWAccess> QorinBackendsInjector::createTEDSHWAccess(int board)
{
    return make<teds::IfTEDSHWAccess>(factories_.tedsHWAccess, board);
}
std::shared_ptr<gps::IfGPSHWAccess> QorinBackendsInjector::createGps(int board, int channel)
{
    return make<gps::IfGPSHWAccess>(factories_.gps, board, channel);
}
std::shared_ptr<cal::IfCalAccess> QorinBackendsInjector::createCalAccess(int board)
{
    return make<cal::IfCalAccess>(factories_.calAccess, board);
}
std::shared_ptr<paramupdateai::IfChannelUpdate> QorinBackendsInjector::createChannelUpdateAI(int board)
{
    return make<paramupdateai::IfChannelUpdate>(factories_.channelUpdateAI, board);
}
std::shared_ptr<param_update_ao_pattern::IfUpdateAOPattern> QorinBackendsInjector::createUpdateAOPattern(int board)
{
    return make<param_update_ao_pattern::IfUpdateAOPattern>(factories_.updateAOPattern, board);
}
std::shared_ptr<paramupdateao_const_value::IfUpdateAoConstValue>
QorinBackendsInjector::createUpdateAoConstValue(int board)
{
    return make<paramupdateao_const_value::IfUpdateAoConstValue>(factories_.updateAoConstValue, board);
}
std::shared_ptr<param_update_can::IfUpdateCan> QorinBackendsInjector::createParamUpdateCAN(int board)
{
    return make<param_update_can::IfUpdateCan>(factories_.paramUpdateCAN, board);
}
std::shared_ptr<param_update_cnt::IfChannelUpdateCnt> QorinBackendsInjector::createChannelUpdateCnt(int board)
{
    return make<param_update_cnt::IfChannelUpdateCnt>(factories_.channelUpdateCnt, board);
}
std::shared_ptr<param_update_timing::IfUpdateTiming> QorinBackendsInjector::createUpdateTiming(int board)
{
    return make<param_update_timing::IfUpdateTiming>(factories_.updateTiming, board);
}
std::shared_ptr<mcu_access::IfMCUAccess> QorinBackendsInjector::createMcuAccess(int board)
{
    // The handler's null equals the answer for an empty entry, so a caller cannot tell a failed
    // construction from a missing factory.
    try {
        return make<mcu_access::IfMCUAccess>(factories_.mcuAccess, board);
    } catch (...) {
        // Building the access talks to the controller; a board whose controller does not
        // answer still opens, without MCU access.
        return nullptr;
    }
}
std::shared_ptr<sensors::IfTemperatureAccess> QorinBackendsInjector::createTemperatureAccess(int board)
{
    return make<sensors::IfTemperatureAccess>(factories_.temperatureAccess, board);
}
std::shared_ptr<i2c::IfI2CAccess> QorinBackendsInjector::createI2CAccess(int board)
{
    return make<i2c::IfI2CAccess>(factories_.i2cAccess, board);
}
std::shared_ptr<km43d::IfKM43DAccess> QorinBackendsInjector::createKM43DAccess(int board)
{
    return make<km43d::IfKM43DAccess>(factories_.km43dAccess, board);
}
std::shared_ptr<pll::IfPLLAccess> QorinBackendsInjector::createPll(int board)
{
    return make<pll::IfPLLAccess>(factories_.pll, board);
}
std::shared_ptr<acq_clk::IfAcqClk> QorinBackendsInjector::createAcqClkPath(int board)
{
    return make<acq_clk::IfAcqClk>(factories_.acqClkPath, board);
}
std::shared_ptr<discret::IfDiscretAccess> QorinBackendsInjector::createDiscret(int board)
{
    return make<discret::IfDiscretAccess>(factories_.discret, board);
}
std::shared_ptr<paramupdateai::IfUpdateAdcEn> QorinBackendsInjector::createUpdateAdcEn(int board)
{
    return make<paramupdateai::IfUpdateAdcEn>(factories_.updateAdcEn, board);
}
std::shared_ptr<paramupdateai::IfUpdateStreamDataEn> QorinBackendsInjector::createUpdateStreamDataEn(int board)
{
    return make<paramupdateai::IfUpdateStreamDataEn>(factories_.updateStreamDataEn, board);
}
std::shared_ptr<qorin::IfUartBackend> QorinBackendsInjector::createUartBackend(int board)
{
    // The simulation state is read here and passed by value; the flag the factory got does not
    // follow a later change.
    return make<qorin::IfUartBackend>(factories_.uartBackend, board, isSimulatedBoard(board));
}
std::shared_ptr<can::IfCANBackend> QorinBackendsInjector::createCANBackend(int board)
{
    // The factory answers a pair, so make does not fit. The whole pair is stored because
    // getCANImpl reads its other half; an empty entry clears what an earlier call left, and a
    // throwing factory leaves it in place.
    can_ = factories_.canBackend ? factories_.canBackend(board) : CanBackendPair {};
    return can_.backend;
}
std::shared_ptr<sync_out::IfSyncOutBackend> QorinBackendsInjector::createSyncOut(int board)
{
    return make<sync_out::IfSyncOutBackend>(factories_.syncOut, board);
}
std::shared_ptr<qorin::IfStartStopAcq> QorinBackendsInjector::createStartStopAcq(int board)
{
    return make<qorin::IfStartStopAcq>(factories_.startStopAcq, board);
}
std::shared_ptr<acq_path::IfAcqPath> QorinBackendsInjector::createAcqPath(int board)
{
    return make<acq_path::IfAcqPath>(factories_.acqPath, board);
}
std::shared_ptr<polling::IfPollingBackend> QorinBackendsInjector::createPolling(int board)
{
    return make<polling::IfPollingBackend>(factories_.polling, board);
}
std::shared_ptr<dma::IfDmaConfig> QorinBackendsInjector::createDmaConfig(int board)
{
    return make<dma::IfDmaConfig>(factories_.dmaConfig, board);
}

// Needs a non-null injector. Each assignment runs the factory before it lets go of the old
// pointer, so without a reset() in between, a new backend is built while its predecessor is still
// held. When a factory throws, the entries after it keep what they held before.
void QorinBoardBackends::createAll(int board)
{
    IfQorinBackendsInjector& in = *injector_;
    tedsHWAccess_ = in.createTEDSHWAccess(board);
    calAccess_ = in.createCalAccess(board);
    gpsHWAccess_ = in.createGps(board, 0);
    channelUpdateAI_ = in.createChannelUpdateAI(board);
    updateAdcEn_ = in.createUpdateAdcEn(board);
    updateStreamDataEn_ = in.createUpdateStreamDataEn(board);
    // This entry, the constant-value updater and the data path survive reset(), so on a reopen the
    // old object stays until its assignment here replaces it.
    updateAOPattern_ = in.createUpdateAOPattern(board);
    updateAoConstValue_ = in.createUpdateAoConstValue(board);
    paramUpdateCAN_ = in.createParamUpdateCAN(board);
    channelUpdateCnt_ = in.createChannelUpdateCnt(board);
    updateTiming_ = in.createUpdateTiming(board);
    temperatureAccess_ = in.createTemperatureAccess(board);
    i2cAccess_ = in.createI2CAccess(board);
    km43dAccess_ = in.createKM43DAccess(board);
    pll_ = in.createPll(board);
    acqClkPath_ = in.createAcqClkPath(board);
    acqPath_ = in.createAcqPath(board);
    discret_ = in.createDiscret(board);
    uartBackend_ = in.createUartBackend(board);
    canBackend_ = in.createCANBackend(board);
    // Must follow createCANBackend on the same injector: it answers the second half of the pair
    // stored there. Asked earlier, it would give the pointer of the previous call, or null before
    // the first.
    canImpl_ = in.getCANImpl();
    syncOut_ = in.createSyncOut(board);
    startStopAcq_ = in.createStartStopAcq(board);
    polling_ = in.createPolling(board);
    dmaConfig_ = in.createDmaConfig(board);
}

// Drops this object's references only; copies handed out by the getters keep their backends alive.
// The injector stays, so createAll can fill the entries again.
void QorinBoardBackends::reset()
{
    tedsHWAccess_.reset();
    gpsHWAccess_.reset();
    calAccess_.reset();
    channelUpdateAI_.reset();
    paramUpdateCAN_.reset();
    channelUpdateCnt_.reset();
    updateTiming_.reset();
    // createAll does not refill this entry: after a reset, MCU access needs a new createMcuAccess.
    mcuAccess_.reset();
    temperatureAccess_.reset();
    i2cAccess_.reset();
    km43dAccess_.reset();
    pll_.reset();
    acqClkPath_.reset();
    discret_.reset();
    updateAdcEn_.reset();
    updateStreamDataEn_.reset();
    uartBackend_.reset();
    // Both CAN pointers share one object, so dropping the first does not destroy it;
    // QorinBackendsInjector also holds the pair until its next createCANBackend.
    canBackend_.reset();
    canImpl_.reset();
    syncOut_.reset();
    startStopAcq_.reset();
    polling_.reset();
    dmaConfig_.reset();
}
