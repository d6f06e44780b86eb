/*
 * Copies the built-in lists into lookup tables and answers questions about names from them.
 * Stateless entries are keyed by name alone, stateful ones by name and argument count, so one
 * stateful name can have a separate descriptor for each count. The is... methods and checkCall
 * report an unknown name through their result, while the methods that return a value or function
 * throw std::runtime_error, so callers test first or catch. There is no locking, so changes must
 * not overlap with reads.
 */
#include "qorin_api/math_expr/builtin_registry.h"

#include "qorin_api/math_expr/delays.h"
#include "qorin_api/math_expr/running_measurements.h"
#include "qorin_api/math_expr/signal_generators.h"
#include "uni/api_support/text_utils.h"

#include <stdexcept>

namespace math_expr {

namespace {

// emplace keeps an existing key, so of two rows with the same name the first wins silently.
template <class Value>
void fill(BuiltinRegistry::Table<Value>& table, std::span<const NamedBuiltin<Value>> entries)
{
    table.reserve(entries.size());
    for (const auto& entry : entries)
        table.emplace(entry.name, entry.value);
}

// The pointer leads into the table and holds only until the table changes; lookUp therefore
// returns a copy.
template <class Value>
const Value* find(const BuiltinRegistry::Table<Value>& table, const std::string& name)
{
    const auto found = table.find(name);
    return found != table.end() ? &found->second : nullptr;
}

// key is the spelling searched for, askedName only feeds the message. kind brings its own trailing
// space: "Unknown constant Foo".
template <class Value>
Value lookUp(const BuiltinRegistry::Table<Value>& table, const std::string& key, const char* kind,
             const std::string& askedName)
{
    if (const Value* value = find(table, key))
        return *value;
    throw std::runtime_error(std::string("Unknown ") + kind + askedName);
}

bool holdsName(const BuiltinRegistry::StatefulMap& map, const std::string& lowerName)
{
    // Keys are ordered by name first: the entries of one name are adjacent.
    const auto first = map.lower_bound({lowerName, 0});
    // lower_bound may land on a different name: with only delay/2 and ecnt/1 stored, "dela" lands
    // on delay/2, and the comparison rejects it.
    return first != map.end() && first->first.first == lowerName;
}

} // namespace

BuiltinRegistry::BuiltinRegistry()
{
    fill(constants_, builtinConstants());
    fill(variables_, builtinVariables());
    fill(unaryFunctions_, builtinUnaryFunctions());
    fill(binaryFunctions_, builtinBinaryFunctions());
    fill(ternaryFunctions_, builtinTernaryFunctions());
    fill(accumulationFunctions_, builtinAccumulationFunctions());
    // Rows go in under their names as written, while lookups lower the asked name, so row names
    // must be lower case. The descriptor is copied into the map.
    for (const auto group : {delaysAndCounters(), signalGeneratorsAndFilters(), runningMeasurements()}) {
        for (const StatefulRegistration& row : group) {
            StatefulMap& map = row.table == StatefulTable::Generator ? generatorFunctions_ : statefulFunctions_;
            map.emplace(StatefulKey(row.name, row.argumentCount), *row.descriptor);
        }
    }
}

bool BuiltinRegistry::isConstant(const std::string& name) const
{
    return find(constants_, uni::asciiLowerCase(name)) != nullptr;
}

double BuiltinRegistry::constantValue(const std::string& name) const
{
    return lookUp(constants_, uni::asciiLowerCase(name), "constant ", name);
}

bool BuiltinRegistry::isMeasurementConstant(const std::string& name) const
{
    return find(measurementConstants_, name) != nullptr;
}

double BuiltinRegistry::measurementConstantValue(const std::string& name) const
{
    return lookUp(measurementConstants_, name, "measurement constant ", name);
}

bool BuiltinRegistry::isVariable(const std::string& name) const
{
    return find(variables_, name) != nullptr;
}

VariableFunction BuiltinRegistry::variableFunction(const std::string& name) const
{
    return lookUp(variables_, name, "variable ", name);
}

UnaryFunction BuiltinRegistry::unaryFunction(const std::string& name) const
{
    return lookUp(unaryFunctions_, uni::asciiLowerCase(name), "unary function ", name);
}

BinaryFunction BuiltinRegistry::binaryFunction(const std::string& name) const
{
    return lookUp(binaryFunctions_, uni::asciiLowerCase(name), "binary function ", name);
}

TernaryFunction BuiltinRegistry::ternaryFunction(const std::string& name) const
{
    return lookUp(ternaryFunctions_, uni::asciiLowerCase(name), "ternary function ", name);
}

bool BuiltinRegistry::isAccumulationFunction(const std::string& name) const
{
    return find(accumulationFunctions_, uni::asciiLowerCase(name)) != nullptr;
}

AccumulationFunction BuiltinRegistry::accumulationFunction(const std::string& name) const
{
    return lookUp(accumulationFunctions_, uni::asciiLowerCase(name), "accumulation function ", name);
}

bool BuiltinRegistry::isStatefulFunction(const std::string& name) const
{
    const std::string lower = uni::asciiLowerCase(name);
    return holdsName(statefulFunctions_, lower) || holdsName(generatorFunctions_, lower);
}

bool BuiltinRegistry::isGeneratorFunction(const std::string& name) const
{
    return holdsName(generatorFunctions_, uni::asciiLowerCase(name));
}

// Existence is not checked: a name that is in no table also counts as pure.
bool BuiltinRegistry::isPureFunction(const std::string& name) const
{
    return !isStatefulFunction(name) && uni::asciiLowerCase(name) != "noise";
}

// The name must already be lower case, and the argument count must match exactly.
bool BuiltinRegistry::hasStateful(const std::string& lowerName, std::size_t argumentCount) const
{
    const StatefulKey key(lowerName, argumentCount);
    return statefulFunctions_.contains(key) || generatorFunctions_.contains(key);
}

// Stateless tables are consulted before stateful ones, but a stateful entry with exactly n
// arguments makes the call valid in every case. min with one argument is valid through the
// accumulation rule, min with none fails it. sin with two arguments fails the unary rule and is
// valid only if a stateful sin/2 exists.
CallCheck BuiltinRegistry::checkCall(const std::string& name, std::size_t argumentCount) const
{
    const std::string lower = uni::asciiLowerCase(name);
    const std::size_t n = argumentCount;
    const bool unary = unaryFunctions_.contains(lower);
    const bool binary = binaryFunctions_.contains(lower);
    const bool ternary = ternaryFunctions_.contains(lower);
    const bool accumulation = accumulationFunctions_.contains(lower);
    const bool stateful = hasStateful(lower, n);

    bool valid;
    if (unary || binary)
        valid = (n == 1 && unary) || (n == 2 && binary) || (n == 3 && ternary) || (accumulation && n >= 1);
    else if (ternary)
        valid = n == 3 || (accumulation && n >= 1);
    else if (accumulation)
        valid = n >= 1;
    else if (stateful)
        return CallCheck::Valid;
    else
        return holdsName(statefulFunctions_, lower) || holdsName(generatorFunctions_, lower)
                   ? CallCheck::WrongArgumentCount
                   : CallCheck::NotAFunction;
    // Reached only for names in a stateless table; a stateful entry can add a further argument
    // count to such a name.
    return valid || stateful ? CallCheck::Valid : CallCheck::WrongArgumentCount;
}

StatefulFunction BuiltinRegistry::statefulFunction(const std::string& name, std::size_t argumentCount) const
{
    const StatefulKey key(uni::asciiLowerCase(name), argumentCount);
    if (const auto found = statefulFunctions_.find(key); found != statefulFunctions_.end())
        return found->second;
    if (const auto found = generatorFunctions_.find(key); found != generatorFunctions_.end())
        return found->second;
    throw std::runtime_error("Unknown stateful function " + name + " with arity " + std::to_string(argumentCount));
}

std::vector<std::size_t> BuiltinRegistry::constantArgumentPositions(const std::string& name,
                                                                    std::size_t argumentCount) const
{
    // Searches in the same order as statefulFunction, so the positions belong to the descriptor
    // returned there. delay with three arguments is registered with positions 1 and 2, the signal
    // being position 0.
    const StatefulKey key(uni::asciiLowerCase(name), argumentCount);
    const StatefulFunction* descriptor = nullptr;
    if (const auto found = statefulFunctions_.find(key); found != statefulFunctions_.end())
        descriptor = &found->second;
    else if (const auto found = generatorFunctions_.find(key); found != generatorFunctions_.end())
        descriptor = &found->second;
    // A null constantArguments means that the built-in has no constant arguments, so it must be
    // tested before the call.
    if (descriptor == nullptr || descriptor->constantArguments == nullptr)
        return {};
    const std::span<const std::size_t> positions = descriptor->constantArguments();
    return {positions.begin(), positions.end()};
}

// Replaces the whole table; earlier constants do not survive. The address test avoids moving the
// table onto itself.
void BuiltinRegistry::setMeasurementConstants(Table<double>&& table)
{
    if (&table != &measurementConstants_)
        measurementConstants_ = std::move(table);
}

// Lookups lower the asked name, so only a lower-case name stored here can be found. Only the
// stateful table is checked for the key: an entry equal to a generator's key is accepted and then
// wins in statefulFunction.
bool BuiltinRegistry::registerStatefulFunction(const std::string& name, std::size_t argumentCount,
                                               const StatefulFunction& descriptor)
{
    return statefulFunctions_.emplace(StatefulKey(name, argumentCount), descriptor).second;
}

// Needs the spelling used at registration. An absent key is ignored, built-in rows of the stateful
// table can be removed too, and generator entries are not touched.
void BuiltinRegistry::unregisterStatefulFunction(const std::string& name, std::size_t argumentCount)
{
    statefulFunctions_.erase(StatefulKey(name, argumentCount));
}

// The pointer is to const, so the changing methods are available only on a registry that the
// caller constructs itself.
const BuiltinRegistry* builtinRegistry()
{
    // A construction that throws publishes nothing; the next call tries again.
    static const BuiltinRegistry registry;
    return &registry;
}

} // namespace math_expr
