// A board's merge result and its property document built from the shipped catalogue, beside
// pugixml parsing the board listing alone.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/testing/fake_document_locations.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/top_level_api/board_files/board_open_xml.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBoardListing = fs::path(QN_LISTING_SOURCE_DIR) / "BoardListing.xml";

// Board 0 is a 16-channel 7324 dLV board of the catalogue; the saves land in a temporary
// directory.
struct Fixture {
    qn_testing::TempDir root;
    std::shared_ptr<qn_testing::FakeDocumentLocations> locations = std::make_shared<qn_testing::FakeDocumentLocations>();
    qn_testing::ScopedDocumentLocations scoped {locations};
    qn_testing::RecordingDeviceBackend backend {0};

    Fixture()
    {
        DevSetBackendMode(0);
        fs::create_directories(root / "lib");
        fs::copy_file(kBoardListing, root / "lib" / "BoardListing.xml");
        ::setenv("ZORVATEK_QORIN_SYSTEM_DIR", (root / "system").c_str(), 1);
        locations->libraryPath = (root / "lib" / "libhxcor_api_x64.so").string();
        locations->tempDir = root.path().string();
        DocumentCache::CreateInstance();
        QorinEnclosureMgr::CreateInstance();
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        QorinDeviceRecord& record = deviceTable().records[0];
        record.m_opened = 1;
        record.m_base_model = 0x02000005;
        record.m_base_version = 0x10000;
        record.m_connector_model = -1;
        record.m_feature_bits = 0;
        record.m_enclosure_no = -1;
    }
    ~Fixture()
    {
        QorinBoardMgr::DestroyInstance();
        QorinEnclosureMgr::DestroyInstance();
        DocumentCache::DestroyInstance();
        deviceTable() = QorinDeviceTable {};
    }

    static QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
};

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
        Fixture::board().releaseDocuments();
        benchmark::DoNotOptimize(ProcessBoardListing_Merge(0));
    }
}
BENCHMARK(BM_MergeBoard);

void BM_GenerateBoardPropertyDocument(benchmark::State& state)
{
    Fixture fixture;
    Fixture::board().setMergedListingDoc(ProcessBoardListing_Merge(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(GenerateBoardPropertyXML(0, 0xFFFFFFFF));
}
BENCHMARK(BM_GenerateBoardPropertyDocument);

} // namespace

BENCHMARK_MAIN();
