/* A client sets the input routing and ranges of the default configuration's board 0 (7324 dLV,
 * 16 channels) through the exported C interface and sees the simulated board follow: its
 * TCA6424 read over the raw I2C functions, its range register through the board's "FPGA"
 * target, and its samples: a shorted channel is constant, AI0 keeps its generator. */

#define _POSIX_C_SOURCE 200809L

#include "e2e_client.h"

#include "e2e_acquisition.h"

typedef int (*I2cSelectFn)(int, int, int);
typedef int (*I2cWriteFn)(int, int);
typedef int (*I2cReadFn)(int, int*);

static struct {
    I2cSelectFn select;
    I2cWriteFn writeStartNoStop;
    I2cWriteFn writeNoStartNoStop;
    I2cReadFn readNoStartNoStop;
    I2cReadFn readNoStartStop;
} i2c;

/* The output latches of the TCA6424 at 0x44 on I2C channel 0; -1 when a transfer failed. */
static long expanderOutputs(void)
{
    int bytes[3] = {0, 0, 0};
    int ok = expectOk("KaloI2C_Select", i2c.select(0, 0x10000, 1)) &&
             expectOk("KaloI2C_WriteStartNoStop", i2c.writeStartNoStop(0, 0x44)) &&
             expectOk("KaloI2C_WriteNoStartNoStop", i2c.writeNoStartNoStop(0, 0x84)) &&
             expectOk("KaloI2C_WriteStartNoStop read", i2c.writeStartNoStop(0, 0x45)) &&
             expectOk("KaloI2C_ReadNoStartNoStop", i2c.readNoStartNoStop(0, &bytes[0])) &&
             expectOk("KaloI2C_ReadNoStartNoStop", i2c.readNoStartNoStop(0, &bytes[1])) &&
             expectOk("KaloI2C_ReadNoStartStop", i2c.readNoStartStop(0, &bytes[2]));
    return ok ? (long)bytes[0] | (long)bytes[1] << 8 | (long)bytes[2] << 16 : -1;
}

static void expectExpander(const char* step, long expected)
{
    const long outputs = expanderOutputs();
    if (outputs != expected) {
        fprintf(stderr, "%s: TCA6424 outputs 0x%lx, not 0x%lx\n", step, outputs, expected);
        ++failures;
    }
}

static void expectRangeRegister(unsigned long expected)
{
    char text[64] = "";
    if (!expectOk("FPGA Bar1/0xF4", api.getText("BoardId0/FPGA", "Bar1/0xF4", text, sizeof text)))
        return;
    if (strtoul(text, NULL, 10) != expected) {
        fprintf(stderr, "range register %s, not %lu\n", text, expected);
        ++failures;
    }
}

enum { kSampleBytes = 3 }; /* the converter's 24 bits, channel after channel in a scan */

/* AI0 follows its generator; AI3, shorted, holds one value in every scan. */
static void checkShortedAi3(const unsigned char* scans, int scanSize, int available)
{
    checkAi0(scans, scanSize, available);
    const uint32_t first = sampleAt(scans + 3 * kSampleBytes);
    for (long k = 1; k < available; ++k) {
        if (sampleAt(scans + k * scanSize + 3 * kSampleBytes) != first) {
            fprintf(stderr, "AI3 changes at scan %ld while shorted\n", k);
            ++failures;
            return;
        }
    }
}

int main(void)
{
    void* library = loadLibrary();
    /* The raw I2C functions are exported under their typed (C++) symbol names. */
    i2c.select = (I2cSelectFn)symbol(library, "_Z14KaloI2C_Selectiii");
    i2c.writeStartNoStop = (I2cWriteFn)symbol(library, "_Z24KaloI2C_WriteStartNoStopii");
    i2c.writeNoStartNoStop = (I2cWriteFn)symbol(library, "_Z26KaloI2C_WriteNoStartNoStopii");
    i2c.readNoStartNoStop = (I2cReadFn)symbol(library, "_Z25KaloI2C_ReadNoStartNoStopiPi");
    i2c.readNoStartStop = (I2cReadFn)symbol(library, "_Z23KaloI2C_ReadNoStartStopiPi");

    int boards = 0;
    if (!startWithBoardZero(&boards))
        return 1;
    expectOk("aiall Used", setText("BoardId0/aiall", "Used", "True"));
    expectOk("aiall InputType", setText("BoardId0/aiall", "InputType", "DIFF"));
    expectOk("AI3 InputType", setText("BoardId0/AI3", "InputType", "Short"));
    expectOk("AI5 range", setText("BoardId0/AI5", "range", "1 V"));
    expectOk("CMD_UPDATE_PARAM_ALL", api.set(0, kUpdateParamAll, 0));
    /* AI3 routed, the short select code 4, the LED field on. */
    expectExpander("AI3 shorted", 0x480008);
    /* Every channel on its 10 V range but AI5 on 1 V. */
    expectRangeRegister(0xFFDF);
    acquire(kSampleRate / 2, &checkShortedAi3);

    expectOk("AI3 InputType back", setText("BoardId0/AI3", "InputType", "DIFF"));
    expectOk("CMD_UPDATE_PARAM_ALL again", api.set(0, kUpdateParamAll, 0));
    expectExpander("AI3 differential again", 0x400000);

    expectOk("CMD_CLOSE_BOARD", api.set(0, kCloseBoard, 0));
    expectOk("KaLoDriverDeInit", api.deInit());
    return finish(library);
}
