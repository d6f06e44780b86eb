// Bringing an opened board into working state: its initialisation sequence, its acquisition
// buffers with their block geometry, the second DMA buffer shared by CAN and UART, and the
// free-sample budget of its sample counters.

#include "qorin_api/low_level_api/board/qorin_board.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/buffers/acq_buffer_list.h"
#include "qorin_api/low_level_api/buffers/dma_buffer.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"
#include "uni/api_support/conversion.h"

#include <boost/function/function_base.hpp>

#include <algorithm>
#include <cmath>

namespace board_init_detail {

// The 32-bit words of one UART record (a byte and its time): the stream's element, as the driver
// takes the buffer's geometry.
constexpr uint32_t kUartRecordWords = 2;

// A "ProgMin"/"ProgMax" attribute of the property as a decimal int; false when absent or not
// a number.
bool progLimit(Prop::Board* properties, const std::string& group, const char* name, const char* attribute,
               uint32_t& limit)
{
    const ValueVariant* value = prop_util::getGroupPropertyAttribute(properties, group, name, attribute);
    if (value == nullptr)
        return false;
    int32_t parsed = 0;
    if (!uni::parseInt32(value->toString(), parsed, 0))
        return false;
    limit = static_cast<uint32_t>(parsed);
    return true;
}

// Whether the value lies within the limits of the buffer's property, compared unsigned.
bool isWithinBlockLimits(Prop::Board* properties, int index, const char* name, int32_t value)
{
    const std::string group = dmaBufferGroupName(index);
    if (group.empty() || properties == nullptr || prop_util::getGroupProperty(properties, group, name) == nullptr)
        return false;
    uint32_t low = 0;
    uint32_t high = 0;
    if (!progLimit(properties, group, name, "ProgMin", low) || !progLimit(properties, group, name, "ProgMax", high))
        return false;
    const auto candidate = static_cast<uint32_t>(value);
    return low <= candidate && candidate <= high;
}

} // namespace board_init_detail

int32_t QorinBoard::runInitOnce(const std::function<int32_t()>& init)
{
    if (initDone_)
        return 0;
    const int32_t result = init();
    // A failed initialisation runs again at the next open, so that every open answers it
    // until the board initialises.
    initDone_ = result <= 0;
    return result;
}

int32_t QorinBoard::runInitSequence()
{
    QORIN_TRACE_SCOPE(4, " int m_board_id = {},", boardNo_);
    int32_t folded = 0;
    for (const InitFunctionEntry& entry : initList_) {
        QORIN_LOG_DEBUG(" std::string init_function->function_name = '{}',", entry.name);
        if (!entry.function)
            throw boost::bad_function_call();
        const int32_t result = entry.function(entry.boardNo);
        if (result < 0)
            QORIN_LOG_WARNING("{}", LookupErrorConstantText(result));
        else if (result > 0)
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
        folded = combineResult(folded, result);
    }
    return folded;
}

void QorinBoard::createAcqBuffers()
{
    if (record_ == nullptr)
        return;
    for (auto& buffer : makeAcqBuffers(getDeviceHandle(), record_->m_base_model, isSimulatedBoard(boardNo_)))
        acqBuffers_.append(std::move(buffer));
}

bool QorinBoard::setBlockCount(int index, int32_t value)
{
    if (!board_init_detail::isWithinBlockLimits(properties_.get(), index, "BlockCount", value))
        return false;
    getAcqBuffer(index)->setBlockCount(static_cast<uint32_t>(value));
    return true;
}

bool QorinBoard::setBlockSize(int index, int32_t value)
{
    if (!board_init_detail::isWithinBlockLimits(properties_.get(), index, "BlockSize", value))
        return false;
    getAcqBuffer(index)->setBlockSize(static_cast<uint32_t>(value));
    return true;
}

void QorinBoard::AllocateDMA1BufferCAN(uint32_t size)
{
    QORIN_TRACE_SCOPE(4, " uint32 size = {},", size);
    canProxy_->allocateDmaBuffer(size);
}

void QorinBoard::AllocateDMA1BufferUART(uint32_t size)
{
    QORIN_TRACE_SCOPE(4, " uint32 size = {},", size);
    if (const auto uart = backends_->getUartBackend())
        uart->getDmaBuffer().resize(board_init_detail::kUartRecordWords, size);
}

void QorinBoard::reloadFreeSampleBudget()
{
    const QorinSampleRateEntry* entry = record_ != nullptr ? getSampleRateEntry(0) : nullptr;
    const double samples = entry != nullptr ? static_cast<double>(entry->rate) * 10.0 : 0.0;
    // A rate that is not a finite positive number gives no budget rather than an undefined one.
    const bool usable = std::isfinite(samples) && samples > 0.0;
    freeSampleBudget_.store(usable ? static_cast<int64_t>(std::min(samples, 9.0e18)) : 0);
}
