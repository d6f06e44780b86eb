// TEDS templates and images: loading the shipped template files beside the scanner's pass
// over the same texts alone, and decoding an SNX adapter image beside reading its 232 bits
// field by field with the bit stream.

#include <benchmark/benchmark.h>

#include "qorin_api/top_level_api/teds/tdl_scanner.h"
#include "qorin_api/top_level_api/teds/teds_codec.h"
#include "qorin_api/top_level_api/teds/teds_text_packing.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::vector<std::string>& shippedTexts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> read;
        for (const char* file : {"default.tdl", "tulvani.tdl", "legacy.tdl", "power.tdl"}) {
            std::ifstream in(std::string(QN_TDL_DIR) + "/" + file, std::ios::binary);
            read.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (read.back().empty())
                std::abort();
        }
        return read;
    }();
    return texts;
}

int64_t shippedBytes()
{
    int64_t bytes = 0;
    for (const std::string& text : shippedTexts())
        bytes += static_cast<int64_t>(text.size());
    return bytes;
}

void BM_LoadShippedTemplates(benchmark::State& state)
{
    for (auto _ : state) {
        teds::tdl::TemplateSet set;
        std::size_t loaded = 0;
        for (const std::string& text : shippedTexts())
            loaded += set.loadText(text);
        benchmark::DoNotOptimize(loaded);
    }
    state.SetBytesProcessed(state.iterations() * shippedBytes());
}
BENCHMARK(BM_LoadShippedTemplates);

// Baseline: the tokens alone.
void BM_ScanShippedTemplates(benchmark::State& state)
{
    for (auto _ : state) {
        int tokens = 0;
        for (const std::string& text : shippedTexts()) {
            teds::tdl::TdlScanner scanner(text);
            while (scanner.next().kind != teds::tdl::kTokenEnd)
                ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(state.iterations() * shippedBytes());
}
BENCHMARK(BM_ScanShippedTemplates);

// "SNX-BR-ACC": Basic TEDS and template 30, 29 bytes.
const std::vector<uint8_t> kAdapterImage = teds::hexToBytes("530001200440E20178A4000020C100002041098040A3877E525B027000");

void BM_DecodeAdapterImage(benchmark::State& state)
{
    teds::tdl::TemplateSet set;
    for (const std::string& text : shippedTexts())
        set.loadText(text);
    for (auto _ : state) {
        teds::TEDSDescription description;
        teds::printTEDS(set, kAdapterImage, nullptr, description);
        benchmark::DoNotOptimize(description.templates.data());
    }
}
BENCHMARK(BM_DecodeAdapterImage);

// Baseline: the same image's fields read with the bit stream, up to its 232 bits.
void BM_ReadAdapterImageBits(benchmark::State& state)
{
    constexpr unsigned kFields[] = {14, 15, 5, 6, 24, 2, 8, 6, 32, 32, 2, 1, 6, 6, 1, 6, 16, 15, 12, 11, 2, 1, 9};
    for (auto _ : state) {
        teds::BitStream stream(kAdapterImage.data(), kAdapterImage.size());
        uint64_t sum = 0;
        for (const unsigned width : kFields)
            sum += stream.readBits(width);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadAdapterImageBits);

} // namespace
