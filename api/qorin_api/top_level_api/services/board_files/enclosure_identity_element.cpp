#include "qorin_api/top_level_api/services/board_files/enclosure_identity_element.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/enclosure_ident/enc_ident_codec.h"
#include "qorin_api/low_level_api/enclosure_ident/enc_ident_xml.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi_document.h"

#include <cstring>

namespace enclosure_identity_element {

constexpr uint32_t kEncIdentBit = 1U << 30;
constexpr uint32_t kEncIdentSelectBit = 1U << 31;
constexpr char kFeatureSetPath[] = "BoardInfo/SelfCal/FeatureSet";

// The identity code the compact system's board names its enclosure by, from the feature set
// of the document it would take, else of its own; none for another board or without either.
const char* compactModelCode(const QorinBoard& board, const pugi::xml_document& given)
{
    if (board.getBoardType() != TAT_PELTRA)
        return nullptr;
    if (given.document_element().first_element_by_path(kFeatureSetPath))
        return QorinBoard::compactEnclosureModel(given).code;
    if (const auto selfCal = board.getSelfCalEepromXml())
        return QorinBoard::compactEnclosureModel(*selfCal).code;
    return nullptr;
}

int32_t refused(int32_t code, const char* why)
{
    QORIN_LOG_WARNING("Enclosure identity refused: {} ({})", why, LookupErrorConstantText(code));
    return code;
}

} // namespace enclosure_identity_element

bool carriesEnclosureIdentity(const QorinDeviceRecord& record)
{
    using namespace enclosure_identity_element;
    const auto type = static_cast<uint32_t>(record.m_board_type);
    return (type & kEncIdentBit) != 0 || ((type & kEncIdentSelectBit) != 0 && record.m_enc_ident_select == 1);
}

int32_t enclosureUserDataAnswer(const std::string& userData, uint32_t areaBytes)
{
    switch (encIdentUserDataStatus(userData, areaBytes)) {
    case 0:
        return userData.size() % 2 == 0 ? ERR_NONE : ERR_INVALID_VALUE;
    case 3:
        return ERR_PARAM_INVALID;
    default:
        return ERR_INVALID_VALUE;
    }
}

int32_t enclosureIdentityAnswer(const pugi::xml_node& element, const char* identityCode)
{
    using enclosure_identity_element::refused;
    const EncIdentData identity = encIdentDataFromXml(element);
    if (const int32_t answer = enclosureUserDataAnswer(identity.userData, identity.imageSize); answer != ERR_NONE)
        return refused(answer, "its user data is not what the identity holds");
    if (identity.name.size() > kEncIdentLongestName)
        return refused(ERR_PARAM_INVALID, "its name is longer than an enclosure's");
    if (!isEncIdentDataXmlOf(element, identity))
        return refused(ERR_PARAM_INVALID, "it is not the element StoreData writes of the identity it holds");
    if (identityCode != nullptr && std::strcmp(element.child_value("EncName"), identityCode) != 0)
        return refused(ERR_PARAM_INVALID, "its identity code is not that of the board's enclosure");
    return ERR_NONE;
}

int32_t carriedIdentityAnswer(const QorinBoard& board, const pugi::xml_document& given)
{
    using enclosure_identity_element::compactModelCode;
    const QorinDeviceRecord* record = board.getDeviceRecord();
    const pugi::xml_node carried = given.document_element().child(kEncIdentElement);
    if (record == nullptr || !carriesEnclosureIdentity(*record) || !carried)
        return ERR_NONE;
    const auto own = board.getBaseEepromXml();
    const pugi::xml_node held = own ? own->document_element().child(kEncIdentElement) : pugi::xml_node();
    if (held && xpugi::toString(held, false) == xpugi::toString(carried, false))
        return ERR_NONE;
    return enclosureIdentityAnswer(carried, compactModelCode(board, given));
}
