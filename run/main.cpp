/*
 * Prepares the standard streams, runs the program, flushes the console output and returns the low
 * eight bits of the status.
 */
#include "platform.h"
#include "run.h"

int main(int argc, char** argv) {
    open_closed_std_streams();
    survive_failed_writes();
    const int status = talloga_main(argc, argv);
    con_flush();
    return status & 0xff;
}
