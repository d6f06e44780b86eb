#pragma once

// The initialisation sequences of the table sMap (board number in, API result code out).

#include <cstdint>

int32_t initQorinBase(int boardno);
int32_t initQorin_Minimal(int boardno);
int32_t initQorin_5138LV(int nBoardNo);
int32_t initQorin_5138LV_L1B(int nBoardNo);
int32_t initQorin_HV(int nBoardNo);
int32_t initQorin_8652dSTG(int nBoardNo);
int32_t initQorin_8652dACC(int nBoardNo);
int32_t initQorin_7368dACC(int nBoardNo);
int32_t initQorinCNT(int nBoardNo);
// Initialised exactly like a 73XX power board.
int32_t initQorin_Avalon_Dev(int boardno);
int32_t initQorin_DIO39(int nBoardNo);
int32_t initQorin_DI27(int nBoardNo);
int32_t initQorinCAN(int nBoardNo);

// The sequences of the board families' plug-ins: each runs what its family registered under
// its name (board_plugins::BoardFamily::initSequences); a warning is logged and 0 answered
// while no family has.
int32_t initChassisController(int boardno);
int32_t initQorin_8652MULTI(int boardno);
int32_t initQorin_8652MULTI_A(int boardno);
int32_t initQorin_7324_Family(int boardno);
int32_t initQorin_73xx_Multi(int boardno);
int32_t initQorin_73xx_ACC(int boardno);
int32_t initQorin_73xx_Power(int boardno);
int32_t initQorin_73xx_Sub(int boardno);
int32_t initQorin_47xx_AO(int boardno);
int32_t initPeltra(int boardno);
int32_t initQorinCANFD(int boardno);
int32_t init_Qorin3_86xx_LV_ACC(int boardno);
int32_t init_Qorin3_73xx_Power_V2(int boardno);
