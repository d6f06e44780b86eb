/* What the end-to-end client programs share: the library loaded at run time as the node
 * server loads it, its entry points, private directories, checked steps and AI0's signal.
 * Included once per program; the acquisition helpers are inline, so that a client that does not
 * acquire leaves them unused without a warning. */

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

static struct {
    DriverInitFn init;
    DriverDeInitFn deInit;
    SetI32Fn set;
    GetI32Fn get;
    GetI64Fn get64;
    SetStructFn setText;
    GetStructFn getText;
    NameFn name;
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

/* The library's directories inside a fresh temporary directory. */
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
    return library;
}

static inline void pause10ms(void)
{
    const struct timespec step = {0, 10 * 1000 * 1000};
    nanosleep(&step, NULL);
}

/* Simulated boards, the driver started and board 0 open; 0 when a step failed. */
static int startWithBoardZero(int* boards)
{
    expectOk("simulation mode", setText("driver/api/config/simulation", "mode", "SIMMODE_FORCE"));
    return expectOk("KaLoDriverInit", api.init(boards)) && expectOk("CMD_OPEN_BOARD", api.set(0, kOpenBoard, 0));
}

static inline double monotonicSeconds(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

/* Waits until buffer 0 holds at least `wanted` samples; how many it holds, 0 when it holds
 * fewer within kFirstSampleSeconds (counted as a failure). */
static inline int waitForSamples(int wanted)
{
    int available = 0;
    const double deadline = monotonicSeconds() + kFirstSampleSeconds;
    for (;;) {
        if (!expectOk("CMD_BUFFER_0_AVAIL_NO_SAMPLE", api.get(0, kBuffer0AvailNoSample, &available)))
            return 0;
        if (available >= wanted || monotonicSeconds() > deadline)
            break;
        pause10ms();
    }
    if (available < wanted) {
        fprintf(stderr, "%d of %d samples within %d s\n", available, wanted, kFirstSampleSeconds);
        ++failures;
        return 0;
    }
    return available;
}

/* What a client checks of the scans it got. */
typedef void (*ScanCheck)(const unsigned char* scans, int scanSize, int available);

/* Board 0 updated and acquiring in blocks of 0.1 s (the buffer hands samples over a block at a
 * time); once buffer 0 holds `wanted` samples the check sees them, then they are freed and
 * the acquisition stops. */
static inline void acquire(int wanted, ScanCheck check)
{
    expectOk("CMD_BUFFER_0_BLOCK_SIZE", api.set(0, kBuffer0BlockSize, kSampleRate / 10));
    expectOk("CMD_BUFFER_0_BLOCK_COUNT", api.set(0, kBuffer0BlockCount, 64));
    expectOk("CMD_UPDATE_PARAM_ALL", api.set(0, kUpdateParamAll, 0));
    if (!expectOk("CMD_START_ACQUISITION", api.set(0, kStartAcquisition, 0)))
        return;
    const int available = waitForSamples(wanted);
    int scanSize = 0;
    int64_t start = 0;
    if (available > 0 && expectOk("CMD_BUFFER_0_ONE_SCAN_SIZE", api.get(0, kBuffer0OneScanSize, &scanSize)) &&
        expectOk("CMD_BUFFER_0_START_POINTER", api.get64(0, kBuffer0StartPointer, &start))) {
        if (scanSize <= 0 || start == 0) {
            fprintf(stderr, "scan size %d, start pointer %lld\n", scanSize, (long long)start);
            ++failures;
        } else {
            check((const unsigned char*)(intptr_t)start, scanSize, available);
            expectOk("CMD_BUFFER_0_FREE_NO_SAMPLE", api.set(0, kBuffer0FreeNoSample, available));
        }
    }
    expectOk("CMD_STOP_ACQUISITION", api.set(0, kStopAcquisition, 0));
}

/* The library unloaded; the program's exit code. */
static int finish(void* library)
{
    dlclose(library);
    if (failures != 0)
        fprintf(stderr, "%d step(s) failed\n", failures);
    return failures == 0 ? 0 : 1;
}

/* AI0 of the default simulation with an input other than "Short" runs the simulator's sine:
 * a frequency of the sample rate / 100 in whole hertz, 0.8 of the full scale of its 24-bit
 * converter, sample k at the phase k * 2 pi / (rate / frequency) from the start. */
static inline int32_t expectedSample(long k)
{
    const double frequency = (double)(kSampleRate / 100);
    const double step = 6.283185307179586 / ((double)kSampleRate / frequency);
    return (int32_t)(8388607.0 * sin((double)k * step) * 0.8);
}

/* The 24 bits of a converter sample at the byte, little-endian. */
static inline uint32_t sampleAt(const unsigned char* bytes)
{
    return (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16;
}

/* Compares the scans' first samples, AI0's, with AI0's generator. */
static inline void checkAi0(const unsigned char* scans, int scanSize, int available)
{
    for (long k = 0; k < available; ++k) {
        const uint32_t got = sampleAt(scans + k * scanSize);
        const uint32_t want = (uint32_t)expectedSample(k) & 0xFFFFFFu;
        if (got != want) {
            fprintf(stderr, "sample %ld of %d is 0x%x, AI0's generator gives 0x%x\n", k, available, got, want);
            ++failures;
            return;
        }
    }
}

#endif
