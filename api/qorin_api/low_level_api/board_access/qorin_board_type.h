#pragma once

// A board's archetype, derived from its type word.
enum QorinBoardType : int {
    TAT_UNKNOWN = 0,
    TAT_5138_LV = 1,
    TAT_7324_DLV = 2,
    TAT_73XX_MULTI = 3,
    TAT_73XX_POWER = 4,
    TAT_8652_DACC = 5,
    TAT_8652_DSTG = 6,
    TAT_8652_MULTI = 7,
    TAT_8652_V = 8,
    TAT_CAN = 9,
    TAT_COUNTER = 10,
    TAT_DI39 = 11,
    TAT_TIMING = 12,
    TAT_CTRL = 13,
    TAT_CTRL_V2 = 14,
    TAT_CTRL_V2A = 15,
    TAT_47XX_AO = 16,
    TAT_73XX_SUB = 17,
    TAT_PELTRA = 18,
    TAT_73XX_ACC = 19,
    TAT_CAN_FD = 20,
    TAT_86XX_LV_ACC = 21,
    TAT_95XX_POWER = 22,
};
