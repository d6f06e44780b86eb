/*
 * Covers the built-in registry and the ValueInfo type that goes with it: which built-ins exist,
 * how names and argument counts are looked up, what failed look-ups report, and how ranges and
 * units are compared and printed. Most registry tests read the shared instance from
 * builtinRegistry(). The test that adds and removes entries builds a BuiltinRegistry of its own,
 * so the fixed table sizes expected elsewhere stay valid in any test order. The descriptors are
 * also run through their whole life cycle of construct, step and destroy, in raw storage as a
 * caller would do it.
 */
#include "qorin_api/math_expr/builtin_registry.h"
#include "qorin_api/math_expr/value_info.h"
#include "qorin_api/units/unit_catalog.h"

#include "stateful_call.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace builtin_registry_test {

using math_expr::BuiltinRegistry;
using math_expr::builtinRegistry;
using math_expr::CallCheck;
using math_expr::ValueInfo;

using StatefulKeys = std::vector<std::pair<std::string, std::size_t>>;

// Keeps the map's iteration order and drops the descriptors. Comparing the result with a literal
// list therefore checks order as well as content: by name first, then by number of arguments.
StatefulKeys keysOf(const BuiltinRegistry::StatefulMap& map)
{
    StatefulKeys keys;
    for (const auto& [key, descriptor] : map)
        keys.push_back(key);
    return keys;
}

// The sizes below add up to the 91 of the test name: 4 + 0 + 4 + 25 + 4 + 1 + 4 + 38 + 11. A new
// built-in changes its table's size, its list of names and this sum.
TEST(BuiltinRegistry, HoldsTheNinetyOneBuiltins)
{
    const BuiltinRegistry* registry = builtinRegistry();
    EXPECT_EQ(registry->constants().size(), 4u);
    // Measurement constants are not built in; the table stays empty until setMeasurementConstants
    // fills it.
    EXPECT_EQ(registry->measurementConstantTable().size(), 0u);
    EXPECT_EQ(registry->variables().size(), 4u);
    EXPECT_EQ(registry->unaryFunctions().size(), 25u);
    EXPECT_EQ(registry->binaryFunctions().size(), 4u);
    EXPECT_EQ(registry->ternaryFunctions().size(), 1u);
    EXPECT_EQ(registry->accumulationFunctions().size(), 4u);
    EXPECT_EQ(registry->statefulFunctions().size(), 38u);
    EXPECT_EQ(registry->generatorFunctions().size(), 11u);

    // Each number of arguments is an entry of its own, so coswave with one and with two arguments
    // counts twice among the 11.
    EXPECT_EQ(keysOf(registry->generatorFunctions()),
              (StatefulKeys {{"coswave", 1}, {"coswave", 2}, {"integrate", 1}, {"pulsewave", 2}, {"pulsewave", 3},
                             {"sawwave", 1}, {"sawwave", 2}, {"sinwave", 1}, {"sinwave", 2}, {"triwave", 1},
                             {"triwave", 2}}));
    EXPECT_EQ(keysOf(registry->statefulFunctions()),
              (StatefulKeys {{"adsr", 5},      {"chirp", 3},      {"combfeedback", 3},
                             {"delay", 2},     {"delay", 3},      {"dutycycle", 1},
                             {"dutycycle", 2}, {"ecnt", 1},       {"ecnt", 2},
                             {"ecnt", 3},      {"edge", 2},       {"experimentaldelay", 2},
                             {"highpass", 2},  {"highpass", 3},   {"hold", 2},
                             {"hold", 3},      {"hold", 4},       {"lowpass", 2},
                             {"lowpass", 3},   {"measdiff", 3},   {"period", 1},
                             {"period", 2},    {"racrms", 1},     {"racrms", 2},
                             {"ravg", 1},      {"ravg", 2},       {"rmax", 1},
                             {"rmax", 2},      {"rmin", 1},       {"rmin", 2},
                             {"rp2p", 1},      {"rp2p", 2},       {"rrms", 1},
                             {"rrms", 2},      {"rsum", 1},       {"rsum", 2},
                             {"stopwatch", 2}, {"stopwatch", 3}}));

    std::vector<std::string> names;
    // The lambda is generic because the tables hold different types of value; it needs just the
    // key of each entry.
    const auto append = [&names](const auto& table) {
        for (const auto& entry : table)
            names.push_back(entry.first);
    };
    append(registry->constants());
    append(registry->variables());
    append(registry->unaryFunctions());
    append(registry->binaryFunctions());
    append(registry->ternaryFunctions());
    append(registry->accumulationFunctions());
    // ElementsAre is strict about order. The names follow the order of the append calls above and
    // are sorted within each table, so a new name belongs at its sorted place in its own group.
    EXPECT_THAT(names, testing::ElementsAre("dim", "e", "nan", "pi", "mtime", "scnt", "sr", "time", "abs", "acos",
                                            "acosh", "asin", "asinh", "atan", "atanh", "cbrt", "ceil", "cos", "cosh",
                                            "exp", "exp2", "floor", "isnan", "ln", "log", "noise", "round", "sin",
                                            "sinh", "sqrt", "tan", "tanh", "trunc", "atan2", "hypot", "mod", "pow",
                                            "lerp", "max", "min", "prod", "sum"));
}

// Every descriptor builds, steps with as many values as its call has non-constant
// arguments, and releases what it owns (the sanitizers watch the last part).
TEST(BuiltinRegistry, EveryStatefulDescriptorFitsItsCall)
{
    // Stateful functions and generators live in two tables, but statefulFunction finds both, so
    // one loop can serve the joined key list.
    const BuiltinRegistry* registry = builtinRegistry();
    std::vector<std::pair<std::string, std::size_t>> keys = keysOf(registry->statefulFunctions());
    const StatefulKeys generators = keysOf(registry->generatorFunctions());
    keys.insert(keys.end(), generators.begin(), generators.end());
    for (const auto& [name, arity] : keys) {
        const std::string what = name + "/" + std::to_string(arity);
        const math_expr::StatefulFunction descriptor = registry->statefulFunction(name, arity);
        // The alignment has to match the alignas(8) of the storage below, or the state would be
        // constructed at an unsuitable address.
        EXPECT_EQ(descriptor.stateAlignment, 8u) << what;
        EXPECT_GT(descriptor.stateSize, 0u) << what;
        // An assertion that ends the test, because the lines below call through these pointers.
        // constantArguments is left out, as null is a valid value there.
        ASSERT_TRUE(descriptor.construct && descriptor.destroy && descriptor.step && descriptor.inferInfo) << what;

        // The call's arguments split into two groups: constants go to construct, the rest to every
        // step. hold with three arguments has one constant position, so it is built from {2.0} and
        // stepped with {1.0, 1.0}.
        const std::size_t constantCount = registry->constantArgumentPositions(name, arity).size();
        std::vector<double> constants(constantCount, 2.0);
        std::vector<double> arguments(arity - constantCount, 1.0);
        alignas(8) unsigned char storage[256];
        // Has to come before construct, which would otherwise write a larger state past the end of
        // the buffer.
        ASSERT_LE(descriptor.stateSize, sizeof(storage)) << what;
        descriptor.construct(storage, constants);
        const math_expr::TimeBase clock = math_expr_test::clock(0.001);
        EXPECT_NO_THROW(descriptor.step(clock, storage, arguments)) << what;
        // One value too many. The step made by describe() compares the count before it touches the
        // state, so the state is still intact after the exception.
        arguments.push_back(1.0);
        EXPECT_THROW(descriptor.step(clock, storage, arguments), std::invalid_argument) << what;
        // The storage is plain bytes, so no destructor runs by itself; without this call, a state
        // that owns a buffer would leak it.
        descriptor.destroy(storage);
    }
}

TEST(BuiltinRegistry, MatchesFunctionNamesIgnoringCaseAndVariablesExactly)
{
    const BuiltinRegistry* registry = builtinRegistry();
    EXPECT_TRUE(registry->isConstant("PI"));
    EXPECT_TRUE(registry->isConstant("Pi"));
    EXPECT_TRUE(registry->isConstant("pi"));
    EXPECT_EQ(registry->constantValue("PI"), std::numbers::pi);
    // A name belongs to one category: time is a variable and is not found among the constants.
    EXPECT_FALSE(registry->isConstant("time"));
    EXPECT_TRUE(registry->isVariable("time"));
    // Variables differ from constants and functions here, as their names must match in case too.
    EXPECT_FALSE(registry->isVariable("Time"));
    EXPECT_EQ(registry->unaryFunction("SIN")(std::numbers::pi / 2), 1.0);
    EXPECT_TRUE(registry->isAccumulationFunction("Sum"));
    EXPECT_FALSE(registry->isAccumulationFunction("sin"));
    // A non-ASCII byte is never folded.
    EXPECT_FALSE(registry->isConstant("P\xC3\x8D"));
}

TEST(BuiltinRegistry, NamesWhatItCannotFind)
{
    const BuiltinRegistry* registry = builtinRegistry();
    // Each entry pairs a look-up with the full message it must raise. The message repeats the name
    // as the caller spelled it, so Foo is not lowered to foo. A look-up searches its own category
    // alone: min exists as an accumulation function and is still an unknown unary function. For
    // stateful functions the number of arguments is part of the key, so sinwave with 3 is unknown
    // although 1 and 2 exist.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { registry->constantValue("Foo"); }, "Unknown constant Foo"},
        {[&] { registry->measurementConstantValue("Sensor 1"); }, "Unknown measurement constant Sensor 1"},
        {[&] { registry->variableFunction("Time"); }, "Unknown variable Time"},
        {[&] { registry->unaryFunction("min"); }, "Unknown unary function min"},
        {[&] { registry->binaryFunction("SIN"); }, "Unknown binary function SIN"},
        {[&] { registry->ternaryFunction("Mod"); }, "Unknown ternary function Mod"},
        {[&] { registry->accumulationFunction("Abs"); }, "Unknown accumulation function Abs"},
        {[&] { registry->statefulFunction("sinwave", 3); }, "Unknown stateful function sinwave with arity 3"},
        {[&] { registry->statefulFunction("Sin", 1); }, "Unknown stateful function Sin with arity 1"},
    };
    for (const auto& [lookUp, message] : cases) {
        try {
            lookUp();
            // Reached when the look-up returns normally, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << "no error for: " << message;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

TEST(BuiltinRegistry, ChecksCalls)
{
    // WrongArgumentCount means that the name is a function but not with this many arguments;
    // constants, variables and unknown names give NotAFunction whatever the count. Accumulation
    // functions accept one argument or more, so SUM with 5 is valid and min with 0 is not. hold
    // exists with 2, 3 and 4 arguments, so 1 is wrong.
    const std::tuple<const char*, std::size_t, CallCheck> cases[] = {
        {"sin", 1, CallCheck::Valid},
        {"SUM", 5, CallCheck::Valid},
        {"min", 1, CallCheck::Valid},
        {"hold", 3, CallCheck::Valid},
        {"Hold", 4, CallCheck::Valid},
        {"lerp", 3, CallCheck::Valid},
        {"sinwave", 2, CallCheck::Valid},
        {"atan2", 2, CallCheck::Valid},
        {"sin", 2, CallCheck::WrongArgumentCount},
        {"sin", 0, CallCheck::WrongArgumentCount},
        {"hold", 1, CallCheck::WrongArgumentCount},
        {"min", 0, CallCheck::WrongArgumentCount},
        {"lerp", 2, CallCheck::WrongArgumentCount},
        {"mod", 3, CallCheck::WrongArgumentCount},
        {"pi", 1, CallCheck::NotAFunction},
        {"time", 0, CallCheck::NotAFunction},
        {"foo", 1, CallCheck::NotAFunction},
    };
    for (const auto& [name, n, expected] : cases)
        EXPECT_EQ(builtinRegistry()->checkCall(name, n), expected) << name << "/" << n;
}

TEST(BuiltinRegistry, FindsStatefulDescriptorsAndTheirConstantArguments)
{
    const BuiltinRegistry* registry = builtinRegistry();
    EXPECT_TRUE(registry->isStatefulFunction("LowPass"));
    // The relation goes one way: a generator such as sinwave also counts as stateful, but lowpass
    // is not a generator.
    EXPECT_FALSE(registry->isGeneratorFunction("lowpass"));
    EXPECT_TRUE(registry->isStatefulFunction("sinwave"));
    EXPECT_TRUE(registry->isGeneratorFunction("SinWave"));
    EXPECT_FALSE(registry->isStatefulFunction("sin"));
    EXPECT_TRUE(registry->isPureFunction("sin"));
    // An unknown name is reported as pure, so a true answer does not show that the function
    // exists.
    EXPECT_TRUE(registry->isPureFunction("foo"));
    EXPECT_FALSE(registry->isPureFunction("hold"));

    // Both tables answer; the generator's descriptor is its own.
    EXPECT_EQ(registry->statefulFunction("SINWAVE", 2).step, registry->generatorFunctions().at({"sinwave", 2}).step);
    // The forms of one name are separate descriptors, so a step function must be chosen by name
    // and number of arguments together.
    EXPECT_NE(registry->statefulFunction("sinwave", 1).step, registry->statefulFunction("sinwave", 2).step);

    using Positions = std::vector<std::size_t>;
    // Positions count from 0: {2} for hold with three arguments means that the third is fixed
    // while the first two change with the samples. An empty list covers three situations alike: no
    // constant arguments, an unknown name, and a known name with an unknown number of arguments.
    const std::tuple<const char*, std::size_t, Positions> cases[] = {
        {"hold", 3, {2}},  {"hold", 4, {2}},          {"hold", 2, {}},      {"chirp", 3, {0, 1, 2}},
        {"delay", 2, {1}}, {"Delay", 3, {1, 2}},      {"combfeedback", 3, {2}}, {"adsr", 5, {}},
        {"rmin", 1, {}},   {"experimentaldelay", 2, {}}, {"foo", 1, {}},     {"hold", 7, {}},
    };
    for (const auto& [name, n, expected] : cases)
        EXPECT_EQ(registry->constantArgumentPositions(name, n), expected) << name << "/" << n;
}

TEST(BuiltinRegistry, ChangesApplyToItsOwnInstance)
{
    // A separate instance, because the shared one is used by the other tests and must keep its
    // tables.
    BuiltinRegistry registry;
    registry.setMeasurementConstants({{"Sensor 1", 2.5}});
    EXPECT_TRUE(registry.isMeasurementConstant("Sensor 1"));
    // Measurement constants match in exact case, unlike built-in constants such as PI.
    EXPECT_FALSE(registry.isMeasurementConstant("sensor 1"));
    EXPECT_EQ(registry.measurementConstantValue("Sensor 1"), 2.5);
    EXPECT_FALSE(builtinRegistry()->isMeasurementConstant("Sensor 1"));

    // An existing descriptor is borrowed, so the test needs no state type of its own; the same
    // descriptor may be filed under several names.
    const math_expr::StatefulFunction descriptor = registry.statefulFunction("rsum", 1);
    EXPECT_TRUE(registry.registerStatefulFunction("accumulate", 1, descriptor));
    // A second registration under the same name and number of arguments is refused and reported by
    // the return value, not by an exception.
    EXPECT_FALSE(registry.registerStatefulFunction("accumulate", 1, descriptor));
    EXPECT_TRUE(registry.isStatefulFunction("Accumulate"));
    EXPECT_EQ(registry.checkCall("accumulate", 1), CallCheck::Valid);
    EXPECT_EQ(registry.checkCall("accumulate", 2), CallCheck::WrongArgumentCount);
    registry.unregisterStatefulFunction("accumulate", 1);
    // The only form of the name is gone, so the name itself stops being a stateful function.
    EXPECT_FALSE(registry.isStatefulFunction("accumulate"));
    EXPECT_EQ(registry.statefulFunctions().size(), 38u);
}

TEST(BuiltinRegistry, IsCreatedOnceForConcurrentFirstCallers)
{
    const BuiltinRegistry* seen[4] = {};
    std::vector<std::thread> threads;
    // Each thread writes to its own slot, so the array needs no lock.
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = builtinRegistry(); });
    // Joining comes before the slots are read, which makes the threads' writes visible here.
    for (auto& thread : threads)
        thread.join();
    for (const BuiltinRegistry* registry : seen) {
        EXPECT_EQ(registry, seen[0]);
        // The complete table size shows that the callers were given a registry that was already
        // filled.
        EXPECT_EQ(registry->unaryFunctions().size(), 25u);
    }
}

TEST(ValueInfo, DefaultCoversAllFiniteDoublesWithoutUnit)
{
    const ValueInfo info;
    // The lower bound is the negated largest double, not numeric_limits::min(), which is the
    // smallest positive normal value.
    EXPECT_EQ(info.minimum, -1.7976931348623157e308);
    EXPECT_EQ(info.maximum, 1.7976931348623157e308);
    EXPECT_EQ(info.dimension, std::vector<std::int32_t>(8, 0));
    std::ostringstream out;
    out << info;
    // The stream prints six significant digits, which is why the text is shorter than the bounds
    // checked above.
    EXPECT_EQ(out.str(), "[-1.79769e+308, 1.79769e+308], unit: ''");
}

TEST(ValueInfo, TakesTheDimensionFromTheCatalogue)
{
    const units::UnitCatalog catalog;
    const ValueInfo microvolts(&catalog, "uV", -1.0, 1.0);
    // The exponents describe the volt, kg·m²·s⁻³·A⁻¹, in the order metre, kilogram, second,
    // ampere. The micro prefix has no exponent, so unitText gives plain V while unit keeps the
    // text it was given.
    EXPECT_EQ(microvolts.dimension, (std::vector<std::int32_t> {2, 1, -3, -1, 0, 0, 0, 0}));
    EXPECT_EQ(microvolts.unitText(), "V");
    EXPECT_EQ(microvolts.unit, "uV");

    // Without a catalogue the unit text cannot be resolved, so the dimension stays all zero and
    // the derived text is empty.
    const ValueInfo withoutCatalogue(nullptr, "uV", -1.0, 1.0);
    EXPECT_EQ(withoutCatalogue.dimension, std::vector<std::int32_t>(8, 0));
    EXPECT_EQ(withoutCatalogue.unitText(), "");

    // Compared by range and derived unit text, not by the text given.
    EXPECT_EQ(microvolts, ValueInfo(&catalog, "mV", -1.0, 1.0));
    // The ranges are the same here, so the difference comes from the unit alone: ampere against
    // volt.
    EXPECT_NE(microvolts, ValueInfo(&catalog, "mA", -1.0, 1.0));
    EXPECT_NE(microvolts, withoutCatalogue);
    EXPECT_NE(microvolts, ValueInfo(&catalog, "uV", -1.0, 2.0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is unequal to itself, so two infos with a NaN bound differ even when built from the same
    // values.
    EXPECT_NE(ValueInfo(nan, 1.0), ValueInfo(nan, 1.0));

    std::ostringstream out;
    // The bounds are printed as given, without scaling from mV to V, next to the derived unit
    // text.
    out << ValueInfo(&catalog, "mV", -10.0, 10.0);
    EXPECT_EQ(out.str(), "[-10, 10], unit: 'V'");
}

} // namespace builtin_registry_test
