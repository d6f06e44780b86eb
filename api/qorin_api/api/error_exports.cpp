#include "qorin_api/api/hxcor_api.h"

#include "qorin_api/api/frame/api_mutex.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <mutex>

extern "C" const char* KaLoErrorConstantToString(int32_t code)
{
    try {
        std::lock_guard lock(qorin::apiMutex());
        return LookupErrorConstantText(code);
    } catch (...) {
        // The table is immutable: without the mutex the answer is the same, and a C caller
        // must never see an exception or a null text.
        return LookupErrorConstantText(code);
    }
}
