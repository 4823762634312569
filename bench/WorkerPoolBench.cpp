// What one run of the worker pool costs beyond its jobs: waking the
// workers, handing out the job numbers and waiting for the last one, for a
// frame's band count of nearly empty jobs.

#include <benchmark/benchmark.h>

#include <atomic>

#include "threads/WorkerPool.h"

namespace {

void BM_WorkerPoolRun(benchmark::State& state)
{
    WorkerPool pool(unsigned(state.range(0)));
    std::atomic<unsigned> done{0};
    for (auto _ : state)
        pool.run(128, [&done](unsigned, unsigned) { done.fetch_add(1, std::memory_order_relaxed); });
    benchmark::DoNotOptimize(done.load());
}
BENCHMARK(BM_WorkerPoolRun)->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
