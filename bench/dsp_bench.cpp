// The signal-processing kernels against plain baselines in the same run: the AVX2/FMA dot
// product against the SSE2 one on a 255-tap filter, and a 255-tap Kaiser low-pass design
// against the 255 sine calls that any such design needs at least.
#include "qorin_api/top_level_api/updaters/dsp/fir_design.h"
#include "qorin_api/top_level_api/updaters/dsp/host_system_info.h"
#include "qorin_api/top_level_api/updaters/dsp/vector_kernels.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr size_t kTaps = 255;

struct Signals {
    Signals() : a(kTaps), b(kTaps)
    {
        for (size_t i = 0; i < kTaps; ++i) {
            a[i] = std::sin(0.01 * static_cast<double>(i));
            b[i] = std::cos(0.02 * static_cast<double>(i));
        }
    }
    std::vector<double> a;
    std::vector<double> b;
};

using DotProduct = double (*)(const double*, const double*, size_t);

void BM_VecDot(benchmark::State& state, DotProduct dot, bool needsAvx2Fma)
{
    if (needsAvx2Fma && !(dsp::HostSystemInfo::hasFeature(dsp::AVX2) && dsp::HostSystemInfo::hasFeature(dsp::FMA))) {
        state.SkipWithError("no AVX2 and FMA");
        return;
    }
    const Signals s;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.a.data());
        benchmark::DoNotOptimize(dot(s.a.data(), s.b.data(), kTaps));
    }
}
BENCHMARK_CAPTURE(BM_VecDot, Sse2, dsp::vecDotSse2, false);
BENCHMARK_CAPTURE(BM_VecDot, Avx2Fma, dsp::vecDotAvx2Fma, true);

void BM_DesignFirLowPassKaiser(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(dsp::designFirLowPass(kTaps, dsp::FirWindowType::Kaiser, 48000.0, 4000.0, 8.96));
}
BENCHMARK(BM_DesignFirLowPassKaiser);

void BM_SineLoop(benchmark::State& state)
{
    double omega = 0.5235987755982988;
    for (auto _ : state) {
        benchmark::DoNotOptimize(omega);
        double sum = 0.0;
        for (size_t i = 0; i < kTaps; ++i)
            sum += std::sin(omega * static_cast<double>(i));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SineLoop);

} // namespace
