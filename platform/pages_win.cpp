// Pages of memory on Windows: committed as they are first touched.
#include <windows.h>

#include "platform.h"

void* pages_alloc(std::size_t bytes, bool) {
    return ::VirtualAlloc(nullptr, bytes == 0 ? 1 : bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void pages_free(void* block, std::size_t) {
    if (block) ::VirtualFree(block, 0, MEM_RELEASE);
}
