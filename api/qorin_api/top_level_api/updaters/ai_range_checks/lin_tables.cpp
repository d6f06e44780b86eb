/*
 * Reads linearisation tables from a board's property document and reshapes them in memory. A table
 * code leads to a path, the path to a node, and the node's entries to pairs of PhyVal and Val.
 * FillLinTableFromXML collects these pairs in a lintable_t, which the rescale, cut and resample
 * functions can then work on, while the two RTD functions walk the nodes directly to get from
 * temperature to resistance or back. Values between entries come from interpolateTable, and where
 * it gives none the callers return an error code. The walks and the cut rely on entries in rising
 * order.
 */
#include "qorin_api/top_level_api/updaters/ai_range_checks/lin_tables.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/interpolate_table.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/range_checks.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/result_log.h"
#include "qorin_api/units/scalar_text.h"

#include <boost/lexical_cast.hpp>

#include <array>
#include <cmath>
#include <optional>

namespace lin_tables_detail {

struct TablePath {
    int32_t code;
    const char* path;
};

// Rows are searched by code, not indexed by it. Codes 1 and 2 share one table.
constexpr std::array<TablePath, 14> kTablePaths {{
    {1, "Variable/LinearizationTables/PTX"},
    {2, "Variable/LinearizationTables/PTX"},
    {3, "Variable/LinearizationTables/PT_TEST"},
    {4, "Variable/LinearizationTables/TC_K"},
    {5, "Variable/LinearizationTables/TC_J"},
    {6, "Variable/LinearizationTables/TC_T"},
    {7, "Variable/LinearizationTables/TC_E"},
    {8, "Variable/LinearizationTables/TC_N"},
    {9, "Variable/LinearizationTables/TC_R"},
    {10, "Variable/LinearizationTables/TC_S"},
    {11, "Variable/LinearizationTables/TC_B"},
    {12, "Variable/LinearizationTables/TC_L"},
    {13, "Variable/LinearizationTables/TC_C"},
    {14, "Variable/LinearizationTables/TC_U"},
}};

// The table node of the record's table code below root; an empty node when there is none.
int tableNode(pugi::xml_node root, const tagBOARD_AI_CHANNEL_PROP& record, pugi::xml_node& node)
{
    std::string path;
    if (const int result = GetLinTableXPath(static_cast<int32_t>(record.LinearisationTable), path); result != 0)
        return result;
    node = root ? root.first_element_by_path(path.c_str()) : pugi::xml_node {};
    return node ? 0 : ERR_TARGET_UNKNOWN;
}

pugi::xml_node boardDocumentRoot(int boardno)
{
    // A board without a document gives an empty node, which tableNode answers with
    // ERR_TARGET_UNKNOWN.
    const pugi::xml_document* doc = QorinBoardMgr::instance()->getBoard(boardno)->getPropertyDoc();
    return doc != nullptr ? doc->document_element() : pugi::xml_node {};
}

// A number attribute of an element; none when it is missing or no number.
std::optional<double> numberAttribute(pugi::xml_node node, const char* name)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return std::nullopt;
    try {
        return textToDouble(attribute.value());
    } catch (const boost::bad_lexical_cast&) {
        return std::nullopt;
    }
}

// y at x on the line through two points, extrapolating.
std::optional<double> lineAt(double x0, double y0, double x1, double y1, double x)
{
    // The points become keys of a map, so their order does not matter. With x0 == x1 only one key
    // remains and interpolateTable gives none, which avoids a division by zero.
    const auto point = interpolateTable({{x0, y0}, {x1, y1}}, x, true);
    return point ? std::optional<double> {point->second} : std::nullopt;
}

// The val at phys between points a and b of the table, in the unit of a's val.
std::optional<Scalar> valueAt(const LinTablePoint& a, const LinTablePoint& b, Scalar phys)
{
    const std::optional<double> v = lineAt(a.phys.toBaseUnit().value, a.val.toBaseUnit().value, b.phys.toBaseUnit().value,
                                           b.val.toBaseUnit().value, phys.toBaseUnit().value);
    if (!v)
        return std::nullopt;
    // The line was computed in base units, so the result first gets the base unit of a's kind and
    // is then converted: for a table in mV, 0.012 becomes 12.
    return Scalar {static_cast<float>(*v), a.val.kind()}.convertTo(a.val.unit);
}

// One pass of LinTableResistancesForRange; upper selects the rules of the range's upper end.
int resistanceAt(pugi::xml_node node, double target, bool upper, double& rLow, double& rHigh)
{
    std::optional<std::pair<double, double>> previous; // {Val, PhyVal}
    // The first entry whose PhyVal is not below target decides the result, together with the entry
    // before it; later entries are not looked at.
    for (pugi::xml_node entry = node.first_child(); entry; entry = entry.next_sibling()) {
        if (entry.type() != pugi::node_element || !entry.first_attribute())
            continue;
        const std::optional<double> phys = numberAttribute(entry, "PhyVal");
        if (!phys)
            return ERR_TARGET_UNKNOWN;
        if (*phys < target) {
            const std::optional<double> val = numberAttribute(entry, "Val");
            if (!val)
                return ERR_TARGET_UNKNOWN;
            previous = std::pair {*val, *phys};
            continue;
        }
        const std::optional<double> val = numberAttribute(entry, "Val");
        if (!val)
            return ERR_TARGET_UNKNOWN;
        // The table's ends (-200 and 850 degrees) are taken as they stand.
        if (*phys <= -200.0) {
            rLow = *val;
        } else if (*phys >= 850.0) {
            rHigh = *val;
        } else {
            // Without an entry below there is no line to follow, so a target that is not above a
            // table's first entry is an error here, even when it equals that entry.
            if (!previous)
                return ERR_TARGET_UNKNOWN;
            // previous holds {Val, PhyVal}, but x is the temperature here, so second goes before
            // first. From 100 at 0 degrees to 104 at 10 degrees, a target of 5 gives 102.
            const std::optional<double> r = lineAt(previous->second, previous->first, *phys, *val, target);
            if (!r)
                return ERR_TARGET_UNKNOWN;
            (upper ? rHigh : rLow) = *r;
        }
        return 0;
    }
    // No entry reaches the target: this counts as success and leaves the outputs as the caller set
    // them, so they need a value before the call.
    return 0;
}

// One pass of LinTableTemperaturesForResistances: the temperature of a resistance of the
// table; none when no entry reaches it.
int temperatureAt(pugi::xml_node node, double target, std::optional<double>& temperature)
{
    std::optional<std::pair<double, double>> previous; // {Val, PhyVal}
    std::optional<std::pair<double, double>> first;
    bool belowFirst = false;
    for (pugi::xml_node entry = node.first_child(); entry; entry = entry.next_sibling()) {
        if (entry.type() != pugi::node_element || !entry.first_attribute())
            continue;
        const std::optional<double> val = numberAttribute(entry, "Val");
        if (!val)
            return ERR_TARGET_UNKNOWN;
        if (belowFirst) {
            // A target below the first entry lies on the line of the first two entries.
            const std::optional<double> phys = numberAttribute(entry, "PhyVal");
            if (!phys)
                return ERR_TARGET_UNKNOWN;
            temperature = lineAt(first->first, first->second, *val, *phys, target);
            return temperature ? 0 : ERR_TARGET_UNKNOWN;
        }
        // An entry this close to the target gives its own temperature. Tested before the
        // neighbours are used, so a target on the first entry needs no second one.
        if (std::fabs(*val - target) < 0.0001) {
            temperature = numberAttribute(entry, "PhyVal");
            return temperature ? 0 : ERR_TARGET_UNKNOWN;
        }
        const std::optional<double> phys = numberAttribute(entry, "PhyVal");
        if (!phys)
            return ERR_TARGET_UNKNOWN;
        if (*val > target) {
            // The first entry is already above the target. It is kept, and the next entry supplies
            // the second point of the line.
            if (!previous) {
                first = std::pair {*val, *phys};
                belowFirst = true;
                continue;
            }
            temperature = lineAt(previous->first, previous->second, *val, *phys, target);
            return temperature ? 0 : ERR_TARGET_UNKNOWN;
        }
        previous = std::pair {*val, *phys};
    }
    // Reached when all entries lie below the target, or when the only entry lies above it.
    // temperature then stays empty, and the caller leaves its output unchanged.
    return 0;
}

double toThousandth(double temperature)
{
    // Adding 0.5 and taking the floor rounds to the nearest thousandth for both signs: 12.3456
    // gives 12346.1, then 12346 and 12.346; -12.3456 gives -12345.1, then -12346 and -12.346.
    return static_cast<double>(std::floor(static_cast<float>(temperature * 1000.0 + 0.5))) / 1000.0;
}

} // namespace lin_tables_detail

using namespace lin_tables_detail;

size_t linTableCodeCount()
{
    return kTablePaths.size();
}

int GetLinTableXPath(int32_t code, std::string& path)
{
    for (const TablePath& row : kTablePaths) {
        if (row.code == code) {
            path = row.path;
            return 0;
        }
    }
    path.clear();
    return ERR_TARGET_UNKNOWN;
}

float effectiveInputOffset(const tagBOARD_AI_CHANNEL_PROP& record)
{
    if (isParamNotUsed(record.inputoffset))
        return 0.0F;
    const auto rangeUnit = static_cast<int32_t>(record.rangeunit);
    // The stored offset counts in the base unit of the range's quantity and is converted to the
    // range unit: with a range in mV, an offset of 0.5 is 0.5 V and becomes 500.
    return Scalar {record.inputoffset, rangeUnit & UNIT_KIND_MASK}.convertTo(rangeUnit).value;
}

double textToDouble(const std::string& text)
{
    // Throws boost::bad_lexical_cast unless the whole text is a number, so callers have to catch
    // it.
    return boost::lexical_cast<double>(text);
}

void CollectNodeAttributes(pugi::xml_node node, std::map<std::string, std::string>& attributes)
{
    for (const pugi::xml_attribute& attribute : node.attributes())
        attributes[attribute.name()] = attribute.value();
}

int ReadLinTableEntry(pugi::xml_node node, double* phys, double* val)
{
    if (!node || phys == nullptr || val == nullptr)
        return ERR_PARAM_INVALID;
    if (!node.first_attribute())
        return ERR_INTERNAL_ERROR;
    // Both attributes are read before either output is written, so a failure leaves phys and val
    // untouched.
    const std::optional<double> p = numberAttribute(node, "PhyVal");
    const std::optional<double> v = p ? numberAttribute(node, "Val") : std::nullopt;
    if (!p || !v)
        return ERR_TARGET_UNKNOWN;
    *phys = *p;
    *val = *v;
    return 0;
}

int FillLinTableFromXML(const tagBOARD_AI_CHANNEL_PROP& AiChnProp, int boardno, lintable_t& lintable)
{
    QORIN_TRACE_ITEMS(4, uni::log::RecordItem {" BOARD_AI_CHANNEL_PROP AiChnProp = {...},"},
                      uni::log::intItem(" int boardno = %d,", boardno),
                      uni::log::RecordItem {" lintable_t lintable = {...},"});
    lintable.points.clear();
    std::string path;
    // Checked before the board is asked for, so an unknown code returns without using the board
    // manager.
    if (const int result = GetLinTableXPath(static_cast<int32_t>(AiChnProp.LinearisationTable), path); result != 0) {
        QN_RANGE_LOG_RESULT(result);
        return result;
    }
    pugi::xml_node node;
    if (const int result = tableNode(boardDocumentRoot(boardno), AiChnProp, node); result != 0) {
        QN_RANGE_LOG_RESULT(result);
        return result;
    }
    std::map<std::string, std::string> attributes;
    CollectNodeAttributes(node, attributes);
    for (const auto& [name, text] : attributes)
        lintable.setAttribute(name, text);
    const auto physUnit = attributes.find("PhyValUnit");
    const auto valUnit = attributes.find("ValUnit");
    const int32_t physCode = physUnit != attributes.end() ? unitCodeFromName(physUnit->second) : UNIT_INVALID;
    const int32_t valCode = valUnit != attributes.end() ? unitCodeFromName(valUnit->second) : UNIT_INVALID;
    // The two units apply to every point, so neither may be missing or unknown. A node that has
    // children but no "Entry" passes and yields an empty table with result 0.
    if (physCode == UNIT_INVALID || valCode == UNIT_INVALID || !node.first_child()) {
        QN_RANGE_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    for (pugi::xml_node entry = node.child("Entry"); entry; entry = entry.next_sibling("Entry")) {
        double phys = 0.0;
        double val = 0.0;
        // An unreadable entry ends the load, and the points read before it stay in lintable; on an
        // error the table must not be used as complete.
        if (const int result = ReadLinTableEntry(entry, &phys, &val); result > 0) {
            QN_RANGE_LOG_RESULT(result);
            return result;
        }
        lintable.points.push_back({{static_cast<float>(phys), physCode}, {static_cast<float>(val), valCode}});
    }
    return 0;
}

int LinTableRescale(lintable_t& table, std::pair<Scalar, Scalar> range)
{
    if (table.size() < 2)
        return ERR_INTERNAL_ERROR;
    const Scalar min = table.minVal();
    const Scalar max = table.maxVal();
    const auto [lower, upper] = range;
    // A table that already spans the range is left as it is, which also spares its values a round
    // of conversion.
    if (min == lower && max == upper)
        return 0;
    // Equal ends would make span 0, and span is the divisor below.
    if (min == max)
        return ERR_INTERNAL_ERROR;
    const double span = static_cast<double>((max - min).value);
    const double target = static_cast<double>((upper - lower).value);
    const double base = static_cast<double>(lower.toBaseUnit().value);
    for (LinTablePoint& point : table.points) {
        // Only val moves; phys keeps its value. Values of 0, 5 and 10 V mapped to 1..3 V have span
        // 10 and target 2, so 5 becomes 1 + 5 * 2 / 10 = 2.
        const double moved = base + static_cast<double>((point.val - min).value) * target / span;
        point.val = Scalar {static_cast<float>(moved), lower.kind()}.convertTo(point.val.unit);
    }
    return 0;
}

int LinTableCutRange(lintable_t& out, const lintable_t& source, std::pair<Scalar, Scalar> range)
{
    const std::vector<LinTablePoint>& points = source.points;
    if (points.size() < 2)
        return ERR_INTERNAL_ERROR;
    const auto [lo, hi] = range;
    // points refers to the source's own vector, so out must be another table than source;
    // otherwise this line would empty both.
    out.points.clear();
    out.attributes = source.attributes;
    // Puts a point exactly at lo in front unless the table has one. Points at 0, 10, 20 and 30 cut
    // to 5..25 become 5, 10, 20 and 25, with the new ends interpolated.
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i].phys < lo)
            continue;
        if (!(points[i].phys == lo)) {
            // When lo lies below the whole table, the first segment is extended down to it. At
            // least two points are present, so a + 1 stays in bounds.
            const size_t a = i == 0 ? 0 : i - 1;
            const std::optional<Scalar> v = valueAt(points[a], points[a + 1], lo);
            if (!v)
                return ERR_INTERNAL_ERROR;
            out.points.push_back({lo, *v});
        }
        break;
    }
    for (const LinTablePoint& point : points)
        if (!(point.phys < lo) && !(point.phys > hi))
            out.points.push_back(point);
    // Looks from the top for the last point not above hi. The decrement inside the condition lets
    // the unsigned index reach 0 without wrapping in the body.
    for (size_t k = points.size(); k-- > 0;) {
        if (points[k].phys > hi)
            continue;
        // A point exactly at hi was already copied by the loop above.
        if (points[k].phys == hi)
            return 0;
        // If hi lies beyond the last point, the last segment is extended upwards instead.
        const size_t a = k + 1 < points.size() ? k : k - 1;
        const std::optional<Scalar> v = valueAt(points[a], points[a + 1], hi);
        if (!v)
            return ERR_INTERNAL_ERROR;
        out.points.push_back({hi, *v});
        break;
    }
    return 0;
}

int LinTableResample(lintable_t& out, const lintable_t& source, unsigned N)
{
    const std::vector<LinTablePoint>& points = source.points;
    if (points.size() < 2 || N == 0)
        return ERR_PARAM_INVALID;
    const LinTablePoint* smallestVal = &points.front();
    const LinTablePoint* largestVal = &points.front();
    const LinTablePoint* smallestPhys = &points.front();
    std::map<double, double> physOfVal;
    for (const LinTablePoint& point : points) {
        const double val = point.val.toBaseUnit().value;
        if (val < smallestVal->val.toBaseUnit().value)
            smallestVal = &point;
        if (val > largestVal->val.toBaseUnit().value)
            largestVal = &point;
        if (point.phys.toBaseUnit().value < smallestPhys->phys.toBaseUnit().value)
            smallestPhys = &point;
        // phys is looked up by val from here on, so two points with the same val would be
        // ambiguous and are refused.
        if (!physOfVal.emplace(val, point.phys.toBaseUnit().value).second)
            return ERR_INTERNAL_ERROR;
    }
    const double vmin = smallestVal->val.toBaseUnit().value;
    const double vmax = largestVal->val.toBaseUnit().value;
    const int32_t valUnit = smallestVal->val.unit;
    const int32_t physUnit = smallestPhys->phys.unit;
    for (const auto& [name, text] : source.attributes)
        out.setAttribute(name, text);
    // Both ends are included, so N steps give N + 1 points; N = 128 makes the 129 points that
    // WriteTableToHW requires. They are appended, so out should come in without points.
    for (unsigned i = 0; i <= N; ++i) {
        const double x = vmin + i * (vmax - vmin) / N;
        // Extrapolation is allowed so that a last x which rounding puts just above vmax still gets
        // a value.
        const auto phys = interpolateTable(physOfVal, x, true);
        if (!phys)
            return ERR_INTERNAL_ERROR;
        out.points.push_back({Scalar {static_cast<float>(phys->second), physUnit & UNIT_KIND_MASK}.convertTo(physUnit),
                              Scalar {static_cast<float>(x), valUnit & UNIT_KIND_MASK}.convertTo(valUnit)});
    }
    return 0;
}

int LinTableResistancesForRange(pugi::xml_node root, const tagBOARD_AI_CHANNEL_PROP& record, double& rLow,
                                double& rHigh, Scalar& res0)
{
    pugi::xml_node node;
    if (const int result = tableNode(root, record, node); result != 0)
        return result;
    const pugi::xml_attribute nominal = node.attribute("Res0");
    if (!nominal || !node.first_child())
        return ERR_TARGET_UNKNOWN;
    res0 = parseScalar(nominal.value(), nullptr);
    // The offset is added to the range ends before the lookup and taken off again in
    // LinTableTemperaturesForResistances, which keeps the two directions consistent.
    const double offset = effectiveInputOffset(record);
    if (const int result = resistanceAt(node, static_cast<double>(record.RangeMin) + offset, false, rLow, rHigh);
        result != 0)
        return result;
    return resistanceAt(node, static_cast<double>(record.RangeMax) + offset, true, rLow, rHigh);
}

// rHigh comes before rLow here, the other way round than in LinTableResistancesForRange. Both are
// double, so swapped arguments would compile.
int LinTableTemperaturesForResistances(const tagBOARD_AI_CHANNEL_PROP& record, int boardno, double& tLow,
                                       double& tHigh, double rHigh, double rLow)
{
    pugi::xml_node node;
    if (const int result = tableNode(boardDocumentRoot(boardno), record, node); result != 0)
        return result;
    const Scalar sensor = record.SensorRes0;
    // The sensor's resistance is a divisor below and must be a positive value of the ohm kind.
    if (!(sensor.value > 0.0F) || !sensor.hasKind(0x30000))
        return ERR_PARAM_INVALID;
    const pugi::xml_attribute nominal = node.attribute("Res0");
    if (!nominal || !node.first_child())
        return ERR_TARGET_UNKNOWN;
    // Brought to the sensor's unit so that the two can be set in proportion; rLow and rHigh are
    // expected in that unit too.
    const double res0 = parseScalar(nominal.value(), nullptr).convertTo(sensor.unit).value;
    const double offset = effectiveInputOffset(record);
    std::optional<double> low;
    // The measured resistance is scaled from the sensor to the table: with a 1000 ohm sensor and a
    // Res0 of 100 ohm, 1385 is looked up as 138.5.
    if (const int result = temperatureAt(node, res0 * (rLow / sensor.value), low); result != 0)
        return result;
    std::optional<double> high;
    if (const int result = temperatureAt(node, res0 * (rHigh / sensor.value), high); result != 0)
        return result;
    // Outputs are written only after both lookups succeeded. A resistance beyond the last entry
    // has no temperature and leaves its output as the caller set it.
    if (low)
        tLow = toThousandth(*low) - offset;
    if (high)
        tHigh = toThousandth(*high) - offset;
    return 0;
}
