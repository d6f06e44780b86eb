// Reading and unzipping a board's EEPROM image of about 16 KiB and rewriting it whole as a
// version-2 image, on the simulated configuration flash and on the memory store, beside
// libzip alone inflating and deflating the same two texts.

#include <benchmark/benchmark.h>

#include <zip.h>

#include <memory>
#include <string>
#include <vector>

#include "qorin_api/top_level_api/e2prom/e2prom_access_avalon_flash.h"
#include "qorin_api/top_level_api/e2prom/e2prom_access_store.h"
#include "qorin_api/top_level_api/e2prom/e2prom_mgr.h"

namespace {

// A base document with calibration tables whose numbers do not repeat, so that it zips to
// roughly 16 KiB, and a small self-calibration document.
const std::vector<std::string>& texts()
{
    // Built once on first use and shared by reference. The position in the vector is the stream
    // index in writeImage: 0 is the base document, 1 the self-calibration.
    static const std::vector<std::string> documents = [] {
        std::string base = "<Board><BoardInfo><SerialNumber>0012AB7F</SerialNumber></BoardInfo><BaseCal>";
        uint32_t seed = 12345;
        for (int range = 0; base.size() < 58000; ++range) {
            base += "<Range id=\"" + std::to_string(range) + "\">";
            for (int point = 0; point < 8; ++point) {
                // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same in every run.
                // The first step turns 12345 into 3554416254, which gives g="16254" and o="2022".
                seed = seed * 1103515245u + 12345u;
                base += "<P g=\"" + std::to_string(seed % 100000) + "\" o=\"" +
                        std::to_string((seed >> 8) % 9973) + "\"/>";
            }
            base += "</Range>";
        }
        base += "</BaseCal></Board>";
        const std::string selfCal = "<Board><SelfCal><Gain>1.000213</Gain><Offset>-0.00041</Offset></SelfCal></Board>";
        return std::vector<std::string> {base, selfCal};
    }();
    return documents;
}

void writeImage(E2PromMgrBaseE2Prom& manager)
{
    manager.setHeaderVersion(2);
    manager.setSerialNumber("0012AB7F");
    for (size_t i = 0; i < texts().size(); ++i)
        manager.setXmlStream(i, texts()[i]);
    // The streams must be zipped before the image is written, and a failed zip skips the write.
    // Throwing keeps a benchmark from going on without an image.
    if (!manager.zipToRawStreams() || !manager.writeE2Prom())
        throw std::runtime_error("image not written");
}

std::shared_ptr<IfE2PromAccess> storeOf(int kind)
{
    // Each call makes a new store, so runs share no contents; any kind other than 0 selects the
    // memory store.
    if (kind == 0)
        return std::make_shared<E2PromAccess_AvalonFlash>(0, std::make_shared<SimFpgaBackend>());
    return std::make_shared<E2PromAccess_Sim>();
}

void BM_ReadAndUnzipImage(benchmark::State& state)
{
    E2PromMgrBaseE2Prom manager;
    manager.init(0, storeOf(static_cast<int>(state.range(0))));
    // Puts an image in the new store before timing starts, so that the loop has something to read.
    writeImage(manager);
    for (auto _ : state) {
        const bool ok = manager.readE2Prom() && manager.unzipRawStreams();
        benchmark::DoNotOptimize(ok);
    }
    state.counters["image_bytes"] = static_cast<double>(manager.getBytesRead() + 32);
    state.SetLabel(state.range(0) == 0 ? "simulated flash" : "memory store");
}
BENCHMARK(BM_ReadAndUnzipImage)->Arg(0)->Arg(1);

void BM_RewriteVersion2Image(benchmark::State& state)
{
    E2PromMgrBaseE2Prom manager;
    manager.init(0, storeOf(static_cast<int>(state.range(0))));
    // Setting the texts and zipping them are timed along with the write.
    for (auto _ : state)
        writeImage(manager);
    state.SetLabel(state.range(0) == 0 ? "simulated flash" : "memory store");
}
BENCHMARK(BM_RewriteVersion2Image)->Arg(0)->Arg(1);

// Baseline: libzip alone, the two texts as single-entry archives in memory.
std::string deflateAlone(const std::string& text)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close gives up the archive's reference to the target. This extra one keeps the finished
    // bytes readable afterwards and is released by zip_source_free below.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    // The text is not copied, so it must stay alive until zip_close, where the deflating takes
    // place.
    zip_source_t* content = zip_source_buffer(archive, text.data(), text.size(), 0);
    const zip_int64_t index = zip_file_add(archive, "E2PromData", content, 0);
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
    zip_close(archive);
    // Asked only after the close, when the target holds the complete archive and its size is
    // final.
    zip_stat_t stat;
    zip_source_stat(target, &stat);
    std::string bytes(stat.size, '\0');
    zip_source_open(target);
    zip_source_read(target, bytes.data(), stat.size);
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return bytes;
}

std::string inflateAlone(const std::string& bytes)
{
    // Borrows the caller's bytes, which must outlive the archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, nullptr);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, nullptr);
    zip_stat_t stat;
    zip_stat_index(archive, 0, 0, &stat);
    // Sized from the entry's uncompressed length, so one read can take the whole text.
    std::string text(stat.size, '\0');
    zip_file_t* entry = zip_fopen_index(archive, 0, 0);
    zip_fread(entry, text.data(), stat.size);
    zip_fclose(entry);
    // Closes without writing anything back and releases the source with the archive.
    zip_discard(archive);
    return text;
}

void BM_LibzipInflateAlone(benchmark::State& state)
{
    // Deflated ahead of the loop, so that only opening and inflating are timed.
    std::vector<std::string> archives;
    for (const std::string& text : texts())
        archives.push_back(deflateAlone(text));
    for (auto _ : state) {
        for (const std::string& archive : archives)
            benchmark::DoNotOptimize(inflateAlone(archive));
    }
}
BENCHMARK(BM_LibzipInflateAlone);

void BM_LibzipDeflateAlone(benchmark::State& state)
{
    for (auto _ : state) {
        for (const std::string& text : texts())
            benchmark::DoNotOptimize(deflateAlone(text));
    }
}
BENCHMARK(BM_LibzipDeflateAlone);

} // namespace


