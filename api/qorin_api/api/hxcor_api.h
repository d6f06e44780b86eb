#pragma once

// Exported C interface of libhxcor_api_x64.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The printed name of a result code, for example "ERR_NONE (0)"; "ERROR_NOT_KNOWN" for a code
// without a name. Never null; the text lives as long as the library. Works before driver
// initialisation and after de-initialisation.
const char* KaLoErrorConstantToString(int32_t code);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// EEPROM functions exported under their C++ (typed) names.
// Writes the board's base EEPROM documents back into its EEPROM; true on success. Throws
// std::runtime_error "Singleton not instantiated" before driver initialisation.
bool KaloWriteEepromZip(int nBoardNo);
// Do nothing and answer 0.
int KaloReadEepromZip(int nBoardNo);
int KaloUnzipEepromXml(int nBoardNo);
// Not implemented: answers ERR_FUNCTION_NOT_IMPLEMENTED (100011).
int KaloSetBaseEEPromXMLFile(int nBoardNo, const char* fileName);
#endif
