// Scoped use of the program's test seams: each guard sets its seam and puts
// it back when it goes out of scope, so that a failing check cannot leave it
// set for the next test.
#pragma once

#include <string>

#include "platform.h"

// Console output goes into the string.
class CaptureConsole {
public:
    explicit CaptureConsole(std::string& sink) { con_capture(&sink); }
    ~CaptureConsole() { con_capture(nullptr); }
    CaptureConsole(const CaptureConsole&) = delete;
    CaptureConsole& operator=(const CaptureConsole&) = delete;
};

// Standard input reads the bytes, which must outlive the guard.
class StdinFromMemory {
public:
    explicit StdinFromMemory(const std::string& bytes) { stdin_from_memory(&bytes); }
    ~StdinFromMemory() { stdin_from_memory(nullptr); }
    StdinFromMemory(const StdinFromMemory&) = delete;
    StdinFromMemory& operator=(const StdinFromMemory&) = delete;
};

// Only the next count allocations succeed; a negative count sets no cap.
class HeapLimit {
public:
    explicit HeapLimit(long count) { heap_set_limit(count); }
    ~HeapLimit() { heap_set_limit(-1); }
    HeapLimit(const HeapLimit&) = delete;
    HeapLimit& operator=(const HeapLimit&) = delete;
};

// Reads of the log fail once this many bytes have been read.
class FailLogReads {
public:
    explicit FailLogReads(long bytes) { log_fail_reads_after(bytes); }
    ~FailLogReads() { log_fail_reads_after(-1); }
    FailLogReads(const FailLogReads&) = delete;
    FailLogReads& operator=(const FailLogReads&) = delete;
};
