#include "qorinet_api/server/src/hxcor_api_loader.h"

#include "qorinet_api/server/src/hxcor_entry_points.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace qorinet_api {

namespace {

constexpr size_t kPathLimit = 4096;

// Process-wide, like the entry points they describe.
void* libraryHandle = nullptr;
int libraryLevel = 0;

// The loader's text of the last failure; empty when it has none.
std::string loaderError()
{
    const char* error = ::dlerror();
    return error != nullptr ? std::string(error) : std::string();
}

void printError(const std::string& error)
{
    if (!error.empty())
        std::fprintf(stderr, "%s\n", error.c_str());
}

// Looks one export up; a missing one leaves the slot empty and prints the loader's text.
template <class Function>
bool bindExport(void* handle, const char* name, Function& slot)
{
    ::dlerror();
    void* symbol = ::dlsym(handle, name);
    if (const char* error = ::dlerror(); error != nullptr) {
        std::fprintf(stderr, "%s\n", error);
        slot = nullptr;
        return false;
    }
    slot = reinterpret_cast<Function>(symbol);
    return true;
}

// The directory of the running program joined with the file name; empty when it cannot be had.
std::string besideProgram(const char* fileName, const char* exeLink)
{
    char target[kPathLimit];
    const ssize_t length = ::readlink(exeLink, target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof target)
        return {};
    std::string program(target, static_cast<size_t>(length));
    const size_t slash = program.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : program.substr(0, slash);
    char path[kPathLimit];
    const int written = std::snprintf(path, sizeof path, "%s/%s", directory.c_str(), fileName);
    if (written < 0 || static_cast<size_t>(written) >= sizeof path)
        return {};
    return path;
}

bool bindCore(void* handle, HxcorEntryPoints& e)
{
    bool complete = true;
#define QN_BIND_CORE(name) complete = bindExport(handle, #name, e.name) && complete
    QN_BIND_CORE(KaLoDriverInit);
    QN_BIND_CORE(KaLoDriverDeInit);
    QN_BIND_CORE(KaLoGetParam_i32);
    QN_BIND_CORE(KaLoSetParam_i32);
    QN_BIND_CORE(KaLoGetParam_i64);
    QN_BIND_CORE(KaLoSetParam_i64);
    QN_BIND_CORE(KaLoSetParamStruct_str);
    QN_BIND_CORE(KaLoGetParamStruct_str);
    QN_BIND_CORE(KaLoGetParamStruct_strLEN);
    QN_BIND_CORE(KaLoSetParamXML_str);
    QN_BIND_CORE(KaLoGetParamXML_str);
    QN_BIND_CORE(KaLoOpenCAN);
    QN_BIND_CORE(KaLoCloseCAN);
    QN_BIND_CORE(KaLoGetChannelPropCAN);
    QN_BIND_CORE(KaLoSetChannelPropCAN);
    QN_BIND_CORE(KaLoStartCAN);
    QN_BIND_CORE(KaLoStopCAN);
    QN_BIND_CORE(KaLoReadCAN);
    QN_BIND_CORE(KaLoReadCANRawFrame);
    QN_BIND_CORE(KaLoWriteCAN);
    QN_BIND_CORE(KaLoErrorCntCAN);
    QN_BIND_CORE(KaLoOpenDmaUart);
    QN_BIND_CORE(KaLoCloseDmaUart);
    QN_BIND_CORE(KaLoGetChannelPropDmaUart);
    QN_BIND_CORE(KaLoSetChannelPropDmaUart);
    QN_BIND_CORE(KaLoStartDmaUart);
    QN_BIND_CORE(KaLoStopDmaUart);
    QN_BIND_CORE(KaLoReadDmaUart);
    QN_BIND_CORE(KaLoReadDmaUartRawFrame);
    QN_BIND_CORE(KaLoWriteDmaUart);
    QN_BIND_CORE(KaLoErrorConstantToString);
#undef QN_BIND_CORE
    return complete;
}

// The level the optional exports reach; the groups after the first missing one stay unbound.
int bindOptional(void* handle, HxcorEntryPoints& e)
{
    if (!bindExport(handle, "KaLoGetParamXML_strLEN", e.KaLoGetParamXML_strLEN))
        return 1;
    if (!bindExport(handle, "KaLoFreeFramesCAN", e.KaLoFreeFramesCAN))
        return 2;
    if (!bindExport(handle, "KaLoFreeDmaUartRawFrame", e.KaLoFreeDmaUartRawFrame))
        return 3;
    if (!bindExport(handle, "KaLoGetParamStructEx_str", e.KaLoGetParamStructEx_str))
        return 4;
    bool complete = bindExport(handle, "KaLoReadCANEx", e.KaLoReadCANEx);
    complete = bindExport(handle, "KaLoReadCANRawFrameEx", e.KaLoReadCANRawFrameEx) && complete;
    complete = bindExport(handle, "KaLoWriteCANEx", e.KaLoWriteCANEx) && complete;
    complete = bindExport(handle, "KaLoReadCANNg", e.KaLoReadCANNg) && complete;
    return complete ? 6 : 5;
}

int failLoad()
{
    if (libraryHandle != nullptr)
        ::dlclose(libraryHandle);
    libraryHandle = nullptr;
    libraryLevel = 0;
    hxcorEntryPoints = HxcorEntryPoints {};
    return 0;
}

} // namespace

int hxcorApiLoader::openFlags()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return RTLD_LAZY;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return RTLD_LAZY;
#else
    return RTLD_LAZY | RTLD_DEEPBIND;
#endif
#else
    return RTLD_LAZY | RTLD_DEEPBIND;
#endif
}

const char* hxcorApiLoader::defaultLibraryName()
{
    return "libhxcor_api_x64.so";
}

int hxcorApiLoader::loadDefault()
{
    return load(defaultLibraryName());
}

int hxcorApiLoader::load(const char* fileName)
{
    return load(fileName, kSelfExeLink);
}

int hxcorApiLoader::load(const char* fileName, const char* exeLink)
{
    if (libraryLevel > 0)
        return libraryLevel;
    if (fileName == nullptr || exeLink == nullptr)
        return failLoad();

    libraryHandle = ::dlopen(fileName, openFlags());
    if (libraryHandle == nullptr) {
        // The first try's failure is news only when the copy beside the program fails too.
        const std::string firstError = loaderError();
        const std::string path = besideProgram(fileName, exeLink);
        if (path.empty()) {
            printError(firstError);
            return failLoad();
        }
        libraryHandle = ::dlopen(path.c_str(), openFlags());
        if (libraryHandle == nullptr) {
            printError(firstError);
            printError(loaderError());
            return failLoad();
        }
    }

    HxcorEntryPoints bound;
    if (!bindCore(libraryHandle, bound))
        return failLoad();
    const int level = bindOptional(libraryHandle, bound);
    hxcorEntryPoints = bound;
    libraryLevel = level;
    return level;
}

void hxcorApiLoader::unload()
{
    if (libraryLevel > 0) {
        if (hxcorEntryPoints.KaLoDriverDeInit != nullptr)
            hxcorEntryPoints.KaLoDriverDeInit();
        if (libraryHandle != nullptr)
            ::dlclose(libraryHandle);
        libraryLevel = 0;
        libraryHandle = nullptr;
    }
    hxcorEntryPoints = HxcorEntryPoints {};
}

int hxcorApiLoader::interfaceLevel()
{
    return libraryLevel;
}

} // namespace qorinet_api
