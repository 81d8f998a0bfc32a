// One signal chain, run at several word lengths: a tone made by CORDIC, shaped by a lookup table and smoothed
// by a filter. Each run is measured against the same chain in double precision.

#include <tarvon/tarvon.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Type = fxpDataTypeProp;

constexpr Type kDouble = Type::doubleDataType();
constexpr fxpOperationChoices kChoices{FXP_ROUNDING_NEAREST, FXP_OVERFLOW_SATURATE};

const std::vector<double> kBreakpoints{-1.0, -0.5, 0.0, 0.5, 1.0};
const std::vector<double> kSoftClip{-1.5, -1.2, 0.0, 1.2, 1.5};
// The taps add up to 1.36, so an input at the table's limit of 1.5 gives at most 2.04. They are
// symmetric, so a plain dot product equals the convolution.
const std::vector<double> kFilter{0.15, 0.33, 0.4, 0.33, 0.15};

/// A client that logs the range of the values written and leaves errors to the caller.
class RangeLogger : public fxpClientProp {
public:
    int getSystemSettingForDoMinMaxLog() const override { return FXP_LOG_MIN_MAX; }
    void receiveFatalError(cvsvDiagnosticImpl*&) override {}
    void receiveDiagnosticWarning(cvsvDiagnosticImpl*& warning) override { cvsvReportAsWarning(warning); }
    void* callHostBlockCallback() override { return nullptr; }
    fxpClientProp* clone() const override { return new RangeLogger(*this); }
};

// Turns an error result into an exception. `main` catches none, so a failed call ends the program.
void check(void* result)
{
    if (const tarvon::host::Diagnostic error{result})
        throw std::runtime_error(error.message());
}

/// An array of any type, as the library sees it: bytes and a descriptor. The type must outlive it.
class Signal {
public:
    Signal(const Type& type, std::size_t length) : bytes_(length * fxpDataTypeProp_GetSize(&type))
    {
        // Sets up a scalar's descriptor first; the next line then widens it to `length` elements,
        // so the order matters.
        fxpArrayProp_Set_Scalar(&prop_, 0, &type, &type);
        prop_.width = prop_.dim0 = prop_.numElements = length;
    }
    /// Quantises real-world values.
    Signal(fxpBlockProperties* context, const Type& type, const std::vector<double>& values)
        : Signal(type, values.size())
    {
        // The temporary lends only its descriptor, since the data come from `values`, and it lives
        // until the whole call has finished.
        check(fxpConvert(context, at(0), prop(), values.data(), Signal(kDouble, values.size()).prop(),
                         &kChoices));
    }

    const fxpArrayProp_tag* prop() const { return &prop_; }
    char* at(std::size_t i) { return &bytes_[i * prop_.dtSize]; }
    double value(std::size_t i) { return fxpScGetRealWorldValue(nullptr, at(i), prop_.operationDataType); }

private:
    std::vector<char> bytes_;
    fxpArrayProp_tag prop_;
};

// The angles have a type of their own because they reach pi, which needs three integer bits with
// the sign, even when the rest of the chain runs with two. A null `context` runs the chain without
// a log.
std::vector<double> runChain(fxpBlockProperties* context, const Type& angleType, const Type& type,
                             int iterations)
{
    std::vector<double> phases(200);
    // Wraps the phase into -pi to pi: 4.0 becomes about -2.28.
    for (std::size_t i = 0; i < phases.size(); ++i)
        phases[i] = std::remainder(0.1 * static_cast<double>(i), 2 * std::numbers::pi);

    // Converted without the context, so the angles stay out of the logged range and the saturation
    // count.
    Signal angles(nullptr, angleType, phases);
    Signal gain(type, 1);
    // One table entry per iteration, so the size has to match the count passed to the calls below.
    Signal arctangents(type, iterations);
    Signal tone(type, phases.size());
    check(fxp_cordic_getKFactor(context, iterations, gain.at(0), &type));
    check(fxp_cordic_getLutData(context, iterations, arctangents.at(0), &type));
    fxpCordicSinCos(context, nullptr, tone.at(0), nullptr, tone.prop(), angles.at(0), angles.prop(), &type,
                    gain.at(0), arctangents.at(0), &kChoices, FXP_CORDIC_SINE, iterations);

    Signal breakpoints(context, type, kBreakpoints);
    Signal table(context, type, kSoftClip);
    Signal shaped(type, phases.size());
    check(fxpLook1DInterp(context, shaped.at(0), shaped.prop(), tone.at(0), tone.prop(), breakpoints.at(0),
                          breakpoints.prop(), table.at(0), table.prop(), &kChoices));

    Signal taps(context, type, kFilter);
    Signal sample(type, 1);
    std::vector<double> filtered;
    for (std::size_t i = 0; i + kFilter.size() <= phases.size(); ++i) {
        // The descriptor of `taps` also describes the window of `shaped` that starts at `i`, as
        // both have the same type and five elements. The 200 samples give 196 results.
        check(fxpDotProduct(context, sample.at(0), sample.prop(), taps.at(0), taps.prop(), shaped.at(i),
                            taps.prop(), &kChoices));
        // Read at once, because the next pass overwrites `sample`.
        filtered.push_back(sample.value(0));
    }
    return filtered;
}

void printFilterAsC(const Type& type)
{
    const fxpProdHardware target = fxpProdHardware::createMicroDevice(8, 16, 32, 32);
    std::printf("\nThe filter in %s, for a 32-bit target:\n", fxpDataTypeToIdentifierString(&type));
    for (const double tap : kFilter) {
        fxpScalarOversized stored;
        std::string literal;
        // Quantises the tap to its stored integer, which the next call turns into text: in s16.13,
        // 0.15 * 8192 = 1228.8 is stored as 1229.
        check(fhpConvertRwvDbl2Fat(nullptr, &stored, &type, tap, kChoices.roundingMode, kChoices.overflowMode));
        check(fhpConvertFat2Text(nullptr, &target, &type, &stored, &literal));
        std::printf("    %s, /* %g */\n", literal.c_str(), tap);
    }
}

} // namespace

int main()
{
    // The reference run, with one CORDIC iteration for each of the 53 significant bits of a
    // double.
    const std::vector<double> ideal = runChain(nullptr, kDouble, kDouble, 53);

    std::printf("%-12s %14s %12s   %s\n", "type", "largest error", "saturations", "logged range");
    // With two integer bits the filter's peaks of 2.03 do not fit.
    for (const auto& [bits, integerBits] :
         {std::pair{8, 3}, {12, 3}, {16, 2}, {16, 3}, {24, 3}, {32, 3}, {48, 3}}) {
        // The type, context and client are new for each row, so no count or range carries over.
        // Integer bits include the sign: 16 bits with 2 of them leave 14 fraction bits and a range
        // of -2 to just under 2.
        const Type type(true, bits, bits - integerBits);
        fxpBlockProperties context;
        context.setFxpClientProp(new RangeLogger);
        fxpLogStruct_Init(&context, 1);

        // Iterations equal the fraction bits, as each CORDIC step adds about one bit of accuracy.
        // The temporary angle type outlives the call that uses it.
        const std::vector<double> actual =
            runChain(&context, Type(true, bits, bits - 3), type, bits - integerBits);
        double error = 0.0;
        for (std::size_t i = 0; i < actual.size(); ++i)
            error = std::max(error, std::abs(actual[i] - ideal[i]));

        // Covers what the chain wrote through this context, intermediate signals included, and not
        // just the filter's output.
        const fxpLogStruct_tag& log = *context.getFxpClientProp()->getFxpLogs();
        std::printf("%-12s %14.1e %12d   [%.4f, %.4f]\n", fxpDataTypeToIdentifierString(&type), error,
                    log.saturationCount, log.minValue, log.maxValue);
    }
    printFilterAsC(Type(true, 16, 13));
}
