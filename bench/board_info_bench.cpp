// The board information targets of a simulated 7324 dLV through the library's parameter core:
// "boardproperties" beside pugixml printing the same property document alone, also of a property
// document that is a root of many attributes and many children, the first of them its variables,
// and "scandescriptor_v2/buffer1" (16 analog channels in the second buffer's scan) beside building
// and printing that description with pugixml alone.

#include <benchmark/benchmark.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "driver_bench_environment.h"
#include "qorin_api/api/frame/param_core.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/model/scandescriptor/scan_descriptor_data.h"
#include "testing/xml_cost_shapes.h"

namespace {

constexpr int kOpenBoard = 1;
constexpr int kChannels = 16;

// One simulated board, open, with a second buffer whose scan holds its 16 AI channels.
struct Fixture : qn_bench::DriverBenchEnvironment {
    Fixture() : DriverBenchEnvironment(QN_LISTING_ARCHIVE_DIR)
    {
        qn_bench::configureSimulatedBoards(1, false);
        int reported = 0;
        if (const int result = qorin::paramCore().driverInit(&reported); result != 0)
            throw std::runtime_error("start-up failed: " + std::to_string(result));
        if (const int result = qorin::paramCore().InternalSetParam_i32(0, kOpenBoard, 0, true); result != 0)
            throw std::runtime_error("open failed: " + std::to_string(result));
        auto buffer1 = std::make_shared<qn_testing::FakeScanDescriptor>();
        buffer1->scanSize = 4 * kChannels;
        for (int c = 0; c < kChannels; ++c) {
            const std::string name = "AI" + std::to_string(c);
            buffer1->entries[name] = {ScanDescriptorData(name, Analog, static_cast<uint32_t>(c), 32U * c, 24)};
        }
        board().setScanDescriptor(1, buffer1);
    }
    ~Fixture() { qorin::paramCore().driverDeInit(); }

    static QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
};

std::string answerOf(const char* item)
{
    std::string out;
    if (const int result = qorin::paramCore().InternalGetParamStruct_str("BoardId0", item, out); result != 0)
        throw std::runtime_error(std::string(item) + " failed: " + std::to_string(result));
    return out;
}

// The target's answer, of the board's property document as it stands.
void answerProperties(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(answerOf("boardproperties"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * answerOf("boardproperties").size()));
}

// pugixml printing the board's property document alone.
void printProperties(benchmark::State& state)
{
    const auto properties = Fixture::board().getPropertyDocShared();
    size_t size = 0;
    for (auto _ : state) {
        std::ostringstream text;
        properties->save(text, "", pugi::format_raw);
        size = text.str().size();
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

void BM_BoardPropertiesTarget(benchmark::State& state)
{
    Fixture fixture;
    answerProperties(state);
}
BENCHMARK(BM_BoardPropertiesTarget)->Unit(benchmark::kMicrosecond);

void BM_BoardPropertiesPugixmlPrint(benchmark::State& state)
{
    Fixture fixture;
    printProperties(state);
}
BENCHMARK(BM_BoardPropertiesPugixmlPrint)->Unit(benchmark::kMicrosecond);

// The board's property document replaced by a root of that many attributes and children, its
// first child the variables the getter leaves out.
struct ManyAttributesAndChildren : Fixture {
    explicit ManyAttributesAndChildren(size_t count)
    {
        const xpugi::DocumentPtr document = qn_testing::rootOfAttributesAndChildren(count);
        document->document_element().first_child().set_name("Variable");
        board().setPropertyDoc(document);
    }
};

void BM_BoardPropertiesTargetOfManyAttributesAndChildren(benchmark::State& state)
{
    ManyAttributesAndChildren fixture(static_cast<size_t>(state.range(0)));
    answerProperties(state);
}
BENCHMARK(BM_BoardPropertiesTargetOfManyAttributesAndChildren)->Arg(16 << 10)->Unit(benchmark::kMicrosecond);

void BM_BoardPropertiesPugixmlPrintOfManyAttributesAndChildren(benchmark::State& state)
{
    ManyAttributesAndChildren fixture(static_cast<size_t>(state.range(0)));
    printProperties(state);
}
BENCHMARK(BM_BoardPropertiesPugixmlPrintOfManyAttributesAndChildren)->Arg(16 << 10)->Unit(benchmark::kMicrosecond);

void BM_ScanDescriptorBuffer1Target(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(answerOf("scandescriptor_v2/buffer1"));
}
BENCHMARK(BM_ScanDescriptorBuffer1Target)->Unit(benchmark::kMicrosecond);

void BM_ScanDescriptorBuffer1Pugixml(benchmark::State& state)
{
    Fixture fixture;
    const auto descriptor = Fixture::board().getScanDescriptor(1);
    for (auto _ : state) {
        pugi::xml_document document;
        pugi::xml_node scan = document.append_child("ScanDescriptor").append_child("BoardId0").append_child("ScanDescription");
        scan.append_attribute("version") = "2";
        for (int c = 0; c < kChannels; ++c) {
            const auto channel = ScanDescriptorData::toXML(descriptor->at("AI" + std::to_string(c)).front(), 2);
            scan.append_copy(channel->document_element());
        }
        std::ostringstream text;
        document.save(text, "", pugi::format_raw);
        benchmark::DoNotOptimize(text.str());
    }
}
BENCHMARK(BM_ScanDescriptorBuffer1Pugixml)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
