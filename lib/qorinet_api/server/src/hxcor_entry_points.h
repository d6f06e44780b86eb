#pragma once

// The hardware-access library's exports as the node server binds them at run time. Empty
// until a load binds them; read-only for every thread between load and unload.

#include "hxcor_api.h"

struct HxcorEntryPoints {
    decltype(&::KaLoDriverInit) KaLoDriverInit = nullptr;
    decltype(&::KaLoDriverDeInit) KaLoDriverDeInit = nullptr;
    decltype(&::KaLoGetParam_i32) KaLoGetParam_i32 = nullptr;
    decltype(&::KaLoSetParam_i32) KaLoSetParam_i32 = nullptr;
    decltype(&::KaLoGetParam_i64) KaLoGetParam_i64 = nullptr;
    decltype(&::KaLoSetParam_i64) KaLoSetParam_i64 = nullptr;
    decltype(&::KaLoSetParamStruct_str) KaLoSetParamStruct_str = nullptr;
    decltype(&::KaLoGetParamStruct_str) KaLoGetParamStruct_str = nullptr;
    decltype(&::KaLoGetParamStruct_strLEN) KaLoGetParamStruct_strLEN = nullptr;
    decltype(&::KaLoSetParamXML_str) KaLoSetParamXML_str = nullptr;
    decltype(&::KaLoGetParamXML_str) KaLoGetParamXML_str = nullptr;
    decltype(&::KaLoOpenCAN) KaLoOpenCAN = nullptr;
    decltype(&::KaLoCloseCAN) KaLoCloseCAN = nullptr;
    decltype(&::KaLoGetChannelPropCAN) KaLoGetChannelPropCAN = nullptr;
    decltype(&::KaLoSetChannelPropCAN) KaLoSetChannelPropCAN = nullptr;
    decltype(&::KaLoStartCAN) KaLoStartCAN = nullptr;
    decltype(&::KaLoStopCAN) KaLoStopCAN = nullptr;
    decltype(&::KaLoReadCAN) KaLoReadCAN = nullptr;
    decltype(&::KaLoReadCANRawFrame) KaLoReadCANRawFrame = nullptr;
    decltype(&::KaLoWriteCAN) KaLoWriteCAN = nullptr;
    decltype(&::KaLoErrorCntCAN) KaLoErrorCntCAN = nullptr;
    decltype(&::KaLoOpenDmaUart) KaLoOpenDmaUart = nullptr;
    decltype(&::KaLoCloseDmaUart) KaLoCloseDmaUart = nullptr;
    decltype(&::KaLoGetChannelPropDmaUart) KaLoGetChannelPropDmaUart = nullptr;
    decltype(&::KaLoSetChannelPropDmaUart) KaLoSetChannelPropDmaUart = nullptr;
    decltype(&::KaLoStartDmaUart) KaLoStartDmaUart = nullptr;
    decltype(&::KaLoStopDmaUart) KaLoStopDmaUart = nullptr;
    decltype(&::KaLoReadDmaUart) KaLoReadDmaUart = nullptr;
    decltype(&::KaLoReadDmaUartRawFrame) KaLoReadDmaUartRawFrame = nullptr;
    decltype(&::KaLoWriteDmaUart) KaLoWriteDmaUart = nullptr;
    decltype(&::KaLoErrorConstantToString) KaLoErrorConstantToString = nullptr;
    // Optional: a library without one of these has a lower interface level.
    decltype(&::KaLoGetParamXML_strLEN) KaLoGetParamXML_strLEN = nullptr;
    decltype(&::KaLoFreeFramesCAN) KaLoFreeFramesCAN = nullptr;
    decltype(&::KaLoFreeDmaUartRawFrame) KaLoFreeDmaUartRawFrame = nullptr;
    decltype(&::KaLoGetParamStructEx_str) KaLoGetParamStructEx_str = nullptr;
    decltype(&::KaLoReadCANEx) KaLoReadCANEx = nullptr;
    decltype(&::KaLoReadCANRawFrameEx) KaLoReadCANRawFrameEx = nullptr;
    decltype(&::KaLoWriteCANEx) KaLoWriteCANEx = nullptr;
    decltype(&::KaLoReadCANNg) KaLoReadCANNg = nullptr;
};

// Process-wide: bound and cleared by the library loader, read by every server thread.
extern HxcorEntryPoints hxcorEntryPoints;
