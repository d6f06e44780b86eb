// A board's merge result and its property document built from the shipped catalogue, beside
// pugixml parsing the board listing alone; that property document loaded into a fresh
// property tree, and the whole open of the simulated board, each beside pugixml parsing the
// document's text alone.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include <pugixml.hpp>

#include "qorin_api/api/composition_root/composition_root.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/testing/fake_document_locations.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/services/board_files/board_open_xml.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "qorin_api/top_level_api/src/xml_read.h"
#include "testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Both the parse baseline and the fixture's copy start from this path, so they work on the same
// catalogue content.
const fs::path kBoardListing = fs::path(QN_LISTING_SOURCE_DIR) / "BoardListing.xml";

// Board 0 is a 16-channel 7324 dLV board of the catalogue; the saves land in a temporary
// directory.
struct Fixture {
    // The board's modules, installed before any board exists, as the library's load does.
    LibraryModules modules;
    // Members are built in this order and destroyed in reverse. The directory therefore outlives
    // the members below it, and the locations exist before the scope that installs them.
    qn_testing::TempDir root;
    // Shared ownership lets the constructor fill in the paths after the object has been installed.
    std::shared_ptr<qn_testing::FakeDocumentLocations> locations = std::make_shared<qn_testing::FakeDocumentLocations>();
    qn_testing::ScopedDocumentLocations scoped {locations};
    qn_testing::RecordingDeviceBackend backend {0};

    Fixture()
    {
        DevSetBackendMode(0);
        // The copy below does not create missing directories and would throw without this one.
        fs::create_directories(root / "lib");
        fs::copy_file(kBoardListing, root / "lib" / "BoardListing.xml");
        ::setenv("ZORVATEK_QORIN_SYSTEM_DIR", (root / "system").c_str(), 1);
        locations->libraryPath = (root / "lib" / "libhxcor_api_x64.so").string();
        locations->tempDir = root.path().string();
        DocumentCache::CreateInstance();
        QorinEnclosureMgr::CreateInstance();
        QorinBoardMgr::CreateInstance();
        // Puts record 0 in use. Its fields are set by hand because the fixture itself never opens
        // the board.
        deviceTable().count = 1;
        QorinDeviceRecord& record = deviceTable().records[0];
        record.m_opened = 1;
        record.m_base_model = 0x02000005;
        record.m_base_version = 0x10000;
        // As a 32-bit pattern, -1 is 0xFFFFFFFF.
        record.m_connector_model = -1;
        record.m_feature_bits = 0;
        record.m_enclosure_no = -1;
    }
    // The device table is global, so it is blanked here; otherwise the next benchmark's fixture
    // would start with this one's record.
    ~Fixture()
    {
        QorinBoardMgr::DestroyInstance();
        QorinEnclosureMgr::DestroyInstance();
        DocumentCache::DestroyInstance();
        deviceTable() = QorinDeviceTable {};
    }

    // Valid only while a fixture is alive, since its destructor destroys the board manager.
    static QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
};

// Needs no fixture. Reading the file and destroying the document are part of each timed pass.
void BM_ParseBoardListingAlone(benchmark::State& state)
{
    for (auto _ : state) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_file(kBoardListing.c_str()));
    }
}
BENCHMARK(BM_ParseBoardListingAlone);

void BM_MergeBoard(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state) {
        // Drops the documents held by the board, so that each pass merges without those of an
        // earlier one.
        Fixture::board().releaseDocuments();
        benchmark::DoNotOptimize(ProcessBoardListing_Merge(0));
    }
}
BENCHMARK(BM_MergeBoard);

void BM_GenerateBoardPropertyDocument(benchmark::State& state)
{
    Fixture fixture;
    // Merged once before the loop, which leaves the merge out of the generation's figure.
    Fixture::board().setMergedListingDoc(ProcessBoardListing_Merge(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(GenerateBoardPropertyXML(0, 0xFFFFFFFF));
}
BENCHMARK(BM_GenerateBoardPropertyDocument);

// Returns plain text because the fixture, with its board and managers, is gone when the function
// ends. Call it before creating another fixture: its own teardown would destroy that one's
// managers and blank its device record.
std::string generatedPropertyText()
{
    Fixture fixture;
    Fixture::board().setMergedListingDoc(ProcessBoardListing_Merge(0));
    const std::shared_ptr<pugi::xml_document> document = GenerateBoardPropertyXML(0, 0xFFFFFFFF);
    if (!document)
        throw std::runtime_error("the catalogue's board has no property document");
    std::ostringstream text;
    // Default formatting adds indentation and an XML declaration, so the byte counts of both
    // benchmarks that use this text include them.
    document->save(text);
    return text.str();
}

void BM_ParseGeneratedPropertyDocumentAlone(benchmark::State& state)
{
    const std::string text = generatedPropertyText();
    for (auto _ : state) {
        pugi::xml_document xml;
        // Parses a private copy of the buffer, so the same text can be used again in the next
        // pass.
        benchmark::DoNotOptimize(xml.load_buffer(text.data(), text.size()));
    }
    // Total bytes over all passes: 1000 passes over 50,000 bytes would count as 50,000,000.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseGeneratedPropertyDocumentAlone);

void BM_LoadGeneratedPropertyDocument(benchmark::State& state)
{
    // Must come before the fixture below, because the helper creates and destroys a fixture of its
    // own.
    const std::string text = generatedPropertyText();
    Fixture fixture;
    for (auto _ : state) {
        // The parse stays inside the timed loop, so subtracting the parse-only benchmark leaves
        // roughly the cost of the tree.
        pugi::xml_document xml;
        xml.load_buffer(text.data(), text.size());
        // A new tree for each pass, so nothing loaded earlier is met again; its destruction is
        // timed as well.
        Prop::Board board(0);
        benchmark::DoNotOptimize(ProcessBoardProp(xml.document_element(), &board));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LoadGeneratedPropertyDocument);

// Close, release and open again: merge, generation, trimming, the file copy, processing,
// identity and resources of the simulated board, as a re-initialisation does.
void BM_OpenSimulatedBoard(benchmark::State& state)
{
    Fixture fixture;
    BoardPropertyDocuments builders([](int) { return 0; });
    // The previous builders are kept and put back at the end, before the local ones go out of
    // scope.
    IfBoardDocuments* previous = setBoardDocuments(&builders);
    // Sets the flag and fetches its old value in one step, for restoring after the loop.
    const bool simulated = simulationActive.exchange(true);
    sim::QorinSystemSim::CreateInstance();
    deviceTable().records[0].m_channel_counts.ai = 16;
    QorinBoard& board = Fixture::board();
    for (auto _ : state) {
        // Closing comes first even in the first pass, as the fixture has already marked the record
        // as opened. Releasing the documents then makes the open build them anew.
        board.close();
        board.releaseDocuments();
        if (board.open() != 0)
            state.SkipWithError("the board did not open");
    }
    // A failed open does not return early, so this clean-up also runs after an error.
    sim::QorinSystemSim::DestroyInstance();
    simulationActive = simulated;
    setBoardDocuments(previous);
}
BENCHMARK(BM_OpenSimulatedBoard);

} // namespace

BENCHMARK_MAIN();
