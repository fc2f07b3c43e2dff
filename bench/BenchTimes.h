#pragma once
// The times of a benchmark run, kept for the ratios a benchmark prints after
// its table: each benchmark's wall and processor time per iteration (in
// milliseconds), the
// median when it ran with repetitions (whether or not only the aggregates
// are shown), keyed by its name and arguments ("BM_FeedScreenful/2000").
// A yardstick left out by --benchmark_filter runs on its own afterwards, so
// every figure is printed beside it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Timing {
    double wall = 0;
    double cpu = 0;
};

class TimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            const std::string name = keyOf(run);
            if (!median && m_fromMedian.count(name))
                continue;
            // In milliseconds, whatever unit the benchmark reports in.
            const double toMs = 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            m_times[name] = {run.GetAdjustedRealTime() * toMs, run.GetAdjustedCPUTime() * toMs};
            if (median)
                m_fromMedian[name] = true;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    bool has(const std::string& name) const { return m_times.count(name) > 0; }
    Timing time(const std::string& name) const
    {
        const auto it = m_times.find(name);
        return it == m_times.end() ? Timing{} : it->second;
    }
    const std::map<std::string, Timing>& times() const { return m_times; }

    // Wall and processor time of name against the yardstick's, one line.
    void printRatio(const std::string& name, const std::string& yardstick, const char* label = nullptr) const
    {
        const Timing figure = time(name);
        const Timing floor = time(yardstick);
        if (!has(name) || floor.wall <= 0 || floor.cpu <= 0)
            return;
        std::printf("%s / %s = %.2f wall, %.2f processor (%.3f / %.3f ms against %.3f / %.3f ms)\n",
                    label ? label : name.c_str(), yardstick.c_str(), figure.wall / floor.wall, figure.cpu / floor.cpu,
                    figure.wall, figure.cpu, floor.wall, floor.cpu);
    }

    // Runs the yardstick (an exact benchmark name) when the filter left it out.
    void ensureRan(const std::string& yardstick)
    {
        if (!has(yardstick))
            benchmark::RunSpecifiedBenchmarks(this, "^" + yardstick + "$");
    }

private:
    static std::string keyOf(const Run& run)
    {
        return run.run_name.args.empty() ? run.run_name.function_name
                                         : run.run_name.function_name + "/" + run.run_name.args;
    }

    std::map<std::string, Timing> m_times;
    std::map<std::string, bool> m_fromMedian;
};

} // namespace bench
