// The device XML of a KM43D connection box, read from the box's EEPROM through its UART bridge
// on a simulated board: the input is the EEPROM's content from address 0. The box's XML is
// taken exactly when the identifier word, its length and a document with the four required
// nodes are there, and then it is the text the EEPROM holds; otherwise the box has none. What
// was taken, written to the box again, reads back the same.

#include "fuzz_target.h"

#include "qorin_api/sim/connection_box/km43_identity.h"
#include "qorin_api/testing/connection_box_board.h"
#include "qorin_api/top_level_api/e2prom/km43d_access.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace fuzz_connection_box {

constexpr size_t kHeader = 6;

bool isDeviceXml(const std::string& text)
{
    pugi::xml_document document;
    if (!document.load_string(text.c_str()))
        return false;
    for (const char* path : {"EEPROM/DisplayName", "EEPROM/Model", "EEPROM/SerialNumber", "EEPROM/Version"})
        if (!document.first_element_by_path(path))
            return false;
    return true;
}

// The box's EEPROM from address 0: the input, then zeros over what is left of the box's own
// identity image.
bool writeEeprom(const uint8_t* data, size_t size)
{
    const size_t length = std::max(size, qorin_api_sim::uart::km43IdentityImage(0).size());
    auto buffer = std::make_shared<uni::ManagedBuffer>();
    if (buffer->allocate(length) != length)
        return false;
    std::memcpy(buffer->data(), data, size);
    km43d::E2PRomAccess_KM43D eeprom;
    size_t written = 0;
    return eeprom.init(0, 0, 0, km43d::E2PRomAccess_KM43D::kBoxE2PromSize) &&
           eeprom.write(buffer, 0, length, &written) && written == length;
}

} // namespace fuzz_connection_box

QN_FUZZ_TARGET(connection_box)
{
    using namespace fuzz_connection_box;
    // Transfers end below the EEPROM's last address.
    if (size < kHeader || size > km43d::E2PRomAccess_KM43D::kAddressLimit)
        return 0;
    qn_testing::ConnectionBoxBoard bench;
    FUZZ_CHECK(writeEeprom(data, size));

    km43d::KM43DAccess box(0);
    FUZZ_CHECK(box.testDeviceAccess());
    const bool taken = box.readDeviceXML();
    const std::string xml = box.getDeviceXML();

    const uint32_t identifier = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
    const size_t length = data[4] | data[5] << 8;
    const bool known = kHeader + length <= size;
    if (!taken) {
        FUZZ_CHECK(xml.empty());
        FUZZ_CHECK(identifier != km43d::KM43DAccess::kIdentifier || !known ||
                   !isDeviceXml(std::string(fuzz::textOf(data + kHeader, length))));
        return 0;
    }
    FUZZ_CHECK(identifier == km43d::KM43DAccess::kIdentifier);
    FUZZ_CHECK(xml.size() == length && isDeviceXml(xml));
    if (known)
        FUZZ_CHECK(xml == fuzz::textOf(data + kHeader, length));

    FUZZ_CHECK(box.setDeviceXML(xml));
    km43d::KM43DAccess again(0);
    FUZZ_CHECK(again.testDeviceAccess() && again.readDeviceXML());
    FUZZ_CHECK(again.getDeviceXML() == xml);
    return 0;
}
