#pragma once

// A board's reference-output updater, chosen by "BoardSetup/BaseBoard/Updater/ARefUpdateType"
// of its property document (text trimmed, letter case ignored). The none updater is built here;
// the families' classes come from the rows of the board-family registry
// (low_level_api/board_plugins/). Made for each request, dropped after it.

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

} // namespace param_update_a_ref

// Empty for a board above 128 (taken unsigned) and a missing key or one no row answers.
// "Singleton not instantiated" without the board services.
std::shared_ptr<param_update_a_ref::IfUpdateARef> createARefUpdater(unsigned board);
