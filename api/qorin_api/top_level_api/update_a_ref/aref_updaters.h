#pragma once

// A board's reference-output updater, chosen by "BoardSetup/BaseBoard/Updater/ARefUpdateType"
// of its property document (text trimmed, letter case ignored, first match in table order).
// The none updater and the 51XX updater are built here; the other families' classes come from
// the board-family registry (top_level_api/boards/). Made for each request, dropped after it.

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/low_level_api/board/board_records.h"
#include "qorin_api/top_level_api/update_a_ref/cal_pwm_points.h"

#include <memory>
#include <string>
#include <string_view>

namespace param_update_a_ref {

// A board without a reference output to drive: channel 0 answers 0, any other channel
// ERR_AREF_CHANNEL_NOT_VALID; nothing reaches the hardware.
class ARefNone : public IfUpdateARef {
public:
    int updateHardware(int board_no, int channel_no) override;
    int setCalPwm(int, int) override { return 0; }
};

// The 51XX boards: the reference voltage of ARef channel 0 as the calibration PWM word in bits
// 0..19 of BAR 1 0x140, interpolated from "CalMethod/IntRef" and "BaseCal/IntRef" of the base
// EEPROM document.
class Qorin51xx : public IfUpdateARef {
public:
    // ERR_AREF_CHANNEL_NOT_VALID for a channel other than 0; ERR_INTERNAL_ERROR for a value that
    // is not a voltage, missing calibration or fewer than two points (nothing written);
    // otherwise what setCalPwm answers for the word, clamped to 0..0xFFFFF.
    int updateHardware(int board_no, int channel_no) override;
    // The value's bits 0..19 into the register, bits 20..31 kept; ERR_SET_VALUE when the device
    // refuses the write.
    int setCalPwm(int board_no, int value) override;
};

// A node of the board's base EEPROM document by its child path, with the document that holds
// it; an empty node without the document or the path. "Singleton not instantiated" without the
// board manager.
struct BaseEepromNode {
    XmlDocumentPtr document;
    pugi::xml_node node;
};
BaseEepromNode baseEepromNode(int board_no, std::string_view path);

// The reference output's calibration points of the board's base EEPROM document ("CalMethod/
// IntRef" with "BaseCal/IntRef"); ERR_INTERNAL_ERROR when either is missing.
// "Singleton not instantiated" without the board manager.
int getIntRefCalPoints(int board_no, CalPointMap& points);

// The class a key text selects; empty for none.
std::string arefUpdaterClassFor(const std::string& key);

} // namespace param_update_a_ref

// Empty for a board above 128 (taken unsigned) and a missing or unknown key.
// "Singleton not instantiated" without the board services.
std::shared_ptr<param_update_a_ref::IfUpdateARef> createARefUpdater(unsigned board);
