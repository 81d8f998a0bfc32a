#include "foundation/catalog.hpp"

std::span<const tarvon::host::CatalogEntry> tarvon::host::utilMessages()
{
    static constexpr CatalogEntry kEntries[] = {
        // Clients, events and instrumentation
        {"fxpClient_ErrorEncountered", "The client {0} met an error."},
        {"fxpThisOriginatedFrom", "This originated from '{0}'."},
        {"Overflowoccurred", "A value overflowed and wrapped around. {0}"},
        {"Saturationoccurred", "A value was out of range and saturated. {0}"},
        {"fxpDivisionByZero", "A division by zero occurred. {0}"},
        {"Unablelogfixedpointminsandmaxsduememorylimitations",
         "There is not enough memory to log the minimum and maximum values."},

        // Scaling
        {"fxpNetScalingDiagnosticPrecisionLoss",
         "The constant {0} loses precision: {1} is stored as {2}, a difference of {3}."},
        {"fxpNetScalingDiagnosticOverflow",
         "The constant {0} overflows its type: {1} is stored as {2}, a difference of {3}."},
        {"fxpNetScalingDiagnosticUnderflow",
         "The constant {0} underflows to zero: {1} is stored as {2}, a difference of {3}."},
        {"fxpZeroValueError", "The net slope of the operation is zero, or becomes zero when it is quantised."},

        // Types and descriptors
        {"Unsupporteddatatype", "The data type is not supported here."},
        {"Unrecognizedporttype", "The port is neither an input nor an output port of the block."},
        {"fxpNullArrayArgument",
         "The array argument {0} is null: it has no descriptor, or no data for its elements."},
        {"fxpArrayNumElementsExceedsWidth", "The array descriptor {0} counts more elements than it stores: it "
                                            "is neither a scalar nor as wide as its "
                                            "dimensions."},
        {"IllegalFixedPointDataType_unknown_data_type_mode", "The data type has an unknown mode. {0}"},
        {"IllegalFixedPointDataType_signed_one_bit", "A signed fixed-point type needs at least 2 bits. {0}"},
        {"IllegalFixedPointDataType_unsigned_zero_bits", "A fixed-point type needs at least 1 bit. {0}"},
        {"IllegalFixedPointDataType_too_many_bits", "A fixed-point type can have at most 128 bits. {0}"},
        {"fxpSqrt_invalidIntermediateDtypeWL",
         "The intermediate type of the reciprocal square root needs more than 4 bits."},

        // Block instances
        {"IllegalFixedPointDataType_slope_NaN", "The slope of the data type is not a number. {0}"},
        {"IllegalFixedPointDataType_slope_Inf", "The slope of the data type is infinite. {0}"},
        {"IllegalFixedPointDataType_bias_NaN", "The bias of the data type is not a number. {0}"},
        {"IllegalFixedPointDataType_bias_Inf", "The bias of the data type is infinite. {0}"},
        {"IllegalFixedPointDataType_slope_not_normalized",
         "The slope adjustment factor must be at least 1 and less than 2. {0}"},
        {"IllegalFixedPointDataType_bias_IsNotFinite", "The bias of the data type must be finite."},
        {"SlopeWasNotFiniteAndOutOfRange", "The slope adjustment factor must be at least 1 and less than 2."},
        {"SlopeWasNotFiniteAndStrictlyPositive", "The slope must be finite and greater than zero."},
        {"fxpFailToRegisterLegacyChunkArray", "A legacy wide type needs more than 32 bits."},
        {"fxpUnsupportedDataTypeId", "The data-type id is that of neither a built-in nor a fixed-point type."},
        {"fxpSFunBlockNotSupportKRW33Plus",
         "A block must declare 32-bit-region compliance to use a type of more than 32 bits."},
        {"fxppVoidDestSizeMismatch", "The size of the destination is not that of its data type."},
        {"fxppVoidSrcSizeMismatch", "The size of the source is not that of its data type."},
        {"fxpDataTypeIsNotFixedPoint", "Only fixed-point and boolean values have 32-bit regions."},
        {"fxpSignExtensionViolation", "The bits of the region above the word length must extend the sign."},
        {"fxpNonPowerofTwoFractionLengthUnsupported",
         "A type whose slope is not a power of two has no fraction length."},
        {"fxpNonZeroBiasFractionLengthUnsupported", "A type with a bias has no fraction length."},
        {"fxpFltContainerWordLengthUnsupported", "A floating-point type has no integer container."},
        {"fxpScaledDoubleContainerWordLengthUnsupported", "A scaled double has no integer container."},
        {"fxpFltIsSignedUnsupported", "A floating-point type has no signedness."},
        {"fxpFltWordLengthUnsupported", "A floating-point type has no word length."},
        {"fxpStorageContainerUnsupported", "The data type has no known storage container."},
        {"fxpDataTypeIsNotMultiWord", "The data type is not stored in several words."},
        {"fxpSFuncLegacyError", "Error in '{0}' ({1}): {2}"},
        {"FailedwriteRoundingSaturationInfoKRWfile",
         "The rounding and saturation settings could not be written for code generation."},
        {"fxpSFunParamIsNotString", "A parameter of '{0}' must be a string."},
        {"fxpSFunEmptyParameter", "A parameter of '{0}' must not be empty."},
        {"fxpSFunParamHasWrongNum", "A parameter of '{0}' has the wrong number of elements."},
        {"fxpSFunParamIsNotNumber", "A parameter of '{0}' is not a valid number."},
        {"fxpSFunParamIsNotVector", "A parameter of '{0}' is not a valid vector of doubles."},
        {"fxpSFunParamNotDouble", "A parameter of '{0}' must be of class double."},
        {"fxpParameterPrecisionLoss", "The parameter '{0}' of '{1}' loses precision in its data type."},
        {"fxpParameterUnderflow", "The parameter '{0}' of '{1}' underflows to zero in its data type."},
        {"fxpParameterOverflow", "The parameter '{0}' of '{1}' is out of the range of its data type."},
        {"AttemptconvertNaN2Fix", "The parameter '{0}' is not a number, which the type {1} cannot hold."},
        {"AttemptToUseNonFiniteBitMask", "A bit mask must be finite."},

        // Math functions
        {"fxpCordic_complexinputnotsupported", "This operation takes and gives real values only."},
        {"fxpCordic_slopebiasscaledinputnotsupported",
         "This operation needs types with a power-of-two slope and no bias."},
        {"fxpCordic_inputisInforNaN", "The inputs of the arctangent must be finite."},
        {"fxpCordic_inputvaluenotinrange", "The angle must lie between -2 pi and 2 pi."},
        {"fxpSqrt_inputoutputmismatchsize", "The input must be a scalar or have the size of the output."},
        {"fxpSqrt_complexinputnotsupported", "The input of a square root must be real."},
        {"fxpSqrt_complexoutputnotsupported", "The output of a square root must be real."},
        {"fxpSqrt_slopebiasscaledinputnotsupported",
         "The input of a square root needs a power-of-two slope and no bias."},
        {"fxpSqrt_slopebiasscaledoutputnotsupported",
         "The output of a square root needs a power-of-two slope and no bias."},
        {"fxpSqrt_negativeinputnotsupported", "A negative number has no fixed-point square root."},
        {"fxpSqrt_negativeinput", "The square root of a negative number is NaN."},
        {"fxpSqrt_outoffxprepresentationrange",
         "The input type of the reciprocal square root has too many integer bits to be normalised."},

        // Table lookups

        // Prelookup and n-D interpolation
        {"fxpPreLookup_neitherIndexnorFractionareallowedbecomplex", "The index and the fraction must be real."},
        {"fxpPreLookup_XDataNotAllowedbediscontiguous", "The breakpoints must be contiguous."},
        {"fxpPreLookup_XDatahaveanelementforeveryindex",
         "There must be a breakpoint for every index, and at least one; or a first breakpoint and a spacing."},
        {"fhpScalarPreLookup_inputandxdatahassamedatatype",
         "Without a subtraction type, the input and the breakpoints must have the same data type."},
        {"fhpScalarPreLookup_inputandxdatahasnontrivialbias",
         "Neither the input nor the breakpoints of a prelookup may have a bias."},
        {"fhpCalculateFraction_inputandxdatahavesamedatatype",
         "A fixed-point fraction needs an input and breakpoints of the same data type."},
        {"fxpKFInterpND_YDatahaveanelementforeveryindex",
         "The table must have an element for every combination of indices."},

        // Object bindings
        {"fxpClassifierEmptyDataType", "A data type must be given as a structure that is not empty."},
        {"fxpClassifierSignedness", "A data type needs the field IsSigned, a logical scalar."},
        {"fxpClassifierWordLength", "A data type needs the field WordLength, a number from 1 to 2147483647."},
        {"fxpClassifierFractionLength",
         "A data type of three fields needs FractionLength, a number from -2147483647 to 2147483647."},
        {"fxpClassifierWrongNumFields",
         "A data type has the fields IsSigned and WordLength, and either FractionLength or Slope and Bias."},
        {"fxpClassifierSlope", "A data type of four fields needs Slope, a finite and positive double."},
        {"fxpClassifierBias", "A data type of four fields needs Bias, a finite double."},
    };
    return kEntries;
}

std::span<const tarvon::host::CatalogEntry> tarvon::host::utilConditions()
{
    static constexpr CatalogEntry kEntries[] = {
        {"outputbecomplexifinputcomplex", "The output must be complex when the input is complex."},
        {"nonscalarinputbethesamesizeasoutput", "The input must be a scalar or have the size of the output."},
        {"inputandoutputbenoncomplexifinputconvertedBooleanoutput",
         "Input and output must be real for a conversion to boolean."},
        {"outputbescalar", "The output must have exactly one element for each reduction."},

        // Array arithmetic
        {"inputandoutputhavenonzerobias", "Neither the input nor the output may have a bias."},
        {"notyetconfiguredhandleoutputsnonzerobias", "The output must have no bias."},
        {"notyetconfiguredhandleinputsnonzerobias", "The input must have no bias."},
        {"inputandoutputarenotallowedbecomplex", "The input and the output must be real."},
        {"nonscalarinputsbethesamesize", "The inputs must have one size, unless one of them is a scalar."},
        {"outputbecomplexifeitherinputcomplex", "The output must be complex when either input is complex."},
        {"complextypesarenotsupported", "Complex values can only be compared for being equal or not equal."},
        {"Unsupportedrelationaloperator", "The relational operator is not known."},
        {"complexcasenotsupported", "The input, the limits and the output must be real."},
        {"neitherLoLimnorHiLimallowedbediscontiguous", "The limits must be contiguous arrays."},
        {"dimensionsdonotagree", "The dimensions of the matrices do not agree."},
        {"inputsarenotallowedbediscontiguous", "The inputs must be contiguous arrays."},
        {"secondinputdenominatorcannotcomplex", "The second input, the denominator, must be real."},
        {"inputdenominatorcannotcomplex", "The input, which is the denominator, must be real."},

        // Table lookups
        {"inputandxdatahasnontrivialbias", "Neither the input nor the breakpoints may have a bias."},
        {"inputandxdatahavesamedatatype",
         "Without a subtraction type, the input must have the type of the breakpoints."},
        {"nonscalarinputsbethesamesizeastheoutput",
         "Each input must be a scalar or have the size of the output."},
        {"XDataandYDatabethesamesize", "The table must have one value for each breakpoint, and at least one."},
        {"neitherinputnorXDataareallowedbecomplex", "The input and the breakpoints must be real."},
        {"outputcomplexifandonlyifYDatacomplex",
         "The output must be complex if the table is, and real if it is not."},
        {"neitherXDatanorYDataallowedbediscontiguous", "The breakpoints and the table must be contiguous."},
        {"ThelengthofU0DatabethesameasthenumberofrowsofYData",
         "The table must have one row for each breakpoint of the first input, and at least one."},
        {"ThelengthofU1DatabethesameasthenumberofcolumnsofYData",
         "The table must have one column for each breakpoint of the second input, and at least one."},
        {"neithercomplexinputsnorcomplexU0Dataareallowed", "The inputs and their breakpoints must be real."},
        {"neitherU0DatanorU1DatanorYDataallowedbediscontiguous",
         "The breakpoints of both inputs and the table must be contiguous."},
    };
    return kEntries;
}
