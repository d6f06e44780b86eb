/*
 * Writes DMABuffer0Enabled from its text. The generic word store does not serve here, because a
 * board without the property has to be refused before the stored value counts. The board number is
 * checked first, then the property is looked up, and only then is the word turned into its code
 * and passed to the shared setting step.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_prop_tables.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/acq_enum_dictionary.h"
#include "qorin_api/top_level_api/parameters/acq/acq_getters.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setter_steps.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace acq_prop_tables {
namespace {

using acq_steps::Setting;
using acq_steps::Where;

// Must stay equal to the kind in the setting's descriptor row, which reads the value back;
// otherwise a word that was read could not be written again.
constexpr uint32_t kDmaBufferWordKind = 0xE0000;

constexpr Setting kDmaBuffer0Enabled {acqprop::DMABuffer0Enabled, Where::Acq, {0, 0, 0, ERR_INVALID_VALUE},
                                      "DMABuffer0Enabled not found", acq_steps::FlagAcq};

} // namespace
} // namespace acq_prop_tables

using namespace acq_prop_tables;

int SetBoardEnableSyncDma_Str(int nBoardNo, int nTargetNo, const std::string& value)
{
    QORIN_TRACE_ITEMS(3, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      ::uni::log::intItem(" int nTargetNo = %d,", nTargetNo),
                      ::uni::log::TextItem {" const char* sval = '%s',", value});
    if (acq_steps::boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    // A board without the property (its stored value is PARAM_NOT_USED) is refused whatever
    // the word, even one equal to the stored value.
    if (acq_steps::findProperty(acq_steps::boardTree(nBoardNo), kDmaBuffer0Enabled, std::string()) == nullptr) {
        acq_steps::logError(qorinTraceScope, kDmaBuffer0Enabled.missingMessage);
        return kDmaBuffer0Enabled.missingResult;
    }
    uint32_t& stored = acq_steps::acqRecord(nBoardNo).m_acq.AcqProp.DMABuffer0Enabled;
    // The word is not judged here: whatever code the dictionary gives goes on to runSetting, which
    // works by the property's elements.
    return acq_steps::runSetting(qorinTraceScope, nBoardNo, nTargetNo, std::string(), kDmaBuffer0Enabled,
                                 acq_steps::Kind::Elements, stored, StrToEnum_Acq(value.c_str(), kDmaBufferWordKind),
                                 false);
}
