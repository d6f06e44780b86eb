// Loading a board property document into a fresh property tree, beside pugixml parsing the
// same text alone; and sixteen boards loading it at once on the thread pool.
//
// The document is the property XML test document (the catalogue's own property documents are
// generated per board: board_files_bench loads those). The label names the file. Peak memory
// is counted by the allocation hooks of this program: the most bytes held at once during one load.

#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/src/xml_read.h"
#include "uni/api_support/thread_pool.h"

namespace {

std::atomic<int64_t> bytesHeld {0};
std::atomic<int64_t> peakHeld {0};

void noteAllocated(void* pointer)
{
    if (pointer == nullptr)
        return;
    const int64_t held = bytesHeld.fetch_add(static_cast<int64_t>(malloc_usable_size(pointer))) +
                         static_cast<int64_t>(malloc_usable_size(pointer));
    int64_t peak = peakHeld.load(std::memory_order_relaxed);
    while (held > peak && !peakHeld.compare_exchange_weak(peak, held))
        ;
}

void noteFreed(void* pointer)
{
    if (pointer != nullptr)
        bytesHeld.fetch_sub(static_cast<int64_t>(malloc_usable_size(pointer)));
}

// pugixml allocates its pages through functions of its own: count them too.
void* pugiAllocate(size_t size)
{
    void* pointer = std::malloc(size);
    noteAllocated(pointer);
    return pointer;
}

void pugiDeallocate(void* pointer)
{
    noteFreed(pointer);
    std::free(pointer);
}

const bool pugiCounted = [] {
    pugi::set_memory_management_functions(&pugiAllocate, &pugiDeallocate);
    return true;
}();

// Peak of the bytes held beyond those held when it started.
class PeakMeter {
public:
    PeakMeter() : base_(bytesHeld.load()) { peakHeld.store(base_); }
    int64_t peak() const { return peakHeld.load() - base_; }

private:
    int64_t base_;
};

struct Document {
    std::string path;
    std::string text;
};

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const Document& document()
{
    static const Document chosen = [] {
        Document fixture {QN_BENCH_DOC, readFile(QN_BENCH_DOC)};
        if (fixture.text.empty())
            throw std::runtime_error("no property document to load");
        return fixture;
    }();
    return chosen;
}

// The board features write into the boards' information blocks.
qn_testing::FakeBoardAccess& boards()
{
    static qn_testing::FakeBoardAccess* access = [] {
        auto* made = new qn_testing::FakeBoardAccess;
        for (int i = 0; i < 16; ++i)
            (*made)[i];
        return made;
    }();
    return *access;
}

void BM_LoadPropertyDocument(benchmark::State& state)
{
    const Document& doc = document();
    boards();
    int64_t peak = 0;
    for (auto _ : state) {
        const PeakMeter meter;
        pugi::xml_document xml;
        xml.load_buffer(doc.text.data(), doc.text.size());
        Prop::Board board(0);
        benchmark::DoNotOptimize(ProcessBoardProp(xml.document_element(), &board));
        benchmark::DoNotOptimize(board.groups.size());
        peak = std::max(peak, meter.peak());
    }
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.text.size()));
    state.SetLabel(doc.path);
}
BENCHMARK(BM_LoadPropertyDocument)->Unit(benchmark::kMicrosecond);

// Baseline: pugixml parsing the same text.
void BM_PugixmlParseAlone(benchmark::State& state)
{
    const Document& doc = document();
    benchmark::DoNotOptimize(pugiCounted);
    int64_t peak = 0;
    for (auto _ : state) {
        const PeakMeter meter;
        pugi::xml_document xml;
        benchmark::DoNotOptimize(xml.load_buffer(doc.text.data(), doc.text.size()));
        peak = std::max(peak, meter.peak());
    }
    state.counters["peak_bytes"] = static_cast<double>(peak);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.text.size()));
    state.SetLabel(doc.path);
}
BENCHMARK(BM_PugixmlParseAlone)->Unit(benchmark::kMicrosecond);

// Sixteen boards, each parsing and loading its own copy, on a pool of 16 workers; beside the
// same sixteen loads one after the other on one thread.
void BM_SixteenBoardsOnThePool(benchmark::State& state)
{
    const Document& doc = document();
    boards();
    uni::thread::ThreadPool pool(16, "bench_pool");
    for (auto _ : state) {
        for (int i = 0; i < 16; ++i) {
            pool.post([&doc, i] {
                pugi::xml_document xml;
                xml.load_buffer(doc.text.data(), doc.text.size());
                Prop::Board board(i);
                benchmark::DoNotOptimize(ProcessBoardProp(xml.document_element(), &board));
            });
        }
        pool.waitIdle();
    }
    state.SetLabel(doc.path);
}
BENCHMARK(BM_SixteenBoardsOnThePool)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SixteenBoardsOneAfterTheOther(benchmark::State& state)
{
    const Document& doc = document();
    boards();
    for (auto _ : state) {
        for (int i = 0; i < 16; ++i) {
            pugi::xml_document xml;
            xml.load_buffer(doc.text.data(), doc.text.size());
            Prop::Board board(i);
            benchmark::DoNotOptimize(ProcessBoardProp(xml.document_element(), &board));
        }
    }
    state.SetLabel(doc.path);
}
BENCHMARK(BM_SixteenBoardsOneAfterTheOther)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

void* operator new(size_t size)
{
    void* pointer = std::malloc(size == 0 ? 1 : size);
    if (pointer == nullptr)
        throw std::bad_alloc();
    noteAllocated(pointer);
    return pointer;
}

// The replaced operators keep their blocks with malloc and free; inlined into a delete
// expression this pairing looks mismatched to the compiler.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* pointer) noexcept
{
    noteFreed(pointer);
    std::free(pointer);
}
#pragma GCC diagnostic pop

void operator delete(void* pointer, size_t) noexcept
{
    operator delete(pointer);
}
