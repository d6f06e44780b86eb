#include "qorin_api/top_level_api/parameters/acq_register_fields/acq_register_fields.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include <array>

namespace {

constexpr int32_t kNoSource = 255;
constexpr int32_t kNotUsed = 0x7FFFFC00;

constexpr std::array<AcqSourceSelectPair, 74> kSourceSelect {{
    {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7},
    {64, 0}, {65, 1}, {66, 2}, {67, 3}, {68, 4}, {69, 5}, {70, 6}, {71, 7},
    {72, 0}, {73, 1}, {74, 2}, {75, 3}, {76, 4}, {77, 5}, {78, 6}, {79, 7},
    {8, 8}, {9, 9}, {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15},
    {52, 15},
    {16, 16}, {17, 17}, {18, 18},
    {37, 18},
    {19, 19}, {20, 20},
    {48, 24}, {49, 25}, {50, 28}, {51, 29},
    {80, 2}, {81, 5}, {82, 6}, {83, 7},
    {240, 12}, {241, 12},
    {255, 0},
    {53, 0}, {54, 1}, {55, 2}, {56, 3}, {57, 4}, {58, 5}, {59, 6}, {60, 7},
    {21, 22}, {22, 22},
    {23, 23}, {24, 24}, {25, 25}, {26, 26}, {27, 27},
    {32, 16}, {33, 17}, {34, 21}, {35, 22}, {36, 23},
    {84, 16}, {85, 17},
    {kNotUsed, 0},
    {-1, 0},
}};

bool isSelected(int32_t source)
{
    return source != kNoSource && source != kNotUsed;
}

} // namespace

std::span<const AcqSourceSelectPair> acqSourceSelectTable()
{
    return kSourceSelect;
}

int32_t acqFieldSourceUsed(int32_t source, int32_t, uint32_t* out)
{
    *out = isSelected(source) ? 1 : 0;
    return ERR_NONE;
}

int32_t acqFieldValueWithMode(int32_t value, int32_t mode, uint32_t* out)
{
    *out = (static_cast<uint32_t>(value) & 0xFFFFFFU) | (mode != 1 ? 1U << 24 : 0U);
    return ERR_NONE;
}

int32_t acqFieldFromSettings(uint32_t address, const int32_t* settings, uint32_t* out)
{
    if (out == nullptr || settings == nullptr)
        return ERR_INTERNAL_ERROR;
    switch (address) {
    case 0x380:
    case 0x3A0: *out = static_cast<uint32_t>(settings[0]) - 1U; return ERR_NONE;
    case 0x384:
    case 0x3A4: *out = static_cast<uint32_t>(settings[1]); return ERR_NONE;
    case 0x388:
    case 0x3A8: *out = static_cast<uint32_t>(settings[2]); return ERR_NONE;
    case 0x38C:
    case 0x3AC: *out = static_cast<uint32_t>(settings[3]); return ERR_NONE;
    case 0x39C:
    case 0x3BC: *out = settings[4] != 0 ? 5U : 4U; return ERR_NONE;
    default: return ERR_INTERNAL_ERROR;
    }
}

int32_t acqFieldSourceSelect(int32_t source, int32_t flag, uint32_t* out)
{
    const AcqSourceSelectPair* found = nullptr;
    for (const AcqSourceSelectPair& pair : kSourceSelect) {
        if (pair.code == -1)
            break;
        if (pair.code == source) {
            found = &pair;
            break;
        }
    }
    if (found == nullptr)
        return ERR_INTERNAL_ERROR;
    const uint32_t value = found->value;
    if (source == 241)
        *out = value | 0x20U | (flag == 0 ? 0x40U : 0U);
    else if (source == 240)
        *out = value | 0x20U | (flag != 0 ? 0x40U : 0U);
    else
        *out = value | (flag != 0 ? 0xC0U : 0x80U) | (isSelected(source) ? 0x20U : 0U);
    return ERR_NONE;
}

int32_t acqFieldSourceSelectAlt(int32_t source, int32_t flag, uint32_t* out)
{
    return acqFieldSourceSelect(source, flag, out);
}
