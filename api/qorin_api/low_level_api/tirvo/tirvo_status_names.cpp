#include "qorin_api/low_level_api/tirvo/tirvo_status.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<TirvoStatusEntry, kTirvoStatusCount> kTirvoStatuses {{
    {512, "TWApiSuccess"},
    {513, "TWApiFailed"},
    {514, "TWApiDmaChannelUnavailable"},
    {515, "TWApiDmaInProgress"},
    {516, "TWApiDmaCommandInvalid"},
    {517, "TWApiNullParam"},
    {518, "TWApiUnsupportedFunction"},
    {519, "TWApiInvalidSize"},
    {520, "TWApiInvalidAccessType"},
    {521, "TWApiInvalidRegister"},
    {522, "TWApiConfigAccessFailed"},
    {523, "TWApiInvalidDeviceInfo"},
    {524, "TWApiNoActiveDriver"},
    {525, "TWApiInsufficientResources"},
    {526, "TWApiInvalidPowerState"},
    {527, "TWApiPowerDown"},
    {528, "TWApiInvalidHandle"},
    {529, "TWApiInvalidParamId"},
    {530, "TWApiInvalidValue"},
    {531, "TWApiInvalidChannelNo"},
    {532, "TWApiInvalidCounterKind"},
    {533, "TWApiInvalidChannelSelect"},
    {534, "TWApiPllInitialFailed"},
    {535, "TWApiInvalidTermState"},
    {536, "TWApiInvalidMasterState"},
    {537, "TWApiUnsupportedModel"},
    {538, "TWApiEepromNotReady"},
    {539, "TWApiCounterInitialFailed"},
    {540, "TWApiInProgress"},
    {541, "TWApiTimeout"},
    {542, "TWApiFifoFull"},
    {543, "TWApiFifoHalfFull"},
    {544, "TWApiOverwrite"},
    {545, "TWApiCanIntError"},
    {546, "TWApiLastError"},
    {547, "TWApiOverwriteError_DoNotUseThisCrap"},
    {548, "TWApiInvalidStartPos"},
    {549, "TWApiInvalidFreeScanPos"},
    {550, "TWApiNoAvailData"},
    {551, "TWApiExceedFreePos"},
    {552, "TWApiInvalidFreePos"},
    {553, "TWApiUartIntError"},
    {768, "TWApiAddressConversionError"},
    {769, "TWApiMemoryError"},
    {770, "TWApiIoctlError"},
    {771, "TWApiInvalidIoctlDataType"},
    {772, "TWApiFixmeError"},
    {773, "TWApiUARTBadBaudRate"},
    {774, "TWApiUARTBadCounter"},
    {775, "TWApiUARTWriteByteValueOutOfRange"},
    {776, "TWApiDeviceInUse"},
    {777, "TWApiInterruptedSystemCall"},
    {778, "TWApiI2CInvalidClocksource"},
    {779, "TWApiI2CClocksourceNotOwned"},
    {780, "TWApiI2CBusNotOwned"},
    {781, "TWApiI2CBusNotBusy"},
    {782, "TWApiI2CBusStillBusy"},
    {783, "TWApiI2CNoAckSeen"},
    {784, "TWApiI2CTimeout"},
    {785, "TWApiI2CArbitrationLost"},
    {786, "TWApiAsyncFunctionInvalid"},
    {787, "TWApiConsumeSamples"},
    {788, "TWApiUARTAlreadyRunning"},
    {789, "TWApiUARTFIFOTimeout"},
    {790, "TWApiUARTNotRunning"},
    {791, "TWApiUARTDMANotOwned_unused"},
    {792, "TWApiNotOwner"},
    {793, "TWApiUnalignedRegisterAccess"},
    {794, "TWApiInvalidDMADirection"},
}};

} // namespace

std::span<const TirvoStatusEntry> tirvoStatuses()
{
    return kTirvoStatuses;
}

const char* TirvoStatusName(uint32_t status)
{
    const auto* entry = std::find_if(kTirvoStatuses.begin(), kTirvoStatuses.end(),
                                     [&](const TirvoStatusEntry& e) { return e.value == status; });
    return entry != kTirvoStatuses.end() ? entry->name : "TWApiUnknownError";
}
