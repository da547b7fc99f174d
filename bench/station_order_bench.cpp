// How long the station list takes to put its stations in order, for calls
// that share their first six bytes (JA1ABC and four letters, worked from the
// last to the first) beside ordinary calls, at growing sizes: a sort of
// n log n keeps the time per station nearly flat.
//
//   station_order_bench [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "check.h"
#include "generated_log.h"

namespace {

// JA1ABC and four letters: the n-th call of count, from the last down.
std::string shared_head_call(std::size_t n, std::size_t count) {
    std::string call = "JA1ABC";
    for (std::size_t k = 0, rest = count - 1 - n; k < 4; ++k, rest /= 26)
        call.insert(6, 1, static_cast<char>('A' + rest % 26));
    return call;
}

void fill(StationList& stations, std::size_t count, bool shared_head) {
    for (std::size_t n = 0; n < count; ++n) {
        const std::string call = shared_head ? shared_head_call(n, count) : bench::call_of(static_cast<unsigned>(n));
        CheckedQso qso{};
        std::strncpy(qso.call, call.c_str(), sizeof qso.call - 1);
        base_call(qso.call, qso.base);
        bool added = false;
        std::size_t number = 0;
        StationRecord* record = stations.find_or_add(qso, false, added, number);
        if (!record) return;
        record->bands = 1;
    }
}

void order(benchmark::State& state, bool shared_head) {
    const auto count = static_cast<std::size_t>(state.range(0));
    StationList stations;
    fill(stations, count, shared_head);
    for (auto _ : state) {
        stations.changed();
        benchmark::DoNotOptimize(stations.order().size());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

void SharedHeadDescending(benchmark::State& state) { order(state, true); }
void OrdinaryCalls(benchmark::State& state) { order(state, false); }

}  // namespace

BENCHMARK(SharedHeadDescending)->Arg(10000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(OrdinaryCalls)->Arg(10000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
