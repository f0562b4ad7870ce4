#pragma once

// Timing a piece of work beside its bare baseline in the same run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace bench {

// Runs `bare` and `measured` in every iteration, alternating which goes
// first; the iteration time is the measured one's. Reports the mean times
// as "bare_ms" and `measuredName`, their ratio and the goal for it.
template <typename Bare, typename Measured>
void timeInTurns(benchmark::State &state, Bare bare, Measured measured, const std::string &measuredName, double goal)
{
    using Clock = std::chrono::steady_clock;
    double bareTotal = 0;
    double measuredTotal = 0;
    bool bareFirst = true;
    for (auto _ : state) {
        double bareSeconds = 0;
        double measuredSeconds = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool runBare = (turn == 0) == bareFirst;
            const auto start = Clock::now();
            if (runBare)
                benchmark::DoNotOptimize(bare());
            else
                benchmark::DoNotOptimize(measured());
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            (runBare ? bareSeconds : measuredSeconds) = seconds;
        }
        bareFirst = !bareFirst;
        bareTotal += bareSeconds;
        measuredTotal += measuredSeconds;
        state.SetIterationTime(measuredSeconds);
    }
    const double iterations = double(state.iterations());
    state.counters["bare_ms"] = bareTotal / iterations * 1000.0;
    state.counters[measuredName] = measuredTotal / iterations * 1000.0;
    state.counters["ratio"] = bareTotal > 0 ? measuredTotal / bareTotal : 0;
    state.counters["goal"] = goal;
}

} // namespace bench
