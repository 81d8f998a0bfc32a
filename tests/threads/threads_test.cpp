// Threads that each have their own context, objects or blocks run at once as if each ran alone. The
// ThreadSanitizer build runs this file by itself, so that whatever the library and its host share behind their
// callers is seen to be shared safely.

#include "fxp_util/lookup/split_lookup.hpp"
#include "support/array_calls.hpp"
#include "support/host_values.hpp"
#include "support/values.hpp"

#include <tarvon/module.hpp>
#include <tarvon_host/model.hpp>

#include <latch>
#include <numeric>
#include <set>
#include <sstream>
#include <thread>

using namespace test;

namespace {

constexpr int kThreads = 4;
constexpr int kRounds = 2;
/// Short calls take machine words; from 16 elements on, the vector lanes.
constexpr std::size_t kCounts[] = {1, 5, 2000};

constexpr Type kS16 = sfix(16, 12);

/// All that one thread's work left for its caller to see, one line at a time.
using Transcript = std::vector<std::string>;

class Writer {
public:
    template <class... Parts>
    void line(const Parts&... parts)
    {
        std::ostringstream text;
        ((text << parts << ' '), ...);
        lines_.push_back(text.str());
    }
    void stored(const std::string& label, const Ints& values)
    {
        std::ostringstream text;
        text << label;
        for (const Int& value : values)
            text << ' ' << value;
        lines_.push_back(text.str());
    }
    /// The results, events, logged range and diagnostics of a context's last call.
    void call(const std::string& label, Context& context, const std::string& key, const Array& out)
    {
        stored(label, out.stored());
        line(label, key, context.takeEvents(), context.log().minValue, context.log().maxValue);
        line(label + " errors", context.client().errors.size(), context.client().warnings.size());
    }
    Transcript take() { return std::move(lines_); }

private:
    Transcript lines_;
};

/// Values of a type drawn for this thread, so that the threads do not all compute the same.
Array drawn(Random& random, const Type& type, std::size_t count)
{
    return Array::ofStored(type, random.stored(type, count));
}

void arrays(Writer& out, Random& random, Context& context)
{
    for (const std::size_t count : kCounts) {
        const Array a = drawn(random, kS16, count);
        const Array b = drawn(random, kS16, count);
        const Array wide = drawn(random, sfix(32, 24), count);
        const Array doubles(kDouble, Doubles(count, 9.75));
        Array y = Array::zeros(kS16, count);
        out.call("multiply", context, run(fxpMultiply, context, y, a, b, kNearestSaturate), y);
        out.call("convert", context, run(fxpConvert, context, y, wide, kNearestSaturate), y);
        out.call("convert double", context, run(fxpConvert, context, y, doubles, kFloorWrap), y);
        out.call("accumulate", context, run(fxpAccumPos, context, y, a, kNearestSaturate), y);
        const Type type = random.type(62);
        const Array u = drawn(random, type, count);
        Array z = drawn(random, random.type(62), count);
        out.call("accumulate any", context, run(fxpAccumPos, context, z, u, random.choices()), z);
    }
}

void lookups(Writer& out, Random& random, Context& context)
{
    const Array x(kS16, {-4, -1, 0, 0.5, 2, 7});
    const Array table(kS16, {3, -2, 1, 7.5, -7.75, 0});
    for (const std::size_t count : kCounts) {
        const Array u = drawn(random, kS16, count);
        const Array y = Array::zeros(kS16, count);
        const std::string key = keyOf(fxpLook1DInterp(context, y.data(), y.prop(), u.data(), u.prop(), x.data(),
                                                      x.prop(), table.data(), table.prop(), &kNearestSaturate));
        out.call("interpolate", context, key, y);

        const Prelookup prelookup{.breakpoints = x, .bp = context};
        const auto split = prelookup(u);
        out.stored("prelookup", split.index.stored());
        out.stored("prelookup", split.fraction.stored());
        out.line("prelookup", split.error, split.isOutOfRange);

        Interpolation nd(context, Array(kS16, {3, -2, 1, 7.5, -7.75, 0, 2, 2, 1, -1, 6, 5}).shaped({6, 2}));
        nd.interpolate(6, split.index, split.fraction);
        nd.select(2, Array::ofStored(ufix(32), Ints(count, 1)));
        out.call("n-D", context, nd.into(y), y);
    }
}

void math(Writer& out, Random& random, Context& context)
{
    constexpr unsigned kIterations = 12;
    const Array lut = Array::zeros(kS16, kIterations);
    const Array gain = Array::zeros(kS16, 1);
    fxp_cordic_getLutData(nullptr, kIterations, static_cast<char*>(lut.data()), &kS16);
    fxp_cordic_getKFactor(nullptr, kIterations, static_cast<char*>(gain.data()), &kS16);
    for (const std::size_t count : kCounts) {
        Ints stored(count);
        for (Int& angle : stored)
            angle = random.between(-12867, 12867); // within pi
        const Array angles = Array::ofStored(kS16, stored);
        const Array y = Array::zeros(kS16, count);
        const std::string thrown = thrownKey([&] {
            fxpCordicSinCos(context, nullptr, y.data(), nullptr, y.prop(), angles.data(), angles.prop(), &kS16,
                            gain.data(), lut.data(), &kFloorWrap, FXP_CORDIC_SINE, kIterations);
        });
        out.call("sine", context, thrown, y);

        const Array u = drawn(random, ufix(16, 8), count);
        const Type internal = ufix(32, 16);
        out.call("root", context, run(fxpSqrt, context, y, u, internal, kNearestSaturate), y);
    }
}

/// Both of these ask for common types of two inputs, which go through a cache for the whole process.
void typeRules(Writer& out, Random& random, Context& context)
{
    const fxpProdHardware hardware = fxpProdHardware::createMicroDevice(8, 16, 32, 64);
    const OvercoatOptions options = getStandardOvercoatOptions();
    for (int i = 0; i < 40; ++i) {
        const Type a = random.type(64, 20);
        const Type b = random.type(64, 20);
        Type product;
        const std::string key = keyOf(
            fxpDataTypeRuleMul(context, &product, &a, &b, &hardware, FXP_EXCESS_BITS_DROP_PRECISION, false));
        Type common;
        int flags = 0;
        const std::string commonKey = keyOf(fxpSelectRelopDataType(context, &common, &a, &b, &options, &flags));
        std::ostringstream text;
        text << product << ' ' << key << ' ' << common << ' ' << flags << ' ' << commonKey;
        out.line("rules", text.str());
    }
}

/// Without a control the value classes compute in a context that the caller never sees.
void values(Writer& out, Random& random)
{
    Control control(MathMode::nearWrap());
    for (int i = 0; i < 40; ++i) {
        const Type aType = random.type(64, 8);
        const Type bType = random.type(64, 8);
        const DataValue a = stored(aType, random.stored(aType));
        const DataValue b = stored(bType, random.stored(bType));
        const MathMode mode = modeOf(random.choices());
        out.stored("values",
                   {storedOf(a.add(b, mode)), storedOf(a.multiplyBy(b, mode)), storedOf(a.minus(b, mode))});
        Int quotient = 0;
        out.line("values", a.compare(b, nullptr), thrownKey([&] { quotient = storedOf(a.divideBy(b, mode)); }));
        out.stored("quotient", {quotient, storedOf(a.add(kS16, b, control))});
        out.line("control", control.takeEvents());
    }
}

/// A refused call, with the text that the interface hands back for it, read after the thread has done more.
const char* refusal(Writer& out, Context& context)
{
    const Array three = Array::zeros(kS16, 3);
    const Array two = Array::zeros(kS16, 2);
    cvsvDiagnosticImpl* refused = static_cast<cvsvDiagnosticImpl*>(fxpMultiply(
        context, three.data(), three.prop(), three.data(), three.prop(), two.data(), two.prop(), &kFloorWrap));
    out.line("refused", context.client().errors.back());
    return fxpLastDiagnosticMessageString(refused);
}

/// The thread's work. Half the threads have events reported as warnings, and the others targets of their own,
/// so that the cache of common types keeps changing hands.
Transcript work(int thread)
{
    Writer out;
    Random random;
    for (int skip = 0; skip < thread * 101; ++skip)
        random.between(0, 1);
    Context context;
    context.client().eventLevel = thread % 2 == 0 ? FXP_DIAG_WARNING : FXP_DIAG_NONE;
    if (thread % 2 != 0)
        context.client().setProductionHardware(thread == 1 ? fxpProdHardware::createMicroDevice(8, 16, 16, 32)
                                                           : fxpProdHardware::createMicroDevice(8, 16, 32, 64));

    const char* refused = refusal(out, context);
    arrays(out, random, context);
    lookups(out, random, context);
    math(out, random, context);
    typeRules(out, random, context);
    values(out, random);
    out.line("refusal text", refused);
    return out.take();
}

/// Runs `work(thread)` on each of `count` threads, all started at once.
template <class Work>
void together(int count, const Work& work)
{
    std::latch start(count);
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < count; ++thread)
        threads.emplace_back([&, thread] {
            start.arrive_and_wait();
            work(thread);
        });
}

/// The uses that every feature flag and testing hook has counted.
long long switchUses()
{
    const auto& all = tarvon::host::switches();
    return std::accumulate(all.begin(), all.end(), 0LL,
                           [](long long sum, const CvSwitch* each) { return sum + each->useCount(); });
}

TEST(Threads, EachWithItsOwnContextComputesAsIfAlone)
{
    std::vector<Transcript> alone;
    const long long usesBefore = switchUses();
    for (int round = 0; round < kRounds; ++round)
        for (int thread = 0; thread < kThreads; ++thread)
            alone.push_back(work(thread));
    const long long usesAlone = switchUses() - usesBefore;
    alone.resize(kThreads);

    std::vector<std::vector<Transcript>> results(kThreads);
    together(kThreads, [&](int thread) {
        for (int round = 0; round < kRounds; ++round)
            results[thread].push_back(work(thread));
    });

    EXPECT_EQ(switchUses() - usesBefore - usesAlone, usesAlone);
    for (int thread = 0; thread < kThreads; ++thread)
        for (const Transcript& transcript : results[thread])
            EXPECT_EQ(transcript, alone[thread]) << "thread " << thread;
    EXPECT_NE(alone[0], alone[1]);
}

/// A builder and the classifiers that it and the host make, all released before the next round: the fields of
/// each round's output type, followed by whether its sum is exact.
std::vector<Doubles> classified(int thread)
{
    constexpr int kObjectRounds = 300;
    std::vector<Doubles> rounds;
    for (int round = 0; round < kObjectRounds; ++round) {
        const HostArray builder = tarvon::host::constructObject("FXP.AlgoClassifierBuilder");
        call(builder, "setInputType", 0, typeStruct(true, 8 + (thread + round) % 24, 4));
        call(builder, "setInputType", 1, typeStruct(round % 2 == 0, 8, 2));
        const HostArray sum = call(builder, "createAddAlgoClassifier", typeStruct(true, 24, 3 + thread % 2),
                                   "FXP_ROUND_FLOOR", "FXP_OVERFLOW_WRAP");
        Doubles fields = typeFields(call(sum, "getAlgoOutputType"));
        fields.push_back(zrGetScalar(call(sum, "isEquivalentToBestPrecision").get()));
        rounds.push_back(fields);
        EXPECT_EQ(call(tarvon::host::constructObject("FXP.AlgoClassifier"), "getAlgoOutputType"), nullptr);
    }
    return rounds;
}

TEST(Threads, EachWithObjectsOfItsOwnGetsWhatItGetsAlone)
{
    VRInitialize_libtarvon();
    std::vector<std::vector<Doubles>> alone;
    for (int thread = 0; thread < kThreads; ++thread)
        alone.push_back(classified(thread));

    std::vector<std::vector<Doubles>> results(kThreads);
    together(kThreads, [&](int thread) { results[thread] = classified(thread); });
    EXPECT_EQ(results, alone);
    EXPECT_NE(alone[0], alone[1]);
}

TEST(Threads, BlocksOfOneModelEachHaveAHandleOfTheirOwn)
{
    constexpr int kBlockThreads = 2;
    constexpr int kBlocks = 2000;
    constexpr int kCallEvery = 100;
    tarvon::host::Model model;
    model.types.eventLevels.overflow = FXP_DIAG_ERROR;

    // Each thread asks its blocks for their handles, and some to report an overflow, which reads the model's
    // diagnostic levels and carries the handle of the block.
    std::vector<Doubles> handles(kBlockThreads);
    std::vector<Doubles> reported(kBlockThreads);
    together(kBlockThreads, [&](int thread) {
        fxpBlockProperties context;
        for (int i = 0; i < kBlocks; ++i) {
            CorvStruct block = model.newBlock("Gain", "gain");
            double handle = 0;
            block.dispatcher(&block, CS_METHOD_GET_BLOCK_HANDLE, 0, &handle);
            handles[thread].push_back(handle);
            if (i % kCallEvery != 0)
                continue;
            std::int16_t u = 300;
            std::int8_t y = 0;
            block.inputs = {{.width = 1, .dataTypeId = CV_INT16, .dimensions = {1}, .data = &u}};
            block.outputs = {{.width = 1, .dataTypeId = CV_INT8, .dimensions = {1}, .data = &y}};
            fxpBlockProp_SetSFun(&context, &block);
            fxpArrayProp_tag uProp;
            fxpArrayProp_tag yProp;
            fxpArrayProp_Set_Port(&uProp, &context, FXP_INPUT_PORT, 0);
            fxpArrayProp_Set_Port(&yProp, &context, FXP_OUTPUT_PORT, 0);
            EXPECT_EQ(fxpConvert(&context, &y, &yProp, &u, &uProp, &kFloorWrap), nullptr);
            if (block.error)
                for (const auto& item : block.error.get()->items)
                    reported[thread].push_back(item.handles == Doubles{handle} ? 1 : 0);
        }
    });

    std::set<double> distinct;
    for (const Doubles& each : handles)
        distinct.insert(each.begin(), each.end());
    EXPECT_EQ(distinct.size(), std::size_t{kBlockThreads * kBlocks});
    EXPECT_EQ(*distinct.rbegin(), kBlockThreads * kBlocks);
    for (const Doubles& each : reported)
        EXPECT_EQ(each, Doubles(kBlocks / kCallEvery, 1));
}

/// Makes `threads` threads that each count `reads` reads of `hook` and `batch` more at once, all at the same
/// time, and joins them.
void readTogether(CvSwitch& hook, int threads, int reads, std::size_t batch)
{
    std::latch start(threads);
    std::vector<std::jthread> readers;
    for (int thread = 0; thread < threads; ++thread)
        readers.emplace_back([&] {
            start.arrive_and_wait();
            for (int read = 0; read < reads; ++read)
                hook.read();
            hook.countUses(batch);
        });
}

// Threads that end hand their counters to those that start later, and a switch that takes the slot of one that
// has gone starts from nothing, whatever the threads counted in that slot.
TEST(Threads, CountTheUsesOfASwitchExactlyOnceJoined)
{
    constexpr int kReads = 20000;
    for (int life = 0; life < 2; ++life) {
        CvTestingHook hook("ThreadsCountingProbe", "", "", "", 0, {});
        readTogether(hook, 3, kReads, 7);
        EXPECT_EQ(hook.useCount(), 3 * (kReads + 7)) << "life " << life;
        readTogether(hook, 6, kReads, 0);
        hook.read();
        EXPECT_EQ(hook.useCount(), 9 * kReads + 3 * 7 + 1) << "life " << life;
    }
}

} // namespace
