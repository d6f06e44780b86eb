#include "qorin_api/api/hxcor_api.h"

#include "qorin_api/top_level_api/e2prom/e2prom_writeback_standin.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

// Exported under their C++ names for clients linking against the library. They take no API
// mutex and have no exception guard: an exception below the write-back reaches the caller.

bool KaloWriteEepromZip(int nBoardNo)
{
    return baseEEPromWriteBack().BaseEEProm2EEProm(nBoardNo) == ERR_NONE;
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
