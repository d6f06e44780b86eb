#pragma once

// Physical units of template properties: a unit kind, the exponents of the nine base units,
// a scale and an offset, and the readable formula text made of them, such as
// "2.000000 * (m*s-2)".

#include "qorin_api/top_level_api/teds/tdl_node.h"

#include <array>
#include <cstdint>
#include <string>

namespace teds::tdl {

// The twelve numbers of a unit statement: kind, the nine exponents, scale, offset.
struct UnitNumbers {
    uint32_t kind = 0;
    // rad, ster, m, kg, s, A, K, mol, cd
    std::array<int32_t, 9> exponents {};
    double scale = 1.0;
    double offset = 0.0;
};

struct UnitDescriptor {
    std::string text;
    uint32_t kind = 0;
    std::array<int32_t, 9> exponents {};
    double scale = 0.0;
    double offset = 0.0;
};

// The formula text of the numbers (a descriptor's own text is not looked at).
std::string unitFormulaText(const UnitNumbers& numbers);
UnitDescriptor makeUnitDescriptor(const UnitNumbers& numbers);

namespace nodes {

class PhysicalUnit final : public Node {
public:
    PhysicalUnit(std::string name, const UnitNumbers& numbers)
        : name_(std::move(name)), descriptor_(makeUnitDescriptor(numbers))
    {
    }

    const std::string& name() const { return name_; }
    const UnitDescriptor& descriptor() const { return descriptor_; }
    void print(std::ostream& out, const std::string& prefix) const override;

private:
    std::string name_;
    UnitDescriptor descriptor_;
};

} // namespace nodes
} // namespace teds::tdl
