/*
 * Chooses a board's acquisition buffers from its base model and the simulation flag, and asks the
 * driver only when its own buffer is to be mapped.
 */
#include "qorin_api/low_level_api/buffers/acq_buffer_list.h"

#include "qorin_api/low_level_api/buffers/mmap_buffer.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"

AcqBufferList makeAcqBuffers(void* handle, int32_t baseModel, bool simulated)
{
    if (baseModel != kTirvoBaseModel || simulated)
        return {std::make_shared<AcqBuffer>(), std::make_shared<AcqBuffer>()};
    uint32_t length = 0;
    if (devDmaBufferSize(handle, BS_BUFFER0, &length) != ApiSuccess)
        return {};
    // The handle is an integer held in a pointer type: it is converted, not dereferenced.
    std::shared_ptr<MMAPBuffer> view =
        MMAPBuffer::map(DevGetDeviceFd(static_cast<int>(reinterpret_cast<intptr_t>(handle))), length);
    if (view == nullptr)
        return {};
    return {view};
}
