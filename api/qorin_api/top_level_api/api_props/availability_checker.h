#pragma once

// Evaluates the expressions of a board's property document (availability, calculated
// limits) whose variables are other properties of the board, read as text.

#include "qorin_api/top_level_api/PropertyXML/prop_util.h"

#include <memory>
#include <string>

class AvailabilityChecker : public prop_util::IfAvailabilityChecker {
public:
    AvailabilityChecker();
    ~AvailabilityChecker() override;
    AvailabilityChecker(const AvailabilityChecker&) = delete;
    AvailabilityChecker& operator=(const AvailabilityChecker&) = delete;

    // Binds each setting's variable to the board's current value of the property, converted
    // to the setting's unit; a property that cannot be read or is not a number binds NaN.
    void setVariables(const SettingMap& settings, int nBoardNo) override;
    // NaN when the expression cannot be evaluated.
    double evaluate(const std::string& expression) override;
    // NaN for a name that is not bound.
    double value(const std::string& name) const;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Makes the property model evaluate its availability expressions with AvailabilityChecker.
void installAvailabilityChecker();
