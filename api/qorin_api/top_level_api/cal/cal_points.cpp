/*
 * Reads a channel's calibration points from the board's EEPROM documents and matches them with its
 * current settings. The calibration method lists the IDs with their range or rate; the channel's
 * own entries under the same IDs add gain and offset. GetDefaultCalPoints and GetSampleRateBracket
 * find IDs of the kind that GetCalPointInfoRange, GetCalPointInfoSR and GetPolCoefficients take. A
 * point reader can answer 0 and still leave the point not valid, so callers have to look at bValid
 * as well as the result.
 */
#include "qorin_api/top_level_api/cal/cal_points.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/cal/cal_support.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/updaters/param_update/param_update_channel_ai.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/scalar.h"
#include "xml_wrapper/xpugi.h"

#include <fmt/format.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace cal {
namespace cal_points_detail {

using support::leadingNumber;

constexpr int32_t kAmpereKind = 0x20000;

enum : uint32_t { kModeCalibration = 0, kModeVoltage = 1, kModeResistance = 2, kModeIepe = 4, kModeLast = 9 };

using support::logged;

// n of a name "ID<n>" read as "ID%d" reads it.
bool idNumber(const char* name, int* n)
{
    // Text after the number is ignored: "ID3x" also gives 3.
    return std::sscanf(name, "ID%d", n) == 1;
}

// "%f" of the node's text; the fallback when it reads nothing.
double scannedFloat(const pugi::xml_node& node, double fallback)
{
    float value = 0.0F;
    // Unlike leadingNumber, which makes 0 of unreadable text, this keeps the fallback, so a
    // connector gain without a number stays 1.
    if (!node || std::sscanf(xpugi::getNodeText(node).c_str(), "%f", &value) != 1)
        return fallback;
    return value;
}

// The channel's own gain and offsets of a point: ERR_INTERNAL_ERROR without Gain or Offset.
int readOwnEntry(const pugi::xml_node& entry, bool withAC, CalPointInfo* out)
{
    const pugi::xml_node gain = entry.child("Gain");
    const pugi::xml_node offset = entry.child("Offset");
    // Both elements are required before anything is written, so a failure leaves the gain and
    // offsets as they were.
    if (!gain || !offset)
        return logged(ERR_INTERNAL_ERROR);
    out->fGain = leadingNumber(gain);
    // Volts to millivolts: 0.0005 becomes 0.5.
    out->fOffset = leadingNumber(offset) * 1000.0;
    const pugi::xml_node offsetAC = entry.child("OffsetAC");
    // A missing OffsetAC counts as 0 and is no error.
    out->fOffsetAC = withAC && offsetAC ? leadingNumber(offsetAC) * 1000.0 : 0.0;
    out->bValid = true;
    return 0;
}

// The board when the manager holds it and it has a base EEPROM document; else null, with
// ERR_INTERNAL_ERROR in *result (logged for the missing document).
const QorinBoard* calibratedBoard(int board, int* result)
{
    const QorinBoard* b = support::validBoard(board);
    if (b == nullptr) {
        *result = ERR_INTERNAL_ERROR;
        return nullptr;
    }
    if (!support::baseEepromRoot(*b)) {
        *result = logged(ERR_INTERNAL_ERROR);
        return nullptr;
    }
    return b;
}

// The calibration method's entry "<list>/ID<id>" as the point's value (the point not valid
// yet); an empty node when the method lacks it.
pugi::xml_node methodEntry(int board, int channel, const char* list, int id, CalPointInfo* out)
{
    // Set before the lookup, so that a point whose ID is not listed is also marked not valid. fVal
    // then keeps its former value.
    out->bValid = false;
    out->nID = id;
    const pugi::xml_node listed =
        xpugi::selectChildPath(support::calMethodNode(board, channel), fmt::format("{}/ID{}", list, id));
    if (listed)
        out->fVal = static_cast<float>(leadingNumber(listed));
    return listed;
}

} // namespace cal_points_detail

using namespace cal_points_detail;

std::ostream& operator<<(std::ostream& out, const CalPointInfo& point)
{
    // Writes bValid as 1 or 0 even on a stream set to boolalpha.
    return out << "bValid=" << (point.bValid ? 1 : 0) << " fVal=" << point.fVal << " nID=" << point.nID
               << " fGain=" << point.fGain << " fOffset=" << point.fOffset << " fOffsetAC=" << point.fOffsetAC;
}

int GetPolCoefficients(int board, int channel, int SRID, PolCoefficients* out)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {}, int SRID = {},", board, channel, SRID);
    if (int result = 0; calibratedBoard(board, &result) == nullptr)
        return result;
    const pugi::xml_node coefficients =
        xpugi::selectChildPath(support::calMethodNode(board, channel), fmt::format("Gain/CoeffSR_ID{}", SRID));
    // Ties ID0, ID1 and ID2 to c0, c1 and c2. The fields are filled one by one: if ID1 is missing,
    // c0 has already been written when the error is returned, so the coefficients count only with
    // a result of 0.
    double* const fields[] = {&out->c0, &out->c1, &out->c2};
    for (int i = 0; i < 3; ++i) {
        const pugi::xml_node c = coefficients.child(fmt::format("ID{}", i).c_str());
        if (!c)
            return logged(ERR_INTERNAL_ERROR);
        *fields[i] = leadingNumber(c);
    }
    return 0;
}

int GetCalPointInfoRange(int board, int channel, int RID, CalPointInfo* out)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {}, int RID = {},", board, channel, RID);
    int result = 0;
    const QorinBoard* b = calibratedBoard(board, &result);
    if (b == nullptr)
        return result;
    if (!methodEntry(board, channel, "Range", RID, out))
        return logged(ERR_INTERNAL_ERROR);
    // The method node came from the board's calibration access, so it has one.
    const auto access = b->getBackends()->getCalAccess();
    const pugi::xml_node range = access->getRangeNode(channel, access->getBaseCalNode(channel, b->getCalNode()));
    const pugi::xml_node own = range.child(fmt::format("ID{}", RID).c_str());
    // Without an own entry the point keeps the fVal and nID of the method.
    return own ? readOwnEntry(own, true, out) : 0;
}

int GetCalPointInfoSR(int board, int channel, int SRID, CalPointInfo* out)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {}, int SRID = {},", board, channel, SRID);
    if (int result = 0; calibratedBoard(board, &result) == nullptr)
        return result;
    // Done here as well as in methodEntry, because a missing AI node ends the function before
    // methodEntry runs.
    out->bValid = false;
    out->nID = SRID;
    const pugi::xml_node aiNode = findChannelAINodeBase(board, channel);
    if (!aiNode || !methodEntry(board, channel, "SampleRate", SRID, out))
        return logged(ERR_INTERNAL_ERROR);
    const pugi::xml_node own = xpugi::selectChildPath(aiNode, fmt::format("ADC/SampleRate/ID{}", SRID));
    // Sample-rate points are read without OffsetAC, so a valid one has fOffsetAC 0.
    return own ? readOwnEntry(own, false, out) : 0;
}

pugi::xml_node GetConCalNode(int board, int channel)
{
    const QorinBoard* b = support::validBoard(board);
    const auto document = b != nullptr ? b->getConEepromXml() : nullptr;
    if (document == nullptr)
        return {};
    // The node is a mere handle into the document and does not keep it alive.
    return xpugi::selectChildPath(document->document_element(), fmt::format("ConCal/AI{}", channel));
}

int GetCalPointInfoConnector(int board, int channel, CalPointInfo* out)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {},", board, channel);
    out->bValid = false;
    // Neutral values first: a caller may apply the point even when no connector entry is found.
    out->fGain = 1.0;
    out->fOffset = 0.0;
    const pugi::xml_node node = GetConCalNode(board, channel);
    if (!node)
        return 0;
    const std::string target = fmt::format("BoardId{}/AI{}", board, channel);
    std::string text;
    // Only the result matters here, the mode's text is not used. Any non-zero result ends the
    // search before a range is compared.
    if (const int mode = InternalGetParamStruct_str(target, channelpropai::aimode, text); mode != 0)
        return logged(mode);

    pugi::xml_node winner;
    // Below 0, so that a Range without comparable attributes, whose count is 0, can still win as
    // the general entry.
    int best = -1;
    for (const pugi::xml_node range : node.children("Range")) {
        int count = 0;
        bool rejected = false;
        for (const pugi::xml_attribute attribute : range.attributes()) {
            if (::strcasecmp(attribute.name(), "Unit") == 0)
                continue;
            std::string value;
            // An attribute whose property gives a result above 0 neither counts as a match nor
            // rejects the range.
            if (InternalGetParamStruct_str(target, attribute.name(), value) > 0)
                continue;
            // One differing value rules the range out, however many others match.
            if (::strcasecmp(value.c_str(), attribute.value()) != 0) {
                rejected = true;
                break;
            }
            ++count;
        }
        // Strictly greater, so the first of equally good ranges wins: counts of 0, 2 and 2 select
        // the second range.
        if (!rejected && count > best) {
            best = count;
            winner = range;
        }
    }
    if (!winner)
        return 0;
    pugi::xml_node values;
    for (const pugi::xml_node child : winner.children()) {
        // Either element name is accepted in any letter case, and the first such child is taken.
        if (child.type() == pugi::node_element &&
            (::strcasecmp(child.name(), "IDALL") == 0 || ::strcasecmp(child.name(), "IDAILL") == 0)) {
            values = child;
            break;
        }
    }
    if (!values) {
        QORIN_LOG_DEBUG("No matching ID node could be found?");
        return 0;
    }
    // A missing Gain or Offset falls back to 1 or 0, and the point is still valid. The offset is
    // not multiplied by 1000 here, unlike in readOwnEntry.
    out->fGain = scannedFloat(values.child("Gain"), 1.0);
    out->fOffset = scannedFloat(values.child("Offset"), 0.0);
    out->bValid = true;
    return 0;
}

int ModeOffsetToVoltage(const tagBOARD_AI_CHANNEL_PROP& record, double* out, double offset)
{
    *out = 0.0;
    switch (record.Mode) {
    case kModeCalibration:
    case kModeVoltage:
    case kModeIepe: *out = offset; return 0;
    case kModeResistance: {
        // The excitation is brought to its base unit before its kind is compared, so a prefixed
        // current unit is scaled. An excitation that is not a current is refused. With 0.001 A and
        // an offset of 2 the result is 0.001 * 2 * 1000 = 2.
        const Scalar excitation = Scalar {record.Excitation, static_cast<int32_t>(record.ExcitationUnit)}.toBaseUnit();
        if (excitation.kind() != kAmpereKind)
            return ERROR_AI_RANGE_NOT_VALID;
        *out = static_cast<double>(excitation.value) * offset * 1000.0;
        return 0;
    }
    // Modes up to kModeLast without a case of their own succeed with an offset of 0; a higher mode
    // is an error.
    default: return record.Mode <= kModeLast ? 0 : static_cast<int>(ERR_INTERNAL_ERROR);
    }
}

int GetDefaultCalPoints(int board, int channel, _sValNode out[2])
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {},", board, channel);
    const QorinBoard* b = support::validBoard(board);
    if (b == nullptr || !support::baseEepromRoot(*b))
        return ERR_INTERNAL_ERROR;
    // An ID of -1 marks an entry not found. If only the sample-rate list fails, out[0] is already
    // filled while out[1].ID stays -1.
    out[0].ID = -1;
    out[1].ID = -1;
    const pugi::xml_node method = support::calMethodNode(board, channel);
    const char* const lists[] = {"Range", "SampleRate"};
    for (int i = 0; i < 2; ++i) {
        const pugi::xml_node list = method.child(lists[i]);
        const pugi::xml_attribute id = list.attribute("Default");
        if (!id)
            return logged(ERR_INTERNAL_ERROR);
        // Default="2" selects ID2. Text that does not start with a number reads as 0 and so
        // selects ID0.
        const auto n = static_cast<int32_t>(std::strtol(xpugi::getAttributeText(id).c_str(), nullptr, 10));
        const pugi::xml_node value = list.child(fmt::format("ID{}", n).c_str());
        if (!value)
            return logged(ERR_INTERNAL_ERROR);
        out[i] = {n, static_cast<float>(leadingNumber(value))};
    }
    return 0;
}

int GetSampleRateBracket(int board, int channel, _sValNode out[2])
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {},", board, channel);
    const QorinBoard* b = support::validBoard(board);
    if (b == nullptr || !support::baseEepromRoot(*b))
        return ERR_INTERNAL_ERROR;
    _sValNode& lower = out[0];
    _sValNode& upper = out[1];
    lower.ID = -1;
    upper.ID = -1;
    const pugi::xml_node list = support::calMethodNode(board, channel).child("SampleRate");
    if (!list)
        return logged(ERR_INTERNAL_ERROR);
    double boardRate = 0.0;
    double adcRate = 0.0;
    if (!support::sampleRates(board, &boardRate, &adcRate))
        return logged(ERR_INTERNAL_ERROR);
    // The rate is rounded to float like the listed values, so that a rate equal to an entry also
    // compares equal.
    const auto rate = static_cast<float>(adcRate);
    // The walk relies on the entries standing in ascending order, as it stops at the first one not
    // below the rate. With 1000, 50000 and 200000 as ID0 to ID2, a rate of 20000 gives ID0 and
    // ID1.
    for (const pugi::xml_node child : list.children()) {
        int n = 0;
        if (child.type() != pugi::node_element || !idNumber(child.name(), &n))
            continue;
        const auto value = static_cast<float>(leadingNumber(child));
        // A rate equal to an entry makes that entry the upper one, except for ID0: there it must
        // count as the lower one, or a rate exactly at the start of the list would have no lower
        // neighbour.
        const bool below = n == 0 ? rate >= value : rate > value;
        if (!below) {
            upper = {n, value};
            break;
        }
        lower = {n, value};
    }
    // Both neighbours are required, so a rate below the first or above the last entry is an error,
    // not an extrapolation.
    return lower.ID == -1 || upper.ID == -1 ? logged(ERR_INTERNAL_ERROR) : 0;
}

bool IsACCoupled(int board, int channel)
{
    const QorinBoard* b = support::validBoard(board);
    const auto backends = b != nullptr ? b->getBackends() : nullptr;
    const auto updater = backends != nullptr ? backends->getChannelUpdateAI() : nullptr;
    // The updater's own board number has to agree before it is asked about the channel; a missing
    // board, backend or updater reads as not AC coupled.
    return updater != nullptr && updater->getBoardNo() == board && updater->determineCoupling(channel);
}

} // namespace cal
