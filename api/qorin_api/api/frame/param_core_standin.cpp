#include "qorin_api/api/frame/param_core.h"

#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <atomic>

namespace qorin {
namespace {

constexpr int kNotBuilt = ERR_FUNCTION_NOT_IMPLEMENTED;

// Stand-in: the parameter core (integer dispatch, structure and XML text interfaces, CAN and
// DMA UART internal functions), the UART read service and driver start-up replace it.
class ParamCoreStandIn final : public IfParamCore {
public:
    int InternalGetParam_i32(int, int, int*) override { return kNotBuilt; }
    int InternalSetParam_i32(int, int, int, bool) override { return kNotBuilt; }
    int InternalGetParam_i64(int, int, int64_t*, bool) override { return kNotBuilt; }
    int InternalSetParam_i64(int, int, int64_t, bool) override { return kNotBuilt; }
    int InternalSetParamStruct_str(const std::string&, const std::string&, const std::string&) override
    {
        return kNotBuilt;
    }
    int InternalGetParamStruct_str(const std::string&, const std::string&, std::string& value) override
    {
        value.clear();
        return kNotBuilt;
    }
    int InternalGetParamStructEx_str(const std::string&, const std::string&, const std::string&,
                                     std::string& value) override
    {
        value.clear();
        return kNotBuilt;
    }
    int InternalGetParamStruct_strLEN(const std::string&, const std::string&, int* length) override
    {
        return lengthAnswer(length);
    }
    int InternalSetParamXML_str(const std::string&, const std::string&, const std::string&) override
    {
        return kNotBuilt;
    }
    int InternalGetParamXML_str(const std::string&, const std::string&, std::string& value) override
    {
        value.clear();
        return kNotBuilt;
    }
    int InternalGetParamXML_strLEN(const std::string&, const std::string&, int* length) override
    {
        return lengthAnswer(length);
    }

    int InternalOpenCAN(int) override { return kNotBuilt; }
    int InternalCloseCAN(int) override { return kNotBuilt; }
    int InternalStartCAN(int, int) override { return kNotBuilt; }
    int InternalStopCAN(int, int) override { return kNotBuilt; }
    int InternalReadCAN(int, PBOARD_CAN_FRAME, int, int*) override { return kNotBuilt; }
    int InternalReadCANEx(int, PBOARD_CAN_FD_FRAME, int, int*) override { return kNotBuilt; }
    int InternalReadCANNg(int, PBOARD_CAN_FD_FRAME_NG, int, int*) override { return kNotBuilt; }
    int InternalWriteCAN(int, PBOARD_CAN_FRAME, int, int*) override { return kNotBuilt; }
    int InternalWriteCANEx(int, PBOARD_CAN_FD_FRAME, int, int*) override { return kNotBuilt; }
    int InternalErrorCntCAN(int, int, int*) override { return kNotBuilt; }
    int InternalFreeFramesCAN(int, int) override { return kNotBuilt; }

    int InternalOpenDmaUart(int) override { return kNotBuilt; }
    int InternalCloseDmaUart(int) override { return kNotBuilt; }
    int InternalStartDmaUart(int, int) override { return kNotBuilt; }
    int InternalStopDmaUart(int, int) override { return kNotBuilt; }
    int InternalReadDmaUartRawFrame(int, void**, int*) override { return kNotBuilt; }
    int InternalFreeDmaUartRawFrame(int, int) override { return kNotBuilt; }
    int InternalWriteDmaUart(int, int, PBOARD_UART_FRAME, int, int*) override { return kNotBuilt; }
    int ReadDmaUartData(int, PBOARD_UART_FRAME, int, int*) override { return kNotBuilt; }

    int driverInit(int* boardCount) override
    {
        if (boardCount != nullptr)
            *boardCount = 0;
        return kNotBuilt;
    }
    int driverDeInit() override { return kNotBuilt; }

private:
    static int lengthAnswer(int* length)
    {
        if (length == nullptr)
            return ERR_PARAM_INVALID;
        *length = 0;
        return kNotBuilt;
    }
};

ParamCoreStandIn standIn;
std::atomic<IfParamCore*> installed{&standIn};

} // namespace

IfParamCore& paramCore()
{
    return *installed.load(std::memory_order_acquire);
}

IfParamCore* setParamCore(IfParamCore* core)
{
    return installed.exchange(core != nullptr ? core : &standIn, std::memory_order_acq_rel);
}

} // namespace qorin
