/* What the end-to-end client programs share: the library loaded at run time as the node
 * server loads it, its entry points, private directories and checked steps. Included once
 * per program. */

#ifndef QN_E2E_CLIENT_H
#define QN_E2E_CLIENT_H

#include "qorin_api/api/hxcor_api.h"

#include <dlfcn.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum {
    kOpenBoard = 1,
    kCloseBoard = 2,
    kStartAcquisition = 4,
    kStopAcquisition = 5,
    kUpdateParamAll = 16,
    kBuffer0BlockSize = 0x102,
    kBuffer0BlockCount = 0x107,
    kBuffer0StartPointer = 0x602,
    kBuffer0AvailNoSample = 0x606,
    kBuffer0FreeNoSample = 0x608,
    kBuffer0OneScanSize = 0x609,
    /* Generous: on a machine busy with builds the simulated acquisition may start late. */
    kFirstSampleSeconds = 60,
    kSampleRate = 1000, /* the catalogued board's default rate */
};

typedef int (*DriverInitFn)(int*);
typedef int (*DriverDeInitFn)(void);
typedef int (*SetI32Fn)(int, int, int);
typedef int (*GetI32Fn)(int, int, int*);
typedef int (*GetI64Fn)(int, int, int64_t*);
typedef int (*SetStructFn)(char*, char*, char*);
typedef int (*GetStructFn)(const char*, const char*, char*, uint32_t);
typedef const char* (*NameFn)(int32_t);
typedef int (*GetXmlFn)(char*, char*, char*, uint32_t);
typedef int (*BoardFn)(int);
typedef int (*ChannelFn)(int, int);
typedef int (*FramesFn)(int, void*, int, int*);

static struct {
    DriverInitFn init;
    DriverDeInitFn deInit;
    SetI32Fn set;
    GetI32Fn get;
    GetI64Fn get64;
    SetStructFn setText;
    GetStructFn getText;
    NameFn name;
    GetXmlFn getXml;
    BoardFn openCan;
    BoardFn closeCan;
    ChannelFn startCan;
    ChannelFn stopCan;
    FramesFn writeCan;
    FramesFn writeCanEx;
    FramesFn readCanNg;
} api;

static int failures = 0;

/* Counts a step whose result is not the expected one. */
static int expectResult(const char* step, int result, int expected)
{
    if (result != expected) {
        fprintf(stderr, "%s answered %s, not %s\n", step, api.name(result), api.name(expected));
        ++failures;
    }
    return result == expected;
}

static int expectOk(const char* step, int result)
{
    return expectResult(step, result, 0);
}

static int setText(const char* target, const char* item, const char* value)
{
    char t[128];
    char i[128];
    char v[128];
    snprintf(t, sizeof t, "%s", target);
    snprintf(i, sizeof i, "%s", item);
    snprintf(v, sizeof v, "%s", value);
    return api.setText(t, i, v);
}

static void* symbol(void* library, const char* name)
{
    void* found = dlsym(library, name);
    if (found == NULL) {
        fprintf(stderr, "missing export %s\n", name);
        exit(2);
    }
    return found;
}

/* The library's directories inside a fresh temporary directory, and no second-family board
 * that the caller's environment would make up. */
static void privateDirectories(void)
{
    static char root[] = "/tmp/qn_e2e_XXXXXX";
    static const char* const names[] = {"ZORVATEK_QORIN_CONFIG_DIR", "ZORVATEK_QORIN_LOG_DIR",
                                        "ZORVATEK_QORIN_SYSTEM_DIR", "ZORVATEK_QORIN_HWTEST_DIR",
                                        "ZORVATEK_QORIN_BACKUP_DIR", "ZORVATEK_PERSISTANCE", "ZORVATEK_HOME"};
    if (mkdtemp(root) == NULL) {
        perror("mkdtemp");
        exit(2);
    }
    for (size_t k = 0; k < sizeof names / sizeof names[0]; ++k) {
        char path[256];
        snprintf(path, sizeof path, "%s/%s", root, names[k]);
        setenv(names[k], path, 1);
    }
    unsetenv("KALO_BASE_MODEL");
}

/* The library with its entry points bound, its directories private; the process ends when it
 * cannot be loaded. */
static void* loadLibrary(void)
{
    privateDirectories();
    void* library = dlopen(QN_HXCOR_API_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "%s\n", dlerror());
        exit(2);
    }
    api.init = (DriverInitFn)symbol(library, "KaLoDriverInit");
    api.deInit = (DriverDeInitFn)symbol(library, "KaLoDriverDeInit");
    api.set = (SetI32Fn)symbol(library, "KaLoSetParam_i32");
    api.get = (GetI32Fn)symbol(library, "KaLoGetParam_i32");
    api.get64 = (GetI64Fn)symbol(library, "KaLoGetParam_i64");
    api.setText = (SetStructFn)symbol(library, "KaLoSetParamStruct_str");
    api.getText = (GetStructFn)symbol(library, "KaLoGetParamStruct_str");
    api.name = (NameFn)symbol(library, "KaLoErrorConstantToString");
    api.getXml = (GetXmlFn)symbol(library, "KaLoGetParamXML_str");
    api.openCan = (BoardFn)symbol(library, "KaLoOpenCAN");
    api.closeCan = (BoardFn)symbol(library, "KaLoCloseCAN");
    api.startCan = (ChannelFn)symbol(library, "KaLoStartCAN");
    api.stopCan = (ChannelFn)symbol(library, "KaLoStopCAN");
    api.writeCan = (FramesFn)symbol(library, "KaLoWriteCAN");
    api.writeCanEx = (FramesFn)symbol(library, "KaLoWriteCANEx");
    api.readCanNg = (FramesFn)symbol(library, "KaLoReadCANNg");
    return library;
}

static void pause10ms(void)
{
    const struct timespec step = {0, 10 * 1000 * 1000};
    nanosleep(&step, NULL);
}

static double monotonicSeconds(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

/* The library unloaded; the program's exit code. */
static int finish(void* library)
{
    dlclose(library);
    if (failures != 0)
        fprintf(stderr, "%d step(s) failed\n", failures);
    return failures == 0 ? 0 : 1;
}

#endif
