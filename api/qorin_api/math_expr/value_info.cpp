#include "qorin_api/math_expr/value_info.h"

#include "qorin_api/units/unit_catalog.h"
#include "qorin_api/units/unit_expression.h"

#include <limits>
#include <ostream>
#include <utility>

namespace math_expr {

namespace {
constexpr std::size_t kDimensionCount = 8;
}

ValueInfo::ValueInfo() : ValueInfo(std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max()) {}

ValueInfo::ValueInfo(double minimum, double maximum)
    : minimum(minimum), maximum(maximum), dimension(kDimensionCount, 0)
{
}

ValueInfo::ValueInfo(const units::UnitCatalog* catalog, std::string unit, double minimum, double maximum)
    : minimum(minimum), maximum(maximum), catalog(catalog), unit(std::move(unit)), dimension(kDimensionCount, 0)
{
    if (catalog == nullptr)
        return;
    if (const units::Quantity* quantity = catalog->quantityOfKind(catalog->kindOfSymbol(this->unit)))
        quantity->dimensionExponents(dimension);
}

std::string ValueInfo::unitText() const
{
    if (catalog == nullptr)
        return {};
    if (const units::Quantity* quantity = catalog->quantityWithDimensions(dimension))
        return quantity->symbol;
    return units::exponentsToUtf8(dimension);
}

bool operator==(const ValueInfo& a, const ValueInfo& b)
{
    return a.minimum == b.minimum && a.maximum == b.maximum && a.unitText() == b.unitText();
}

std::ostream& operator<<(std::ostream& out, const ValueInfo& info)
{
    return out << '[' << info.minimum << ", " << info.maximum << "], unit: '" << info.unitText() << '\'';
}

} // namespace math_expr
