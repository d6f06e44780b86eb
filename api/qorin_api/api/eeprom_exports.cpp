#include "qorin_api/api/hxcor_api.h"

#include "qorin_api/model/export_mutex/driver_gate.h"
#include "qorin_api/top_level_api/services/board_files/eeprom_write_back.h"
#include "qorin_api/model/result_codes/api_error_code.h"

// Exported under their C++ names for clients linking against the library. They take no API
// mutex. The write-back holds the driver gate, since it reaches the board's documents; an
// exception below it (no driver: "Singleton not instantiated") is a failed write, since one
// through a C export would end the caller's process.

bool KaloWriteEepromZip(int nBoardNo)
{
    try {
        const qorin::DriverUse use(qorin::WhileChanging::wait);
        return BaseEEProm2EEProm(nBoardNo) == ERR_NONE;
    } catch (...) {
        return false;
    }
}

int KaloReadEepromZip(int)
{
    return ERR_NONE;
}

int KaloUnzipEepromXml(int)
{
    return ERR_NONE;
}

int KaloSetBaseEEPromXMLFile(int, const char*)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}
