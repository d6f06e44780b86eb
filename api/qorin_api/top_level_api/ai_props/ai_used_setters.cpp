/*
 * Sets and reads the "Used" switch of an AI channel as text. A text is turned into its stored
 * word, put into a scratch record and passed to the record setter, which checks it against the
 * board's property document before it touches the device record. The getter reads the stored word
 * back through the same switch kind, so both directions share one vocabulary.
 */
#include "qorin_api/top_level_api/ai_props/ai_used_setters.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"
#include "qorin_api/top_level_api/PropertyXML/prop_util.h"
#include "qorin_api/top_level_api/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/ai_props/ai_trace_items.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

namespace ai_used_setters {

constexpr int32_t kNotUsed = static_cast<int32_t>(SYMBOL_PARAM_NOT_USED);

// The channel's "Used" node of the board's property document; null without a board manager,
// a board behind the number, the channel or its node.
const Prop::Property* usedNode(int nBoardNo, int nChannelNo)
{
    // The lookup may throw at each link of the chain; as null it becomes an ordinary error code in
    // the setter.
    try {
        Prop::Board* properties = QorinBoardMgr::instance()->getBoard(nBoardNo)->getProperties();
        return prop_util::getChannelProperty(properties, nChannelNo, PropChannelAI, "Used");
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The stored value of a word of the switch kind: its value, or a word of every kind whole.
uint32_t switchValue(const std::string& text)
{
    // No check for an unknown text here: the setter's comparison with the listed values decides.
    return static_cast<uint32_t>(GetAIEnumValue(text.c_str(), kAiKindSwitch));
}

} // namespace ai_used_setters

int32_t SetChannelPropAiUsed(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp)
{
    using namespace ai_used_setters;
    QORIN_AI_TRACE(listA, 3, nBoardNo, nChannelNo);
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    QorinDeviceRecord& record = *deviceRecord(nBoardNo);
    tagBOARD_AI_CHANNEL_PROP& stored = ai_channel_access::storedChannel(nBoardNo, nChannelNo);
    // Comes before the property lookup, so a channel without the switch needs no "Used" node to
    // get its warning.
    if (stored.Used == static_cast<uint32_t>(kNotUsed))
        return WARNING_AI_USED_NOT_USED;
    const Prop::Property* node = usedNode(nBoardNo, nChannelNo);
    if (node == nullptr) {
        QORIN_LOG_ERROR("Mode not found");
        return ERR_INTERNAL_ERROR;
    }
    // Precedes the comparison with the stored value: even an unchanged value is refused when the
    // node does not list it.
    if (prop_util::findElementIndex(node->elements, ValueVariant(AiChnProp.Used)) < 0)
        return ERROR_AI_USED_NOT_VALID;
    if (AiChnProp.Used == stored.Used)
        return 0;
    // Reached by real changes only, which is why repeating the current value succeeds during an
    // acquisition.
    if (record.m_acq_running != 0)
        return ERR_DAQ_ALREADY_STARTED;
    record.m_ai_update[static_cast<size_t>(nChannelNo)].changed = 1;
    stored.Used = AiChnProp.Used;
    return 0;
}

int32_t SetChannelPropAiUsed_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    // The setter reads no member but Used, so the others need no values.
    tagBOARD_AI_CHANNEL_PROP requested;
    requested.Used = ai_used_setters::switchValue(value);
    return SetChannelPropAiUsed(nBoardNo, nChannelNo, requested);
}

int32_t GetChannelPropAiUsed_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    QORIN_AI_TRACE(listB, 4, nBoardNo, nChannelNo, sval);
    return ai_channel_access::getWordText(nBoardNo, nChannelNo, &tagBOARD_AI_CHANNEL_PROP::Used, kAiKindSwitch, sval);
}
