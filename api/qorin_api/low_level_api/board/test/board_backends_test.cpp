/*
 * Checks how QorinBoardBackends collects its backends from an injector and which ones it lets go
 * again, and how QorinBackendsInjector makes backends from a table of factories. The first tests
 * hand the holder a RecordingInjector, which logs the creation calls and answers stubs or fakes,
 * so that call order, board number and the survivors of reset() can be compared. The later tests
 * use the real injector with a BackendFactories table, some entries of which are replaced by
 * lambdas. Two pieces of shared state are changed on the way, simulationActive and the installed
 * factory table, and the tests that change them put the earlier value back.
 */
#include "qorin_api/low_level_api/board/board_backends.h"

#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/testing/fake_can_backend.h"
#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/fake_running_mcu.h"
#include "qorin_api/testing/fake_start_stop_acq.h"
#include "qorin_api/testing/fake_dio_timing.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace board_backends_test {

// Backends with operations of their own, made only to be counted.
struct StubPll : pll::IfPLLAccess {
    // The test bodies only ask whether a stub's pointer is null, so the values returned by this
    // and the following stubs are fillers that have to compile and carry no meaning.
    int calcSampleRate(double*, int, int*, float) override { return 0; }
    int setSampleRate(int*, float) override { return 0; }
    pll::OverClockSettings getOverClockSettings(float) override { return {}; }
};
struct StubAcqClk : acq_clk::IfAcqClk {
    int calculateSamplingRate(double*, float) override { return 0; }
    int updateClockPath() override { return 0; }
    uint32_t getAdcConModeMask() override { return 0; }
};
struct StubAcqPath : acq_path::IfAcqPath {
    int updateAcqDataPath() override { return 0; }
};
struct StubGps : gps::IfGPSHWAccess {
    std::string getCommTestRequest(int, int) const override { return {}; }
    bool checkCommTestAnswer(int, int, const std::string&, uint32_t) const override { return false; }
    std::string getSetBdRateCommand(const QorinUartChannelBlock&, uint32_t) const override { return {}; }
    std::string getNMEAEnableString(const QorinUartChannelBlock&) const override { return {}; }
    std::string getFramedCommand(const std::string&) const override { return {}; }
    std::vector<std::string> getReceiverSettingStrings(const QorinUartChannelBlock&) const override { return {}; }
};
struct StubTeds : teds::IfTEDSHWAccess {
    // Answers 0 without touching the TEDS object passed in; the chain variants likewise leave the
    // caller's vector as it was.
    int32_t identifyTEDS(teds::IfTEDSData&, int, int) override { return 0; }
    int32_t identifyTEDSChain(std::vector<std::shared_ptr<teds::IfTEDSData>>&, int, int) override { return 0; }
    int32_t readTEDS(std::shared_ptr<teds::IfTEDSData>, int, int, int) override { return 0; }
    int32_t readTEDSChain(std::vector<std::shared_ptr<teds::IfTEDSData>>&, int, int, int) override { return 0; }
    int32_t writeTEDS(std::shared_ptr<teds::IfTEDSData>, int, int, int) override { return 0; }
    std::pair<int32_t, int32_t> getBridgeLocation(int, int) override { return {}; }
    int32_t getReadOptions() override { return 0; }
    int32_t writeIOPorts(std::shared_ptr<teds::IfTEDSData>, int, int, teds::IOPortsData) override { return 0; }
    int32_t prepareHardware(int, int) override { return 0; }
    int32_t restoreHardware(int, int) override { return 0; }
    std::shared_ptr<teds::IfTEDSHWConnection> createConnection(int, int) override { return nullptr; }
    uint32_t getI2CChannel(int, int) override { return 0; }
};
struct StubCnt : param_update_cnt::IfChannelUpdateCnt {
    param_update_cnt::SourceSelectMap getSourceSelectMap(int) override { return {}; }
    param_update_cnt::InversionMap getInversionMap(int) override { return {}; }
};
struct StubPolling : polling::IfPollingBackend {
    int stopPolling() override { return 0; }
    int setPollingEnabled(bool) override { return 0; }
    bool isPollingEnabled() override { return false; }
    std::pair<uint32_t, uint32_t> getValueRegisterRange() override { return {0, 0}; }
    bool isValueRegisterUsed(uint32_t) override { return false; }
};
struct StubSyncOut : sync_out::IfSyncOutBackend {
    // The base is given a fixed 0 here so that the stub can be built without arguments, which
    // note() needs because it calls make_shared<Made>(). The board number given to createSyncOut()
    // therefore reaches only the log, not the stub.
    StubSyncOut() : IfSyncOutBackend(0) {}
    RationalScalar calculateActualFrequency(const Prop::Property*, const RationalScalar& wanted) override { return wanted; }
    int updateImplicitSettings(BOARD_ACQUISITION_SYNC_OUT_PROP&, int, std::string) override { return 0; }
    int setupFrequency(BOARD_ACQUISITION_SYNC_OUT_PROP&, int, std::string, const RationalScalar&,
                       const Prop::Property*) override
    {
        return 0;
    }
    int setupContinuousOut(BOARD_ACQUISITION_SYNC_OUT_PROP&, int, std::string) override { return 0; }
};
struct StubStartStopAcq : qorin::IfStartStopAcq {
    int startAcquisition(int) override { return 0; }
    int stopAcquisition(int) override { return 0; }
    int getAcqState(int) override { return 0; }
};
struct StubAOPattern : param_update_ao_pattern::IfUpdateAOPattern {
    int updateAOPatternMemory(int) override { return 0; }
    std::optional<size_t> patternSlotSamples() override { return std::nullopt; }
};
struct StubAoConstValue : paramupdateao_const_value::IfUpdateAoConstValue {
    int updateConstValues() override { return 0; }
};
struct StubAdcEn : paramupdateai::IfUpdateAdcEn {
    int updateAdcEn() override { return 0; }
};
struct StubStreamDataEn : paramupdateai::IfUpdateStreamDataEn {
    int updateStreamDataEn() override { return 0; }
};
struct StubKM43D : km43d::IfKM43DAccess {
    bool detectDevice(bool) override { return false; }
    bool isPresent() const override { return false; }
    std::string getDeviceXML() override { return {}; }
    bool setDeviceXML(const std::string&) override { return false; }
};
struct StubTemperature : sensors::IfTemperatureAccess {
    // Returns 0 but leaves the double unwritten, so a caller reading it afterwards finds whatever
    // it held before. The read operations of StubI2C do the same with their output pointers.
    int32_t getTemperature(int32_t, double*) override { return 0; }
};
struct StubI2C : i2c::IfI2CAccess {
    int32_t readCommandWord(uint8_t, uint32_t, uint8_t, int16_t*) override { return 0; }
    int32_t readByte(uint8_t, uint32_t, uint8_t*) override { return 0; }
    int32_t writeByte(uint8_t, uint32_t, uint8_t, int32_t*) override { return 0; }
    int32_t writeCommandByte(uint8_t, uint32_t, uint8_t, uint8_t, int32_t*) override { return 0; }
    int32_t accessKind() override { return 3; }
};

// Records the order of the injector calls and answers a new object for each.
class RecordingInjector : public IfQorinBackendsInjector {
public:
    // T is the type handed back and Made the class that is built. They differ where T is an
    // interface, as in note<pll::IfPLLAccess, StubPll>. With one argument the concrete class
    // serves as both, and the caller's return statement converts the pointer to the interface.
    template <class T, class Made = T>
    std::shared_ptr<T> note(const char* name, int board)
    {
        // Logged before the throw below, so a factory that fails still shows up in calls and
        // boards.
        calls.emplace_back(name);
        boards.push_back(board);
        if (throwAt == name)
            throw std::runtime_error("factory failed");
        return std::make_shared<Made>();
    }

    std::shared_ptr<teds::IfTEDSHWAccess> createTEDSHWAccess(int b) override { return note<teds::IfTEDSHWAccess, StubTeds>("TEDS", b); }
    std::shared_ptr<gps::IfGPSHWAccess> createGps(int b, int channel) override
    {
        // Kept apart from boards, since note() records only the board number.
        gpsChannel = channel;
        return note<gps::IfGPSHWAccess, StubGps>("Gps", b);
    }
    std::shared_ptr<cal::IfCalAccess> createCalAccess(int b) override { return note<cal::IfCalAccess, qn_testing::FakeCalAccess>("Cal", b); }
    std::shared_ptr<paramupdateai::IfChannelUpdate> createChannelUpdateAI(int b) override
    {
        return note<qn_testing::FakeChannelUpdateAI>("AI", b);
    }
    std::shared_ptr<param_update_ao_pattern::IfUpdateAOPattern> createUpdateAOPattern(int b) override
    {
        return note<param_update_ao_pattern::IfUpdateAOPattern, StubAOPattern>("AOPattern", b);
    }
    std::shared_ptr<paramupdateao_const_value::IfUpdateAoConstValue> createUpdateAoConstValue(int b) override
    {
        return note<paramupdateao_const_value::IfUpdateAoConstValue, StubAoConstValue>("AoConst", b);
    }
    std::shared_ptr<param_update_can::IfUpdateCan> createParamUpdateCAN(int b) override
    {
        return note<param_update_can::IfUpdateCan, qn_testing::FakeUpdateCan>("ParamCAN", b);
    }
    std::shared_ptr<param_update_cnt::IfChannelUpdateCnt> createChannelUpdateCnt(int b) override
    {
        return note<param_update_cnt::IfChannelUpdateCnt, StubCnt>("Cnt", b);
    }
    std::shared_ptr<param_update_timing::IfUpdateTiming> createUpdateTiming(int b) override
    {
        return note<param_update_timing::IfUpdateTiming, qn_testing::FakeUpdateTiming>("Timing", b);
    }
    std::shared_ptr<mcu_access::IfMCUAccess> createMcuAccess(int b) override { return note<qn_testing::FakeRunningMcu>("Mcu", b); }
    std::shared_ptr<sensors::IfTemperatureAccess> createTemperatureAccess(int b) override
    {
        return note<sensors::IfTemperatureAccess, StubTemperature>("Temperature", b);
    }
    std::shared_ptr<i2c::IfI2CAccess> createI2CAccess(int b) override { return note<i2c::IfI2CAccess, StubI2C>("I2C", b); }
    std::shared_ptr<km43d::IfKM43DAccess> createKM43DAccess(int b) override
    {
        return note<km43d::IfKM43DAccess, StubKM43D>("KM43D", b);
    }
    std::shared_ptr<pll::IfPLLAccess> createPll(int b) override { return note<pll::IfPLLAccess, StubPll>("Pll", b); }
    std::shared_ptr<acq_clk::IfAcqClk> createAcqClkPath(int b) override { return note<acq_clk::IfAcqClk, StubAcqClk>("AcqClk", b); }
    std::shared_ptr<discret::IfDiscretAccess> createDiscret(int b) override { return note<discret::IfDiscretAccess, qn_testing::FakeDiscretAccess>("Discret", b); }
    std::shared_ptr<paramupdateai::IfUpdateAdcEn> createUpdateAdcEn(int b) override
    {
        return note<paramupdateai::IfUpdateAdcEn, StubAdcEn>("AdcEn", b);
    }
    std::shared_ptr<paramupdateai::IfUpdateStreamDataEn> createUpdateStreamDataEn(int b) override
    {
        return note<paramupdateai::IfUpdateStreamDataEn, StubStreamDataEn>("StreamDataEn", b);
    }
    std::shared_ptr<qorin::IfUartBackend> createUartBackend(int) override
    {
        // Bypasses note(), so the call is logged without its board and cannot be made to throw
        // through throwAt. The null answer also means that the holder has no UART backend to lose
        // in reset().
        calls.emplace_back("Uart");
        return nullptr;
    }
    std::shared_ptr<can::IfCANBackend> createCANBackend(int b) override
    {
        // Held by its concrete type, because the same proxy has to be returned as IfCANBackend
        // here and as IfCANDataSimulationBackend from getCANImpl().
        auto proxy = note<can::CANBackendProxy>("CAN", b);
        lastCan = proxy;
        return proxy;
    }
    std::shared_ptr<can::IfCANDataSimulationBackend> getCANImpl() override
    {
        // Makes nothing: it hands out the proxy of the latest createCANBackend() call, or null if
        // there was none. The holder therefore has to ask for the CAN backend first.
        calls.emplace_back("CANImpl");
        return lastCan;
    }
    std::shared_ptr<sync_out::IfSyncOutBackend> createSyncOut(int b) override
    {
        return note<sync_out::IfSyncOutBackend, StubSyncOut>("SyncOut", b);
    }
    std::shared_ptr<qorin::IfStartStopAcq> createStartStopAcq(int b) override
    {
        return note<qorin::IfStartStopAcq, StubStartStopAcq>("StartStop", b);
    }
    std::shared_ptr<acq_path::IfAcqPath> createAcqPath(int b) override { return note<acq_path::IfAcqPath, StubAcqPath>("AcqPath", b); }
    std::shared_ptr<polling::IfPollingBackend> createPolling(int b) override { return note<polling::IfPollingBackend, StubPolling>("Polling", b); }
    std::shared_ptr<dma::IfDmaConfig> createDmaConfig(int) override
    {
        calls.emplace_back("Dma");
        return nullptr;
    }

    std::vector<std::string> calls;
    // Shorter than calls, as Uart, CANImpl and Dma add no entry, so the two must not be paired by
    // index. After createAll(), calls[18] is Uart while boards[18] belongs to CAN, which is
    // calls[19].
    std::vector<int> boards;
    // The name, as passed to note(), of the call that shall throw. Naming Uart, CANImpl or Dma has
    // no effect, since these do not go through note().
    std::string throwAt;
    // Starts at -1 so that a recorded 0 proves that createGps() was called with channel 0.
    int gpsChannel = -1;
    // A second owner of the proxy: it stays alive here after the holder has dropped its own
    // pointers.
    std::shared_ptr<can::CANBackendProxy> lastCan;
};

TEST(QorinBoardBackends, CreateAllCallsTheInjectorInItsOrder)
{
    auto injector = std::make_shared<RecordingInjector>();
    QorinBoardBackends backends(injector);
    backends.createAll(7);
    const std::vector<std::string> order = {
        "TEDS",    "Cal",         "Gps", "AI",    "AdcEn", "StreamDataEn", "AOPattern", "AoConst", "ParamCAN",
        "Cnt",     "Timing",      "Temperature", "I2C", "KM43D", "Pll", "AcqClk",    "AcqPath", "Discret",
        "Uart",    "CAN",         "CANImpl", "SyncOut", "StartStop", "Polling", "Dma"};
    // Compares the whole sequence, so a missing, additional or swapped call fails. A backend added
    // to createAll() needs its name in the list above and a new count below.
    EXPECT_EQ(injector->calls, order);
    EXPECT_EQ(order.size(), 25U);
    EXPECT_EQ(injector->gpsChannel, 0) << "GPS always for UART channel 0";
    // Runs before createMcuAccess(), so it covers just the boards logged by createAll().
    for (int board : injector->boards)
        EXPECT_EQ(board, 7);
    EXPECT_EQ(backends.getMcuAccess(), nullptr) << "the MCU access is not part of createAll";
    backends.createMcuAccess(7);
    EXPECT_NE(backends.getMcuAccess(), nullptr);
}

TEST(QorinBoardBackends, ResetKeepsTheAnalogOutputUpdatersAndTheDataPath)
{
    auto injector = std::make_shared<RecordingInjector>();
    QorinBoardBackends backends(injector);
    backends.createAll(1);
    // Made explicitly, since createAll() leaves it out; otherwise the null check on the MCU access
    // after reset() would pass without reset() having done anything.
    backends.createMcuAccess(1);
    backends.reset();
    EXPECT_NE(backends.getUpdateAOPattern(), nullptr);
    EXPECT_NE(backends.getUpdateAoConstValue(), nullptr);
    EXPECT_NE(backends.getAcqPath(), nullptr);
    EXPECT_EQ(backends.getTedsHWAccess(), nullptr);
    EXPECT_EQ(backends.getCalAccess(), nullptr);
    EXPECT_EQ(backends.getMcuAccess(), nullptr);
    EXPECT_EQ(backends.getKM43DAccess(), nullptr);
    // Null here means that the holder gave up its pointers, not that the proxy is gone, because
    // the injector keeps it in lastCan.
    EXPECT_EQ(backends.getCANBackend(), nullptr);
    EXPECT_EQ(backends.getCANImpl(), nullptr);
    EXPECT_EQ(backends.getPolling(), nullptr);
    EXPECT_EQ(backends.getStartStopAcq(), nullptr);
}

TEST(QorinBoardBackends, AThrowingFactoryKeepsWhatWasMadeBefore)
{
    auto injector = std::make_shared<RecordingInjector>();
    QorinBoardBackends backends(injector);
    // Temperature is the twelfth call, directly after Timing and before I2C, so the two getters
    // checked below lie on either side of the failure.
    injector->throwAt = "Temperature";
    // The exception leaves createAll() uncaught and nothing is rolled back: the timing updater is
    // already stored, and I2C is never asked for.
    EXPECT_THROW(backends.createAll(2), std::runtime_error);
    EXPECT_NE(backends.getUpdateTiming(), nullptr);
    EXPECT_EQ(backends.getI2CAccess(), nullptr);
}

// One object that can be reached through both CAN interfaces, which lets the test tell a shared
// pair from two separate objects.
struct BothInterfaces : qn_testing::FakeCANBackend, qn_testing::FakeCANDataSimulationBackend {};

BackendFactories testFactories()
{
    // Starts from the default table, so that only the CAN entry differs from it.
    BackendFactories f = defaultBackendFactories();
    f.canBackend = [](int) {
        auto object = std::make_shared<BothInterfaces>();
        // Both members come from the same shared_ptr and so share one reference count; the object
        // lives until the last pointer of either kind is gone.
        return CanBackendPair {object, object};
    };
    return f;
}

TEST(QorinBackendsInjector, KeepsTheCanPairAsOneObject)
{
    auto injector = std::make_shared<QorinBackendsInjector>(testFactories());
    // Before the first createCANBackend() there is no pair to take the second half from.
    EXPECT_EQ(injector->getCANImpl(), nullptr);
    QorinBoardBackends backends(injector);
    backends.createAll(0);
    // Cast back to the complete class before comparing, because pointers to two different bases of
    // one object may hold different addresses.
    auto* backend = dynamic_cast<BothInterfaces*>(backends.getCANBackend().get());
    auto* impl = dynamic_cast<BothInterfaces*>(backends.getCANImpl().get());
    // Without this check two failed casts would both give null and pass the comparison below.
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend, impl);

    // A weak pointer, as a shared one would itself keep the object alive and make the check after
    // reset() meaningless.
    std::weak_ptr<can::IfCANBackend> watch = backends.getCANBackend();
    backends.reset();
    EXPECT_FALSE(watch.expired()) << "the injector still holds the pair";
    EXPECT_NE(injector->getCANImpl(), nullptr);
}

TEST(QorinBackendsInjector, AThrowingMcuFactoryLeavesNoAccess)
{
    BackendFactories f = defaultBackendFactories();
    // The return type is spelt out because a lambda that only throws would be deduced as returning
    // void, which does not convert to the pointer the table entry must return.
    f.mcuAccess = [](int) -> std::shared_ptr<mcu_access::IfMCUAccess> { throw std::runtime_error("no answer"); };
    QorinBoardBackends backends(std::make_shared<QorinBackendsInjector>(std::move(f)));
    // Unlike the failure inside createAll() above, this one is swallowed on the way and shows only
    // as a null access, so a caller has to check the getter. The test does not tell whether the
    // injector or the holder catches it.
    EXPECT_NO_THROW(backends.createMcuAccess(3));
    EXPECT_EQ(backends.getMcuAccess(), nullptr);
}

TEST(QorinBackendsInjector, PassesTheSimulationFlagAndGpsChannel)
{
    BackendFactories f = defaultBackendFactories();
    std::vector<bool> simulated;
    std::vector<int> channels;
    // Captures by reference; both vectors are declared before the injector and so outlive the
    // lambdas it holds. An empty pointer is enough as the answer, since only the arguments are
    // looked at.
    f.uartBackend = [&](int, bool sim) {
        simulated.push_back(sim);
        return std::shared_ptr<qorin::IfUartBackend> {};
    };
    f.gps = [&](int, int channel) {
        channels.push_back(channel);
        return std::shared_ptr<gps::IfGPSHWAccess> {};
    };
    QorinBackendsInjector injector(std::move(f));
    // exchange() sets the flag and returns the earlier value in one step, which is put back after
    // the two calls.
    const bool saved = simulationActive.exchange(true);
    injector.createUartBackend(0);
    simulationActive = false;
    // The same injector now has to pass false, which shows that the flag is read at each call and
    // not once at construction.
    injector.createUartBackend(0);
    simulationActive = saved;
    // Channel 3 differs from the 0 that createAll() uses, so a fixed channel inside the injector
    // would be noticed.
    injector.createGps(0, 3);
    EXPECT_EQ(simulated, (std::vector<bool> {true, false}));
    EXPECT_EQ(channels, std::vector<int> {3});
}

// The board knows no module that implements a backend; the library installs their factories.
TEST(QorinBackendsInjector, DefaultFactoriesMakeNoBackendOfAnyKind)
{
    auto injector = std::make_shared<QorinBackendsInjector>(defaultBackendFactories());
    QorinBoardBackends backends(injector);
    // Also shows that createAll() gets through a table which yields nothing, storing null for each
    // kind. Callers of the getters must therefore expect null.
    backends.createAll(0);
    // Needed for the MCU check below to say something about the default factory, because
    // createAll() never asks for it.
    backends.createMcuAccess(0);
    EXPECT_EQ(backends.getTedsHWAccess(), nullptr);
    EXPECT_EQ(backends.getGpsHWAccess(), nullptr);
    EXPECT_EQ(backends.getCalAccess(), nullptr);
    EXPECT_EQ(backends.getChannelUpdateAI(), nullptr);
    EXPECT_EQ(backends.getUpdateAOPattern(), nullptr);
    EXPECT_EQ(backends.getUpdateAoConstValue(), nullptr);
    EXPECT_EQ(backends.getParamUpdateCAN(), nullptr);
    EXPECT_EQ(backends.getChannelUpdateCnt(), nullptr);
    EXPECT_EQ(backends.getUpdateTiming(), nullptr);
    EXPECT_EQ(backends.getMcuAccess(), nullptr);
    EXPECT_EQ(backends.getTemperatureAccess(), nullptr);
    EXPECT_EQ(backends.getI2CAccess(), nullptr);
    EXPECT_EQ(backends.getKM43DAccess(), nullptr);
    EXPECT_EQ(backends.getPll(), nullptr);
    EXPECT_EQ(backends.getAcqClkPath(), nullptr);
    EXPECT_EQ(backends.getDiscret(), nullptr);
    EXPECT_EQ(backends.getUpdateAdcEn(), nullptr);
    EXPECT_EQ(backends.getUpdateStreamDataEn(), nullptr);
    EXPECT_EQ(backends.getUartBackend(), nullptr);
    EXPECT_EQ(backends.getCANBackend(), nullptr);
    EXPECT_EQ(backends.getCANImpl(), nullptr);
    EXPECT_EQ(backends.getSyncOut(), nullptr);
    EXPECT_EQ(backends.getStartStopAcq(), nullptr);
    EXPECT_EQ(backends.getAcqPath(), nullptr);
    EXPECT_EQ(backends.getPolling(), nullptr);
    EXPECT_EQ(backends.getDmaConfig(), nullptr);
}

// An injector keeps the table it was made with; a table installed later reaches only new ones.
TEST(QorinBackendsInjector, CopiesTheTableInstalledWhenItIsMade)
{
    BackendFactories pll;
    pll.pll = [](int) { return std::make_shared<StubPll>(); };
    // Installing a table returns the one it replaces, which is kept to be put back below.
    const BackendFactories previous = setBackendFactories(pll);
    // Built without arguments, an injector takes the table installed at this moment, here the one
    // with the PLL stub.
    QorinBackendsInjector before;
    setBackendFactories(defaultBackendFactories());
    QorinBackendsInjector after;
    // Restored before the checks, which is harmless to them because each injector works from its
    // own copy.
    setBackendFactories(previous);
    // Still makes the stub although the installed table has been replaced twice since this
    // injector was built.
    EXPECT_NE(before.createPll(0), nullptr);
    EXPECT_EQ(after.createPll(0), nullptr);
}

} // namespace board_backends_test
