#include "qorin_api/top_level_api/scandescriptor/src/scan_descriptor_factory.h"

#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/top_level_api/scandescriptor/src/scandescriptor_avalon.h"
#include "qorin_api/top_level_api/scandescriptor/src/scandescriptor_can_fd.h"
#include "qorin_api/top_level_api/scandescriptor/src/scandescriptor_cyclone3.h"
#include "qorin_api/top_level_api/scandescriptor/src/scandescriptor_qorin_ao_out.h"
#include "qorin_api/top_level_api/scandescriptor/src/scandescriptor_tirvo.h"

std::array<std::shared_ptr<IfScanDescriptor>, 2> createScanDescriptors(int boardType)
{
    switch (boardType) {
    case TAT_5138_LV:
    case TAT_8652_DACC:
    case TAT_8652_DSTG:
    case TAT_8652_MULTI:
    case TAT_8652_V:
    case TAT_CAN:
    case TAT_COUNTER:
    case TAT_DI39:
    case TAT_TIMING:
        return {std::make_shared<ScanDescriptorCyclone3>(0), nullptr};
    case TAT_7324_DLV:
    case TAT_73XX_MULTI:
    case TAT_73XX_POWER:
    case TAT_CTRL_V2:
    case TAT_CTRL_V2A:
    case TAT_73XX_SUB:
    case TAT_73XX_ACC:
    case TAT_95XX_POWER:
        return {std::make_shared<ScanDescriptorAvalon>(0, 0), nullptr};
    case TAT_86XX_LV_ACC:
        return {std::make_shared<ScanDescriptorAvalon>(0, 8), nullptr};
    case TAT_47XX_AO:
        return {std::make_shared<ScanDescriptorAnalogOut0>(0), std::make_shared<ScanDescriptorAnalogOut1>(1)};
    case TAT_PELTRA:
        return {std::make_shared<ScanDescriptorTIRVO>(0), nullptr};
    case TAT_CAN_FD:
        return {std::make_shared<ScanDescriptorCanFd>(0), nullptr};
    default: // TAT_UNKNOWN, TAT_CTRL and types above 22
        return {};
    }
}
