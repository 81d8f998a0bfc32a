/*
 * Computes sines, cosines, complex exponentials, Cartesian points and arctangents of whole arrays
 * by CORDIC. An entry point opens a Call, describes its arrays and the caller's arctangent table
 * against it, runs the argument checks, and throws if one of them stopped the call. Then
 * withPrimitives picks an arithmetic wide enough for the types involved, the kernel is built once
 * for it, and the loop reads, turns, logs and stores the elements. The Call carries the stop state
 * along this path, so a stop inside the loop also surfaces in the closing throwIfStopped.
 */
#include <tarvon/cordic.hpp>

#include "fxp_util/cordic_checks.hpp"
#include "fxp_util/cordic_kernels.hpp"
#include "fxp_util/loop/elementwise.hpp"

#include <tarvon/instrumentation.hpp>

#include <optional>

using namespace tarvon;
using namespace tarvon::cordic;

namespace {

// FltPt is examined for floating-point types alone; other types pass. The sign tests that steer
// the CORDIC steps would still produce some angle from a NaN, so it has to be caught before them.
void fxpCordicCheckFinite(Call& call, Fat value, const fxpDataTypeProp& type)
{
    call.requireOrEnd(!type.isFloatingPoint() || std::isfinite(value.FltPt),
                      fxpMsgId_fxpCordic_inputisInforNaN);
}

// Works on a copy, so the caller's descriptor keeps its own complexity.
fxpArrayProp_tag asComplex(fxpArrayProp_tag prop)
{
    prop.isComplex = 1;
    return prop;
}

} // namespace

void fxpCordicSinCos(fxpBlockProperties* bp, fxpBlockProperties* bp2, void* y1, void* y2,
                     const fxpArrayProp_tag* yProp, const void* u, const fxpArrayProp_tag* uProp,
                     const fxpDataTypeProp* tableType, const void* gain, const void* table,
                     const fxpOperationChoices* choices, int which, unsigned iterations)
{
    Call call(bp, choices);
    const fxpArrayProp_tag& described = descriptorOf(call, yProp, "yProp");
    // The exponential puts the cosine in the real part and the sine in the imaginary part of one
    // output, so that output is complex whatever yProp says.
    const fxpArrayProp_tag outProp = which == FXP_CORDIC_EXPONENTIAL ? asComplex(described) : described;
    const bool writesFirst =
        which == FXP_CORDIC_SINE || which == FXP_CORDIC_SINE_AND_COSINE || which == FXP_CORDIC_EXPONENTIAL;
    const bool writesSecond = which == FXP_CORDIC_COSINE || which == FXP_CORDIC_SINE_AND_COSINE;
    // An output that was not asked for still supplies a type and a width: `first` sizes the loop
    // and the kernel even when just the cosine is written.
    const Output first =
        writesFirst ? Output(call, y1, &outProp, "y1") : Output(call, outProp, Output::Unwritten{});
    const Output second =
        writesSecond ? Output(call, y2, &outProp, "y2") : Output(call, outProp, Output::Unwritten{});
    const Input in(call, u, uProp, "u");
    const Table arctangents{table, call.legalType(tableType), iterations};
    fxpCordicCheckSize(call, first, in);
    // The exponential's output was made complex above and would fail this check.
    if (which != FXP_CORDIC_EXPONENTIAL)
        fxpCordicCheckNotComplex(call, first);
    fxpCordicCheckNotComplex(call, in);
    fxpCordicCheckTrivialScaling(call, first, in);
    call.throwIfStopped();

    const MinMaxLog logged(call, first.type());
    const auto write = [&](std::size_t i, const Fat& cosine, const Fat& sine) {
        switch (which) {
        case FXP_CORDIC_SINE:
            return first.storeReal(i, logged(sine));
        case FXP_CORDIC_COSINE:
            return second.storeReal(i, logged(cosine));
        case FXP_CORDIC_SINE_AND_COSINE:
            first.storeReal(i, logged(sine));
            // The outputs have separate logs: the sine goes to that of `call`, the cosine to that
            // of bp2, which is left alone if storing the sine has stopped the call.
            if (!call.stopped())
                fxpLogUpdateMinMax(bp2, &cosine, &second.type());
            return second.storeReal(i, cosine);
        case FXP_CORDIC_EXPONENTIAL:
            first.storeImag(i, logged(sine));
            return first.storeReal(i, logged(cosine));
        default:
            return;
        }
    };

    // The gain has to be stored in the table's type. Starting from the point (gain, 0) makes up
    // for the growth of the steps in advance, so no product is needed afterwards: with 2
    // iterations the growth is sqrt(2) * sqrt(1.25), about 1.581, and a gain of 0.6325 brings the
    // length back to 1.
    const Fat start = ThinFormat(arctangents.type).load(gain);
    // The width covers the intermediate types too: an unsigned 16-bit angle becomes a signed one
    // of 17 bits before it is reduced.
    withPrimitives(bitsToRotate(first.type(), in.type(), arctangents), [&]<class On>(On) {
        const Rotation<On> rotate(call, first.type(), in.type(), arctangents);
        auto angles = expandedReal(in);
        forEachElement(call, first.width(), [&](std::size_t i) {
            const Complex point = rotate(start, angles[i]);
            write(i, point.re, point.im);
        });
    });
    call.throwIfStopped();
}

void fxpCordicPol2Cart(fxpBlockProperties* bp, fxpBlockProperties*, void* y, const fxpArrayProp_tag* yProp,
                       const void* r, const fxpArrayProp_tag* rProp, const void* theta,
                       const fxpArrayProp_tag* thetaProp, const void* gain, const fxpDataTypeProp* gainType,
                       const void* table, const fxpDataTypeProp* tableType, const fxpOperationChoices* choices,
                       unsigned iterations, bool applyGain)
{
    Call call(bp, choices);
    const fxpArrayProp_tag outProp = asComplex(descriptorOf(call, yProp, "yProp"));
    const Output out(call, y, &outProp, "y");
    const Input radius(call, r, rProp, "r");
    const Input angle(call, theta, thetaProp, "theta");
    const Table arctangents{table, call.legalType(tableType), iterations};
    // Without applyGain, neither gainType nor gain is read.
    if (applyGain)
        call.legalType(gainType);
    fxpCordicCheckSize(call, out, angle, radius);
    fxpCordicCheckNotComplex(call, angle, radius);
    fxpCordicCheckTrivialScaling(call, out, angle, radius);
    call.throwIfStopped();

    std::optional<Product> multiply;
    if (applyGain)
        multiply.emplace(call, out.type(), out.type(), *gainType);
    const Fat factor = applyGain ? ThinFormat(*gainType).load(gain) : Fat{};
    // The rotation takes its radius as a value of the output's type and does not cast it, so that
    // is done here, rounding to nearest and saturating.
    const Cast toOutput(call, out.type(), radius.type(), kNearestSaturate);
    const MinMaxLog logged(call, out.type());

    withPrimitives(bitsToRotate(out.type(), angle.type(), arctangents), [&]<class On>(On) {
        const Rotation<On> rotate(call, out.type(), angle.type(), arctangents);
        auto angles = expandedReal(angle);
        auto radii = expandedReal(radius);
        forEachElement(call, out.width(), [&](std::size_t i) {
            // The angle is read before the radius is cast; a scalar radius is cast, and its events reported,
            // for every output.
            const Fat bearing = angles[i];
            const Fat start = toOutput(radii[i]);
            Complex point = rotate(start, bearing);
            // Here the gain comes after the rotation, on both coordinates. Without it the point
            // stays longer than the radius, by a factor of about 1.647 after many iterations.
            if (multiply)
                point = {(*multiply)(point.re, factor), (*multiply)(point.im, factor)};
            out.store(i, {logged(point.re), logged(point.im)});
        });
    });
    call.throwIfStopped();
}

void fxpCordicATan2(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u1,
                    const void* u2, const fxpArrayProp_tag* u1Prop, const fxpArrayProp_tag* u2Prop,
                    const void* table, const fxpDataTypeProp* tableType, const fxpOperationChoices* choices,
                    unsigned iterations)
{
    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input vertical(call, u1, u1Prop, "u1");
    const Input horizontal(call, u2, u2Prop, "u2");
    const Table arctangents{table, call.legalType(tableType), iterations};
    fxpCordicCheckSize(call, out, vertical, horizontal);
    fxpCordicCheckNotComplex(call, out, vertical, horizontal);
    fxpCordicCheckTrivialScaling(call, out, vertical, horizontal);
    call.throwIfStopped();

    const MinMaxLog logged(call, out.type());
    // The kernel is built from the type of u1 alone and reads both coordinates in it, so u2 has to
    // share that type.
    withPrimitives(bitsToVector(out.type(), vertical.type(), arctangents), [&]<class On>(On) {
        const Vectoring<On> angleOf(call, out.type(), vertical.type(), arctangents);
        auto heights = expandedReal(vertical);
        auto widths = expandedReal(horizontal);
        forEachElement(call, out.width(), [&](std::size_t i) {
            const Fat height = heights[i];
            const Fat width = widths[i];
            fxpCordicCheckFinite(call, height, vertical.type());
            fxpCordicCheckFinite(call, width, horizontal.type());
            out.storeReal(i, logged(angleOf(height, width)));
        });
    });
    call.throwIfStopped();
}
