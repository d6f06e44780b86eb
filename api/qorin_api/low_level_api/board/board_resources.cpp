// What the board is equipped with once its property document is processed: backends, scan
// descriptors, DMA modes and the actual-value image; and the identification passes that ask
// the hardware for the MCU firmware and an attached connection box.

#include "qorin_api/low_level_api/board/qorin_board.h"

#include "qorin_api/model/export_mutex/api_mutex.h"
#include "qorin_api/low_level_api/board/board_modules.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <strings.h>
#include <vector>

namespace board_resources_detail {

// The model of a connection box whose EEPROM text does not parse.
constexpr uint32_t kDefaultBoxModel = 0x00E743D0;
constexpr char kDefaultBoxName[] = "QORIN-X-DLV-KM43-D9";
// Firmware from which the base board speaks to a connection box.
constexpr uint32_t kLastFirmwareWithoutBox = 0x188C;

// Accepts the text only when strtoul consumes all of it as hexadecimal: "00E743D0" gives
// 0x00E743D0, while a missing element, trailing characters as in "E743D0h" or a value above 32
// bits gives 0. Callers cannot tell that 0 from a stored zero.
uint32_t hexModel(const char* text)
{
    char* end = nullptr;
    // strtoul reports overflow through errno and does not clear it on success, so a value left by
    // an earlier call would otherwise reject good text.
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 16);
    if (end == text || *end != '\0' || errno != 0 || value > 0xFFFFFFFFUL)
        return 0;
    return static_cast<uint32_t>(value);
}

} // namespace board_resources_detail

// The answer tells whether this call did the opening. It has to go to closeAfterAccess, so that a
// board someone else opened stays open. boardCommands() throws while no command module is
// installed; an already open board or one without a record returns before that.
bool QorinBoard::openForAccess()
{
    if (record_ == nullptr || record_->m_opened != 0)
        return false;
    boardCommands().CmdOpenBoard(boardNo_, 1, 0);
    return true;
}

void QorinBoard::closeAfterAccess(bool opened, int flag)
{
    if (opened)
        boardCommands().CmdCloseBoard(boardNo_, 2, 0, flag);
}

// Relies on the board type and FPGA type that setupFromPropertyDoc takes from the property
// document, so it must run after it. createAll comes first because the later steps ask the
// backends for what it made.
void QorinBoard::setupBoardResources()
{
    backends_->createAll(boardNo_);
    const auto descriptors = boardModules().scanDescriptors(boardType_);
    for (size_t slot = 0; slot < descriptors.size(); ++slot) {
        // A null entry leaves the slot with what it already holds.
        if (descriptors[slot])
            scanDescriptors_[slot] = descriptors[slot];
    }
    {
        // CAN exports may run beside an open: they see the old targets or the new, whole.
        qorin::AllCanLocks canLocks;
        canProxy_->setBackend(backends_->getCANBackend(), backends_->getCANImpl());
        canProxy_->setAsyncIndex(0);
    }
    if (const auto uart = backends_->getUartBackend())
        uart->setAsyncIndex(std::holds_alternative<Avalon>(fpgaType_) ? 1 : 0);
    sizeActSampleValues();

    const bool opened = openForAccess();
    if (const auto polling = backends_->getPolling())
        polling->stopPolling();
    backends_->createMcuAccess(boardNo_);
    if (const auto updater = backends_->getChannelUpdateAI())
        updater->initHardwareInfo();
    closeAfterAccess(opened, 0);
}

int QorinBoard::readActualValues()
{
    const auto polling = backends_ != nullptr ? backends_->getPolling() : nullptr;
    if (polling == nullptr)
        return ERR_NOT_SUPPORTED_FUNCTION;
    const auto [start, end] = polling->getValueRegisterRange();
    const uint32_t count = end > start ? (end - start) / 4 : 0;
    std::lock_guard lock(actSampleMutex_);
    // The array is not resized here. A range that changed since sizeActSampleValues would run past
    // the entries or leave some unread, so it is refused before the first register access.
    if (count != actSampleCount_)
        return ERR_INTERNAL_ERROR;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = start + 4 * i;
        uint32_t& entry = actSampleStorage_[i];
        // An unused register is not read but keeps its place with 0, so entry i still belongs to
        // offset start + 4 * i.
        if (!polling->isValueRegisterUsed(offset)) {
            entry = 0;
            continue;
        }
        if (DevRegisterRead(getDeviceHandle(), 1, offset, &entry) != ApiSuccess)
            return ERR_GET_VALUE;
    }
    return 0;
}

bool QorinBoard::hasMcuAccess() const
{
    return backends_->getMcuAccess() != nullptr;
}

void QorinBoard::readMcuFirmwareVersion()
{
    if (record_ == nullptr)
        return;
    try {
        const auto mcu = backends_->getMcuAccess();
        if (!mcu)
            throw std::runtime_error("MCU backend unavailable");
        // Throws when no command module is installed; the handler below turns that into version -1
        // too.
        const bool opened = openForAccess();
        std::vector<uint8_t> bytes;
        const int result = mcu->readData(0, 4, bytes);
        closeAfterAccess(opened, 0);
        if (result != 0 || bytes.size() != 4)
            throw std::runtime_error("Could not read data");
        // Byte 0 is the lowest: 34 12 00 00 (hex) becomes 0x1234. Widening each byte to uint32_t
        // first keeps the shift by 24 out of the sign bit of int.
        record_->m_mcu_fw_version = static_cast<int32_t>(uint32_t {bytes[0]} | uint32_t {bytes[1]} << 8 |
                                                         uint32_t {bytes[2]} << 16 | uint32_t {bytes[3]} << 24);
    } catch (const std::exception&) {
        // The pass never fails open: an unreadable MCU has no version.
        record_->m_mcu_fw_version = -1;
    }
}

// The type is compared ignoring case. Revision 0x188C itself does not qualify, 0x188D does; a
// simulated board passes whatever its revision.
bool QorinBoard::usesConnectionBox() const
{
    const pugi::xml_node base = getBaseBoardSetup();
    if (!base || ::strcasecmp(base.child("TedsType").text().get(), "Teds_KM43D") != 0)
        return false;
    const bool boxFirmware =
        record_ != nullptr && record_->BoardFWRevision > board_resources_detail::kLastFirmwareWithoutBox;
    return boxFirmware || isSimulatedBoard(boardNo_);
}

// Each success appends an entry without looking for an earlier one, which is why open empties the
// list beforehand. A box whose text cannot be parsed still counts as present, with the default
// model and an empty document; one that parses but lacks a usable Model element is added with
// model 0.
bool QorinBoard::detectConnectionBox()
{
    using namespace board_resources_detail;
    const bool opened = openForAccess();
    const auto box = backends_->getKM43DAccess();
    if (!box || !box->detectDevice(true)) {
        closeAfterAccess(opened, 0);
        return false;
    }
    closeAfterAccess(opened, 0);
    const std::string text = box->getDeviceXML();
    auto document = std::make_shared<pugi::xml_document>();
    if (!document->load_string(text.c_str())) {
        addPeripheralDevice(PeripheralDevice(kDefaultBoxModel, kDefaultBoxName, std::make_shared<pugi::xml_document>()));
        return true;
    }
    const pugi::xml_node eeprom = document->child("EEPROM");
    const uint32_t model = hexModel(eeprom.child("Model").text().get());
    const std::string name = eeprom.child("DisplayName").text().get();
    addPeripheralDevice(PeripheralDevice(model, name, std::move(document)));
    return true;
}

// Calls the detection for its effect on the box alone: the outcome is dropped and the peripheral
// list stays as it is.
int QorinBoard::attachConnectionBox()
{
    if (usesConnectionBox()) {
        if (const auto box = backends_->getKM43DAccess())
            box->detectDevice(true);
    }
    return 0;
}

int QorinBoard::detachConnectionBox()
{
    if (usesConnectionBox()) {
        if (const auto box = backends_->getKM43DAccess())
            box->detectDevice(false);
    }
    return 0;
}

// Entries are equal by model and name, so what the assignment brings in is the newer document.
// Assigning in place keeps the order and number of entries.
void QorinBoard::replacePeripheralDevice(const PeripheralDevice& device)
{
    for (PeripheralDevice& held : peripherals_) {
        if (held == device) {
            held = device;
            return;
        }
    }
}

// Revision 0x188C reads "188c". A closed board reads "0000", because fields() then answers the
// zero record.
std::string QorinBoard::getBaseFirmwareText() const
{
    return fmt::format("{:04x}", fields().BoardFWRevision);
}

// The cast makes the unreadable marker -1 print as "ffffffff"; formatted as a signed number it
// would carry a minus sign.
std::string QorinBoard::getMcuFirmwareText() const
{
    return fmt::format("{:04x}", static_cast<uint32_t>(fields().m_mcu_fw_version));
}
