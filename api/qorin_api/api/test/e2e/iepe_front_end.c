/* A client's IEPE channel on the simulated 86XX board of the default configuration, through
 * the exported C interface loaded at run time: AI0 set up and updated reaches the TCA6424
 * behind the board's multiplexer (read back over the raw I2C functions), its FIR decimation
 * register and its samples; the C-trim command puts the EEPROM trim of AI2 into pins 8-11. */

#define _POSIX_C_SOURCE 200809L

#include "e2e_client.h"

#include "e2e_acquisition.h"

enum {
    kUpdateParamAi = 23,
    kUpdateCTrimm = 1073,
    kChannelClock = 0x40000,
};

static const char* const kLowVoltageAccModel = "2000016";

typedef int (*I2cSelectFn)(int, int, int);
typedef int (*I2cWriteFn)(int, int);
typedef int (*I2cReadFn)(int, int*);

static struct {
    I2cSelectFn select;
    I2cWriteFn writeStartNoStop;
    I2cWriteFn writeNoStartNoStop;
    I2cWriteFn writeNoStartStop;
    I2cReadFn readNoStartNoStop;
    I2cReadFn readNoStartStop;
} i2c;

static int board = -1;

/* The first board of the 86XX model; -1 when the configuration has none. */
static int lowVoltageAccBoard(int boards)
{
    for (int b = 0; b < boards; ++b) {
        char target[32];
        char model[32] = "";
        snprintf(target, sizeof target, "BoardId%d", b);
        if (api.getText(target, "basemodel", model, sizeof model) == 0 && strcmp(model, kLowVoltageAccModel) == 0)
            return b;
    }
    fprintf(stderr, "no board of base model %s among %d\n", kLowVoltageAccModel, boards);
    ++failures;
    return -1;
}

static int setOn(const char* target, const char* item, const char* value)
{
    char full[64];
    snprintf(full, sizeof full, "BoardId%d/%s", board, target);
    return setText(full, item, value);
}

/* Channels 0-3 sit behind port c of multiplexer 0xE0. */
static int selectPort(int channel)
{
    return expectOk("KaloI2C_Select", i2c.select(board, kChannelClock, 1)) &&
           expectOk("multiplexer", i2c.writeStartNoStop(board, 0xE0)) &&
           expectOk("multiplexer port", i2c.writeNoStartStop(board, 1 << channel));
}

/* The output latches of the channel's TCA6424; -1 when a transfer failed. */
static long expanderOutputs(int channel)
{
    int bytes[3] = {0, 0, 0};
    int ok = selectPort(channel) && expectOk("TCA6424 address", i2c.writeStartNoStop(board, 0x44)) &&
             expectOk("TCA6424 command", i2c.writeNoStartNoStop(board, 0x84)) &&
             expectOk("TCA6424 read", i2c.writeStartNoStop(board, 0x45)) &&
             expectOk("TCA6424 port 0", i2c.readNoStartNoStop(board, &bytes[0])) &&
             expectOk("TCA6424 port 1", i2c.readNoStartNoStop(board, &bytes[1])) &&
             expectOk("TCA6424 port 2", i2c.readNoStartStop(board, &bytes[2]));
    return ok ? (long)bytes[0] | (long)bytes[1] << 8 | (long)bytes[2] << 16 : -1;
}

static void writeExpander(int channel, long outputs)
{
    if (selectPort(channel)) {
        expectOk("TCA6424 address", i2c.writeStartNoStop(board, 0x44));
        expectOk("TCA6424 command", i2c.writeNoStartNoStop(board, 0x84));
        expectOk("TCA6424 port 0", i2c.writeNoStartNoStop(board, (int)(outputs & 0xFF)));
        expectOk("TCA6424 port 1", i2c.writeNoStartNoStop(board, (int)(outputs >> 8 & 0xFF)));
        expectOk("TCA6424 port 2", i2c.writeNoStartStop(board, (int)(outputs >> 16 & 0xFF)));
    }
}

static void expectBits(const char* step, long value, long mask, long expected)
{
    if (value < 0 || (value & mask) != expected) {
        fprintf(stderr, "%s: 0x%lx under mask 0x%lx, not 0x%lx\n", step, value, mask, expected);
        ++failures;
    }
}

/* The simulator's FIR report of channel 0 holds the skip register with that text. */
static void expectFirSkipper(const char* register_text)
{
    enum { kReportBytes = 256 * 1024 };
    char query[96];
    snprintf(query, sizeof query, "<fircoefficients board=\"%d\" channels=\"1\"/>", board);
    char* report = malloc(kReportBytes);
    if (report == NULL) {
        ++failures;
        return;
    }
    if (expectOk("fircoefficients", api.getText("driver/api/QorinSystemSim", query, report, kReportBytes)) &&
        strstr(report, register_text) == NULL) {
        fprintf(stderr, "no %s in the FIR report\n", register_text);
        ++failures;
    }
    free(report);
}

static void checkSamples(const unsigned char* scans, int scanSize, int available)
{
    checkAi0(scans, scanSize, available);
}

int main(void)
{
    void* library = loadLibrary();
    i2c.select = (I2cSelectFn)symbol(library, "_Z14KaloI2C_Selectiii");
    i2c.writeStartNoStop = (I2cWriteFn)symbol(library, "_Z24KaloI2C_WriteStartNoStopii");
    i2c.writeNoStartNoStop = (I2cWriteFn)symbol(library, "_Z26KaloI2C_WriteNoStartNoStopii");
    i2c.writeNoStartStop = (I2cWriteFn)symbol(library, "_Z24KaloI2C_WriteNoStartStopii");
    i2c.readNoStartNoStop = (I2cReadFn)symbol(library, "_Z25KaloI2C_ReadNoStartNoStopiPi");
    i2c.readNoStartStop = (I2cReadFn)symbol(library, "_Z23KaloI2C_ReadNoStartStopiPi");

    int boards = 0;
    if (!startWithBoardZero(&boards))
        return 1;
    board = lowVoltageAccBoard(boards < 0 ? -boards : boards);
    if (board < 0 || !expectOk("CMD_OPEN_BOARD", api.set(board, kOpenBoard, 0)))
        return finish(library);

    /* The initialisation left pin 17 set and every channel's trim at the EEPROM's 7. */
    expectBits("AI0 after the initialisation", expanderOutputs(0), 0x020F00, 0x020700);

    expectOk("AI0 Used", setOn("AI0", "Used", "True"));
    expectOk("AI0 Mode", setOn("AI0", "Mode", "IEPE"));
    expectOk("AI0 InputType", setOn("AI0", "InputType", "Input"));
    expectOk("AI0 iirfilter_val", setOn("AI0", "iirfilter_val", "100"));
    expectOk("AI0 iirfilter_order", setOn("AI0", "iirfilter_order", "4"));
    expectOk("AI0 firfilter_advantialiasing", setOn("AI0", "firfilter_advantialiasing", "On"));
    expectOk("CMD_UPDATE_PARAM_AI", api.set(board, kUpdateParamAi, 0));
    /* IEPE input (0, 21; 2, 3, 14, 15 clear), range 9 (16, 13, 1), DC, the trim and pin 17
     * kept, the analog low-pass "Auto" resolved to 100 kHz (pin 23). */
    expectBits("AI0 IEPE image", expanderOutputs(0), 0xFFFFFF, 0xA32703);
    /* The 1 kHz preset: skips 24, 15 and 4 in the three stages. */
    expectFirSkipper("Address=\"0790\">00040F18<");

    writeExpander(2, expanderOutputs(2) & ~0xF00L);
    expectOk("CMD_UPDATE_CTRIMM AI2", api.set(board, kUpdateCTrimm, 2));
    expectBits("AI2 trimmed", expanderOutputs(2), 0xF00, 0x700);

    acquireOn(board, kSampleRate / 10, &checkSamples);
    expectOk("CMD_CLOSE_BOARD", api.set(board, kCloseBoard, 0));
    expectOk("CMD_CLOSE_BOARD 0", api.set(0, kCloseBoard, 0));
    expectOk("KaLoDriverDeInit", api.deInit());
    return finish(library);
}
