// Evaluating a typical availability expression: parse plus evaluate (what every availability
// check does), and evaluate of a tree parsed once, against the same formula written in plain
// C++ in the same run (with its values read from locals, and looked up by name as the
// expression's provider does).
#include "qorin_api/math_expr/builtin_registry.h"
#include "qorin_api/math_expr/evaluator.h"
#include "qorin_api/math_expr/parse.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const std::string availability =
    "('Mode' == 2 or 'Mode' == 3) and 'InputRange' >= 10 and not 'Bridge' and max('A', 1) < 5";

// Binds names to values as the availability checker does.
class Bindings : public math_expr::IfVariableProvider {
public:
    Bindings()
    {
        bind("Mode", 3.0);
        bind("InputRange", 20.0);
        bind("Bridge", 0.0);
        bind("A", 2.0);
    }
    const double* variableValues() override { return values_.data(); }
    math_expr::VariableIndex variableIndex(const std::string& name, std::uint64_t firstIndex, std::uint64_t) override
    {
        if (firstIndex != 0)
            throw std::out_of_range("Index out of range");
        return {value(name), false};
    }
    std::size_t value(const std::string& name) const { return indexOf_.at(name); }
    double at(std::size_t index) const { return values_[index]; }

private:
    void bind(const std::string& name, double v)
    {
        indexOf_[name] = values_.size();
        values_.push_back(v);
    }
    std::map<std::string, std::size_t> indexOf_;
    std::vector<double> values_;
};

void BM_ParseAndEvaluate(benchmark::State& state)
{
    Bindings bindings;
    math_expr::Evaluator evaluator(math_expr::builtinRegistry());
    evaluator.setVariableProvider(&bindings);
    for (auto _ : state)
        benchmark::DoNotOptimize(evaluator.evaluate(availability, 0));
}
BENCHMARK(BM_ParseAndEvaluate);

void BM_EvaluateParsedTree(benchmark::State& state)
{
    Bindings bindings;
    math_expr::Evaluator evaluator(math_expr::builtinRegistry());
    evaluator.setVariableProvider(&bindings);
    const math_expr::ParseResult parsed = math_expr::parse(availability);
    if (!parsed.success || evaluator.evaluate(parsed.formula, 0) != 1.0)
        state.SkipWithError("the formula does not evaluate to 1");
    for (auto _ : state)
        benchmark::DoNotOptimize(evaluator.evaluate(parsed.formula, 0));
}
BENCHMARK(BM_EvaluateParsedTree);

double plainFormula(double mode, double range, double bridge, double a)
{
    return ((mode == 2 || mode == 3) && range >= 10 && !(bridge != 0) && std::fmax(a, 1) < 5) ? 1.0 : 0.0;
}

void BM_Baseline_PlainFormula(benchmark::State& state)
{
    double mode = 3.0, range = 20.0, bridge = 0.0, a = 2.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mode);
        benchmark::DoNotOptimize(range);
        benchmark::DoNotOptimize(bridge);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(plainFormula(mode, range, bridge, a));
    }
}
BENCHMARK(BM_Baseline_PlainFormula);

void BM_Baseline_PlainFormulaWithLookups(benchmark::State& state)
{
    const Bindings bindings;
    const std::string names[] = {"Mode", "InputRange", "Bridge", "A"};
    for (auto _ : state) {
        const double mode = bindings.at(bindings.value(names[0]));
        benchmark::DoNotOptimize(plainFormula(mode, bindings.at(bindings.value(names[1])),
                                              bindings.at(bindings.value(names[2])),
                                              bindings.at(bindings.value(names[3]))));
    }
}
BENCHMARK(BM_Baseline_PlainFormulaWithLookups);

} // namespace
