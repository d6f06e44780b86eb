#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace exported_symbols_test {

std::string run(const std::string& command)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string output;
    if (!pipe)
        return output;
    std::array<char, 4096> chunk{};
    while (size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe.get()))
        output.append(chunk.data(), n);
    return output;
}

// The defined dynamic function symbols of the built library (the version node excluded).
std::set<std::string> exportedSymbols(bool demangled)
{
    std::istringstream lines(run(std::string(QN_NM_PROGRAM) + " -D --defined-only" + (demangled ? " -C" : "") +
                                 " '" + QN_HXCOR_API_LIBRARY + "'"));
    std::set<std::string> names;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.size() < 19 || (line[17] != 'T' && line[17] != 'W'))
            continue;
        names.insert(line.substr(19));
    }
    return names;
}

TEST(ExportedSymbols, ExactlyTheInterface)
{
    const std::set<std::string> plain = {
        "KaLoDriverInit", "KaLoDriverDeInit", "KaLoGetParam_i32", "KaLoSetParam_i32", "KaLoGetParam_i64",
        "KaLoSetParam_i64", "KaLoSetParamStruct_str", "KaLoGetParamStruct_str", "KaLoGetParamStructEx_str",
        "KaLoGetParamStruct_strLEN", "KaLoSetParamXML_str", "KaLoGetParamXML_str", "KaLoGetParamXML_strLEN",
        "KaLoGetChannelPropCAN", "KaLoSetChannelPropCAN", "KaLoGetChannelPropDmaUart", "KaLoSetChannelPropDmaUart",
        "KaLoOpenCAN", "KaLoCloseCAN", "KaLoStartCAN", "KaLoStopCAN", "KaLoReadCAN", "KaLoReadCANEx",
        "KaLoReadCANNg", "KaLoReadCANRawFrame", "KaLoReadCANRawFrameEx", "KaLoWriteCAN", "KaLoWriteCANEx",
        "KaLoErrorCntCAN", "KaLoFreeFramesCAN", "KaLoOpenDmaUart", "KaLoCloseDmaUart", "KaLoStartDmaUart",
        "KaLoStopDmaUart", "KaLoReadDmaUart", "KaLoReadDmaUartRawFrame", "KaLoFreeDmaUartRawFrame",
        "KaLoWriteDmaUart", "KaLoErrorConstantToString",
    };
    const std::set<std::string> typed = {
        "KaloDriverInit(int*)",
        "KaloDriverDeInit()",
        "KaLoSetSigRouteProp(int, int, tagBOARD_SIG_ROUTE_PROP)",
        "KaLoSetIntSigProp(int, int, tagBOARD_INT_SIG_PROP)",
        "KaloI2C_WriteStartNoStop(int, int)",
        "KaloI2C_WriteNoStartNoStop(int, int)",
        "KaloI2C_WriteNoStartStop(int, int)",
        "KaloI2C_ReadNoStartNoStop(int, int*)",
        "KaloI2C_ReadNoStartStop(int, int*)",
        "KaloI2C_Select(int, int, int)",
        "KaloWriteEepromZip(int)",
        "KaloReadEepromZip(int)",
        "KaloUnzipEepromXml(int)",
        "KaloSetBaseEEPromXMLFile(int, char const*)",
    };
    ASSERT_EQ(plain.size(), 39u);
    ASSERT_EQ(typed.size(), 14u);
    std::set<std::string> expected = plain;
    expected.insert(typed.begin(), typed.end());
    EXPECT_EQ(exportedSymbols(true), expected);

    // The typed ones carry their C++ names, the plain ones none.
    size_t mangled = 0;
    for (const std::string& name : exportedSymbols(false))
        mangled += name.rfind("_Z", 0) == 0;
    EXPECT_EQ(mangled, 14u);
}

} // namespace exported_symbols_test
