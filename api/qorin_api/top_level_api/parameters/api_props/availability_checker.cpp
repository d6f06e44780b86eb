#include "qorin_api/top_level_api/parameters/api_props/availability_checker.h"

#include "qorin_api/math_expr/builtin_registry.h"
#include "qorin_api/math_expr/evaluator.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The whole text as a number; NaN for anything else.
double toNumber(const std::string& text)
{
    double number = 0.0;
    const char* end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, number);
    return !text.empty() && parsed.ec == std::errc() && parsed.ptr == end ? number : kNaN;
}

double readSetting(const SettingInfo& setting, int nBoardNo)
{
    std::string target = fmt::format("BoardID{}/{}", nBoardNo, setting.Type);
    if (!setting.Path.empty())
        target += "/" + setting.Path;
    const std::string item = fmt::format("{}[asUnit({})]", setting.Item, setting.Unit);
    std::string text;
    if (InternalGetParamStruct_str(target, item, text) != 0)
        return kNaN;
    return toNumber(text);
}

} // namespace

class AvailabilityChecker::Impl : public math_expr::IfVariableProvider {
public:
    Impl() : evaluator_(math_expr::builtinRegistry()) { evaluator_.setVariableProvider(this); }

    const double* variableValues() override { return values_.data(); }

    math_expr::VariableIndex variableIndex(const std::string& name, std::uint64_t firstIndex, std::uint64_t) override
    {
        if (firstIndex != 0)
            throw std::out_of_range("Index out of range");
        const auto found = indices_.find(name);
        if (found != indices_.end())
            return {found->second, false};
        // An unknown name is bound on the spot, as NaN until the next binding.
        indices_.emplace(name, values_.size());
        values_.push_back(kNaN);
        return {values_.size() - 1, false};
    }

    void bind(const SettingMap& settings, int nBoardNo)
    {
        values_.clear();
        indices_.clear();
        for (const auto& [name, setting] : settings) {
            indices_[name] = values_.size();
            values_.push_back(readSetting(setting, nBoardNo));
        }
    }

    double evaluate(const std::string& expression) { return evaluator_.evaluate(expression, 0); }

    double value(const std::string& name) const
    {
        const auto found = indices_.find(name);
        return found != indices_.end() && found->second < values_.size() ? values_[found->second] : kNaN;
    }

private:
    math_expr::Evaluator evaluator_;
    std::map<std::string, std::uint64_t> indices_;
    std::vector<double> values_;
};

AvailabilityChecker::AvailabilityChecker() : impl_(std::make_unique<Impl>()) {}

AvailabilityChecker::~AvailabilityChecker() = default;

void AvailabilityChecker::setVariables(const SettingMap& settings, int nBoardNo)
{
    impl_->bind(settings, nBoardNo);
}

double AvailabilityChecker::evaluate(const std::string& expression)
{
    return impl_->evaluate(expression);
}

double AvailabilityChecker::value(const std::string& name) const
{
    return impl_->value(name);
}

bool isElementAvailable(const Prop::Property* property, int nBoardNo, const ValueVariant& value)
{
    const auto& elements = property->getElements();
    const auto element = std::find_if(elements.begin(), elements.end(),
                                      [&](const IDElement& candidate) { return candidate.getValue() == value; });
    if (element == elements.end())
        return false;
    const ValueVariant* expression = element->getAttributes().find("Availability");
    if (expression == nullptr)
        return true;
    AvailabilityChecker checker;
    checker.setVariables(property->getSettings(), nBoardNo);
    // A failed evaluation (NaN) leaves the element available.
    return checker.evaluate(expression->toString()) != 0.0;
}
