#pragma once

// The counter channel updater and the counter threshold and retrigger levels: the stored
// counter settings of a board go into its two registers per counter channel, and the input
// levels into the board family's comparators or DACs.

#include <cstdint>

struct QorinCounterChannelBlock;

// CMD_UPDATE_PARAM_CNT: a counter channel, TARGET_INDEX_ALL or TARGET_INDEX_GROUP.
int ParamUpdateChannelCNT(int nBoardNo, int nChannelNo);
// One counter channel: CNT_SEL, CNT_MODE, then its levels.
int updateCntRegister(int nBoardNo, int nChannelNo);
// The 8-bit input selector of a source and inversion value from the board's counter backend.
uint8_t getCntInputSelect(int nBoardNo, int nChannelNo, uint32_t source, uint32_t inversion);
// The 4-bit counting-function code.
uint8_t getCntModeCode(const QorinCounterChannelBlock& settings);
// The 3-bit filter code: only 0.1, 0.2, 0.5, 1, 5, 10 and 100 select a filter.
uint8_t getCntFilterCode(float filter);

// The board's level routine ("Updater/CntUpdateType") for one counter channel.
int SetThresholdTrigger(int nBoardNo, int nChannelNo);
// SetThresholdTrigger for every counter channel of the board; the last failure counts.
int SetThresholdTriggerALLDAC(int nBoardNo);

int UpdateCNTQorin_Base(int nBoardNo, int nChannelNo);
int UpdateCNTQorin_None(int nBoardNo, int nChannelNo);
int UpdateCNTQorin_CC2(int nBoardNo, int nChannelNo);
int UpdateCNTQorin_CAN(int nBoardNo, int nChannelNo);
int UpdateCNTQorin_7324_dLV(int nBoardNo, int nChannelNo);
int UpdateCNTQorin_HighSpeed_Multi(int nBoardNo, int nChannelNo);
int UpdateCNTQorin_86XX_LV_ACC(int nBoardNo, int nChannelNo);
int UpdateCNTQorin_CNT(int nBoardNo, int nChannelNo);
int UpdateCNTQorin_dACC(int nBoardNo, int nChannelNo);

// Two-point calibrated DAC codes of the counter board; nothing is computed (the codes are left
// as they were) when a calibration value cannot be read, whose failure is answered.
int QorinCNT_SetThresholdRetrigger(int nBoardNo, int nChannelNo, float Threshold, float ReTrigger, int* DACThreshold,
                                   int* DACReTrigger);
// Range-selected calibrated DAC codes of the dACC board, with the same failure rule.
int QorindACC_SetThresholdRetrigger(int nBoardNo, int nChannelNo, float Range, float Threshold_volt,
                                    float ReTrigger_volt, int* DACThreshold, int* DACReTrigger);

// The threshold a DAC board uses: twice the retrigger level when neither is a special code
// and the threshold is not above it. Answers 0.
int CheckThreshHold(float* out, float Threshold, float ReTrigger);
// The signed comparator register word of a level: L / 50 x (2^31 - 1) - (2^31 - 1).
uint32_t comparatorLevelCode(float level);
// What a DAC receives of a code: clamped to 0..0xFFF0, its low 4 bits cleared.
int dacWord(int code);
