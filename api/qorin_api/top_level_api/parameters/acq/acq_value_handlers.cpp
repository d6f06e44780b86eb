/*
 * Converts the text of a setting into a fresh argument record and passes that record to the typed
 * setter, whose return code becomes the result. AcqFamily::set chooses the conversion from the
 * row's store value, while AcqRouteFamily::setParts first chooses a target by the sub-target
 * keyword. Text that cannot be read as a number is refused before the setter runs. An unknown word
 * is usually passed on for the setter to refuse.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_value_handlers.h"

#include "qorin_api/top_level_api/PropertyXML/acq_enum_dictionary.h"
#include "qorin_api/top_level_api/parameters/acq/acq_frame.h"
#include "qorin_api/top_level_api/parameters/acq/acq_route_frame.h"
#include "qorin_api/top_level_api/parameters/acq/acq_prop_support.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setter_steps.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/scalar_text.h"

#include <cstdio>
#include <cstdlib>

namespace acq_value_handlers {
namespace {

// A dictionary kind sits in the upper 16 bits of a code and the word's own value in the lower 16,
// so 0x60001 is value 1 of the switch kind.
constexpr uint32_t kSignalSourceKind = 0x50000;
constexpr uint32_t kSwitchKind = 0x60000;

// "%ld" with its low 32 bits; false when nothing converts or the number is negative.
bool countingNumber(const std::string& text, uint32_t* value)
{
    const char* start = text.c_str();
    char* end = nullptr;
    // Where long has 64 bits, 4294967297 converts fully and is then cut to its low 32 bits, giving
    // 1. On failure the output is not written.
    const long number = std::strtol(start, &end, 10);
    if (end == start || number < 0)
        return false;
    *value = static_cast<uint32_t>(static_cast<unsigned long>(number) & 0xFFFFFFFFu);
    return true;
}

// "Inverted_Input" and "StartSync": 1 for a set switch or any word every kind has.
bool switchValue(const std::string& text, uint8_t* value)
{
    const auto code = static_cast<uint32_t>(lookupUnitCode(text.c_str(), static_cast<int32_t>(kSwitchKind),
                                                           AcqEnumDictionary));
    // This test has to come first: the code for an unknown word, 0x7FFFF800, has low bits set and
    // would otherwise count as a set switch.
    if (code == kAcqValueNotMappable)
        return false;
    *value = (code >> 16) == SYMBOL_CATEGORY_NEUTRAL || (code & 0xFFFFu) != 0 ? 1 : 0;
    return true;
}

bool isFreqOut(const TargetPart& SubTarget)
{
    return StrEqualNoCase(SubTarget.keyword, "FreqOut");
}

// The value a route row's text reads as; false when it does not read.
bool routeValue(AcqRouteFamily::Store store, const std::string& text, uint32_t* value)
{
    using Store = AcqRouteFamily::Store;
    switch (store) {
    // Signal and Switch report success even for an unknown word, which leaves the refusal to the
    // setter.
    case Store::Signal:
        *value = StrToEnum_Acq(text.c_str(), kSignalSourceKind);
        return true;
    case Store::Switch:
        *value = StrToEnum_Acq(text.c_str(), kSwitchKind);
        return true;
    case Store::KnownSwitch:
        *value = StrToEnum_Acq(text.c_str(), kSwitchKind);
        // Compared before the mask is applied, because 0x7FFFF800 & 0xFF is 0 and an unknown word
        // would then look like a valid 0.
        if (*value == kAcqValueNotMappable)
            return false;
        *value &= 0xFFu;
        return true;
    case Store::SwitchFlag: {
        uint8_t flag = 0;
        // The flag is written in either case; when the text did not read it is 0, and setRoute
        // drops it.
        const bool read = switchValue(text, &flag);
        *value = flag;
        return read;
    }
    case Store::Count:
        return countingNumber(text, value);
    default:
        return false;
    }
}

// The text read into the target's record and handed to its typed setter.
template <class Record, class Setter>
int setRoute(const AcqRouteRow& row, const AcqRouteTarget<Record, Setter>& target, const TargetPart& Target,
             const TargetPart& SubTarget, const std::string& text)
{
    // Each call starts from a new record and fills in one field, so nothing is carried over from
    // an earlier call.
    Record record;
    uint32_t value = 0;
    // Text that does not read ends here with the row's own code, and the setter is not called.
    if (!routeValue(row.store, text, &value))
        return row.codes.notValid;
    target.field.write(record, value);
    return target.setter(Target.nNo, SubTarget.nNo, SubTarget.keyword, record);
}

} // namespace
} // namespace acq_value_handlers

using namespace acq_value_handlers;

int setAcqCountingNumber(int nBoardNo, int nTargetNo, const std::string& text,
                         uint32_t BOARD_ACQUISITION_PROP::*field, AcqPropSetter setter)
{
    BOARD_ACQUISITION_PROP record;
    if (!countingNumber(text, &(record.*field)))
        return ERR_PARAM_INVALID;
    return setter(nBoardNo, nTargetNo, record);
}

int setAcqDecimalNumber(int nBoardNo, int nTargetNo, const std::string& text, float BOARD_ACQUISITION_PROP::*field,
                        bool allowNegative, AcqPropSetter setter)
{
    BOARD_ACQUISITION_PROP record;
    float& value = record.*field;
    // Trailing text is ignored, so "2.5abc" reads as 2.5. A negative number is refused here,
    // before the setter can compare it with any limits.
    if (std::sscanf(text.c_str(), "%f", &value) != 1 || (!allowNegative && value < 0.0F))
        return ERR_PARAM_INVALID;
    return setter(nBoardNo, nTargetNo, record);
}

int setAcqValueWithUnit(int nBoardNo, int nTargetNo, const std::string& text, Scalar BOARD_ACQUISITION_PROP::*field,
                        int notValid, AcqPropSetter setter)
{
    BOARD_ACQUISITION_PROP record;
    // The result is put into the record first and checked there; an invalid one never reaches the
    // setter.
    record.*field = parseScalar(text.c_str(), nullptr);
    if (!(record.*field).isValid())
        return notValid;
    return setter(nBoardNo, nTargetNo, record);
}

int setAcqName(int nBoardNo, int nTargetNo, const std::string& text, uint32_t context,
               uint32_t BOARD_ACQUISITION_PROP::*field, AcqPropSetter setter)
{
    // Checked before the word is looked up, so a wrong board number is reported as such even when
    // the word is unknown too.
    if (acq_steps::boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    BOARD_ACQUISITION_PROP record;
    record.*field = StrToEnum_Acq(text.c_str(), context);
    return setter(nBoardNo, nTargetNo, record);
}

int32_t AcqRouteFamily::setParts(const AcqRouteRow& row, const TargetPart& Target, const TargetPart& SubTarget,
                                 const std::string&, const std::string& text)
{
    // For these two stores a wrong board takes precedence over an unreadable word. For the others
    // the text is read first, so notValid can be returned for a board that does not exist.
    if ((row.store == Store::Switch || row.store == Store::KnownSwitch) && acq_steps::boardOutOfRange(Target.nNo))
        return ERR_BOARD_NOT_FOUND;
    const AcqRouteApply& apply = row.apply;
    // A null setter means the row has no such target, and the keyword falls through to the next
    // test.
    if (apply.intSig.setter != nullptr && StrEqualNoCase(SubTarget.keyword, "IntSig"))
        return setRoute(row, apply.intSig, Target, SubTarget, text);
    if (apply.freqOut.setter != nullptr && isFreqOut(SubTarget))
        return setRoute(row, apply.freqOut, Target, SubTarget, text);
    // Has to stay last: without a routeKeyword this target accepts any keyword, and would take
    // IntSig and FreqOut away from their own setters.
    if (apply.route.setter != nullptr &&
        (apply.routeKeyword == nullptr || StrEqualNoCase(SubTarget.keyword, apply.routeKeyword)))
        return setRoute(row, apply.route, Target, SubTarget, text);
    return apply.otherKeyword;
}

int32_t AcqFamily::set(const AcqRow& row, int32_t board, int32_t item, const std::string& text)
{
    using R = BOARD_ACQUISITION_PROP;
    // The store value must match the pointer type held in row.member, since std::get throws on a
    // mismatch.
    switch (row.store) {
    case Store::Word:
        return setAcqName(board, item, text, static_cast<uint32_t>(row.words), std::get<uint32_t R::*>(row.member),
                          row.apply);
    case Store::Count:
        return setAcqCountingNumber(board, item, text, std::get<uint32_t R::*>(row.member), row.apply);
    // Both are read the same way; only SignedNumber lets a negative value through.
    case Store::Number:
    case Store::SignedNumber:
        return setAcqDecimalNumber(board, item, text, std::get<float R::*>(row.member),
                                   row.store == Store::SignedNumber, row.apply);
    case Store::Quantity:
        return setAcqValueWithUnit(board, item, text, std::get<Scalar R::*>(row.member), row.codes.notValid,
                                   row.apply);
    // Resolution does not use row.apply. It passes the number on with the row's name and selector,
    // and "16abc" reads as 16.
    case Store::Resolution: {
        int resolution = 0;
        if (std::sscanf(text.c_str(), "%d", &resolution) != 1)
            return ERROR_RESOLUTIONAI_NOT_VALID;
        return SetBoardResolutionAnalog(board, item, row.name, static_cast<uint32_t>(resolution), row.selector);
    }
    default:
        return ERR_INTERNAL_ERROR;
    }
}
