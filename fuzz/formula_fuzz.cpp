// Formula texts: parsing, and evaluating the text and its tree.

#include "fuzz_target.h"

#include "qorin_api/math_expr/builtin_registry.h"
#include "qorin_api/math_expr/evaluator.h"
#include "qorin_api/math_expr/parse.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace fuzz_formula {

// Every channel reference reads one of a fixed set of values, chosen from its name and indices.
class FixedValues : public math_expr::IfVariableProvider {
public:
    FixedValues()
    {
        for (int i = 0; i < 64; ++i)
            values_.push_back(0.5 * i - 7.0);
    }
    const double* variableValues() override { return values_.data(); }
    math_expr::VariableIndex variableIndex(const std::string& name, std::uint64_t firstIndex,
                                           std::uint64_t stride) override
    {
        // Below 32, so that an evaluation index below 32 keeps it inside the array.
        return {(name.size() + firstIndex + stride) % 32, true};
    }

private:
    std::vector<double> values_;
};

bool sameResult(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

bool mentionsNoise(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text.find("noise") != std::string::npos;
}

} // namespace fuzz_formula

QN_FUZZ_TARGET(formula)
{
    using namespace fuzz_formula;
    static const math_expr::BuiltinRegistry registry;
    if (size == 0)
        return 0;
    // The first byte picks the evaluation index, the rest is the formula.
    const std::uint64_t evaluationIndex = data[0] % 32;
    const std::string text(fuzz::textOf(data + 1, size - 1));

    const math_expr::ParseResult parsed = math_expr::parse(text);
    FUZZ_CHECK(!parsed.success || parsed.consumedText.empty());
    FUZZ_CHECK(parsed.success || parsed.formula == math_expr::ast::Formula());
    FUZZ_CHECK(parsed.consumedText.size() <= text.size());
    const math_expr::ast::Formula copy = parsed.formula;
    FUZZ_CHECK(copy == parsed.formula);

    FixedValues values;
    math_expr::Evaluator evaluator(&registry);
    evaluator.setVariableProvider(&values);
    try {
        const double fromText = evaluator.evaluate(text, evaluationIndex);
        if (!parsed.success) {
            FUZZ_CHECK(std::isnan(fromText));
            return 0;
        }
        const double fromTree = evaluator.evaluate(parsed.formula, evaluationIndex);
        FUZZ_CHECK(!std::isinf(fromTree));
        if (!mentionsNoise(text))
            FUZZ_CHECK(sameResult(fromText, fromTree));
    } catch (const std::runtime_error& error) {
        // Only a call of an unknown function with one to three arguments may throw.
        FUZZ_CHECK(std::string_view(error.what()).starts_with("Unknown "));
    }
    return 0;
}
