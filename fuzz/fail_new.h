// A global operator new that fails on demand (fuzz/fail_new.cpp): storage
// can be made to run out at any allocation of a run. The fuzz programs and
// the out-of-memory test link it.
#pragma once

// operator new fails once count allocations have succeeded: with
// every_later each allocation after that too, else that one only. -1 lifts it.
void fail_new_after(long count, bool every_later = true);
// The allocations operator new has made so far.
long new_allocations();
