#pragma once

#include "qorin_api/math_expr/builtin_registry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace math_expr_test {

// One call site of a stateful built-in driven the way a stream evaluator drives it: the
// descriptor from the process-wide registry, storage of its size and alignment, construct
// with the constant values, a step per sample, destroy at the end.
class StatefulCall {
public:
    StatefulCall(const std::string& name, std::size_t argumentCount, std::initializer_list<double> constants = {})
        : descriptor_(math_expr::builtinRegistry()->statefulFunction(name, argumentCount)),
          storage_(static_cast<std::byte*>(
              ::operator new(descriptor_.stateSize, std::align_val_t(descriptor_.stateAlignment))))
    {
        const std::vector<double> values(constants);
        try {
            descriptor_.construct(storage_, values);
        } catch (...) {
            release();
            throw;
        }
    }
    StatefulCall(const StatefulCall&) = delete;
    StatefulCall& operator=(const StatefulCall&) = delete;
    ~StatefulCall()
    {
        descriptor_.destroy(storage_);
        release();
    }

    double step(const math_expr::TimeBase& timeBase, std::initializer_list<double> arguments)
    {
        const std::vector<double> values(arguments);
        return descriptor_.step(timeBase, storage_, values);
    }

    // Steps once per input row, sample count 0, 1, 2 ... on the given clock.
    std::vector<double> run(math_expr::TimeBase timeBase, const std::vector<std::vector<double>>& rows)
    {
        std::vector<double> results;
        for (const auto& row : rows) {
            results.push_back(descriptor_.step(timeBase, storage_, row));
            ++timeBase.sampleCount;
        }
        return results;
    }

    const math_expr::StatefulFunction& descriptor() const { return descriptor_; }

private:
    void release() { ::operator delete(storage_, std::align_val_t(descriptor_.stateAlignment)); }

    math_expr::StatefulFunction descriptor_;
    std::byte* storage_;
};

// A clock of the given sample interval and rate, starting at sample 0.
inline math_expr::TimeBase clock(double sampleInterval, double sampleRate = 0.0)
{
    math_expr::TimeBase timeBase;
    timeBase.sampleInterval = sampleInterval;
    timeBase.sampleRate = sampleRate == 0.0 ? 1.0 / sampleInterval : sampleRate;
    return timeBase;
}

// One single-value row per sample.
inline std::vector<std::vector<double>> column(std::initializer_list<double> values)
{
    std::vector<std::vector<double>> rows;
    for (double v : values)
        rows.push_back({v});
    return rows;
}

// Step by step within the tolerance; a NaN expected wants a NaN.
inline void expectSequence(const std::vector<double>& actual, const std::vector<double>& expected,
                           double tolerance = 0.0)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(actual[i])) << "step " << i << " gave " << actual[i];
        else
            EXPECT_NEAR(actual[i], expected[i], tolerance) << "step " << i;
    }
}

} // namespace math_expr_test
