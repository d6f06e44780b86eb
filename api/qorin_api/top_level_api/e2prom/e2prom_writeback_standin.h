#pragma once

#include "qorin_api/low_level_api/board_access/installed_service.h"

// Stand-in: the board configuration files' EEPROM write-back (BaseEEProm2EEProm) replaces it.
class IfBaseEEPromWriteBack {
public:
    virtual ~IfBaseEEPromWriteBack() = default;
    // Writes the board's base documents into its EEPROM image, refreshes their copies and
    // backups: an API result code.
    virtual int BaseEEProm2EEProm(int nBoardNo) = 0;
};

namespace e2prom_writeback_detail {
inline InstalledService<IfBaseEEPromWriteBack> writeBack;
} // namespace e2prom_writeback_detail

// Install (null: none) and return the previous one.
inline IfBaseEEPromWriteBack* setBaseEEPromWriteBack(IfBaseEEPromWriteBack* writeBack)
{
    return e2prom_writeback_detail::writeBack.install(writeBack);
}
// std::runtime_error "Singleton not instantiated" while none is installed.
inline IfBaseEEPromWriteBack& baseEEPromWriteBack()
{
    return e2prom_writeback_detail::writeBack.get();
}
