// Counts the instructions of the calls that a simulator makes at every step, against the functions written by
// hand for their types, under callgrind.
//
//   valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file=counts tarvon_instructions [word...]
//   tarvon_instructions --report counts.*
//
// The first run checks that both sides of each row whose name holds one of the words (all rows without words)
// agree, then repeats each side 200 and 1,200 times and dumps the counts of those two stretches alone. The
// second prints their difference over 1,000: the instructions of a call and of the caller's loop, without the
// start-up. Outside callgrind the first run only checks. Each call takes the next of 64 sets of inputs drawn
// from a fixed seed, so a run gives the same counts every time.

#include "step_calls.hpp"

#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace bench::step;
using std::int64_t, std::size_t;

namespace {

constexpr size_t kFewer = 200;
constexpr size_t kMore = 1200;

std::string label(size_t row, const char* side, size_t calls)
{
    return "row " + std::to_string(row) + " " + side + " " + std::to_string(calls);
}

int64_t libraryEvents(fxpBlockProperties* bp)
{
    const fxpLogStruct_tag& log = *bp->getFxpClientProp()->getFxpLogs();
    return int64_t{log.saturationCount} + log.overflowCount + log.divByZeroCount;
}

template <class Repeat>
void count(size_t row, const char* side, Repeat repeat)
{
    repeat(kSets); // the first calls bind symbols and raise the first event of each kind
    for (const size_t calls : {kFewer, kMore}) {
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
        repeat(calls);
        CALLGRIND_TOGGLE_COLLECT;
        // Named, since the request reads the text only after the statement that passes it has ended.
        const std::string name = label(row, side, calls);
        CALLGRIND_DUMP_STATS_AT(name.c_str());
    }
}

/// Makes the row and runs each side once on each set. Returns the events a call, or nothing if the two sides
/// disagree.
std::optional<double> check(size_t row, fxpBlockProperties* bp, Calls& calls)
{
    const Step& step = kSteps[row];
    bindClient(bp, step.data);
    calls = step.make(step.count, step.data);
    calls.library(bp, kSets);
    const int64_t events = calls.byHand(kSets);
    if (!calls.outputsAgree() || libraryEvents(bp) != events || (step.data == Data::Loud) != (events > 0)) {
        std::fprintf(stderr, "%s: the library and the hand-written function disagree\n", step.name);
        return std::nullopt;
    }
    return static_cast<double>(events) / kSets;
}

/// Checks each chosen row and, under callgrind, counts it. Returns the number of rows whose sides disagree.
int measure(const std::vector<std::string_view>& words)
{
    int disagreements = 0;
    for (size_t row = 0; row < std::size(kSteps); ++row) {
        if (!words.empty() && std::ranges::none_of(words, [&](std::string_view word) {
                return std::string_view(kSteps[row].name).find(word) != std::string_view::npos;
            }))
            continue;
        fxpBlockProperties bp;
        Calls calls;
        if (!check(row, &bp, calls)) {
            ++disagreements;
            continue;
        }
        if (RUNNING_ON_VALGRIND == 0)
            continue;
        count(row, "library", [&](size_t n) { calls.library(&bp, n); });
        count(row, "hand", [&](size_t n) { calls.byHand(n); });
    }
    return disagreements;
}

/// Reads the totals of callgrind's dumps, by the label of each.
std::map<std::string, int64_t> readCounts(int files, char** names)
{
    constexpr std::string_view kTrigger = "desc: Trigger: Client Request: ";
    constexpr std::string_view kTotals = "totals: ";
    std::map<std::string, int64_t> counts;
    for (int file = 0; file < files; ++file) {
        std::ifstream dump(names[file]);
        std::string line;
        std::optional<std::string> name;
        while (std::getline(dump, line)) {
            if (line.starts_with(kTrigger))
                name = line.substr(kTrigger.size());
            else if (name && line.starts_with(kTotals))
                counts[*name] = std::stoll(line.substr(kTotals.size()));
        }
    }
    return counts;
}

/// Prints the instructions a call of each row that the dumps hold.
int report(int files, char** names)
{
    const std::map<std::string, int64_t> counts = readCounts(files, names);
    const auto perCall = [&](size_t row, const char* side) -> std::optional<double> {
        const auto fewer = counts.find(label(row, side, kFewer));
        const auto more = counts.find(label(row, side, kMore));
        if (fewer == counts.end() || more == counts.end())
            return std::nullopt;
        return static_cast<double>(more->second - fewer->second) / static_cast<double>(kMore - kFewer);
    };
    std::printf("| %-44s | %6s | %7s | %7s | %5s | %7s | %4s |\n", "call", "events", "hand", "library", "ratio",
                "goal", "met");
    std::printf("|%s|-------:|--------:|--------:|------:|--------:|:----:|\n", std::string(46, '-').c_str());
    int rows = 0;
    for (size_t row = 0; row < std::size(kSteps); ++row) {
        const std::optional<double> hand = perCall(row, "hand");
        const std::optional<double> library = perCall(row, "library");
        fxpBlockProperties bp;
        Calls calls;
        const std::optional<double> events = hand && library ? check(row, &bp, calls) : std::nullopt;
        if (!events)
            continue;
        const Step& step = kSteps[row];
        std::printf("| %-44s | %6.1f | %7.0f | %7.0f | %5.1f | %7.0f | %4s |\n", step.name, *events, *hand,
                    *library, *library / *hand, step.goal, *library <= step.goal ? "yes" : "no");
        ++rows;
    }
    if (rows == 0)
        std::fprintf(stderr, "No row was counted.\n");
    return rows > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string_view(argv[1]) == "--report")
        return report(argc - 2, argv + 2);
    return measure(std::vector<std::string_view>(argv + 1, argv + argc)) == 0 ? 0 : 1;
}
