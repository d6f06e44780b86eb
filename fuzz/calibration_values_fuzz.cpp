// The calibration values of a board's base EEPROM document as the analog-input calibration
// reads them, on channel 3 of a 7324 dLV: the default points name entries of the calibration
// method; the sample-rate bracket encloses the board's rate; a range point is read or refused
// with a code; the hardware range chosen is a listed one that reaches the channel's range, or
// the largest listed when none does; and the straight line through two calibration points goes
// through both.
//
// Input: byte 0 picks the board's sample rate, the rest is the base EEPROM document.

#include "fuzz_document.h"
#include "fuzz_target.h"

#include "qorin_api/top_level_api/cal/cal_formulas.h"
#include "qorin_api/top_level_api/cal/cal_points.h"
#include "qorin_api/top_level_api/cal/test/cal_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz_calibration_values {

constexpr int kChannel = 3;

bool isFinite(float value)
{
    return std::isfinite(value);
}

void checkPoints(cal_test::CalBoard& bench)
{
    _sValNode defaults[2];
    if (cal::GetDefaultCalPoints(0, kChannel, defaults) == 0)
        FUZZ_CHECK(defaults[0].ID != -1 && defaults[1].ID != -1);

    _sValNode bracket[2];
    if (cal::GetSampleRateBracket(0, kChannel, bracket) == 0) {
        FUZZ_CHECK(bracket[0].ID != -1 && bracket[1].ID != -1);
        const float rate = bench.record().m_sample_rates[0].rate;
        if (isFinite(bracket[0].fVal) && isFinite(bracket[1].fVal))
            FUZZ_CHECK(bracket[0].fVal <= rate && rate <= bracket[1].fVal);
    }

    for (int id = 0; id < 4; ++id) {
        cal::CalPointInfo point;
        const int result = cal::GetCalPointInfoRange(0, kChannel, id, &point);
        FUZZ_CHECK(result == 0 || result == ERR_INTERNAL_ERROR);
        FUZZ_CHECK(point.nID == id && (result == 0 || !point.bValid));
        cal::PolCoefficients coefficients;
        const int read = cal::GetPolCoefficients(0, kChannel, id, &coefficients);
        FUZZ_CHECK(read == 0 || read == ERR_INTERNAL_ERROR);
    }
}

bool sameValue(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

void checkHardwareRange(cal_test::CalBoard& bench)
{
    _sValNode chosen {-1, 0.0F};
    const int result = bench.access().getHWRange(0, kChannel, 2, chosen);
    if (result != 0) {
        FUZZ_CHECK(result == ERR_INTERNAL_ERROR && chosen.ID == -1);
        return;
    }
    // The listed ranges of the calibration method in order, up to the first that reaches the
    // channel's range.
    const pugi::xml_node root = bench.board().getBaseEepromXml()->document_element();
    const pugi::xml_node list = bench.access().getCalMethodNode(kChannel, root).child("Range");
    const float target = bench.channel(kChannel).AmplRange;
    bool listed = false;
    bool reached = false;
    for (const pugi::xml_node entry : list.children()) {
        if (entry.type() != pugi::node_element)
            continue;
        const std::string text = xpugi::getNodeText(entry);
        char* end = nullptr;
        const auto value = static_cast<float>(std::strtod(text.c_str(), &end));
        int id = 0;
        if (text.empty() || *end != '\0' || std::sscanf(entry.name(), "ID%d", &id) != 1)
            continue;
        listed = listed || (id == chosen.ID && sameValue(value, chosen.fVal));
        if (value >= target) {
            reached = true;
            break;
        }
    }
    FUZZ_CHECK(listed);
    FUZZ_CHECK(chosen.fVal >= target || !reached);
}

void checkTwoPoints(const uint8_t* data, size_t size)
{
    if (size < 4)
        return;
    const double y1 = data[0] - 128.0;
    const double y2 = data[1] - 128.0;
    const double x1 = (data[2] - 128.0) / 8.0;
    const double x2 = (data[3] - 128.0) / 8.0;
    double line[2] = {7.0, 7.0};
    const int result = cal::calcGainOffsetTwoPoint(line, y1, y2, x1, x2);
    if (x1 == x2) {
        FUZZ_CHECK(result == ERR_PARAM_INVALID && line[0] == 7.0 && line[1] == 7.0);
        return;
    }
    FUZZ_CHECK(result == 0);
    FUZZ_CHECK(std::fabs(line[0] * x1 + line[1] - y1) < 1e-9 && std::fabs(line[0] * x2 + line[1] - y2) < 1e-9);
}

} // namespace fuzz_calibration_values

QN_FUZZ_TARGET(calibration_values)
{
    using namespace fuzz_calibration_values;
    if (size < 1)
        return 0;
    static constexpr float kRates[] = {1000.0F, 10000.0F, 20000.0F, 50000.0F, 500.0F, 200000.0F, 1234.5F, 0.0F};
    checkTwoPoints(data + 1, size - 1);
    const xpugi::DocumentPtr document = fuzz::parsedInput(data + 1, size - 1);
    if (!document)
        return 0;
    cal_test::CalBoard bench;
    bench.record().m_sample_rates[0].rate = kRates[data[0] % std::size(kRates)];
    bench.channel(kChannel).AmplRange = static_cast<float>(data[0] >> 3);
    bench.board().setBaseEepromXml(document, 2);
    bench.board().selectCalNodes();
    checkPoints(bench);
    checkHardwareRange(bench);
    return 0;
}
