// Calls of a simulator's step timed on one thread and then on several at once, each thread with a context, data
// and outputs of its own, as a host that runs one model per thread has them. What the threads share behind
// their callers shows as the difference. Every client but the last row's logs min/max.

#include "rows.hpp"
#include "step_calls.hpp"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

using namespace bench;
using std::size_t;

namespace {

constexpr size_t kThreads = 4;
/// Each round makes this many passes over the sets of inputs, some milliseconds, so that the threads' rounds
/// overlap; each thread keeps the processor time of its best round.
constexpr size_t kPasses = 1000;
constexpr int kRounds = 5;
constexpr int kAttempts = 2;

struct ThreadRow {
    const char* name;
    step::Calls (*make)(size_t count, step::Data data);
    size_t count;
    bool logs;
};

constexpr ThreadRow kThreadRows[] = {
    {"multiply s16.12, 8 elements, logged", step::multiply, 8, true},
    {"multiply s16.12, 64 elements, logged", step::multiply, 64, true},
    {"convert double to s16.12, 64 elements", step::convertDouble, 64, true},
    {"multiply s16.12, 8 elements, not logged", step::multiply, 8, false},
};

/// The processor time that the calling thread has taken, in nanoseconds: a thread that waits for a processor
/// while the machine is busy takes none.
double processorTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return 1e9 * static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec);
}

/// One thread's calls, its context, and the best time of a call it has measured.
struct Worker {
    explicit Worker(const ThreadRow& row) : calls(row.make(row.count, step::Data::Quiet))
    {
        fxpSetBlockPropertiesDefault(&context);
        if (row.logs)
            context.getFxpClientProp()->getFxpLogs()->logMode = FXP_LOG_MIN_MAX;
    }

    bool agrees()
    {
        calls.library(&context, step::kSets);
        calls.byHand(step::kSets);
        return calls.outputsAgree();
    }

    void round()
    {
        const double start = processorTime();
        calls.library(&context, kPasses * step::kSets);
        best = std::min(best, (processorTime() - start) / (kPasses * step::kSets));
    }

    step::Calls calls;
    fxpBlockProperties context;
    double best = 1e300;
};

/// Times each thread's rounds at once. A thread goes on after its rounds until all have made theirs, so that
/// none is timed alone.
void together(const std::vector<std::unique_ptr<Worker>>& workers)
{
    std::latch start(static_cast<std::ptrdiff_t>(workers.size()));
    std::atomic<size_t> finished = 0;
    std::vector<std::jthread> threads;
    for (const auto& worker : workers)
        threads.emplace_back([&, worker = worker.get()] {
            start.arrive_and_wait();
            for (int round = 0; round < kRounds; ++round)
                worker->round();
            finished.fetch_add(1);
            while (finished.load() < workers.size())
                worker->round();
        });
}

/// The best time of a call on one thread alone, and the worst of the best times of `kThreads` threads that run
/// at once. The two take turns, `kAttempts` times, so that both meet the machine's load alike.
struct Times {
    double alone;
    double together;
};

Times time(const ThreadRow& row, bool& agree)
{
    Worker single(row);
    agree = single.agrees();
    std::vector<std::unique_ptr<Worker>> workers;
    for (size_t thread = 0; thread < kThreads; ++thread) {
        workers.push_back(std::make_unique<Worker>(row));
        agree = workers.back()->agrees() && agree;
    }
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        for (int round = 0; round < kRounds; ++round)
            single.round();
        together(workers);
    }
    double worst = 0;
    for (const auto& worker : workers)
        worst = std::max(worst, worker->best);
    return {single.best, worst};
}

} // namespace

bool bench::printThreadTable()
{
    std::printf("\n| %-44s | 1 thread, ns | each of %zu, ns | ratio |\n", "call", kThreads);
    std::printf("|%s|-------------:|--------------:|------:|\n", std::string(46, '-').c_str());
    for (const ThreadRow& row : kThreadRows) {
        bool agree = true;
        const Times times = time(row, agree);
        if (!agree) {
            std::printf("%s: the library and the hand-written loop disagree\n", row.name);
            return false;
        }
        std::printf("| %-44s | %12.1f | %14.1f | %5.2f |\n", row.name, times.alone, times.together,
                    times.together / times.alone);
    }
    return true;
}
