/*
 * Converts parameter values, given as a double or a host array, to a block's data type and packs
 * them one after another into the output. Each entry point opens a Call, checks its pointers and
 * builds a ParameterCast, which casts, stores and then judges one value at a time. The data type
 * table in the context sets whether overflow, underflow and precision loss are warnings, errors or
 * nothing. A stopped call ends the storing, and its finish result is what the caller gets.
 */
#include <tarvon/parameter_cast.hpp>

#include "fxp_util/scalar/cast.hpp"
#include "fxp_util/scalar/thin.hpp"

#include <tarvon/diagnostics.hpp>
#include <tarvon/net_scaling.hpp>

#include <cmath>
#include <string>

using namespace tarvon;

namespace {

/// Keeps overflow and saturation from a client, which may be null, for a scope.
class fxpSilenceSatOverflowGuard {
public:
    // The old setting is read before silence is switched on, so a client that was already silent
    // stays so after the scope.
    explicit fxpSilenceSatOverflowGuard(fxpClientProp* client)
        : client_(client), wasSilent_(client && client->getSilenceReportOfSatOverflow())
    {
        silence(true);
    }
    // A copy would restore the setting when it is destroyed, while the first guard is still meant
    // to be silent.
    fxpSilenceSatOverflowGuard(const fxpSilenceSatOverflowGuard&) = delete;
    fxpSilenceSatOverflowGuard& operator=(const fxpSilenceSatOverflowGuard&) = delete;
    ~fxpSilenceSatOverflowGuard() { silence(wasSilent_); }

private:
    void silence(bool isSilent) const
    {
        if (client_)
            client_->setSilenceReportOfSatOverflow(isSilent);
    }

    fxpClientProp* client_;
    bool wasSilent_;
};

// Selects the modes of the cast. A number uses kNearestSaturate and a mask kFloorWrap: 255 for a
// signed 8-bit type saturates to 127 as a number, but wraps to -1 as a mask, with all eight bits
// set.
enum class Meaning { Number, BitMask };

/// Stores the values of one parameter, one after another, and tells the client what became of them.
class ParameterCast {
public:
    // A mask for a boolean is cast to kOneBitType, so that wrapping keeps just the lowest bit: 2
    // gives 0 and 3 gives 1. A null name becomes an empty one, since a string cannot be built from
    // null.
    ParameterCast(Call& call, char* out, const fxpDataTypeProp* outType, const fxpDataTypeProp* inType,
                  const char* name, Meaning meaning = Meaning::Number)
        : call_(call), silence_(call.client()), outType_(call.legalType(outType)),
          inType_(call.legalType(inType)), name_(name ? name : ""), meaning_(meaning), out_(out),
          format_(outType_),
          cast_(call, meaning == Meaning::BitMask && outType_.isBoolean() ? kOneBitType : outType_, inType_,
                meaning == Meaning::BitMask ? kFloorWrap : kNearestSaturate)
    {}

    const fxpDataTypeProp& inType() const { return inType_; }
    /// See `ThinFormat::fillSlotsOf`.
    void fillSlotsOf(std::size_t bytes) { format_.fillSlotsOf(bytes); }

    void castParameterValue(Fat original)
    {
        const Fat stored = cast_(original);
        // A failed cast stores nothing and leaves the output position where it was.
        if (call_.stopped())
            return;
        format_.store(out_, stored);
        out_ += format_.size();

        // The source is looked at only after the store. FltPt is read as the value only where the
        // source is not an integer type: masks come from doubles, and the NaN test checks the
        // source type first. Without a data type table there are no levels to go by, so the result
        // is not judged.
        if (meaning_ == Meaning::BitMask)
            call_.require(std::isfinite(original.FltPt), fxpMsgId_AttemptToUseNonFiniteBitMask);
        else if (outType_.storesInteger() && !inType_.storesInteger() && std::isnan(original.FltPt))
            call_.refuse(fxpMsgId_AttemptconvertNaN2Fix(name_, fxpDataTypeToIdentifierString(&outType_)));
        else if (const CVTypeSys::DataTypeTable* table = fxpBlockPropGetDataTypeTable(call_.context()))
            judge(*table, statusOf(stored, original));
    }

private:
    /// The comparison has a client of its own, which throws when it finds no common type. That is an error of
    /// this call, and leaves nothing to judge.
    fxpDataConvertionStatus statusOf(Fat stored, Fat original) const
    {
        // This start value is what judge sees if the comparison throws, and it reports nothing for
        // it.
        fxpDataConvertionStatus status = FXP_CONVERSION_OK;
        call_.attempt([&] {
            return callSupport(call_.client(), [&] {
                status = fhpFsoDiagnoseConvertedDataWithOriginal(&stored, &outType_, &original, &inType_);
            });
        });
        return status;
    }

    void judge(const CVTypeSys::DataTypeTable& table, fxpDataConvertionStatus status) const
    {
        if (status == FXP_CONVERSION_OVERFLOW) {
            complain(table.getParameterOverflowSetting(), fxpMsgId_fxpParameterOverflow);
        } else if (status != FXP_CONVERSION_OK) {
            const int level = table.getParameterPrecisionLossSetting();
            complain(level, fxpMsgId_fxpParameterPrecisionLoss);
            // An underflow is also a loss of precision, so it can be reported twice. Once the
            // first report was an error, the second is left out; after a warning or silence it
            // still follows its own setting.
            if (status == FXP_CONVERSION_UNDERFLOW && level != FXP_DIAG_ERROR)
                complain(table.getParameterUnderflowSetting(), fxpMsgId_fxpParameterUnderflow);
        }
    }

    void complain(int level, decltype(&fxpMsgId_fxpParameterOverflow) key) const
    {
        // Any level other than warning or error means that nothing is reported.
        if (level == FXP_DIAG_WARNING)
            fxpReportWarningMessageID(call_.context(), key(name_, call_.client()->getUStrIdentifier()));
        else if (level == FXP_DIAG_ERROR)
            call_.refuse(key(name_, call_.client()->getUStrIdentifier()));
    }

    // Members are initialised in this order, and the format and the cast read both types, so they
    // must stay below them. The guard lasts as long as the object, which keeps the client quiet
    // while values are cast.
    Call& call_;
    fxpSilenceSatOverflowGuard silence_;
    const fxpDataTypeProp& outType_;
    const fxpDataTypeProp& inType_;
    std::string name_;
    Meaning meaning_;
    char* out_;
    ThinFormat format_;
    Cast cast_;
};

/// Whether the host array is there, and `out` too if the array has values to store.
bool requireArrayArguments(Call& call, const char* out, const zrArray_tag* array)
{
    // An empty array stores nothing, so out may then be null.
    return call.requireArgument(array, "array") && (zrIsEmpty(array) || call.requireArgument(out, "out"));
}

void* castArrayParameter(Call& call, ParameterCast& cast, const zrArray_tag* array)
{
    // The caller's check has already recorded a null array; returning here keeps the code below
    // from reading it.
    if (!array)
        return call.finish();
    const ThinFormat format(cast.inType());
    // A 128-bit value spans two rows of the host array. With 8-byte elements, 8 * 2 matches its 16
    // bytes, and a 6 by 2 array holds 6 / 2 * 2 = 6 values.
    const std::size_t rowsPerValue = format.container() == ThinFormat::Container::Int128 ? 2 : 1;
    call.requireOrEnd(zrGetElementSize(array) * rowsPerValue == format.size(), fxpMsgId_Unsupporteddatatype);

    const std::size_t count = zrGetM(array) / rowsPerValue * zrGetN(array);
    const auto* real = static_cast<const std::byte*>(zrGetData(array));
    const auto* imaginary = static_cast<const std::byte*>(zrGetImagData(array));
    for (std::size_t i = 0; i < count && !call.stopped(); ++i) {
        cast.castParameterValue(format.load(real + i * format.size()));
        // Parts are interleaved in the output although the host keeps them apart: real parts 1, 2
        // and imaginary parts 3, 4 are stored as 1, 3, 2, 4. The imaginary pointer is used only
        // for complex arrays.
        if (zrIsComplex(array))
            cast.castParameterValue(format.load(imaginary + i * format.size()));
    }
    return call.finish();
}

} // namespace

void* fxpScParameterCast(fxpBlockProperties* bp, char* out, const fxpDataTypeProp* outType, double value)
{
    return fxpScNamedParameterCast(bp, out, outType, value, "");
}

void* fxpScNamedParameterCast(fxpBlockProperties* bp, char* out, const fxpDataTypeProp* outType, double value,
                              const char* name)
{
    Call call(bp);
    call.requireArgument(out, "out");
    // The cast is a temporary, so the client's silence setting is back in place before the call
    // finishes.
    ParameterCast(call, out, outType, &kDoubleType, name).castParameterValue(fromDouble(value));
    return call.finish();
}

void* fxpNamedParameterCastZrArray(fxpBlockProperties* bp, char* out, const fxpDataTypeProp* outType,
                                   const fxpDataTypeProp* inType, const zrArray_tag* array, const char* name)
{
    Call call(bp);
    requireArrayArguments(call, out, array);
    // A null input type means that the array holds doubles.
    ParameterCast cast(call, out, outType, inType ? inType : &kDoubleType, name);
    return castArrayParameter(call, cast, array);
}

void* fxpNamedBitMaskCastZrArray(fxpBlockProperties* bp, char* out, fxpArrayProp_tag* outProp,
                                 const zrArray_tag* array, const char* name)
{
    Call call(bp);
    // This must return at once, because the storage type is read through outProp below.
    if (!call.requireArgument(outProp, "outProp"))
        return call.finish();
    requireArrayArguments(call, out, array);
    ParameterCast cast(call, out, outProp->storageDataType, &kDoubleType, name, Meaning::BitMask);
    // Must be set before the first value is stored, so that it holds for all of them.
    cast.fillSlotsOf(outProp->dtSize);
    return castArrayParameter(call, cast, array);
}
