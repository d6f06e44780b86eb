#include "qorin_api/top_level_api/scandescriptor/scan_descriptor_factory.h"

#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_plugins/board_plugins.h"
#include "qorin_api/top_level_api/scandescriptor/scandescriptor_avalon.h"
#include "qorin_api/top_level_api/scandescriptor/scandescriptor_can_fd.h"
#include "qorin_api/top_level_api/scandescriptor/scandescriptor_cyclone3.h"
#include "qorin_api/top_level_api/scandescriptor/scandescriptor_qorin_ao_out.h"

using K = ScanLayoutKind;

const std::array<ScanDescriptorRow, 21> kScanDescriptorTable = {{
    {TAT_7324_DLV, K::Avalon, 0, K::None},
    {TAT_73XX_MULTI, K::Avalon, 0, K::None},
    {TAT_73XX_POWER, K::Avalon, 0, K::None},
    {TAT_CTRL_V2, K::Avalon, 0, K::None},
    {TAT_CTRL_V2A, K::Avalon, 0, K::None},
    {TAT_73XX_SUB, K::Avalon, 0, K::None},
    {TAT_73XX_ACC, K::Avalon, 0, K::None},
    {TAT_95XX_POWER, K::Avalon, 0, K::None},
    {TAT_86XX_LV_ACC, K::Avalon, 8, K::None},
    {TAT_47XX_AO, K::AnalogOut0, 0, K::AnalogOut1},
    {TAT_PELTRA, K::Family, 0, K::None},
    {TAT_CAN_FD, K::CanFd, 0, K::None},
    {TAT_5138_LV, K::Cyclone3, 0, K::None},
    {TAT_8652_DACC, K::Cyclone3, 0, K::None},
    {TAT_8652_DSTG, K::Cyclone3, 0, K::None},
    {TAT_8652_MULTI, K::Cyclone3, 0, K::None},
    {TAT_8652_V, K::Cyclone3, 0, K::None},
    {TAT_CAN, K::Cyclone3, 0, K::None},
    {TAT_COUNTER, K::Cyclone3, 0, K::None},
    {TAT_DI39, K::Cyclone3, 0, K::None},
    {TAT_TIMING, K::Cyclone3, 0, K::None},
}};

namespace scan_descriptor_factory_detail {

std::shared_ptr<IfScanDescriptor> make(int boardType, ScanLayoutKind kind, int stream, int parameter)
{
    switch (kind) {
    case K::Avalon:
        return std::make_shared<ScanDescriptorAvalon>(stream, parameter);
    case K::AnalogOut0:
        return std::make_shared<ScanDescriptorAnalogOut0>(stream);
    case K::AnalogOut1:
        return std::make_shared<ScanDescriptorAnalogOut1>(stream);
    case K::Family:
        return board_plugins::makeStrategy(&board_plugins::BoardFamily::scanLayouts,
                                           std::string(boardTypeToString(boardType)), stream);
    case K::CanFd:
        return std::make_shared<ScanDescriptorCanFd>(stream);
    case K::Cyclone3:
        return std::make_shared<ScanDescriptorCyclone3>(stream);
    case K::None:
        break;
    }
    return nullptr;
}

} // namespace scan_descriptor_factory_detail

std::array<std::shared_ptr<IfScanDescriptor>, 2> createScanDescriptors(int boardType)
{
    using scan_descriptor_factory_detail::make;
    for (const ScanDescriptorRow& row : kScanDescriptorTable) {
        if (row.boardType == boardType)
            return {make(boardType, row.slot0, 0, row.parameter0), make(boardType, row.slot1, 1, 0)};
    }
    return {};
}
