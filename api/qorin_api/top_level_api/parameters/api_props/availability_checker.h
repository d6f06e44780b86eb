#pragma once

// Evaluates the expressions of a board's property document (availability, calculated
// limits) whose variables are other properties of the board, read as text.

#include "qorin_api/model/property_tree/prop_tree.h"

#include <memory>
#include <string>

class AvailabilityChecker {
public:
    AvailabilityChecker();
    ~AvailabilityChecker();
    AvailabilityChecker(const AvailabilityChecker&) = delete;
    AvailabilityChecker& operator=(const AvailabilityChecker&) = delete;

    // Binds each setting's variable to the board's current value of the property, converted
    // to the setting's unit; a property that cannot be read or is not a number binds NaN.
    void setVariables(const SettingMap& settings, int nBoardNo);
    // NaN when the expression cannot be evaluated.
    double evaluate(const std::string& expression);
    // NaN for a name that is not bound.
    double value(const std::string& name) const;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Whether the element holding the value is available under board nBoardNo's current
// settings: false when no element holds it; its "Availability" expression when it has one,
// where only a result of exactly 0 makes it unavailable (a failed evaluation gives NaN).
bool isElementAvailable(const Prop::Property* property, int nBoardNo, const ValueVariant& value);
