// The board configuration of a simulated 7324 dLV through the exported text interface: the
// configuration document built ("config" GET) and loaded ("config" SET), each beside the same
// number of direct text calls (one read or write per setting of the document), the load's check
// of what a document costs, the loads of the costliest documents a client may send (as long as
// a value may be), each with its answer and the size of the load result it leaves, the default
// configuration ("defaultconfig" GET), and a virtual board build ("virtualboard" "key" SET)
// beside the re-initialisation of the installed board it describes.

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "driver_bench_environment.h"
#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/top_level_api/parameters/param_text/setter_value_check.h"
#include "qorin_api/top_level_api/services/board_config/config_load_cost.h"

namespace {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdBoardReinit = 1056;

struct Fixture : qn_bench::DriverBenchEnvironment {
    Fixture() : DriverBenchEnvironment(QN_LISTING_ARCHIVE_DIR)
    {
        qn_bench::configureSimulatedBoards(1, false);
        int reported = 0;
        if (const int result = KaLoDriverInit(&reported); result != 0)
            throw std::runtime_error("start-up failed: " + std::to_string(result));
        if (const int result = KaLoSetParam_i32(0, kCmdOpenBoard, 0); result != 0)
            throw std::runtime_error("open failed: " + std::to_string(result));
    }
    ~Fixture() { KaLoDriverDeInit(); }
};

std::vector<char> answer(1 << 20);

std::string get(const char* target, const char* item)
{
    if (const int result = KaLoGetParamStruct_str(target, item, answer.data(), static_cast<uint32_t>(answer.size()));
        result > 0)
        throw std::runtime_error(std::string(item) + ": " + std::to_string(result));
    return answer.data();
}

int set(const std::string& target, const std::string& item, const std::string& value)
{
    std::string t = target;
    std::string i = item;
    std::string v = value;
    return KaLoSetParamStruct_str(t.data(), i.data(), v.data());
}

struct Setting {
    std::string target;
    std::string item;
    std::string value;
};

// Every value of the configuration document with the target it is read and written under.
void collect(const pugi::xml_node& node, const std::string& target, std::vector<Setting>& settings)
{
    for (const pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (!child.first_child() || child.first_child().type() == pugi::node_pcdata)
            settings.push_back({target, child.name(), child.child_value()});
        else
            collect(child, target + "/" + child.name(), settings);
    }
}

std::vector<Setting> settingsOf(const std::string& config)
{
    pugi::xml_document document;
    document.load_string(config.c_str());
    std::vector<Setting> settings;
    for (const char* section : {"Acquisition", "Channel"})
        collect(document.child("Configuration").child(section), "BoardId00", settings);
    return settings;
}

void BM_ConfigBuild(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(get("BoardId0", "config"));
    state.counters["settings"] = static_cast<double>(settingsOf(get("BoardId0", "config")).size());
}
BENCHMARK(BM_ConfigBuild)->Unit(benchmark::kMicrosecond);

// Baseline of the build: one text read per value of the document.
void BM_ConfigDirectReads(benchmark::State& state)
{
    Fixture fixture;
    const std::vector<Setting> settings = settingsOf(get("BoardId0", "config"));
    for (auto _ : state) {
        for (const Setting& setting : settings)
            benchmark::DoNotOptimize(get(setting.target.c_str(), setting.item.c_str()));
    }
}
BENCHMARK(BM_ConfigDirectReads)->Unit(benchmark::kMicrosecond);

void BM_ConfigLoad(benchmark::State& state)
{
    Fixture fixture;
    const std::string config = get("BoardId0", "config");
    for (auto _ : state)
        benchmark::DoNotOptimize(set("BoardId0", "config", config));
}
BENCHMARK(BM_ConfigLoad)->Unit(benchmark::kMicrosecond);

// The load's check of what a document costs, on the board's own configuration.
void BM_ConfigLoadCheck(benchmark::State& state)
{
    Fixture fixture;
    pugi::xml_document config;
    config.load_string(get("BoardId0", "config").c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(configLoadRefusal(0, config));
}
BENCHMARK(BM_ConfigLoadCheck)->Unit(benchmark::kMicrosecond);

// A document of one leaf repeated below an element, as long as a setter's value may be.
struct LoadShape {
    const char* name;
    const char* open;
    const char* leaf;
    const char* close;
};

constexpr LoadShape kLoadShapes[] = {
    // Every leaf a setting of every channel of the board.
    {"channelall", "<Configuration><Acquisition/><Channel><channelall>", "<Range Unit=\"V\">10 V</Range>",
     "</channelall></Channel></Configuration>"},
    // Every leaf a board item that does not exist.
    {"board items", "<Configuration><Acquisition/><Channel>", "<z/>", "</Channel></Configuration>"},
    // Every leaf an item of one channel that does not exist.
    {"channel items", "<Configuration><Acquisition/><Channel><AI0>", "<z/>", "</AI0></Channel></Configuration>"},
};

std::string documentOf(const LoadShape& shape)
{
    const std::string open = shape.open;
    const std::string leaf = shape.leaf;
    const std::string close = shape.close;
    std::string document = open;
    const size_t leaves = (kMaxSetterValueBytes - open.size() - close.size()) / leaf.size();
    document.reserve(open.size() + leaves * leaf.size() + close.size());
    for (size_t i = 0; i < leaves; ++i)
        document += leaf;
    return document + close;
}

void BM_ConfigLoadShape(benchmark::State& state)
{
    Fixture fixture;
    const LoadShape& shape = kLoadShapes[state.range(0)];
    const std::string document = documentOf(shape);
    int result = 0;
    for (auto _ : state)
        result = set("BoardId0", "config", document);
    state.SetLabel(shape.name);
    state.counters["answer"] = result;
    std::vector<char> results(96U << 20U);
    KaLoGetParamStruct_str("BoardId0", "configresult", results.data(), static_cast<uint32_t>(results.size()));
    state.counters["result_bytes"] = static_cast<double>(std::string_view(results.data()).size());
}
BENCHMARK(BM_ConfigLoadShape)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

// Baseline of the load: one text write per value of the document.
void BM_ConfigDirectWrites(benchmark::State& state)
{
    Fixture fixture;
    const std::vector<Setting> settings = settingsOf(get("BoardId0", "config"));
    for (auto _ : state) {
        for (const Setting& setting : settings)
            benchmark::DoNotOptimize(set(setting.target, setting.item, setting.value));
    }
}
BENCHMARK(BM_ConfigDirectWrites)->Unit(benchmark::kMicrosecond);

void BM_DefaultConfig(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state)
        benchmark::DoNotOptimize(get("BoardId0", "defaultconfig"));
}
BENCHMARK(BM_DefaultConfig)->Unit(benchmark::kMicrosecond);

// The installed board's key in the virtual slot.
const std::string kVirtualKey =
    "<SimulatedBoards><IDDEMO><EncNumber>0</EncNumber><SlotNumber>5</SlotNumber><KEY BaseModel='02000005' "
    "BaseVersion='10000' ConModel='FFFFFFFF' ConVersion='00000' FeatureSet='00000000'/></IDDEMO></SimulatedBoards>";

// The simulator's extra board has no DMA buffer: the build answers the buffer update's
// ERR_DMA_CANNOT_OPEN with whole documents.
constexpr int kVirtualBuildResult = 0x0400;

void BM_VirtualBuild(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state) {
        if (const int result = set("virtualboard", "key", kVirtualKey); result != kVirtualBuildResult)
            throw std::runtime_error("virtual build: " + std::to_string(result));
    }
}
BENCHMARK(BM_VirtualBuild)->Unit(benchmark::kMillisecond);

// Baseline of the virtual build: the installed board closed, rebuilt, opened and configured.
void BM_BoardReinit(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state) {
        if (const int result = KaLoSetParam_i32(0, kCmdBoardReinit, 0); result > 0)
            throw std::runtime_error("re-initialisation: " + std::to_string(result));
    }
}
BENCHMARK(BM_BoardReinit)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
