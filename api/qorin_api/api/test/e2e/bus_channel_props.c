/* A client that configures the serial channel of the catalogued board by name, through the
 * exported C interface loaded at run time: UART0's mode and a sentence of its GPS receiver
 * are set and read back. */

#define _POSIX_C_SOURCE 200809L

#include "e2e_client.h"

/* Sets the property and checks that it reads back as `expected`. */
static void setAndRead(const char* target, const char* item, const char* value, const char* expected)
{
    char read[64] = "";
    if (!expectOk(item, setText(target, item, value)))
        return;
    if (expectOk(item, api.getText(target, item, read, sizeof read)) && strcmp(read, expected) != 0) {
        fprintf(stderr, "%s %s reads '%s', not '%s'\n", target, item, read, expected);
        ++failures;
    }
}

int main(void)
{
    void* library = loadLibrary();

    int boards = 0;
    if (!startWithBoardZero(&boards))
        return 1;
    setAndRead("BoardId0/uart0", "Mode", "Raw", "Raw");
    setAndRead("BoardId0/uart0", "Mode", "nmea", "NMEA");
    setAndRead("BoardId0/uart0", "gga_msg", "Disabled", "Disabled");
    setAndRead("BoardId0/uart0", "gga_msg", "Enabled", "Enabled");
    setAndRead("BoardId0/uart0", "BaudRate", "38400", "38400");
    expectOk("CMD_CLOSE_BOARD", api.set(0, kCloseBoard, 0));
    expectOk("KaLoDriverDeInit", api.deInit());
    return finish(library);
}
