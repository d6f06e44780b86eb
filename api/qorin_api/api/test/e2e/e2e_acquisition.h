/* The acquisition road of the AI clients: board 0 started, samples awaited and checked
 * against AI0's simulator generator. Included once per program, after e2e_client.h; the
 * helpers a program may leave unused are inline. */

#ifndef QN_E2E_ACQUISITION_H
#define QN_E2E_ACQUISITION_H

/* Simulated boards, the driver started and board 0 open; 0 when a step failed. */
static inline int startWithBoardZero(int* boards)
{
    expectOk("simulation mode", setText("driver/api/config/simulation", "mode", "SIMMODE_FORCE"));
    return expectOk("KaLoDriverInit", api.init(boards)) && expectOk("CMD_OPEN_BOARD", api.set(0, kOpenBoard, 0));
}

/* Waits until the board's buffer 0 holds at least `wanted` samples; how many it holds, 0 when
 * it holds fewer within kFirstSampleSeconds (counted as a failure). */
static int waitForSamples(int board, int wanted)
{
    int available = 0;
    const double deadline = monotonicSeconds() + kFirstSampleSeconds;
    for (;;) {
        if (!expectOk("CMD_BUFFER_0_AVAIL_NO_SAMPLE", api.get(board, kBuffer0AvailNoSample, &available)))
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

/* The board updated and acquiring in blocks of 0.1 s (the buffer hands samples over a block at
 * a time); once buffer 0 holds `wanted` samples the check sees them, then they are freed and
 * the acquisition stops. */
static void acquireOn(int board, int wanted, ScanCheck check)
{
    expectOk("CMD_BUFFER_0_BLOCK_SIZE", api.set(board, kBuffer0BlockSize, kSampleRate / 10));
    expectOk("CMD_BUFFER_0_BLOCK_COUNT", api.set(board, kBuffer0BlockCount, 64));
    expectOk("CMD_UPDATE_PARAM_ALL", api.set(board, kUpdateParamAll, 0));
    if (!expectOk("CMD_START_ACQUISITION", api.set(board, kStartAcquisition, 0)))
        return;
    const int available = waitForSamples(board, wanted);
    int scanSize = 0;
    int64_t start = 0;
    if (available > 0 && expectOk("CMD_BUFFER_0_ONE_SCAN_SIZE", api.get(board, kBuffer0OneScanSize, &scanSize)) &&
        expectOk("CMD_BUFFER_0_START_POINTER", api.get64(board, kBuffer0StartPointer, &start))) {
        if (scanSize <= 0 || start == 0) {
            fprintf(stderr, "scan size %d, start pointer %lld\n", scanSize, (long long)start);
            ++failures;
        } else {
            check((const unsigned char*)(intptr_t)start, scanSize, available);
            expectOk("CMD_BUFFER_0_FREE_NO_SAMPLE", api.set(board, kBuffer0FreeNoSample, available));
        }
    }
    expectOk("CMD_STOP_ACQUISITION", api.set(board, kStopAcquisition, 0));
}

static inline void acquire(int wanted, ScanCheck check)
{
    acquireOn(0, wanted, check);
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
