/* A client's analog outputs on the simulated 47XX board of the default configuration, through
 * the exported C interface loaded at run time: a board constant output on AO0 comes back in
 * the acquired samples, and a pattern table loaded for AO1's generator lands in slot 0 of the
 * board's pattern memory. */

#define _POSIX_C_SOURCE 200809L

#include "e2e_client.h"

#include "e2e_acquisition.h"

enum {
    kUpdateAoPattern = 83,
    kUpdateAoConstValue = 84,
    kConstant = 0x123456,
    kLutReportBytes = 8 * 1024 * 1024,
};

static const char* const kAnalogOutputModel = "200000D";
static const int kPattern[] = {100, -200, 300, 40000};

/* The first board of the 4-channel 47XX model; -1 when the configuration has none. */
static int analogOutputBoard(int boards)
{
    for (int b = 0; b < boards; ++b) {
        char target[32];
        char model[32] = "";
        snprintf(target, sizeof target, "BoardId%d", b);
        if (api.getText(target, "basemodel", model, sizeof model) == 0 && strcmp(model, kAnalogOutputModel) == 0)
            return b;
    }
    fprintf(stderr, "no board of base model %s among %d\n", kAnalogOutputModel, boards);
    ++failures;
    return -1;
}

static int setOn(int board, const char* target, const char* item, const char* value)
{
    char full[64];
    snprintf(full, sizeof full, "BoardId%d/%s", board, target);
    return setText(full, item, value);
}

/* AO0 is the scan's first channel. */
static void checkConstant(const unsigned char* scans, int scanSize, int available)
{
    for (long k = 0; k < available; ++k) {
        const uint32_t got = sampleAt(scans + k * scanSize);
        if (got != kConstant) {
            fprintf(stderr, "AO0 sample %ld of %d is 0x%x, not the constant 0x%x\n", k, available, got, kConstant);
            ++failures;
            return;
        }
    }
}

/* The generator's look-up table as the simulator reports it: slot 0 starts with the pattern. */
static void checkPatternSlot(int board)
{
    char query[128];
    snprintf(query, sizeof query, "<aoampgenparameter board=\"%d\" channel=\"1\" include_lut=\"true\"/>", board);
    char* report = malloc(kLutReportBytes);
    if (report == NULL) {
        ++failures;
        return;
    }
    if (expectOk("aoampgenparameter", api.getText("driver/api/QorinSystemSim", query, report, kLutReportBytes))) {
        for (size_t i = 0; i < sizeof kPattern / sizeof kPattern[0]; ++i) {
            char word[64];
            snprintf(word, sizeof word, "offset=\"%08zX\">%08X<", i, (unsigned)kPattern[i] & 0xFFFFFFu);
            if (strstr(report, word) == NULL) {
                fprintf(stderr, "pattern memory word %zu is not 0x%06X\n", i, (unsigned)kPattern[i] & 0xFFFFFFu);
                ++failures;
            }
        }
    }
    free(report);
}

int main(void)
{
    void* library = loadLibrary();

    int boards = 0;
    if (!startWithBoardZero(&boards))
        return 1;
    const int board = analogOutputBoard(boards < 0 ? -boards : boards);
    if (board < 0 || !expectOk("CMD_OPEN_BOARD", api.set(board, kOpenBoard, 0)))
        return finish(library);

    expectOk("AO0 Used", setOn(board, "AI0", "Used", "True"));
    expectOk("AO0 Mode", setOn(board, "AI0", "Mode", "ConstOutput"));
    expectOk("AO0 sourcechannel_a", setOn(board, "AI0", "sourcechannel_a", "CONST0"));
    expectOk("const0", setOn(board, "SourceChannel_A_CONST0", "const0", "1193046"));
    expectOk("CMD_UPDATE_PARAM_AO_CONST_VALUE", api.set(board, kUpdateAoConstValue, 0));

    expectOk("AO1 Mode", setOn(board, "AI1", "Mode", "FunctionGenerator"));
    expectOk("AO1 WaveForm", setOn(board, "AI1", "WaveForm", "PATTERN0"));
    expectOk("LookupCsv0", setOn(board, "FGenProperties0", "LookupCsv0", "100;-200;300;40000"));
    expectOk("CMD_UPDATE_PARAM_AO_PATTERN", api.set(board, kUpdateAoPattern, 0));
    checkPatternSlot(board);

    acquireOn(board, kSampleRate / 10, &checkConstant);
    expectOk("CMD_CLOSE_BOARD", api.set(board, kCloseBoard, 0));
    expectOk("CMD_CLOSE_BOARD 0", api.set(0, kCloseBoard, 0));
    expectOk("KaLoDriverDeInit", api.deInit());
    return finish(library);
}
