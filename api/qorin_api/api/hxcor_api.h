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
