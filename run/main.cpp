/*
 * Prepares the standard streams, runs talloga_main, flushes the console and returns the mapped
 * status.
 */
#include "platform.h"
#include "run.h"

int main(int argc, char** argv) {
    open_closed_std_streams();
    survive_failed_writes();
    const RunStatus status = talloga_main(argc, argv);
    con_flush();
    return exit_status(status);
}
