/* A client that relies on the catalogue's defaults, through the exported C interface loaded
 * at run time: the simulated 16-channel board opens with every AI channel's input type
 * "DIFF", AI16 is no channel, and with every AI channel used each delivers its simulator
 * generator's signal, AI0 the sine its generator gives. */

#define _POSIX_C_SOURCE 200809L

#include "e2e_client.h"

enum {
    kAiChannels = 16,
    kAiChannelNotValid = 120012,
    kSampleBytes = 3, /* the converter's 24 bits, channel after channel in a scan */
    kWanted = 2 * kSampleRate / 10, /* two blocks: a whole period of every generator */
};

static void expectInputTypes(void)
{
    for (int c = 0; c < kAiChannels; ++c) {
        char target[32];
        char value[64] = "";
        snprintf(target, sizeof target, "BoardId0/AI%d", c);
        if (expectOk(target, api.getText(target, "InputType", value, sizeof value)) && strcmp(value, "DIFF") != 0) {
            fprintf(stderr, "%s InputType reads '%s'\n", target, value);
            ++failures;
        }
    }
}

/* Every channel carries a signal; AI0 is its generator's sine. */
static void acquireAndCheck(void)
{
    const int available = waitForSamples(kWanted);
    if (available == 0)
        return;
    int scanSize = 0;
    int64_t start = 0;
    if (!expectOk("CMD_BUFFER_0_ONE_SCAN_SIZE", api.get(0, kBuffer0OneScanSize, &scanSize)) ||
        !expectOk("CMD_BUFFER_0_START_POINTER", api.get64(0, kBuffer0StartPointer, &start)))
        return;
    if (scanSize != kAiChannels * kSampleBytes || start == 0) {
        fprintf(stderr, "scan size %d, start pointer %lld\n", scanSize, (long long)start);
        ++failures;
        return;
    }
    const unsigned char* scans = (const unsigned char*)(intptr_t)start;
    for (int c = 0; c < kAiChannels; ++c) {
        int signal = 0;
        for (long k = 0; k < available && !signal; ++k)
            signal = sampleAt(scans + k * scanSize + c * kSampleBytes) != 0;
        if (!signal) {
            fprintf(stderr, "AI%d delivers %d zero samples\n", c, available);
            ++failures;
        }
    }
    matchesAi0(scans, scanSize, 0, available);
    expectOk("CMD_BUFFER_0_FREE_NO_SAMPLE", api.set(0, kBuffer0FreeNoSample, available));
}

int main(void)
{
    privateDirectories();
    void* library = loadLibrary();

    expectOk("simulation mode", setText("driver/api/config/simulation", "mode", "SIMMODE_FORCE"));
    int boards = 0;
    if (!expectOk("KaLoDriverInit", api.init(&boards)) || !expectOk("CMD_OPEN_BOARD", api.set(0, kOpenBoard, 0)))
        return 1;
    expectInputTypes();
    expectOk("AI15 InputType", setText("BoardId0/AI15", "InputType", "DIFF"));
    expectResult("AI16 InputType", setText("BoardId0/AI16", "InputType", "DIFF"), kAiChannelNotValid);
    for (int c = 0; c < kAiChannels; ++c) {
        char target[32];
        snprintf(target, sizeof target, "BoardId0/AI%d", c);
        expectOk(target, setText(target, "Used", "True"));
    }
    /* Blocks of 0.1 s: the buffer hands samples over a block at a time. */
    expectOk("CMD_BUFFER_0_BLOCK_SIZE", api.set(0, kBuffer0BlockSize, kSampleRate / 10));
    expectOk("CMD_BUFFER_0_BLOCK_COUNT", api.set(0, kBuffer0BlockCount, 64));
    expectOk("CMD_UPDATE_PARAM_ALL", api.set(0, kUpdateParamAll, 0));
    if (expectOk("CMD_START_ACQUISITION", api.set(0, kStartAcquisition, 0))) {
        acquireAndCheck();
        expectOk("CMD_STOP_ACQUISITION", api.set(0, kStopAcquisition, 0));
    }
    expectInputTypes();
    expectOk("CMD_CLOSE_BOARD", api.set(0, kCloseBoard, 0));
    expectOk("KaLoDriverDeInit", api.deInit());
    dlclose(library);
    if (failures != 0)
        fprintf(stderr, "%d step(s) failed\n", failures);
    return failures == 0 ? 0 : 1;
}
