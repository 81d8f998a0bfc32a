/*
 * Converts arrays between fixed-point types, to booleans, and with a scaling by powers of two.
 * Plain conversion tries its specialised routes in turn and falls back to casting element by
 * element. Scaling instead reads a gain for each output element and passes it with the value to an
 * object that remembers its last cast plan. Shape and complexity are checked before elements are
 * written on the general routes.
 */
#include <tarvon/array_convert.hpp>

#include "fxp_util/loop/checks.hpp"
#include "fxp_util/loop/elementwise.hpp"
#include "fxp_util/loop/short_scalars.hpp"
#include "fxp_util/loop/steps.hpp"
#include "fxp_util/loop/word_complex.hpp"
#include "fxp_util/loop/word_elementwise.hpp"

#include <optional>

using namespace tarvon;

namespace {

// A real input may fill a complex output, but a complex input needs a complex output, since its
// imaginary part would have nowhere to go.
void checkConversion(Call& call, const Output& out, const Input& in)
{
    call.require(out.isComplex() || !in.isComplex(), fxpMsgId_fxpConvert_outputbecomplexifinputcomplex);
    call.require(in.expandsTo(out), fxpMsgId_fxpConvert_nonscalarinputbethesamesizeasoutput);
}

// The fraction is dropped toward zero, so 2.9 gives 2 and -2.9 gives -2. Clamping comes before the
// cast because converting an out-of-range double to int is undefined, and NaN, which clamping does
// not stop, is handled apart.
int truncatedGain(double gain)
{
    using Limits = std::numeric_limits<int>;
    return std::isnan(gain) ? 0 : static_cast<int>(std::clamp<double>(gain, Limits::min(), Limits::max()));
}

/// Casts a value times 2^gain. For integer types the gain only moves the input's binary point, so the cast is
/// planned anew when the gain changes; only a bias that the gain makes infinite sends them through a double.
/// A boolean has no binary point to move: into an integer type it is cast without the gain.
class Amplifier {
public:
    // Whether the gain is ignored is decided from the parameter, since the body then turns a
    // boolean member copy into a one-bit type and the distinction is lost.
    Amplifier(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType)
        : call_(call), outType_(outType), inType_(inType),
          ignoresGain_(inType.isBoolean() && outType.storesInteger())
    {
        fhp_DtChangeBooleanToUfix1(&inType_);
    }

    Fat operator()(Fat x, int gain)
    {
        if (ignoresGain_)
            gain = 0;
        // Scaling the whole value scales its bias too: with exponent -4, bias 3 and gain 2, the
        // cast is planned for exponent -2 and bias 12, and the stored integer stays as it is.
        const double bias = timesPowerOfTwo(inType_.bias, gain);
        if (!outType_.storesInteger() || !inType_.storesInteger() || std::isinf(bias))
            return fromReal(call_, outType_, timesPowerOfTwo(realWorldValue(x, inType_), gain), call_.modes());
        // The exchange records the new gain and compares the old one. The empty optional differs
        // from each int, so the first call that gets here plans the cast that the return below
        // dereferences.
        if (std::exchange(gain_, gain) != gain)
            cast_.emplace(call_, outType_, withBias(withExponent(inType_, exponentOf(inType_) + gain), bias));
        return (*cast_)(x);
    }

private:
    Call& call_;
    fxpDataTypeProp outType_;
    fxpDataTypeProp inType_;
    bool ignoresGain_;
    std::optional<int> gain_;
    std::optional<Cast> cast_;
};

[[gnu::noinline]] void* convertEach(Call& call, void* y, const fxpArrayProp_tag* yProp, const void* u,
                                    const fxpArrayProp_tag* uProp)
{
    // A true result means that this route has already done the conversion, so only the finish is
    // left.
    if (convertComplexInWords(call, y, yProp, u, uProp))
        return call.finish();
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");
    checkConversion(call, out, in);

    const Cast toOutput(call, out.type(), in.type());
    return mapEachOutput(call, out, in, [&](auto x, std::size_t) { return out.logged(toOutput(x)); });
}

} // namespace

[[gnu::flatten]] void* fxpConvert(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                                  const fxpArrayProp_tag* uProp, const fxpOperationChoices* choices)
{
    // The order matters: a route runs only if those before it declined, and convertEach takes what
    // is left.
    Call call(bp, choices);
    return convertShortScalar(call, y, yProp, u, uProp) || convertRealInWords(call, y, yProp, u, uProp)
               ? call.finish()
               : convertEach(call, y, yProp, u, uProp);
}

void* fxpConvert_Thin2Bool(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                           const fxpArrayProp_tag* uProp)
{
    Call call(bp);
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");
    checkRealElementwise(call, out, in,
                         {fxpMsgId_fxpConvert_thin2bool_inputandoutputbenoncomplexifinputconvertedBooleanoutput,
                          fxpMsgId_fxpConvert_thin2bool_nonscalarinputbethesamesizeasoutput});
    call.ignoreEarlierError();

    const OneOrZero valueOf(out.type());
    // Truth is decided in the input's own type, so 0.25 becomes one and is not first rounded to
    // zero.
    Expanded truths(in, [&](std::size_t i) { return valueOf(!isZero(in.real(i), in.type())); });
    forEachElement(call, out.width(),
                   [&](std::size_t i) { out.storeReal(i, out.logged.extremesOnly(truths[i])); });
    return call.finish();
}

void* fxpPower2Gain(fxpBlockProperties* bp, void* y, const fxpArrayProp_tag* yProp, const void* u,
                    const fxpArrayProp_tag* uProp, const char* gain, const fxpArrayProp_tag* gainProp,
                    const fxpOperationChoices* choices)
{
    Call call(bp, choices);
    const Output out(call, y, yProp, "y");
    const Input in(call, u, uProp, "u");
    fxpArrayProp_tag plainGainProp = descriptorOf(call, gainProp, "gainProp");
    // The copied descriptor is altered so that the gain is read as contiguous real data, whatever
    // the caller's descriptor says. The caller's own descriptor is left alone.
    plainGainProp.isDiscontiguous = plainGainProp.isComplex = 0;
    const Input gainInput(call, gain, &plainGainProp, "gain");
    checkConversion(call, out, in);

    Expanded gains(gainInput, [&](std::size_t i) {
        // An empty gain counts as 0, a factor of 2^0 = 1.
        return gainInput.width() == 0 ? 0 : truncatedGain(realWorldValue(gainInput.real(i), gainInput.type()));
    });
    // One object serves all elements, so a run of equal gains reuses a single cast plan.
    Amplifier amplify(call, out.type(), in.type());
    return mapEachOutput(call, out, in, [&](Fat x, std::size_t i) { return out.logged(amplify(x, gains[i])); });
}
