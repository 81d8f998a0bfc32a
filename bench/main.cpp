// Checks that each row's contestants agree, times them, and prints one table. It asserts no time.

#include "rows.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

// A function-local static is built on the first call, so a `Rows` object constructed in another
// file before main can append to it whatever order the files are initialized in.
std::vector<bench::Row>& allRows()
{
    static std::vector<bench::Row> rows;
    return rows;
}

/// Keeps the best time of each benchmark, in nanoseconds, and prints nothing.
struct BestTimes : benchmark::BenchmarkReporter {
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Aggregates such as a mean or a median are skipped, so only measured runs compete for
            // the minimum.
            if (run.run_type != Run::RT_Iteration)
                continue;
            // The first run of a name inserts its time; later runs find that entry and can only
            // lower it, so 12, 10, 11 leaves 10.
            double& best =
                times.try_emplace(run.run_name.function_name, run.GetAdjustedCPUTime()).first->second;
            best = std::min(best, run.GetAdjustedCPUTime());
        }
    }

    std::map<std::string, double> times;
};

std::shared_ptr<fxpBlockProperties> contextFor(const bench::Row& row)
{
    auto context = std::make_shared<fxpBlockProperties>();
    fxpSetBlockPropertiesDefault(context.get());
    if (row.logs)
        context->getFxpClientProp()->getFxpLogs()->logMode = FXP_LOG_MIN_MAX;
    return context;
}

template <class Run>
void addTimer(const std::string& name, Run run)
{
    // The callable is captured by copy, because the benchmarks run after `checkAndRegister` has
    // returned.
    benchmark::RegisterBenchmark(name.c_str(), [run](benchmark::State& state) {
        for ([[maybe_unused]] auto iteration : state) {
            benchmark::DoNotOptimize(run());
            benchmark::ClobberMemory();
        }
    });
}

/// Returns the share of the elements that raise an event, or a negative number when the contestants disagree.
double checkAndRegister(const bench::Row& row)
{
    const bench::Contest contest = row.make();
    const auto context = contextFor(row);
    // The context is new, so its log holds the events of this one call when it is compared with
    // the count of the hand-written loop. The timers reuse the context only later, after the log
    // has been read.
    contest.library(context.get());
    const int expectedEvents = contest.byHand();
    const fxpLogStruct_tag& log = *context->getFxpClientProp()->getFxpLogs();
    if (!contest.outputsAgree() ||
        log.saturationCount + log.overflowCount + log.divByZeroCount != expectedEvents)
        return -1.0;

    addTimer(row.name + "/library", [=] {
        contest.library(context.get());
        return 0;
    });
    addTimer(row.name + "/hand", contest.byHand);
    return expectedEvents / static_cast<double>(row.values != 0 ? row.values : row.elements);
}

} // namespace

bench::Rows::Rows(std::initializer_list<Row> rows)
{
    allRows().insert(allRows().end(), rows);
}

bench::Rows::Rows(const std::vector<Row>& rows)
{
    allRows().insert(allRows().end(), rows.begin(), rows.end());
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::map<std::string, double> eventShares;
    for (const bench::Row& row : allRows()) {
        if ((eventShares[row.name] = checkAndRegister(row)) < 0.0) {
            std::printf("%s: the library and the hand-written loop disagree\n", row.name.c_str());
            return 1;
        }
    }

    BestTimes best;
    benchmark::RunSpecifiedBenchmarks(&best);

    std::printf("| %-44s | events | library, ns | yardstick, ns | ratio | limit |\n", "row");
    std::printf("|%s|-------:|------------:|--------------:|------:|------:|\n", std::string(46, '-').c_str());
    for (const bench::Row& row : allRows()) {
        // A row with logs is measured against a library time, its own if it names no yardstick;
        // the other rows are measured against a hand-written loop.
        const std::string yardstick =
            (row.yardstick.empty() ? row.name : row.yardstick) + (row.logs ? "/library" : "/hand");
        // A filter on the command line can leave a benchmark out. Testing first also keeps
        // `operator[]` below from inserting a time of zero.
        if (!best.times.contains(row.name + "/library") || !best.times.contains(yardstick))
            continue;
        const double ours = best.times[row.name + "/library"] / static_cast<double>(row.elements);
        const double theirs = best.times[yardstick] / static_cast<double>(row.elements);
        std::printf("| %-44s | %5.1f%% | %11.3f | %13.3f | %5.2f | %5.2f |\n", row.name.c_str(),
                    100 * eventShares[row.name], ours, theirs, ours / theirs, row.limit);
    }
    return bench::printThreadTable() ? 0 : 1;
}
