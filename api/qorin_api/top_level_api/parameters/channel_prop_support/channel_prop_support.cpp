/*
 * Fits requested channel settings to what a property allows, given either as a ProgMin and ProgMax
 * range or as a list of selectable elements. The clamp functions write the nearest value in the
 * range, while CheckProgLimits only judges. Both AdjustFloat directions run through adjustFloat,
 * which picks a list element with the GetElement helpers. GetXMLNodeEqual searches the XML itself
 * for the element ID that belongs to a value. The kLimit codes report what happened to the value,
 * and change flags are raised here but not cleared, so the caller must initialise them.
 */
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi.h"

#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace channel_prop_support_detail {
namespace {

constexpr float kFloatMax = std::numeric_limits<float>::max();
// Equal to 0x7FFFF200, the first code tested in isSymbolicCode. Floats of this size are 128 apart,
// so the value is held exactly and "off" in a text compares equal to the stored code.
constexpr float kOffValue = 2147480064.0F;

// The longest number at the start of the text: blanks, a sign, digits with a decimal point,
// an exponent. Nothing else (no "inf", no hexadecimal); 0 without a number.
double leadingNumber(const char* text)
{
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const char* start = p;
    if (*p == '+' || *p == '-')
        ++p;
    bool digits = false;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        ++p;
        digits = true;
    }
    if (*p == '.') {
        ++p;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            ++p;
            digits = true;
        }
    }
    // A sign or a point alone is not a number: "-." gives 0.
    if (!digits)
        return 0.0;
    // The exponent is taken only when a digit follows it, so "2.5e3 V" gives 2500 while "5e" gives
    // 5.
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-')
            ++e;
        if (std::isdigit(static_cast<unsigned char>(*e))) {
            while (std::isdigit(static_cast<unsigned char>(*e)))
                ++e;
            p = e;
        }
    }
    // strtod gets only the characters accepted above. On the full text it would read "0x10" as 16;
    // here the scan stops at the x and the result is 0.
    return std::strtod(std::string(start, p).c_str(), nullptr);
}

// A limit attribute: its text's leading number; another kind of value counts as 0.
double limitValue(const ValueVariant* attribute)
{
    if (attribute == nullptr || !attribute->isStr())
        return 0.0;
    return leadingNumber(attribute->toString().c_str());
}

bool readLimits(const Prop::Property& node, double* min, double* max)
{
    const ValueVariant* minText = node.getAttributes().find("ProgMin");
    const ValueVariant* maxText = node.getAttributes().find("ProgMax");
    // One limit alone does not make a range, and the outputs stay untouched.
    if (minText == nullptr || maxText == nullptr)
        return false;
    *min = limitValue(minText);
    *max = limitValue(maxText);
    return true;
}

// "Off", "Auto", PARAM_NOT_KNOWN and PARAM_NOT_USED as floats.
bool isSymbolicCode(float value)
{
    // The range test must come before the cast, because converting a negative, NaN or too large
    // float to uint32_t is undefined. NaN fails the comparison and so leaves here as well.
    if (!(value >= 0.0F && value < 2147483648.0F))
        return false;
    const auto code = static_cast<uint32_t>(value);
    return code == 0x7FFFF200u || code == 0x7FFFF400u || code == 0x7FFFF800u || code == 0x7FFFFC00u;
}

bool isNotUsed(float value)
{
    return value >= 0.0F && value < 2147483648.0F && static_cast<uint32_t>(value) == 0x7FFFFC00u;
}

// Float elements that are values, with their index.
template <class Visit>
void forEachValue(const IDElementVec& elements, Visit visit)
{
    // The visitor gets the position in the full list, not a count of the values visited, because
    // adjustFloat uses it to index the same list again.
    for (size_t i = 0; i < elements.size(); ++i) {
        const ValueVariant& v = elements[i].getValue();
        if (v.kind() != ValueVariant::F)
            continue;
        const float f = v.getF();
        if (!isSymbolicCode(f))
            visit(static_cast<int>(i), f);
    }
}

enum class Direction { Higher, Lower };

// A value that is in the list is stored as it is. Otherwise a neighbour in the given direction is
// taken, or the end of the list when there is none. With elements 1, 10 and 100, the higher
// direction turns 5 into 10 (kLimitAdjusted) and 500 into 100 (kLimitTooHigh); the lower direction
// turns 5 into 1 and 0.5 also into 1 (kLimitTooLow).
int adjustFloat(void* pChangeFlag, void* pTarget, float value, const Prop::Property& prop, Direction direction,
                bool allowZero, uni::log::TraceScopeBase& scope)
{
    if (pTarget == nullptr)
        return kLimitNoTarget;
    auto* target = static_cast<float*>(pTarget);
    // A target marked as not used keeps that mark; neither it nor the change flag is touched.
    if (isNotUsed(*target))
        return kLimitNotUsed;

    int result = kLimitOk;
    const IDElementVec& elements = prop.getElements();
    if (prop_util::findElementIndex(elements, ValueVariant(value)) < 0) {
        ElementPick smallest;
        ElementPick largest;
        GetElementMinMax(elements, &smallest, &largest);
        // The index tests matter when the list has no values: the picks then hold the extreme
        // floats they started with, and nearly any request would seem too low.
        if (smallest.index >= 0 && smallest.value > value)
            result = kLimitTooLow;
        else if (largest.index >= 0 && value > largest.value)
            result = kLimitTooHigh;
        ElementPick chosen;
        if (direction == Direction::Higher) {
            chosen = GetElementEqualOrHigher(elements, value);
            if (chosen.index < 0)
                chosen = largest;
        } else {
            chosen = GetElementEqualOrLower(elements, allowZero, value);
            if (chosen.index < 0) {
                chosen = smallest;
                // The fallback to the smallest element must not bring back a zero that was ruled
                // out. With elements 0, 1 and 10 and a request of 0.5, nothing positive lies
                // below, so the result is 1, above the request.
                if (!allowZero && smallest.index >= 0 && smallest.value == 0.0F) {
                    ElementPick positive;
                    forEachValue(elements, [&](int i, float f) {
                        if (f > 0.0F && (positive.index < 0 || f < positive.value))
                            positive = {i, f};
                    });
                    if (positive.index >= 0)
                        chosen = positive;
                }
            }
        }
        // Without a usable element the index is still -1, which as size_t lies past any list, so
        // at() throws and the result becomes ERR_INTERNAL_ERROR.
        try {
            value = elements.at(static_cast<size_t>(chosen.index)).getValue().getF();
            if (result == kLimitOk)
                result = kLimitAdjusted;
        } catch (const std::exception& e) {
            if (uni::log::passesGate(7))
                uni::log::devLogger()->write(
                    uni::log::RecordLevel::err, scope.where(),
                    scope.decorate(
                        fmt::format("Exception:  const char* e.what() = '{}' (0x{}),", e.what(),
                                    fmt::ptr(static_cast<const void*>(&e)))));
            result = ERR_INTERNAL_ERROR;
        }
    }
    // Compared with the old target, not with the request: a request adjusted back to the value
    // already stored does not raise the flag.
    const bool changed = !(value == *target);
    if (changed && pChangeFlag != nullptr)
        *static_cast<uint8_t*>(pChangeFlag) = 1;
    *target = value;
    return result;
}

// "ID" followed by a decimal integer.
bool idNumber(const char* name, int32_t* number)
{
    if (std::strncmp(name, "ID", 2) != 0 || name[2] == '\0')
        return false;
    char* end = nullptr;
    const long n = std::strtol(name + 2, &end, 10);
    // Trailing characters are refused, so "ID12" gives 12 and "ID12a" gives nothing. The range
    // check keeps the cast to int32_t from changing the number.
    if (*end != '\0' || n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
        return false;
    *number = static_cast<int32_t>(n);
    return true;
}

// The whole text one float.
bool wholeFloat(const std::string& text, float* out)
{
    if (::strcasecmp(text.c_str(), "off") == 0) {
        *out = kOffValue;
        return true;
    }
    // strtof converts nothing in an empty text and stops at its terminator, which would pass the
    // check below as 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    const float f = std::strtof(text.c_str(), &end);
    // Unlike leadingNumber, text after the number is refused: "10 V" is not a value here.
    if (*end != '\0')
        return false;
    *out = f;
    return true;
}

// The caller must set valNode->ID to -1 first, since that value is how a search without a match is
// recognised at the end. A missing or childless element gives ERR_TARGET_UNKNOWN, no match
// ERR_INTERNAL_ERROR.
int xmlNodeEqual(pugi::xml_node parent, const std::string& path, _sValNode* valNode, float val)
{
    const xpugi::xml_element element = xpugi::selectNode(parent, path).node();
    if (!element || !element.first_child())
        return ERR_TARGET_UNKNOWN;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        float f = 0.0F;
        int32_t number = 0;
        // Exact comparison works because both sides are floats: the text "0.1" is parsed to the
        // same float as 0.1F. The first match in document order wins, and a child not named "ID"
        // plus a number is passed over.
        if (wholeFloat(xpugi::getDeepText(child), &f) && f == val && idNumber(child.name(), &number)) {
            valNode->ID = number;
            valNode->fVal = f;
            break;
        }
    }
    return valNode->ID == -1 ? ERR_INTERNAL_ERROR : ERR_NONE;
}

} // namespace
} // namespace channel_prop_support_detail

using namespace channel_prop_support_detail;

bool HasProgLimits(const Prop::Property& node)
{
    return node.getAttributes().find("ProgMin") != nullptr && node.getAttributes().find("ProgMax") != nullptr;
}

int ClampToProgLimits(uint8_t* pChangeFlag, float* pTarget, const Prop::Property& node, float value)
{
    double min = 0.0;
    double max = 0.0;
    if (!readLimits(node, &min, &max))
        return kLimitNoRange;
    // Raised whenever a range exists, even if the target ends up with its old value; adjustFloat
    // is stricter.
    if (pChangeFlag != nullptr)
        *pChangeFlag = 1;
    // The limits are narrowed to float before comparing. As a double, 0.1F is slightly more than
    // 0.1, so with a ProgMax of "0.1" the limit itself would be refused as too high.
    const auto fMin = static_cast<float>(min);
    const auto fMax = static_cast<float>(max);
    if (fMin > value) {
        *pTarget = fMin;
        return kLimitTooLow;
    }
    if (value > fMax) {
        *pTarget = fMax;
        return kLimitTooHigh;
    }
    *pTarget = value;
    return kLimitOk;
}

int ClampToProgLimits(uint8_t* pChangeFlag, uint32_t* pTarget, const Prop::Property& node, uint32_t value)
{
    double min = 0.0;
    double max = 0.0;
    if (!readLimits(node, &min, &max))
        return kLimitNoRange;
    if (pChangeFlag != nullptr)
        *pChangeFlag = 1;
    // A double holds each 32-bit number exactly; a float would merge 16777217 with 16777216.
    const auto exact = static_cast<double>(value);
    // A limit outside the 32-bit range clamps to the range's end.
    auto toWord = [](double limit) {
        return limit <= 0.0 ? 0u : limit >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(limit);
    };
    // Fractional limits are rounded into the range: with a ProgMin of 2.5 a request of 2 becomes
    // 3, and with a ProgMax of 7.5 a request of 8 becomes 7.
    if (min > exact) {
        *pTarget = toWord(std::ceil(min));
        return kLimitTooLow;
    }
    if (exact > max) {
        *pTarget = toWord(std::floor(max));
        return kLimitTooHigh;
    }
    *pTarget = value;
    return kLimitOk;
}

// The limits are parsed with the node's own unit, so a node without a Unit attribute counts as
// having no range even when both limits are present.
int CheckProgLimits(const RationalScalar& value, const Prop::Property& node)
{
    const ValueVariant* minText = node.getAttributes().find("ProgMin");
    const ValueVariant* maxText = node.getAttributes().find("ProgMax");
    const ValueVariant* unitText = node.getAttributes().find("Unit");
    if (minText == nullptr || maxText == nullptr || unitText == nullptr)
        return kLimitNoRange;
    const std::string unit = unitText->toString();
    if (value.compare(RationalScalar::parseWithUnit(minText->toString(), unit)) < 0)
        return kLimitTooLow;
    if (value.compare(RationalScalar::parseWithUnit(maxText->toString(), unit)) > 0)
        return kLimitTooHigh;
    return kLimitOk;
}

// An index of -1 in a result means that the list holds no values. The strict comparisons keep the
// first of equal elements, and either output may be null.
void GetElementMinMax(const IDElementVec& elements, ElementPick* smallest, ElementPick* largest)
{
    ElementPick low {-1, kFloatMax};
    ElementPick high {-1, -kFloatMax};
    forEachValue(elements, [&](int i, float f) {
        if (f > high.value)
            high = {i, f};
        if (f < low.value)
            low = {i, f};
    });
    if (smallest != nullptr)
        *smallest = low;
    if (largest != nullptr)
        *largest = high;
}

ElementPick GetElementEqualOrHigher(const IDElementVec& elements, float value)
{
    ElementPick pick {-1, kFloatMax};
    forEachValue(elements, [&](int i, float f) {
        // The first candidate is taken whatever its size, and later ones only when they are
        // closer. The list needs no order: for 100, 10 and 1 with a request of 5, the pick moves
        // from 100 to 10.
        if (f >= value && (pick.index < 0 || f < pick.value))
            pick = {i, f};
    });
    return pick;
}

ElementPick GetElementEqualOrLower(const IDElementVec& elements, bool bAllowZero, float value)
{
    ElementPick pick {-1, -kFloatMax};
    forEachValue(elements, [&](int i, float f) {
        // Skipping zero can leave no pick at all, as with elements 0 and 1 and a request of 0.5;
        // adjustFloat then chooses the replacement.
        if (f == 0.0F && !bAllowZero)
            return;
        if (f <= value && (pick.index < 0 || f > pick.value))
            pick = {i, f};
    });
    return pick;
}

int AdjustFloatToHigher(void* pChangeFlag, void* pTarget, float fValueToSet, const Prop::Property& rProp)
{
    auto qorinTraceScope = uni::log::makeItemTraceScope(
        3, 3, QORIN_SOURCE_LOCATION, uni::log::pointerItem(" void* pChangeFlag = 0x%p,", pChangeFlag),
        uni::log::pointerItem(" void* pTarget = 0x%p,", pTarget),
        uni::log::FormatItem<double> {" float fValueToSet = %f,", fValueToSet},
        uni::log::RecordItem {" Property rProp = {...},"});
    // The zero setting is read only in the lower direction, so the false passed here has no
    // effect.
    return adjustFloat(pChangeFlag, pTarget, fValueToSet, rProp, Direction::Higher, false, qorinTraceScope);
}

// pProp must point to a Prop::Property; it is dereferenced without a check.
int AdjustFloatToHigher(void* pChangeFlag, void* pTarget, float fValueToSet, const void* pProp)
{
    return AdjustFloatToHigher(pChangeFlag, pTarget, fValueToSet, *static_cast<const Prop::Property*>(pProp));
}

int AdjustFloatToLower(void* pChangeFlag, void* pTarget, float fValueToSet, const Prop::Property& rProp,
                       uint32_t bAllowZero)
{
    auto qorinTraceScope = uni::log::makeItemTraceScope(
        3, 3, QORIN_SOURCE_LOCATION, uni::log::pointerItem(" void* pChangeFlag = 0x%p,", pChangeFlag),
        uni::log::pointerItem(" void* pTarget = 0x%p,", pTarget),
        uni::log::FormatItem<double> {" float fValueToSet = %f,", fValueToSet},
        uni::log::RecordItem {" Property rProp = {...},"},
        uni::log::hexItem(" uint32 bAllowZero = 0x%08.8X,", bAllowZero));
    // Only the low byte of bAllowZero counts, so 0x100 means that zero is not allowed.
    return adjustFloat(pChangeFlag, pTarget, fValueToSet, rProp, Direction::Lower, (bAllowZero & 0xFFu) != 0,
                       qorinTraceScope);
}

int AdjustFloatToLower(void* pChangeFlag, void* pTarget, float fValueToSet, const Prop::Property& rProp)
{
    return AdjustFloatToLower(pChangeFlag, pTarget, fValueToSet, rProp, 0);
}

int GetXMLNodeEqual(pugi::xml_node pParentNode, std::string node_path, _sValNode* val_node, float val)
{
    auto qorinTraceScope = uni::log::makeItemTraceScope(
        3, 4, QORIN_SOURCE_LOCATION, uni::log::FormatItem<double> {" float val = %f,", val},
        uni::log::FormatItem<const char*> {" pugi::xml_node pParentNode = %s,",
                                           pParentNode ? pParentNode.name() : "*NA*"},
        uni::log::TextItem {" std::string node_path = '%s',", node_path},
        uni::log::pointerItem(" _sValNode val_node = 0x%p,,", val_node));
    if (val_node == nullptr)
        return ERR_PARAM_INVALID;
    // Needed before the search, because xmlNodeEqual reads an ID of -1 as not found; a result left
    // from an earlier call would pass for a match.
    val_node->ID = -1;
    return xmlNodeEqual(pParentNode, node_path, val_node, val);
}

int GetXMLNodeEqual(int board_no, float val, std::string node_path, _sValNode* val_node)
{
    auto qorinTraceScope = uni::log::makeItemTraceScope(
        3, 4, QORIN_SOURCE_LOCATION, uni::log::intItem(" int board_no = %d,", board_no),
        uni::log::FormatItem<double> {" float val = %f,", val},
        uni::log::TextItem {" std::string node_path = '%s',", node_path},
        uni::log::pointerItem(" _sValNode val_node = 0x%p,,", val_node));
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(board_no);
    // Board numbers outside 0 to 128 leave here, before the board pointer is used and with
    // val_node unchanged.
    if (static_cast<unsigned>(board_no) > 128u)
        return ERR_INTERNAL_ERROR;
    if (val_node == nullptr)
        return ERR_PARAM_INVALID;
    val_node->ID = -1;
    const pugi::xml_document* document = board->getPropertyDoc();
    // A board without a property document gives the same code as a path that is not found.
    if (document == nullptr)
        return ERR_TARGET_UNKNOWN;
    return xmlNodeEqual(document->document_element(), node_path, val_node, val);
}
