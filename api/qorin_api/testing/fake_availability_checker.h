#pragma once

#include "qorin_api/top_level_api/PropertyXML/prop_util.h"

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qn_testing {

// Stands in for the AvailabilityChecker of the text parameter interface (the real evaluator
// replaces it): answers the result scripted for an expression text (NaN when unscripted) and
// records the variables bound. Installs its factory while it exists.
class FakeAvailabilityChecker {
public:
    struct Binding {
        std::vector<std::string> variables;
        int boardNo;
        bool operator==(const Binding&) const = default;
    };

    FakeAvailabilityChecker()
        : previous_(prop_util::setAvailabilityCheckerFactory([this] { return std::make_unique<Checker>(*this); }))
    {
    }
    ~FakeAvailabilityChecker() { prop_util::setAvailabilityCheckerFactory(std::move(previous_)); }
    FakeAvailabilityChecker(const FakeAvailabilityChecker&) = delete;
    FakeAvailabilityChecker& operator=(const FakeAvailabilityChecker&) = delete;

    void setResult(const std::string& expression, double result) { results_[expression] = result; }
    const std::vector<Binding>& bindings() const { return bindings_; }
    const std::vector<std::string>& evaluated() const { return evaluated_; }

private:
    class Checker : public prop_util::IfAvailabilityChecker {
    public:
        explicit Checker(FakeAvailabilityChecker& owner) : owner_(owner) {}
        void setVariables(const SettingMap& settings, int nBoardNo) override
        {
            Binding binding {{}, nBoardNo};
            for (const auto& entry : settings)
                binding.variables.push_back(entry.first);
            owner_.bindings_.push_back(std::move(binding));
        }
        double evaluate(const std::string& expression) override
        {
            owner_.evaluated_.push_back(expression);
            const auto found = owner_.results_.find(expression);
            return found == owner_.results_.end() ? std::numeric_limits<double>::quiet_NaN() : found->second;
        }

    private:
        FakeAvailabilityChecker& owner_;
    };

    prop_util::AvailabilityCheckerFactory previous_;
    std::map<std::string, double> results_;
    std::vector<Binding> bindings_;
    std::vector<std::string> evaluated_;
};

} // namespace qn_testing
