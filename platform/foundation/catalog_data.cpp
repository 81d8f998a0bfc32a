#include "foundation/catalog.hpp"

std::span<const tarvon::host::CatalogEntry> tarvon::host::dataMessages()
{
    static constexpr CatalogEntry kEntries[] = {
        // General
        {"fxpDefaultMsg", "The operation does not accept this data type, or its buffer is too small."},
        {"fxpGeneralMsg", "{0}"},
        {"ShouldNotHere", "The operation is not defined for this kind of data type."},
        {"UnexpectdDT", "The value has a data type that the operation did not expect."},

        // Types
        {"DTFromNotRight", "A data type cannot be made from this description."},
        {"NegativeZeroSlopeAdjustFactor", "The slope adjustment factor must be greater than zero."},
        {"NotfiniteBias", "The bias must be finite."},
        {"NotfiniteSlopeAdjustFactor", "The slope adjustment factor must be finite."},
        {"WordLengthNegative", "The word length must not be negative."},
        {"WordLengthNotRepresentable", "The word length must be at least one bit."},
        {"WordLengthTooLarge", "A data type of this mode cannot have that word length."},

        // Values
        {"DTBiasNotZero", "The operation needs a data type without a bias."},
        {"DTNotNominallyScaled", "The operation needs a data type with slope 1 and bias 0."},
        {"DTNotPower2", "The value is not a power of two, or the data type cannot hold the power asked for."},
        {"IntermediateDTExceedLimitation", "The operation needs a data type of more than 128 bits."},
        {"InvalidTypeLimit", "The limit must be either the upper or the lower one."},
        {"NeedProperInput", "The text is not a decimal, binary, octal or hexadecimal number."},
        {"NoMathModeProvided", "The operation needs a rounding mode and an overflow mode."},
        {"NotFixpt", "The operation needs a fixed-point data type."},
        {"NotFixptOrNotBiasZero", "The operation needs a fixed-point data type with binary-point scaling."},
        {"NotSupportBoolean", "The operation is not defined for a boolean value."},
        {"RescalingIncompatibleType",
         "A value can be reinterpreted only in a data type of the same signedness and word length."},
        {"UnrecognizedFxpEncoding",
         "A value needs a data type of a known mode and, if it stores an integer, of 1 to 128 bits."},

        // Type rules
        {"InvalidNumber", "Best-precision scaling needs at least one value."},
        {"InvalidTypeforBestPrecision", "Best-precision scaling needs a data type with binary-point scaling."},
    };
    return kEntries;
}
