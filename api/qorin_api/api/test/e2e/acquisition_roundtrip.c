/* A client's whole road through the exported C interface, loaded at run time as the node
 * server loads it: simulated boards, open, configure, update, acquire, read and check the
 * samples of AI0, stop, close, de-initialise, and initialise again in the same process.
 * Written in C so that the public header is used as C clients use it. */

#define _POSIX_C_SOURCE 200809L

#include "e2e_client.h"

/* Waits for samples of buffer 0, checks them against AI0's generator and frees them. Each
 * scan starts with AI0's 24 bits, little-endian. */
static void acquireAndCheck(void)
{
    const int available = waitForSamples(1);
    if (available == 0)
        return;
    int scanSize = 0;
    int64_t start = 0;
    if (!expectOk("CMD_BUFFER_0_ONE_SCAN_SIZE", api.get(0, kBuffer0OneScanSize, &scanSize)) ||
        !expectOk("CMD_BUFFER_0_START_POINTER", api.get64(0, kBuffer0StartPointer, &start)))
        return;
    if (scanSize <= 0 || start == 0) {
        fprintf(stderr, "scan size %d, start pointer %lld\n", scanSize, (long long)start);
        ++failures;
        return;
    }
    matchesAi0((const unsigned char*)(intptr_t)start, scanSize, 0, available);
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
    expectOk("AI0 Used", setText("BoardId0/AI0", "Used", "True"));
    expectOk("AI0 InputType", setText("BoardId0/AI0", "InputType", "DIFF"));
    expectOk("AcqProp SampleRate", setText("BoardId0/AcqProp", "SampleRate", "1000"));
    /* Blocks of 0.1 s: the buffer hands samples over a block at a time. */
    expectOk("CMD_BUFFER_0_BLOCK_SIZE", api.set(0, kBuffer0BlockSize, kSampleRate / 10));
    expectOk("CMD_BUFFER_0_BLOCK_COUNT", api.set(0, kBuffer0BlockCount, 64));
    expectOk("CMD_UPDATE_PARAM_ALL", api.set(0, kUpdateParamAll, 0));
    if (expectOk("CMD_START_ACQUISITION", api.set(0, kStartAcquisition, 0))) {
        acquireAndCheck();
        expectOk("CMD_STOP_ACQUISITION", api.set(0, kStopAcquisition, 0));
    }
    expectOk("CMD_CLOSE_BOARD", api.set(0, kCloseBoard, 0));
    expectOk("KaLoDriverDeInit", api.deInit());

    /* The same process starts the driver again. */
    if (expectOk("KaLoDriverInit again", api.init(&boards))) {
        expectOk("CMD_OPEN_BOARD again", api.set(0, kOpenBoard, 0));
        expectOk("CMD_CLOSE_BOARD again", api.set(0, kCloseBoard, 0));
        expectOk("KaLoDriverDeInit again", api.deInit());
    }
    dlclose(library);
    if (failures != 0)
        fprintf(stderr, "%d step(s) failed\n", failures);
    return failures == 0 ? 0 : 1;
}
