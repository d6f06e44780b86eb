#pragma once

#include "qorin_api/math_expr/builtin_functions.h"
#include "qorin_api/math_expr/stateful_function.h"

#include <boost/container/flat_map.hpp>

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace math_expr {

// How checkCall judges a call of a name with n arguments.
enum class CallCheck : int {
    Valid = 0,
    WrongArgumentCount = 1, // the name is a function, but not with n arguments
    NotAFunction = 2,       // constants and variables count as not registered
};

// Every name a formula can use without a variable provider. Filled once, then only read.
// Constants, functions and stateful names are matched ignoring ASCII case, variables and
// measurement constants exactly. Error texts carry the name as asked.
class BuiltinRegistry {
public:
    template <class Value>
    using Table = boost::container::flat_map<std::string, Value>;
    using StatefulKey = std::pair<std::string, std::size_t>; // name, number of arguments
    using StatefulMap = std::map<StatefulKey, StatefulFunction>;

    BuiltinRegistry();

    bool isConstant(const std::string& name) const;
    double constantValue(const std::string& name) const;
    bool isMeasurementConstant(const std::string& name) const;
    double measurementConstantValue(const std::string& name) const;
    bool isVariable(const std::string& name) const;
    VariableFunction variableFunction(const std::string& name) const;
    UnaryFunction unaryFunction(const std::string& name) const;
    BinaryFunction binaryFunction(const std::string& name) const;
    TernaryFunction ternaryFunction(const std::string& name) const;
    bool isAccumulationFunction(const std::string& name) const;
    AccumulationFunction accumulationFunction(const std::string& name) const;
    // In either stateful table, with any number of arguments.
    bool isStatefulFunction(const std::string& name) const;
    bool isGeneratorFunction(const std::string& name) const;
    // Not stateful and not "noise": repeated calls with equal arguments give equal results.
    bool isPureFunction(const std::string& name) const;
    CallCheck checkCall(const std::string& name, std::size_t argumentCount) const;
    // From the stateful table first, else the generator table.
    StatefulFunction statefulFunction(const std::string& name, std::size_t argumentCount) const;
    // Empty for an unknown call and for a built-in without constant arguments.
    std::vector<std::size_t> constantArgumentPositions(const std::string& name, std::size_t argumentCount) const;
    Table<double> measurementConstantTable() const { return measurementConstants_; }

    // Changes, for code outside the library; never while another thread reads the registry.
    void setMeasurementConstants(Table<double>&& table);
    // Stored under the name as given; false when the key exists.
    bool registerStatefulFunction(const std::string& name, std::size_t argumentCount,
                                  const StatefulFunction& descriptor);
    void unregisterStatefulFunction(const std::string& name, std::size_t argumentCount);

    // Read-only views for inspection (the counts per kind are part of the language).
    const Table<double>& constants() const { return constants_; }
    const Table<VariableFunction>& variables() const { return variables_; }
    const Table<UnaryFunction>& unaryFunctions() const { return unaryFunctions_; }
    const Table<BinaryFunction>& binaryFunctions() const { return binaryFunctions_; }
    const Table<AccumulationFunction>& accumulationFunctions() const { return accumulationFunctions_; }
    const Table<TernaryFunction>& ternaryFunctions() const { return ternaryFunctions_; }
    const StatefulMap& statefulFunctions() const { return statefulFunctions_; }
    const StatefulMap& generatorFunctions() const { return generatorFunctions_; }

private:
    bool hasStateful(const std::string& lowerName, std::size_t argumentCount) const;

    Table<double> constants_;
    Table<double> measurementConstants_;
    Table<VariableFunction> variables_;
    Table<UnaryFunction> unaryFunctions_;
    Table<BinaryFunction> binaryFunctions_;
    Table<AccumulationFunction> accumulationFunctions_;
    Table<TernaryFunction> ternaryFunctions_;
    StatefulMap statefulFunctions_;
    StatefulMap generatorFunctions_;
};

// The process-wide registry, created on first use (thread-safe) and kept until exit.
const BuiltinRegistry* builtinRegistry();

} // namespace math_expr
