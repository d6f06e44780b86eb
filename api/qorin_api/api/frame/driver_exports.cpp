// Driver start-up and shutdown through the parameter core, which tests replace.

#include "qorin_api/model/export_mutex/driver_gate.h"
#include "qorin_api/api/frame/api_mutex.h"
#include "qorin_api/api/frame/export_frame.h"
#include "qorin_api/api/frame/param_core.h"
#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/api/qorin_main/qorin_main.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <mutex>

// A start-up that finds the driver up only applies the thread settings again: the API mutex
// alone keeps out the calls that use the pool, and the polling goes on undisturbed. Any other
// waits for the calls inside the library to end, and holds off new ones until it is done.
extern "C" int KaLoDriverInit(int* boardCount)
{
    try {
        {
            std::lock_guard api(qorin::apiMutex());
            const qorin::frame::DocumentChanges documents(qorin::frame::DocumentUse::mayChange);
            if (QorinMain::hasInstance())
                return qorin::paramCore().driverInit(boardCount);
        }
        const qorin::DriverChange change;
        std::lock_guard api(qorin::apiMutex());
        const qorin::frame::DocumentChanges documents(qorin::frame::DocumentUse::mayChange);
        return qorin::paramCore().driverInit(boardCount);
    } catch (...) {
        return ERR_INTERNAL_EXCEPTION;
    }
}

// Waits for the calls inside the library to end, and holds off new ones until it is done.
extern "C" int KaLoDriverDeInit(void)
{
    try {
        const qorin::DriverChange change;
        std::lock_guard api(qorin::apiMutex());
        const qorin::frame::DocumentChanges documents(qorin::frame::DocumentUse::mayChange);
        return qorin::paramCore().driverDeInit();
    } catch (...) {
        return ERR_INTERNAL_EXCEPTION;
    }
}

int KaloDriverInit(int* boardCount)
{
    return KaLoDriverInit(boardCount);
}

int KaloDriverDeInit()
{
    return KaLoDriverDeInit();
}
