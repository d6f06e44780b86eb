#include "qorin_api/top_level_api/services/board_files/enclosure_identity_element.h"

#include "qorin_api/low_level_api/device_table.h"

#include <cstdint>

namespace enclosure_identity_element {

constexpr uint32_t kEncIdentBit = 1U << 30;
constexpr uint32_t kEncIdentSelectBit = 1U << 31;

} // namespace enclosure_identity_element

bool carriesEnclosureIdentity(const QorinDeviceRecord& record)
{
    using namespace enclosure_identity_element;
    const auto type = static_cast<uint32_t>(record.m_board_type);
    return (type & kEncIdentBit) != 0 || ((type & kEncIdentSelectBit) != 0 && record.m_enc_ident_select == 1);
}
