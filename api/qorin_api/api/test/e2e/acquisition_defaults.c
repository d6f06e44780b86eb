/* A client that relies on the catalogue's defaults, through the exported C interface loaded
 * at run time: the simulated 16-channel board opens with every AI channel's input type
 * "DIFF", AI16 is no channel, and with every AI channel used each delivers its simulator
 * generator's signal, AI0 the sine its generator gives. */

#define _POSIX_C_SOURCE 200809L

#include "e2e_client.h"

#include "e2e_acquisition.h"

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
static void checkEveryChannel(const unsigned char* scans, int scanSize, int available)
{
    if (scanSize != kAiChannels * kSampleBytes) {
        fprintf(stderr, "scan size %d for %d channels\n", scanSize, kAiChannels);
        ++failures;
        return;
    }
    for (int c = 0; c < kAiChannels; ++c) {
        int signal = 0;
        for (long k = 0; k < available && !signal; ++k)
            signal = sampleAt(scans + k * scanSize + c * kSampleBytes) != 0;
        if (!signal) {
            fprintf(stderr, "AI%d delivers %d zero samples\n", c, available);
            ++failures;
        }
    }
    checkAi0(scans, scanSize, available);
}

int main(void)
{
    void* library = loadLibrary();

    int boards = 0;
    if (!startWithBoardZero(&boards))
        return 1;
    expectInputTypes();
    expectOk("AI15 InputType", setText("BoardId0/AI15", "InputType", "DIFF"));
    expectResult("AI16 InputType", setText("BoardId0/AI16", "InputType", "DIFF"), kAiChannelNotValid);
    for (int c = 0; c < kAiChannels; ++c) {
        char target[32];
        snprintf(target, sizeof target, "BoardId0/AI%d", c);
        expectOk(target, setText(target, "Used", "True"));
    }
    acquire(kWanted, &checkEveryChannel);
    expectInputTypes();
    expectOk("CMD_CLOSE_BOARD", api.set(0, kCloseBoard, 0));
    expectOk("KaLoDriverDeInit", api.deInit());
    return finish(library);
}
