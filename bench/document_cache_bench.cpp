// Loading the API configuration and the four listings through the document cache, the first
// time (from files beside the library, or from the zipped listing archive) and once cached,
// beside pugixml parsing the same files directly.

#include <benchmark/benchmark.h>

#include <zip.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "qorin_api/top_level_api/src/document_cache.h"
#include "qorin_api/top_level_api/src/default_api_config.h"
#include "qorin_api/testing/fake_document_locations.h"
#include "testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Measures DocumentCache handing out five XML documents, freshly loaded and already cached,
// against two baselines: pugixml parsing the plain files, and bare shared pointer copies. One
// fixture writes the same documents in two layouts, and scoped fake locations point the cache at
// one of them. The first-load runs create and destroy the cache instance in every iteration. The
// cached runs build it once on thread 0 and then only ask for the documents again, so locations
// must be installed before the instance exists.
const char* const kListings[] = {"BoardListing.xml", "EnclosureListing.xml", "FirmwareListing.xml", "TedsListing.xml"};

// A listing of about `size` bytes: types with sub-types, each a list of properties.
std::string listingText(const char* root, size_t size)
{
    std::string text = std::string("<?xml version=\"1.0\"?>\n<") + root + ">\n";
    // The size is tested before each type, so the text ends up to one whole type, plus the closing
    // tag, above `size`; a size of 0 gives a root without types.
    for (int type = 0; text.size() < size; ++type) {
        // The digits after 0x are decimal: type 0 gets 0x1000 and type 10 gets 0x1010, so keys
        // stay unique but skip values when read as hexadecimal.
        text += "  <Type Key=\"0x" + std::to_string(1000 + type) + "\" Name=\"T" + std::to_string(type) + "\">\n";
        for (int sub = 0; sub < 4; ++sub) {
            text += "    <SubType Id=\"" + std::to_string(sub) + "\">\n";
            for (int p = 0; p < 8; ++p)
                text += "      <Setting Type=\"range\" Path=\"AI" + std::to_string(p) + "\" Unit=\"V\">" +
                        std::to_string(p * 2.5) + "</Setting>\n";
            text += "    </SubType>\n";
        }
        text += "  </Type>\n";
    }
    return text + "</" + root + ">\n";
}

// Two library directories with the same documents: plain files in one, the archive in the other.
struct Fixture {
    // Declared first because the two paths below are built from it.
    qn_testing::TempDir root;
    fs::path files = root / "files";
    fs::path archived = root / "archived";
    std::vector<std::string> contents;

    Fixture()
    {
        fs::create_directories(files);
        fs::create_directories(archived);
        root.write("files/hxcor_api_config.xml", kDefaultApiConfig);
        root.write("archived/hxcor_api_config.xml", kDefaultApiConfig);
        // Matched to kListings by index, so the board listing gets 2,000,000 bytes and the TEDS
        // listing 300,000.
        const size_t sizes[] = {2'000'000, 100'000, 100'000, 300'000};
        int error = 0;
        const fs::path archivePath = archived / DocumentCache::kArchiveFileName;
        zip_t* archive = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (size_t i = 0; i < 4; ++i) {
            contents.push_back(listingText("Listing", sizes[i]));
            root.write(std::string("files/") + kListings[i], contents.back());
            // libzip keeps only the pointer and reads the bytes in zip_close, so the text must
            // live in `contents` until then. Growing the vector moves the strings, but texts this
            // long keep their heap buffers and the earlier pointers stay valid.
            zip_source_t* source = zip_source_buffer(archive, contents.back().data(), contents.back().size(), 0);
            zip_file_add(archive, (std::string("XML/") + kListings[i]).c_str(), source, ZIP_FL_OVERWRITE);
        }
        // Compresses the entries and writes the archive to disk; until here they are only queued.
        zip_close(archive);
    }

    // Both layouts share the temporary and configuration directories; only the library path
    // differs, and that decides which copy of the documents is used.
    std::shared_ptr<qn_testing::FakeDocumentLocations> locations(const fs::path& library) const
    {
        auto fake = std::make_shared<qn_testing::FakeDocumentLocations>();
        fake->libraryPath = (library / "libhxcor_api_x64.so").string();
        fake->tempDir = (root / "tmp").string();
        fake->configDir = (root / "config").string();
        return fake;
    }

    size_t bytes() const
    {
        // Counts uncompressed XML, so the throughput of the archive run is comparable with that of
        // the plain files.
        size_t total = std::char_traits<char>::length(kDefaultApiConfig);
        for (const auto& c : contents)
            total += c.size();
        return total;
    }
};

Fixture& fixture()
{
    // Built on the first call, which the benchmarks make ahead of their loops, so writing the
    // files is not timed. Initialisation of a local static is thread-safe, which the four-thread
    // run relies on.
    static Fixture f;
    return f;
}

void loadAll(benchmark::State& state)
{
    const auto config = DocumentCache::apiConfig();
    const auto board = DocumentCache::boardListing();
    const auto enclosure = DocumentCache::enclosureListing();
    const auto firmware = DocumentCache::firmwareListing();
    const auto teds = DocumentCache::tedsListing();
    // The five pointers stay held until the function returns; a single null one marks the run as
    // failed.
    if (!config || !board || !enclosure || !firmware || !teds)
        state.SkipWithError("a document is missing");
    benchmark::DoNotOptimize(board.get());
}

void BM_PugixmlLoadFiles(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        // All five held at once, as the cache holds them.
        pugi::xml_document documents[5];
        documents[0].load_file((f.files / DocumentCache::kConfigFileName).c_str());
        for (size_t i = 0; i < 4; ++i)
            benchmark::DoNotOptimize(documents[i + 1].load_file((f.files / kListings[i]).c_str()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes()));
}

void firstLoad(benchmark::State& state, const fs::path& library)
{
    Fixture& f = fixture();
    const qn_testing::ScopedDocumentLocations scoped(f.locations(library));
    for (auto _ : state) {
        // The board listing is discarded by its own call besides the instance being recreated, so
        // that an earlier round's listing does not serve this one. Set-up and teardown both count
        // in the measured time.
        DocumentCache::discardSharedBoardListing();
        DocumentCache::CreateInstance();
        loadAll(state);
        DocumentCache::DestroyInstance();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes()));
}

void BM_CacheFirstLoadFiles(benchmark::State& state)
{
    firstLoad(state, fixture().files);
}

void BM_CacheFirstLoadArchive(benchmark::State& state)
{
    firstLoad(state, fixture().archived);
}

// What a cached access cannot beat: handing out a shared pointer.
void BM_SharedPointerCopy(benchmark::State& state)
{
    const auto document = std::make_shared<pugi::xml_document>();
    for (auto _ : state) {
        // Five copies match the five documents that loadAll fetches per iteration.
        for (int i = 0; i < 5; ++i) {
            auto copy = document;
            benchmark::DoNotOptimize(copy.get());
        }
    }
}

// With several threads the first one sets the cache up; the loop starts and ends together.
void BM_CacheCached(benchmark::State& state)
{
    Fixture& f = fixture();
    // Optional because only thread 0 installs the locations; the other threads leave it empty.
    std::optional<qn_testing::ScopedDocumentLocations> scoped;
    if (state.thread_index() == 0) {
        scoped.emplace(f.locations(f.archived));
        DocumentCache::discardSharedBoardListing();
        DocumentCache::CreateInstance();
        // Loads everything ahead of the loop, so that the first timed iteration already finds the
        // documents cached.
        loadAll(state);
    }
    for (auto _ : state)
        loadAll(state);
    // Runs after the loop's closing barrier, so no thread is still fetching when the instance
    // goes, and before `scoped` is destroyed.
    if (state.thread_index() == 0)
        DocumentCache::DestroyInstance();
}

BENCHMARK(BM_PugixmlLoadFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheFirstLoadFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheFirstLoadArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharedPointerCopy);
BENCHMARK(BM_CacheCached);
BENCHMARK(BM_CacheCached)->Threads(4);

} // namespace
