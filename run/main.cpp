#include "platform.h"
#include "run.h"

int main(int argc, char** argv) {
    const int status = talloga_main(argc, argv);
    con_flush();
    return status & 0xff;
}
