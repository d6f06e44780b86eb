/*
 * Resolves the name of an initialisation sequence to a function that takes a board number and
 * answers a result code. getInitFunc scans the table sMap, whose entries point either at sequences
 * the library implements itself or at the short wrappers defined here. A wrapper does no hardware
 * work: it looks its own name up in the board-family plug-in registry and runs what it finds. That
 * lookup happens when the sequence is called, so a name can resolve through the table and still
 * answer ERR_FUNCTION_NOT_IMPLEMENTED. board_init::initFunctions offers the table lookup behind an
 * interface.
 */
#include "qorin_api/top_level_api/init/board_init.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/board_standins.h"
#include "qorin_api/top_level_api/init/init_sequences.h"
#include "qorin_api/low_level_api/board_plugins/board_plugins.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <fmt/format.h>

#include <cstring>
#include <strings.h>

namespace {

// A family's sequence from the board-family registry; a registry without it cannot initialise
// the board.
int32_t runFamilySequence(const char* name, int boardno)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {},", boardno);
    QORIN_LOG_FUNC_CALL();
    // Looked up afresh on each call and not cached here, so the result follows whatever is
    // installed at that moment.
    const auto sequence = board_plugins::installedBoardPlugins()->routine(&board_plugins::BoardFamily::initSequences, name);
    if (sequence)
        return sequence(boardno);
    QORIN_LOG_ERROR("{}: no board family registers it, {}", name,
                    LookupErrorConstantText(ERR_FUNCTION_NOT_IMPLEMENTED));
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

class BoardInitFunctions final : public IfBoardInitFunctions {
public:
    std::function<int32_t(int)> getInitFunc(const std::string& name) override
    {
        // The leading :: selects the free function; unqualified, the name would find this member
        // itself.
        const fpInitFunc function = ::getInitFunc(name);
        // An unknown name gives an empty std::function. Test it before calling, since invoking an
        // empty one throws std::bad_function_call.
        return function != nullptr ? std::function<int32_t(int)>(function) : std::function<int32_t(int)> {};
    }
};

} // namespace

// The string handed on is the registry key and is independent of the name in sMap, so a rename has
// to cover both.
int32_t initChassisController(int boardno)
{
    return runFamilySequence("initChassisController", boardno);
}
int32_t initQorin_8652MULTI(int boardno)
{
    return runFamilySequence("initQorin_8652MULTI", boardno);
}
int32_t initQorin_8652MULTI_A(int boardno)
{
    return runFamilySequence("initQorin_8652MULTI_A", boardno);
}
int32_t initQorin_7324_Family(int boardno)
{
    return runFamilySequence("initQorin_7324_Family", boardno);
}
int32_t initQorin_73xx_Multi(int boardno)
{
    return runFamilySequence("initQorin_73xx_Multi", boardno);
}
int32_t initQorin_73xx_ACC(int boardno)
{
    return runFamilySequence("initQorin_73xx_ACC", boardno);
}
int32_t initQorin_73xx_Power(int boardno)
{
    return runFamilySequence("initQorin_73xx_Power", boardno);
}
int32_t initQorin_73xx_Sub(int boardno)
{
    return runFamilySequence("initQorin_73xx_Sub", boardno);
}
int32_t initQorin_47xx_AO(int boardno)
{
    return runFamilySequence("initQorin_47xx_AO", boardno);
}
int32_t initPeltra(int boardno)
{
    return runFamilySequence("initPeltra", boardno);
}
int32_t initQorinCANFD(int boardno)
{
    return runFamilySequence("initQorinCANFD", boardno);
}
int32_t init_Qorin3_86xx_LV_ACC(int boardno)
{
    return runFamilySequence("init_Qorin3_86xx_LV_ACC", boardno);
}
int32_t init_Qorin3_73xx_Power_V2(int boardno)
{
    return runFamilySequence("init_Qorin3_73xx_Power_V2", boardno);
}

// 26 sequences and a null terminator. The fixed size has to grow with each added entry, and the
// terminator must stay last because the scan in getInitFunc has no other bound.
const InitFuncEntry sMap[27] = {
    {"initChassisController", &initChassisController},
    {"initQorin_8652dACC", &initQorin_8652dACC},
    {"initQorin_8652dSTG", &initQorin_8652dSTG},
    {"initQorin_8652MULTI", &initQorin_8652MULTI},
    {"initQorin_8652MULTI_A", &initQorin_8652MULTI_A},
    {"initQorin_7368dACC", &initQorin_7368dACC},
    {"initQorin_HV", &initQorin_HV},
    {"initQorin_5138LV_L1B", &initQorin_5138LV_L1B},
    {"initQorin_5138LV", &initQorin_5138LV},
    {"initQorin_7324_Family", &initQorin_7324_Family},
    {"initQorin_73xx_Multi", &initQorin_73xx_Multi},
    {"initQorin_73xx_ACC", &initQorin_73xx_ACC},
    {"initQorin_73xx_Power", &initQorin_73xx_Power},
    {"initQorin_73xx_Sub", &initQorin_73xx_Sub},
    {"initQorin_Avalon_Dev", &initQorin_Avalon_Dev},
    {"initQorinBase", &initQorinBase},
    {"initQorinCNT", &initQorinCNT},
    {"initQorin_DIO39", &initQorin_DIO39},
    {"initQorin_DI27", &initQorin_DI27},
    {"initQorinCAN", &initQorinCAN},
    {"initQorin_47xx_AO", &initQorin_47xx_AO},
    {"initQorin_Minimal", &initQorin_Minimal},
    {"initPeltra", &initPeltra},
    {"initQorinCANFD", &initQorinCANFD},
    {"init_Qorin3_86xx_LV_ACC", &init_Qorin3_86xx_LV_ACC},
    {"init_Qorin3_73xx_Power_V2", &init_Qorin3_73xx_Power_V2},
    {nullptr, nullptr},
};

fpInitFunc getInitFunc(std::string init_function_name)
{
    QORIN_TRACE_SCOPE(3, " std::string init_function_name = '{}',", init_function_name);
    QORIN_LOG_FUNC_CALL();
    for (const InitFuncEntry* entry = sMap; entry->name != nullptr; ++entry) {
        // Whole names are compared without regard to case: "INITPELTRA" finds initPeltra, while
        // "initQorin_5138LV" does not stop at the longer "initQorin_5138LV_L1B" listed before it.
        // An empty name matches nothing.
        if (strcasecmp(entry->name, init_function_name.c_str()) == 0) {
            QORIN_LOG_DEBUG(" (funcp) fpInitFunc sMap[idx].InitFunc = {},,", fmt::ptr(entry->InitFunc));
            return entry->InitFunc;
        }
    }
    QORIN_LOG_DEBUG(" (funcp) fpInitFunc __null = {},,", fmt::ptr(static_cast<void*>(nullptr)));
    return nullptr;
}

namespace board_init {

IfBoardInitFunctions& initFunctions()
{
    // Built on the first call, which C++ makes thread-safe; later calls return the same object.
    static BoardInitFunctions functions;
    return functions;
}

} // namespace board_init
