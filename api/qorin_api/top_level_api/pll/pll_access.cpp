/*
 * Finds clock settings for a wanted sample rate and programs them into the PLL chip over I2C.
 * createPLLAccess picks the device class from the board's configuration. setSampleRate then fixes
 * the oversampling, reads the overclock factor for the resulting ADC rate, lets calcPLL search for
 * P, Q, post divider and sample divider, stores the outcome in the board's records, and has the
 * values turned into a register image and written. Positive results are errors that end the
 * sequence; negative ones are logged as warnings and let it go on.
 */
#include "qorin_api/top_level_api/pll/pll_access.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/i2c_bus_lock.h"
#include "qorin_api/top_level_api/parameters/acq/acq_adc_features.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/updaters/param_update/calc_oversampling.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace pll {
namespace {

constexpr double kReferenceHz = 12800000.0;
constexpr double kVcoMinHz = 100000000.0;
constexpr double kVcoMaxHz = 400000000.0;
constexpr double kOutputMinHz = 10000000.0;
constexpr uint32_t kDividerFirst = 2048;
constexpr uint32_t kDividerLast = 2;
constexpr int kPostDividerMax = 127;
constexpr int kPostDividerMin = 4;
constexpr int kPMin = 8;
constexpr int kPMax = 1023;
constexpr int kQMin = 2;
constexpr int kQMax = 129;
// The largest float, so the first candidate that passes the limits becomes the best.
constexpr double kNoErrorYet = 3.4028234663852886e38;
constexpr uint8_t kChipWriteAddress = 0xD2;
constexpr uint32_t kClockChannelWord = 0x01000000; // I2C channel 8
constexpr int kTriesPerRegister = 10;

// The best setting so far. calcPLL shares one instance across all dividers, so candidates for
// different output frequencies compete directly.
struct Search {
    double bestError = kNoErrorYet;
    PllValues best;
};

// One (P, Q, D) candidate for output f; true when it is now the best.
bool tryCandidate(Search& s, int P, int Q, int D, double f)
{
    // Rounding can push P just outside its range. The clamped value is judged by its own frequency
    // below, so it wins only if it still fits.
    P = std::clamp(P, kPMin, kPMax);
    const double fc = P * kReferenceHz / Q / D;
    const double vco = kReferenceHz / Q * P;
    // An output below the wanted frequency is refused, so the clock found runs at the wanted rate
    // or slightly above it.
    if (fc < f || fc < kOutputMinHz || vco < kVcoMinHz || vco > kVcoMaxHz)
        return false;
    const double error = std::fabs(fc - f);
    // Strictly smaller, so on a tie the earlier find stays, which is the one with the larger
    // sample divider and then the larger post divider.
    if (!(error < s.bestError))
        return false;
    s.bestError = error;
    s.best.P = static_cast<uint32_t>(P);
    s.best.Q = static_cast<uint32_t>(Q);
    s.best.PDiv = static_cast<uint32_t>(D);
    return true;
}

// The two low bits of every code are zero, leaving room for the top bits of PB in the same
// register.
uint8_t chargePump(uint32_t P)
{
    if (P <= 44)
        return 0xC0;
    if (P <= 479)
        return 0xC4;
    if (P <= 639)
        return 0xC8;
    if (P <= 799)
        return 0xCC;
    return 0xD0;
}

void logPllResult(int result)
{
    if (result > 0)
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
    else if (result < 0)
        QORIN_LOG_WARNING("{}", LookupErrorConstantText(result));
}

// One byte on the board's I2C master under its bus lock, as the raw byte exports write it.
bool writeChipByte(void* handle, int board, uint8_t data, bool start, bool stop)
{
    // writePair already holds this board's lock on the same thread, so the mutex behind i2cBusLock
    // has to allow repeated locking.
    const std::lock_guard bus(i2cBusLock(board));
    return DevWriteByteI2C(handle, data, start, stop) == ApiSuccess;
}

// One register pair: the channel selection and the three bytes, the first failure ends the try.
// The bus lock spans the selection too: a client's byte or selection never lands in between.
bool writePair(int board, const RegisterByte& pair)
{
    const QorinDeviceRecord* record = QorinBoardMgr::instance()->getBoard(board)->getDeviceRecord();
    if (record == nullptr || record->m_opened == 0)
        return false;
    const std::lock_guard bus(i2cBusLock(board));
    const int selected = I2C_SetChnClkSource(board, kClockChannelWord);
    if (selected != 0) {
        logPllResult(selected);
        return false;
    }
    void* handle = record->DrvHandle;
    // Start goes out with the address byte and stop with the value byte. The && chain ends at the
    // first failed byte, and a new try begins again with the channel selection and a fresh start.
    return writeChipByte(handle, board, kChipWriteAddress, true, false) &&
           writeChipByte(handle, board, pair.reg, false, false) && writeChipByte(handle, board, pair.value, false, true);
}

} // namespace

// Tries sample dividers from 2048 down to 2. *pDivider is written only when a candidate wins, and
// the return is ERR_NONE even if none does; a caller recognises that case by P being 0. Example:
// factor 256 at 50000 Hz gives F = 12.8 MHz. Divider 7 is the first to leave a usable range, with
// f = 89.6 MHz; D = 4, Q = 2, P = 56 hits it exactly, and 89.6 MHz / (256 * 7) is 50000 Hz again.
int calcPLL(double* pRealSamplerate, uint32_t factor, PllValues* pPLLValues, uint32_t* pDivider, float WantedSR)
{
    QORIN_TRACE_SCOPE(4, "void");
    if (pDivider == nullptr)
        return ERR_PARAM_INVALID;
    const double F = static_cast<double>(factor) * static_cast<double>(WantedSR);
    Search s;
    for (uint32_t n = kDividerFirst; n >= kDividerLast; --n) {
        const double f = n * F;
        // Also keeps the divisions below away from a zero f, which an overclock factor of 0
        // produces.
        if (!(f >= kOutputMinHz))
            continue;
        const double r = kReferenceHz / f;
        // For high f the VCO limit of 400 MHz decides: at 89.6 MHz it allows D up to 4, at 102.4
        // MHz only 3, below the smallest post divider, so the loop does not run.
        const int dMax = std::min({kPostDividerMax, static_cast<int>(4.0e8 / f), static_cast<int>(std::floor(kPMax * r * 0.5)) + 1});
        int dMin = static_cast<int>(std::floor(8.0 * r / kQMax));
        if (dMin <= 0)
            dMin = kPostDividerMin;
        for (int D = dMax; D >= dMin; --D) {
            // The ratio P/Q that gives exactly f with this D. The Q limits below keep P = Q * u
            // roughly within 8 to 1023, and tryCandidate clamps the rest.
            const double u = (f / kReferenceHz) * D;
            const int qMin = std::max(kQMin, static_cast<int>(std::floor(8.0 / u)));
            const int qMax = std::min(kQMax, static_cast<int>(std::floor(kPMax / u)) + 1);
            // An exact hit cannot be improved, so an error of 0 stops the trials for all remaining
            // Q, D and n.
            for (int Q = qMin; Q <= qMax && s.bestError != 0.0; ++Q) {
                if (tryCandidate(s, static_cast<int>(std::ceil(Q * u)), Q, D, f))
                    *pDivider = n;
                if (s.bestError != 0.0 && tryCandidate(s, static_cast<int>(std::floor(Q * u)), Q, D, f))
                    *pDivider = n;
            }
        }
    }
    PllValues values = s.best;
    values.PllClk = values.P * kReferenceHz / values.Q / values.PDiv;
    if (pPLLValues != nullptr)
        *pPLLValues = values;
    // Dividing the chip's clock by overclock factor and sample divider gives the rate actually
    // reached, which can differ from the wanted one.
    if (pRealSamplerate != nullptr)
        *pRealSamplerate = values.PllClk / static_cast<uint32_t>(factor * *pDivider);
    return ERR_NONE;
}

std::array<RegisterByte, 9> calcRegisters_CY22150(const PllValues& values)
{
    const uint32_t PO = values.P & 1u;
    const uint32_t PB = (values.P - PO) / 2 - 4; // P = 2 * (PB + 4) + PO; wraps for P below 8
    const auto byte = [](uint32_t v) { return static_cast<uint8_t>(v & 0xFFu); };
    // P = 56, Q = 2, D = 4 gives PO = 0 and PB = 24, so 0x0C gets 4, 0x40 gets 0xC4, 0x41 gets
    // 0x18 and 0x42 gets 0. Q from 2 to 129 is stored as 0 to 127, which leaves the top bit of
    // 0x42 to PO.
    return {{{0x09, 0x11},
             {0x0C, byte(values.PDiv & 0x7F)},
             {0x40, byte(chargePump(values.P) | ((PB >> 8) & 0x03))},
             {0x41, byte(PB)},
             {0x42, byte((PO << 7) | ((values.Q & 0xFF) - 2))},
             {0x44, 0x3F},
             {0x45, 0xF3},
             {0x46, 0xFF},
             {0x12, 0x20}}};
}

int setRegisters_CY22150(int board_no, const std::array<RegisterByte, 9>& image)
{
    QORIN_TRACE_SCOPE(4, " int board_no = {},", board_no);
    bool failed = false;
    // A pair that fails all ten tries does not stop the rest; the remaining pairs are still
    // written and the failure is reported once at the end.
    for (const RegisterByte& pair : image) {
        bool written = false;
        for (int attempt = 0; attempt < kTriesPerRegister && !written; ++attempt)
            written = writePair(board_no, pair);
        failed = failed || !written;
    }
    if (!failed)
        return ERR_NONE;
    logPllResult(ERR_SET_VALUE);
    return ERR_SET_VALUE;
}

// Only calculates: neither the chip nor the board's records are touched. The divider passed in
// comes back unchanged when no setting is found.
int PLL_CY22150_Device::calcSampleRate(double* reachedRate, int acqOverClock, int* pllDivider, float wantedRate)
{
    if (pllDivider == nullptr)
        return ERR_PARAM_INVALID;
    uint32_t divider = static_cast<uint32_t>(*pllDivider);
    const int result = calcPLL(reachedRate, static_cast<uint32_t>(acqOverClock), nullptr, &divider, wantedRate);
    *pllDivider = static_cast<int>(divider);
    return result;
}

int PLL_CY22150_Device::setSampleRate(int* pllDivider, float sampleRate)
{
    QORIN_TRACE_SCOPE(3, " int m_board_no = {},", m_board_no);
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(m_board_no);
    QorinDeviceRecord* record = board->getDeviceRecord();
    if (static_cast<uint32_t>(m_board_no) > 128 || record == nullptr)
        return ERR_BOARD_NOT_FOUND;
    if (pllDivider == nullptr)
        return ERR_PARAM_INVALID;
    double adcRate = 0.0;
    int32_t oversampling = 1;
    const int ovs = calcOversamplingRate(static_cast<uint32_t>(m_board_no), &adcRate, &oversampling, sampleRate);
    logPllResult(ovs);
    if (ovs > 0)
        return ovs;
    record->m_sample_rates.at(0).factor = static_cast<uint32_t>(oversampling);

    const OverClockSettings s = getOverClockSettings(static_cast<float>(adcRate));
    // If the features cannot be read the factor becomes 0, calcPLL then finds nothing, and the
    // check for P = 0 below ends the call.
    const uint32_t overClock = s.result == 0 ? static_cast<uint32_t>(s.AcqOverClock) : 0u;
    double realRate = 0.0;
    PllValues values;
    uint32_t divider = static_cast<uint32_t>(*pllDivider);
    const int found = calcPLL(&realRate, overClock, &values, &divider, static_cast<float>(adcRate));
    *pllDivider = static_cast<int>(divider);
    logPllResult(found);
    if (found > 0)
        return found;
    // No setting (an overclock factor of 0, a rate out of reach): its rates are not numbers
    // and its register image would program the chip with P = 0.
    if (values.P == 0) {
        logPllResult(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }

    // Stores the rate the found setting really gives, not the one asked for.
    board->setAnalogRate(0, realRate);
    AcqClkChain& chain = record->m_clk_chain;
    chain.P = values.P;
    chain.Q = values.Q;
    chain.PDiv = values.PDiv;
    chain.PllClk = values.PllClk;
    int result = ERR_NONE;
    if (values.P > static_cast<uint32_t>(kPMax)) {
        QORIN_LOG_DEBUG("Invalid P-Factor uint32 PLLValues.P = {},", values.P);
        result = ERR_INTERNAL_ERROR;
    } else {
        result = setRegisters_CY22150(m_board_no, calcRegisters_CY22150(values));
    }
    logPllResult(result);
    return combineResult(ERR_NONE, result);
}

// The attributes depend on the ADC rate, so the caller passes the rate after oversampling. If one
// of the three is absent, the result is an error with all factors 0.
OverClockSettings PLL_CY22150_Device::getOverClockSettings(float sampleRate)
{
    const IDElement band = getADCFeaturesNode(m_board_no, sampleRate);
    const AttributeMap& attributes = band.getAttributes();
    const ValueVariant* mode = attributes.find("ADCMode");
    const ValueVariant* acq = attributes.find("AcqOverClock");
    const ValueVariant* pllOverClock = attributes.find("PLLOverClock");
    if (mode == nullptr || acq == nullptr || pllOverClock == nullptr)
        return {ERR_INTERNAL_ERROR, 0, 0, 0};
    return {ERR_NONE, static_cast<int>(mode->toDW()), static_cast<int>(acq->toDW()),
            static_cast<int>(pllOverClock->toDW())};
}

} // namespace pll

// The configured name is compared ignoring case. A name that matches none of the three gives a
// null pointer, so the caller has to check before use.
std::shared_ptr<pll::IfPLLAccess> createPLLAccess(int board)
{
    const std::string kind = acq_clk::baseBoardSelection(board, "Devices", "PLL");
    if (::strcasecmp(kind.c_str(), "PLL_CY22150") == 0)
        return std::make_shared<pll::PLL_CY22150_Device>(board);
    if (::strcasecmp(kind.c_str(), "PLL_FPGA") == 0 || ::strcasecmp(kind.c_str(), "PLL_NONE") == 0)
        return std::make_shared<pll::PLL_NONE_Device>(board);
    return nullptr;
}
