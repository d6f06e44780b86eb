#pragma once

#include <cstdint>
#include <string>

// The target text of a channel: "BoardId{}/AI{}" and the like for the channel types 0 AI,
// 1 CNT, 2 DIO, 3 BoardCNT, 4 CAN, 5 CANFD, 6 ARef, 7 UART; empty for any other type.
std::string MakeTargetString(int32_t nBoardNo, uint32_t nChannelType, int32_t nChannelNo);
// The element name of a channel in a grouped result: "AI3", "CNTAll" for TARGET_INDEX_ALL;
// empty for target types other than 2, 3, 8, 9 and 10.
std::string MakeTargetStringChannel(uint32_t nChannelType, int32_t nChannelNo);
