// Values with units: parsing exact decimals and converting Scalar prefixes, each beside
// the plain operation it replaces.
#include "qorin_api/units/rational_scalar.h"
#include "qorin_api/units/scalar.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

const std::string kDecimalText = "-2.50 mV";
constexpr int32_t kMillivolt = 0x00011003;
constexpr int32_t kVolt = 0x00010000;

void BM_StrtodBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        char* end = nullptr;
        double value = std::strtod(kDecimalText.c_str(), &end);
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(end);
    }
}
BENCHMARK(BM_StrtodBaseline);

void BM_RationalScalarParse(benchmark::State& state)
{
    for (auto _ : state) {
        RationalScalar value = RationalScalar::parse(kDecimalText);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_RationalScalarParse);

void BM_FloatMultiplyBaseline(benchmark::State& state)
{
    float value = 1500.0f;
    float factor = 0.001f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(factor);
        float converted = value * factor;
        benchmark::DoNotOptimize(converted);
    }
}
BENCHMARK(BM_FloatMultiplyBaseline);

void BM_ScalarConvertTo(benchmark::State& state)
{
    Scalar value {1500.0f, kMillivolt};
    int32_t target = kVolt;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(target);
        Scalar converted = value.convertTo(target);
        benchmark::DoNotOptimize(converted);
    }
}
BENCHMARK(BM_ScalarConvertTo);

} // namespace
