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

#include "by_hand.hpp"
#include "rows.hpp"

#include <valgrind/callgrind.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace bench;
using std::int16_t, std::int32_t, std::int64_t, std::size_t;

namespace {

constexpr size_t kSets = 64;
constexpr size_t kFewer = 200;
constexpr size_t kMore = 1200;

constexpr fxpDataTypeProp kS16{true, 16, 12};
constexpr fxpDataTypeProp kS32{true, 32, 24};
constexpr fxpDataTypeProp kQ15{true, 16, 15};
constexpr fxpDataTypeProp kS40{true, 40, 30};
constexpr fxpDataTypeProp kInteger16{true, 16, 0};

/// Quiet data raise no event; loud data saturate every result.
enum class Data { Quiet, Loud };

std::mt19937_64& engine()
{
    static std::mt19937_64 engine;
    return engine;
}

/// Stored integers from `lowest` to `highest`.
template <class Stored>
std::vector<Stored> uniform(size_t count, int64_t lowest, int64_t highest)
{
    std::uniform_int_distribution<int64_t> draw(lowest, highest);
    std::vector<Stored> values(count);
    for (Stored& value : values)
        value = static_cast<Stored>(draw(engine()));
    return values;
}

/// Stored integers of either sign whose magnitude has the two bits below the sign bit set (0x6000 in 16 bits).
template <class Stored>
std::vector<Stored> loud(size_t count)
{
    constexpr int bits = 8 * sizeof(Stored);
    constexpr int64_t floor = int64_t{3} << (bits - 3);
    constexpr int64_t highest = (int64_t{1} << (bits - 1)) - 1;
    std::vector<Stored> values = uniform<Stored>(count, floor, highest);
    for (Stored& value : values)
        value = static_cast<Stored>(engine()() % 2 != 0 ? -value : value);
    return values;
}

/// The descriptor of one set of `count` elements.
fxpArrayProp_tag describe(const fxpDataTypeProp& type, size_t count, size_t bytes, bool complex = false)
{
    fxpArrayProp_tag prop;
    prop.isComplex = complex ? 1 : 0;
    prop.storageDataType = prop.operationDataType = &type;
    prop.dtSize = static_cast<std::uint32_t>(bytes);
    prop.width = prop.numElements = prop.dim0 = count;
    return prop;
}

/// A side of a row: `calls` calls, the call k on the set k mod 64.
using Repeat = std::function<void(size_t calls)>;

template <class Call>
Repeat cycling(Call call)
{
    return [call](size_t calls) {
        for (size_t k = 0; k < calls; ++k)
            call(k % kSets);
    };
}

struct Contest {
    Repeat library;
    Repeat byHand;
    std::function<bool()> outputsAgree;
    std::shared_ptr<int64_t> handEvents; ///< What the hand-written side has counted so far.
};

/// The outputs of the two sides, each of `kSets` sets.
template <class Out>
struct Outputs {
    std::vector<Out> ours;
    std::vector<Out> theirs;
};

/// Makes a contest of `library(bp, set, y)` and `byHand(set, y)`, both writing to outputs of their own that
/// start as `output`.
template <class Out, class Library, class ByHand>
Contest contest(fxpBlockProperties* bp, std::vector<Out> output, Library library, ByHand byHand)
{
    const auto outputs = std::make_shared<Outputs<Out>>(output, output);
    const auto events = std::make_shared<int64_t>(0);
    Out* ours = outputs->ours.data();
    Out* theirs = outputs->theirs.data();
    return {cycling([=](size_t set) { library(bp, set, ours); }),
            cycling([=](size_t set) { *events += byHand(set, theirs); }),
            [outputs] { return outputs->ours == outputs->theirs; }, events};
}

Contest multiply(fxpBlockProperties* bp, size_t count, Data data)
{
    const size_t all = kSets * count;
    const auto draw = [&] {
        return data == Data::Loud ? loud<int16_t>(all) : uniform<int16_t>(all, -4096, 4096);
    };
    const auto a = std::make_shared<std::vector<int16_t>>(draw());
    const auto b = std::make_shared<std::vector<int16_t>>(draw());
    const fxpArrayProp_tag prop = describe(kS16, count, 2);
    return contest(
        bp, std::vector<int16_t>(all),
        [=](fxpBlockProperties* bp, size_t set, int16_t* y) {
            fxpMultiply(bp, y + set * count, &prop, a->data() + set * count, &prop, b->data() + set * count,
                        &prop, &kNearestSaturate);
        },
        [=](size_t set, int16_t* y) {
            return by_hand::multiply(y + set * count, a->data() + set * count, b->data() + set * count, count);
        });
}

Contest convert(fxpBlockProperties* bp, size_t count, Data data)
{
    const size_t all = kSets * count;
    const auto u = std::make_shared<std::vector<int32_t>>(
        data == Data::Loud ? loud<int32_t>(all) : uniform<int32_t>(all, -4096, 4096));
    const fxpArrayProp_tag yProp = describe(kS16, count, 2);
    const fxpArrayProp_tag uProp = describe(kS32, count, 4);
    return contest(
        bp, std::vector<int16_t>(all),
        [=](fxpBlockProperties* bp, size_t set, int16_t* y) {
            fxpConvert(bp, y + set * count, &yProp, u->data() + set * count, &uProp, &kNearestSaturate);
        },
        [=](size_t set, int16_t* y) {
            return by_hand::convert(y + set * count, u->data() + set * count, count);
        });
}

/// Loud accumulations keep one sign for each element, so that every call saturates it again.
Contest accumulate(fxpBlockProperties* bp, size_t count, Data data)
{
    const size_t all = kSets * count;
    std::vector<int16_t> y = data == Data::Loud ? loud<int16_t>(all) : uniform<int16_t>(all, -4096, 4096);
    auto u = std::make_shared<std::vector<int16_t>>(data == Data::Loud ? loud<int16_t>(all)
                                                                       : uniform<int16_t>(all, -8, 8));
    if (data == Data::Loud)
        for (size_t i = 0; i < all; ++i)
            (*u)[i] = static_cast<int16_t>(((*u)[i] < 0) == (y[i] < 0) ? (*u)[i] : -(*u)[i]);
    const fxpArrayProp_tag prop = describe(kS16, count, 2);
    return contest(
        bp, std::move(y),
        [=](fxpBlockProperties* bp, size_t set, int16_t* y) {
            fxpAccumPos(bp, y + set * count, &prop, u->data() + set * count, &prop, &kNearestSaturate);
        },
        [=](size_t set, int16_t* y) {
            return by_hand::accumulate(y + set * count, u->data() + set * count, count);
        });
}

Contest dot(fxpBlockProperties* bp, size_t taps, Data)
{
    const size_t all = kSets * taps;
    const auto a = std::make_shared<std::vector<int16_t>>(uniform<int16_t>(all, -4096, 4096));
    const auto b = std::make_shared<std::vector<int16_t>>(uniform<int16_t>(all, -4096, 4096));
    const fxpArrayProp_tag yProp = describe(kS40, 1, 8);
    const fxpArrayProp_tag uProp = describe(kQ15, taps, 2);
    return contest(
        bp, std::vector<int64_t>(kSets),
        [=](fxpBlockProperties* bp, size_t set, int64_t* y) {
            fxpDotProduct(bp, y + set, &yProp, a->data() + set * taps, &uProp, b->data() + set * taps, &uProp,
                          &kNearestSaturate);
        },
        [=](size_t set, int64_t* y) {
            return by_hand::dot(y + set, a->data() + set * taps, b->data() + set * taps, taps);
        });
}

Contest complexMultiply(fxpBlockProperties* bp, size_t count, Data)
{
    const size_t parts = 2 * count;
    const size_t all = kSets * parts;
    const auto a = std::make_shared<std::vector<int16_t>>(uniform<int16_t>(all, -4096, 4096));
    const auto b = std::make_shared<std::vector<int16_t>>(uniform<int16_t>(all, -4096, 4096));
    const fxpArrayProp_tag prop = describe(kS16, count, 2, true);
    return contest(
        bp, std::vector<int16_t>(all),
        [=](fxpBlockProperties* bp, size_t set, int16_t* y) {
            fxpMultiply(bp, y + set * parts, &prop, a->data() + set * parts, &prop, b->data() + set * parts,
                        &prop, &kNearestSaturate);
        },
        [=](size_t set, int16_t* y) {
            return by_hand::complexMultiply(y + set * parts, a->data() + set * parts, b->data() + set * parts,
                                            count);
        });
}

/// 64 uneven breakpoints over most of the range of a plain 16-bit integer, a quiet table over them, and inputs
/// between the first breakpoint and the last.
Contest lookUp(fxpBlockProperties* bp, size_t count, Data)
{
    constexpr size_t kBreakpoints = 64;
    struct Table {
        std::vector<int16_t> xs;
        std::vector<int16_t> ys;
        std::vector<int16_t> u;
    };
    auto table = std::make_shared<Table>();
    table->xs = uniform<int16_t>(kBreakpoints, -16000, 16000);
    std::ranges::sort(table->xs);
    for (size_t k = 1; k < kBreakpoints; ++k)
        table->xs[k] = std::max<int16_t>(table->xs[k], static_cast<int16_t>(table->xs[k - 1] + 1));
    table->ys = uniform<int16_t>(kBreakpoints, -4096, 4096);
    table->u = uniform<int16_t>(kSets * count, table->xs.front(), table->xs.back());
    const fxpArrayProp_tag uProp = describe(kInteger16, count, 2);
    const fxpArrayProp_tag tableProp = describe(kInteger16, kBreakpoints, 2);
    return contest(
        bp, std::vector<int16_t>(kSets * count),
        [=](fxpBlockProperties* bp, size_t set, int16_t* y) {
            fxpLook1DInterp(bp, y + set * count, &uProp, table->u.data() + set * count, &uProp,
                            table->xs.data(), &tableProp, table->ys.data(), &tableProp, &kNearestSaturate);
        },
        [=](size_t set, int16_t* y) {
            return by_hand::interpolate(y + set * count, table->u.data() + set * count, count, table->xs.data(),
                                        table->ys.data(), kBreakpoints);
        });
}

struct Row {
    const char* name;
    double goal; ///< The instructions a call that the library aims at.
    Contest (*make)(fxpBlockProperties*, size_t, Data);
    size_t count;
    Data data = Data::Quiet;
};

const Row kRows[] = {
    {"multiply, 1 element", 260, multiply, 1},
    {"multiply, 4 elements", 380, multiply, 4},
    {"multiply, 8 elements", 540, multiply, 8},
    {"multiply, 15 elements", 820, multiply, 15},
    {"convert, 1 element", 200, convert, 1},
    {"convert, 4 elements", 320, convert, 4},
    {"convert, 8 elements", 480, convert, 8},
    {"accumulate, 1 element", 240, accumulate, 1},
    {"accumulate, 4 elements", 360, accumulate, 4},
    {"accumulate, 8 elements", 520, accumulate, 8},
    {"dot product, 8 taps", 300, dot, 8},
    {"dot product, 31 taps", 450, dot, 31},
    {"dot product, 64 taps", 600, dot, 64},
    {"complex multiply, 1 element", 400, complexMultiply, 1},
    {"complex multiply, 4 elements", 700, complexMultiply, 4},
    {"1-D lookup, 1 value", 600, lookUp, 1},
    {"1-D lookup, 16 values", 3600, lookUp, 16},
    {"1-D lookup, 1,024 values", 225000, lookUp, 1024},
    {"loud: multiply, 8 elements", 1180, multiply, 8, Data::Loud},
    {"loud: convert, 8 elements", 1120, convert, 8, Data::Loud},
    {"loud: accumulate, 8 elements", 1160, accumulate, 8, Data::Loud},
};

std::string label(size_t row, const char* side, size_t calls)
{
    return "row " + std::to_string(row) + " " + side + " " + std::to_string(calls);
}

int64_t libraryEvents(fxpBlockProperties* bp)
{
    const fxpLogStruct_tag& log = *bp->getFxpClientProp()->getFxpLogs();
    return int64_t{log.saturationCount} + log.overflowCount + log.divByZeroCount;
}

void count(size_t row, const char* side, const Repeat& repeat)
{
    repeat(kSets); // the first calls bind symbols and raise the first event of each kind
    for (const size_t calls : {kFewer, kMore}) {
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
        repeat(calls);
        CALLGRIND_TOGGLE_COLLECT;
        const std::string name = label(row, side, calls); // the request reads it after a statement of its own
        CALLGRIND_DUMP_STATS_AT(name.c_str());
    }
}

/// Makes the row's arrays from a seed of its own, so that a row has the same data whichever rows run, and runs
/// each side once on each set. Returns the events a call, or nothing if the two sides disagree.
std::optional<double> check(size_t row, fxpBlockProperties* bp, Contest& contest)
{
    const Row& chosen = kRows[row];
    engine().seed(row + 1);
    fxpSetBlockPropertiesDefault(bp);
    contest = chosen.make(bp, chosen.count, chosen.data);
    contest.library(kSets);
    contest.byHand(kSets);
    if (!contest.outputsAgree() || libraryEvents(bp) != *contest.handEvents ||
        (chosen.data == Data::Loud) != (*contest.handEvents > 0)) {
        std::fprintf(stderr, "%s: the library and the hand-written function disagree\n", chosen.name);
        return std::nullopt;
    }
    return static_cast<double>(*contest.handEvents) / kSets;
}

/// Checks each chosen row and, under callgrind, counts it. Returns the number of rows whose sides disagree.
int measure(const std::vector<std::string_view>& words)
{
    int disagreements = 0;
    for (size_t row = 0; row < std::size(kRows); ++row) {
        if (!words.empty() && std::ranges::none_of(words, [&](std::string_view word) {
                return std::string_view(kRows[row].name).find(word) != std::string_view::npos;
            }))
            continue;
        fxpBlockProperties bp;
        Contest contest;
        if (!check(row, &bp, contest)) {
            ++disagreements;
            continue;
        }
        if (RUNNING_ON_VALGRIND == 0)
            continue;
        count(row, "library", contest.library);
        count(row, "hand", contest.byHand);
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
    std::printf("| %-30s | %6s | %9s | %9s | %9s | %5s |\n", "call", "events", "hand", "library", "goal",
                "ratio");
    std::printf("|%s|-------:|----------:|----------:|----------:|------:|\n", std::string(32, '-').c_str());
    int rows = 0;
    for (size_t row = 0; row < std::size(kRows); ++row) {
        const std::optional<double> hand = perCall(row, "hand");
        const std::optional<double> library = perCall(row, "library");
        fxpBlockProperties bp;
        Contest contest;
        const std::optional<double> events = hand && library ? check(row, &bp, contest) : std::nullopt;
        if (!events)
            continue;
        std::printf("| %-30s | %6.1f | %9.0f | %9.0f | %9.0f | %5.1f |%s\n", kRows[row].name, *events, *hand,
                    *library, kRows[row].goal, *library / *hand, *library > kRows[row].goal ? " over" : "");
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
