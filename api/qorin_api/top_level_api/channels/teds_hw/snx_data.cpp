#include "qorin_api/top_level_api/channels/teds_hw/snx_data.h"

#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"

#include <array>

namespace {

enum class AdapterClass { none, thermocouple, voltage, charge, rtd };

struct AdapterType {
    const char* model;
    int preferredMode;
    AdapterClass kind;
};

using enum AdapterClass;

// By type code 1 to 44.
constexpr std::array<AdapterType, 44> kAdapterTypes {{
    {"UNKNOWN SNX", -1, none},
    {"SNX-BR-TH-K", 13, thermocouple},
    {"SNX-BR-TH-J", 14, thermocouple},
    {"SNX-BR-TH-T", 15, thermocouple},
    {"SNX-BR-ACC", 16, voltage},
    {"SNX-BR-ACC-S1", 17, voltage},
    {"SNX-V-ACC", 18, voltage},
    {"SNX-V-ACC-S1", 19, voltage},
    {"SNX-BR-V-200", 20, voltage},
    {"SNX-BR-V-200", 57, voltage},
    {"SNX-BR-RTD", 34, rtd},
    {"SNX-V-RTD", 35, none},
    {"SNX-BR-CH-50", 21, charge},
    {"SNX-BR-CH-50-L-S1", 22, charge},
    {"SNX-BR-CH-50-L-S2", 23, charge},
    {"SNX-V-CHA-50", 24, charge},
    {"SNX-BR-TH-E", 26, thermocouple},
    {"SNX-BR-TH-N", 27, thermocouple},
    {"SNX-BR-TH-R", 28, thermocouple},
    {"SNX-BR-TH-S", 29, thermocouple},
    {"SNX-BR-TH-B", 30, thermocouple},
    {"SNX-BR-TH-L", 31, thermocouple},
    {"SNX-BR-TH-C", 32, thermocouple},
    {"SNX-BR-TH-U", 33, thermocouple},
    {"SNX-BR-CH-100", 25, charge},
    {"SNX2-250R-20mA", -1, none},
    {"SNX2-LVDT", 36, voltage},
    {"SNX2-STG-5V", -1, none},
    {"SNX2-STG-10V", -1, none},
    {"SNX2-TH-K", 37, thermocouple},
    {"SNX2-TH-J", 38, thermocouple},
    {"SNX2-TH-T", 39, thermocouple},
    {"SNX2-TH-E", 40, thermocouple},
    {"SNX2-TH-N", 41, thermocouple},
    {"SNX2-TH-R", 42, thermocouple},
    {"SNX2-TH-S", 43, thermocouple},
    {"SNX2-TH-B", 44, thermocouple},
    {"SNX2-TH-L", 45, thermocouple},
    {"SNX2-TH-C", 46, thermocouple},
    {"SNX2-TH-U", 47, thermocouple},
    {"SNX2-CH-5", 48, charge},
    {"SNX2-CH-100", 49, charge},
    {"SNX2-V-600", 53, voltage},
    {"SNX2-ACC", 59, voltage},
}};

constexpr AdapterType kUnknownType {"UNKNOWN TEDS OR SNX", -1, none};

const AdapterType& adapterType(int type)
{
    if (type < 1 || type > static_cast<int>(kAdapterTypes.size()))
        return kUnknownType;
    return kAdapterTypes[static_cast<std::size_t>(type - 1)];
}

} // namespace

void SNXData::reset()
{
    type_ = 0;
    min_ = Scalar {};
    max_ = Scalar {};
}

bool SNXData::isThermocouple() const
{
    return adapterType(type_).kind == thermocouple;
}

bool SNXData::isVoltageAdapter() const
{
    return adapterType(type_).kind == voltage;
}

bool SNXData::isChargeAdapter() const
{
    return adapterType(type_).kind == charge;
}

bool SNXData::isRtdAdapter() const
{
    return adapterType(type_).kind == rtd;
}

int SNXData::getPreferredMode() const
{
    return adapterType(type_).preferredMode;
}

const char* snxModelName(int type)
{
    return adapterType(type).model;
}

std::string snxPreferredModeName(const IfSNXData& adapter)
{
    const int mode = adapter.getPreferredMode();
    return mode == -1 ? "UNKNOWN SNX MODE" : GetAIEnumText(mode | kAiKindMode, 0);
}
