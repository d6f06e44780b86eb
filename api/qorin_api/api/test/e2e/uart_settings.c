/* A client that sets the GPS link of the simulated 16-channel board by name through the exported
 * C interface loaded at run time: UART0 in NMEA mode with its GGA sentence on reads back as set,
 * and the board has no second UART. */

#define _POSIX_C_SOURCE 200809L

#include "e2e_client.h"

#include "e2e_acquisition.h"

enum {
    kUartChannelNotValid = 190012,
};

static void expectText(const char* target, const char* item, const char* wanted)
{
    char value[64] = "";
    char step[128];
    snprintf(step, sizeof step, "%s %s", target, item);
    if (expectOk(step, api.getText(target, item, value, sizeof value)) && strcmp(value, wanted) != 0) {
        fprintf(stderr, "%s reads '%s', not '%s'\n", step, value, wanted);
        ++failures;
    }
}

int main(void)
{
    void* library = loadLibrary();

    int boards = 0;
    if (!startWithBoardZero(&boards))
        return 1;
    expectOk("uart0 Mode", setText("BoardId0/uart0", "Mode", "NMEA"));
    expectOk("uart0 gga_msg", setText("BoardId0/uart0", "gga_msg", "Enabled"));
    expectText("BoardId0/uart0", "Mode", "NMEA");
    expectText("BoardId0/uart0", "gga_msg", "Enabled");
    expectResult("uart1 Mode", setText("BoardId0/uart1", "Mode", "NMEA"), kUartChannelNotValid);
    expectOk("CMD_CLOSE_BOARD", api.set(0, kCloseBoard, 0));
    expectOk("KaLoDriverDeInit", api.deInit());
    return finish(library);
}
