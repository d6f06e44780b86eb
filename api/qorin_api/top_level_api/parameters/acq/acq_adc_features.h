#pragma once

// Rate-dependent converter features of a board from the bands of its "AcqProp" property
// "ADCFeatures" (elements: the band's upper rate in Hz, with "Delay" in converter samples and
// "AFSpan"), and the block defaults of its two acquisition buffers. The caller holds the API
// mutex. Without the board manager the board lookups throw "Singleton not instantiated".

#include "qorin_api/model/property_tree/prop_tree.h"

#include <string>

class QorinBoard;

// A copy of the first float element, in document order, whose rate is at least fSR (the
// first match wins even when a later band is closer; NaN matches nothing); an empty element
// without "ADCFeatures" or without a match.
IDElement getADCFeaturesNode(int nBoardNo, float fSR);

// The converter delay, in output samples, at the rate the board's clock path reached: a fixed
// 20 microseconds for the 73XX power and sub-module boards, else the band's "Delay" (0 when
// absent); divided by the oversampling factor of rate entry 0 when that is not 0. Always 0;
// the caller checks the board number.
int GetADCDelay(int nBoardNo, int* nADCDelay);

// The band's "AFSpan" for the rate, 0.8 without one. ERR_BOARD_NOT_FOUND (span untouched) for
// a board number outside 0..128, else 0.
int getAFSpanForSamplerate(int nBoardNo, float fSR, float* pAFSpan);
// The same at the stored "SampleRate".
int GetAFSpan(int nBoardNo, float* pAFSpan);

// Buffer n's "BlockCount" and then "BlockSize" defaults of group "DMABuffer<n>", each applied
// only within its "ProgMin".."ProgMax". Ends silently at a missing group, a default that is
// not a whole number, or a buffer the board does not have.
void loadDmaBufferDefaults(QorinBoard& board, int bufferIndex);
