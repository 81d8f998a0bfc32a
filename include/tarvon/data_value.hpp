#pragma once

#include <tarvon/data_type.hpp>
#include <tarvon/math_control.hpp>
#include <tarvon/type_properties.hpp>

#include <tarvon_host/scalar_oversized.hpp>

#include <boost/logic/tribool.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>

/// Whether a quantised constant gives its trailing zero bits to its exponent.
enum fxpRemoveTrailingZerosChoice : std::int32_t { FXP_REMOVE_TRAILING_ZEROS, FXP_KEEP_TRAILING_ZEROS };

namespace FXP {

/// A logical operator. Any value but the first means "or".
enum LogicalOp : std::int32_t { FXP_LOGICAL_AND, FXP_LOGICAL_OR };

/// The bits of a `DataValue`, whose meaning comes from the type beside them. A new storage is all zero.
struct DataStorage {
    fxpScalarOversized fValue;
};

/// A number with its type. Operations return new values and throw their failures (data_exceptions.hpp).
///
/// - Making or computing a value of an unknown mode, or of an integer of more than 128 bits, throws
///   "UnrecognizedFxpEncoding".
/// - An operation that takes a `MathControl` computes for its target and tells its logger of events. One that
///   takes a `MathMode` computes for a target whose integers have 128 bits, and tells nobody.
/// - A null context means `getDefaultBlockProperties()`. An error that a context's client returns or holds is
///   thrown as "fxpGeneralMsg".
class TARVON_API DataValue {
public:
    // Construction

    /// The double 0.
    DataValue();
    /// The value that has these bits.
    DataValue(const DataType& type, const DataStorage& storage);

    /// A real-world number in that type.
    static DataValue fromDouble(const DataType& type, double value, const MathMode& mode);
    /// An integer in the 64-bit type of its signedness.
    static DataValue fromInt64(std::int64_t value);
    static DataValue fromUint64(std::uint64_t value);
    /// A packed element of that type.
    static DataValue fromCompact(const DataType& type, const void* element);
    /// Reads the stored integer of a fixed-point type, or the real-world value of any other, and converts it
    /// with `mode`, however long it is.
    ///
    /// After an optional "-" the text is an integer, decimal or behind "0x", "0o" or "0b", in either case; if
    /// it has a "." anywhere, it is read as `atof` reads it in the "C" locale. Whatever follows the number is
    /// ignored, and a text without a number gives 0. A null text throws "NeedProperInput".
    static DataValue fromString(const DataType& type, const char* text, const MathMode& mode);
    /// A finite double, exactly, in a signed binary-point type of 54 bits.
    static DataValue canonicalFixpt(double value);

    // Limits

    /// The largest and the smallest finite value of a type.
    static DataValue finiteMax(const DataType& type);
    static DataValue finiteMin(const DataType& type);
    /// The same, but an infinity where the type has one.
    static DataValue max(const DataType& type);
    static DataValue min(const DataType& type);
    /// An extreme of an integer type. A limit other than the upper or the lower throws "InvalidTypeLimit".
    static DataValue limitValueForContainer(int wordLength, bool isSigned, fixptTypeLimit limit);
    static DataValue maxValueForContainer(int wordLength, bool isSigned);
    static DataValue minValueForContainer(int wordLength, bool isSigned);
    /// 2^`exponent`. A fixed-point type throws "DTBiasNotZero" if it has a bias, and "DTNotPower2" if it has a
    /// factor or no bit of that weight. A scaled double with a scaling throws "DTNotNominallyScaled", and
    /// a boolean throws "ShouldNotHere".
    static DataValue power2(const DataType& type, int exponent);
    /// The same as an unsigned integer, as a single bit if it is a fraction, or as a double above 128 bits.
    static DataValue power2(int exponent);
    /// 2^`exponent` - 1. Throws "ShouldNotHere" unless the type is fixed point, "DTNotNominallyScaled" unless
    /// it is an integer type, and "DTNotPower2" if it is too short.
    static DataValue power2MinusOne(const DataType& type, unsigned exponent);
    /// The same as an unsigned integer of `exponent` bits; the double 0 for none.
    static DataValue power2MinusOne(unsigned exponent);

    // Type and bits. The setters leave the other half as it is; the two must agree before the value is used.

    const DataType& type() const { return fType; }
    DataType& type() { return fType; }
    void setType(const DataType& type);
    void setStorage(const DataStorage& storage) { fStorage = storage; }
    fxpScalarOversized getFatVal() const { return fStorage.fValue; }
    void setFatVal(const fxpScalarOversized& value) { fStorage.fValue = value; }
    int getWordLength() const { return fType.wordLength(); }
    bool isSigned() const { return fType.getFxpDataTypeProp().isSigned(); }
    /// The bytes of a packed element.
    unsigned sizeofCompact() const { return fType.sizeofCompact(); }
    static unsigned sizeofCompact(const DataType& type) { return type.sizeofCompact(); }

    // Conversion

    /// The real-world value.
    double toDouble() const;
    /// Writes whether the value is not zero.
    void toBool(bool* out, MathControl& control) const;
    /// Writes the packed element. Too small a buffer throws "fxpDefaultMsg".
    void toCompact(void* buffer, std::size_t size) const;
    /// Writes the stored integer of a fixed-point or boolean value in decimal, and the real-world value of any
    /// other; with `verbose`, "DataValue{ type=... storage=...}". The text is cut to the buffer and terminated.
    /// Returns its whole length, or for a fixed-point value's short form the length that was written. The
    /// verbose form is written piece by piece (the prefix, the type, the separator, the storage, the chunks of
    /// which are pieces of their own, and the brace) and stops before the first piece that would start outside
    /// the buffer; it returns the length of the pieces written, each counted whole.
    int toString(char* buffer, std::size_t size, bool verbose) const;

    /// The value cast into another type.
    DataValue convert(const DataType& type, MathControl& control) const;
    DataValue convert(const DataType& type, const MathMode& mode) const;
    /// The same bits read in another type of the same signedness and word length; any other type throws
    /// "RescalingIncompatibleType". While the hook FixedPointEnableSclDblReinterp is on, doubles and scaled
    /// doubles can be read as one another whatever their words.
    DataValue rescale(const DataType& type) const;
    /// The stored number, as a value of `type().nominallyScaledType()`.
    DataValue nominallyScaledValue() const;
    /// The same fixed-point value with its significant bits at the top of the word (`shift` receives how far
    /// they moved), at the bottom of it, or in the shortest word. A value of another mode stays as it is.
    DataValue normalize(int* shift) const;
    DataValue removeTrailingZeros() const;
    DataValue fixptShrinkWordLength() const;
    /// The value cast into the word of `type` as an integer. Trailing zeros that are removed from it raise the
    /// exponent of `type`.
    DataValue fxpQuantizeStoredInteger(DataType& type, fxpRemoveTrailingZerosChoice choice,
                                       const MathMode& mode) const;

    // Arithmetic

    /// This value is the left operand. The result has its type, widened to 128 bits if it is fixed point.
    DataValue add(const DataValue& other, const MathMode& mode) const;
    DataValue minus(const DataValue& other, const MathMode& mode) const;
    DataValue multiplyBy(const DataValue& other, const MathMode& mode) const;
    DataValue divideBy(const DataValue& other, const MathMode& mode) const;
    /// The same into a given type. As on the target, each operand of a sum or a difference is first cast into
    /// the result's slope (see `fxpSumDerivedInfo`).
    DataValue add(const DataType& resultType, const DataValue& other, MathControl& control) const;
    DataValue minus(const DataType& resultType, const DataValue& other, MathControl& control) const;
    DataValue multiplyBy(const DataType& resultType, const DataValue& other, MathControl& control) const;
    DataValue divideBy(const DataType& resultType, const DataValue& other, MathControl& control) const;
    /// Negates in the input's type, as the target would (see `DataTypeRule::uminus`), and then casts. So -128
    /// in int8 overflows even into a wider result. A type of more than 128 bits throws
    /// "IntermediateDTExceedLimitation".
    DataValue uminus(const DataType& resultType, MathControl& control) const;
    /// The magnitude. That of a negative double, single or scaled value has the unsigned form of its type, the
    /// same word and scaling, unless the bias is positive; every other value keeps its type.
    DataValue abs(MathControl& control) const;

    // Comparison. Values whose factors or biases differ meet in a type that is fitted to the target.

    /// An `fxpCompareResult`: -1, 0 or 1, or 2 when a NaN is involved.
    int compare(const DataValue& other, MathControl& control) const;
    int compare(const DataValue& other, fxpBlockProperties* bp) const;
    /// The sign, -1, 0 or 1; 0 for a NaN.
    int compareToZero(fxpBlockProperties* bp) const;

    /// How this value stands to the other, or to zero. Each is false when a NaN is involved.
    bool isEqual(const DataValue& other, MathControl& control) const;
    bool isEqual(const DataValue& other, fxpBlockProperties* bp) const;
    bool isGreaterThan(const DataValue& other, MathControl& control) const;
    bool isGreaterThan(const DataValue& other, fxpBlockProperties* bp) const;
    bool isGreaterThanOrEqual(const DataValue& other, MathControl& control) const;
    bool isGreaterThanOrEqual(const DataValue& other, fxpBlockProperties* bp) const;
    bool isLessThan(const DataValue& other, MathControl& control) const;
    bool isLessThan(const DataValue& other, fxpBlockProperties* bp) const;
    bool isLessThanOrEqual(const DataValue& other, MathControl& control) const;
    bool isLessThanOrEqual(const DataValue& other, fxpBlockProperties* bp) const;
    bool isZero(fxpBlockProperties* bp) const;
    bool isNegative(fxpBlockProperties* bp) const;
    bool isLargeThanZero(fxpBlockProperties* bp) const;

    /// Whether the real-world value of a floating mode is infinite, or not a number.
    bool isInf() const;
    bool isNaN() const;

    // Exact questions. They concern slope * stored + bias without any rounding, so their answers are the same
    // on every target, and they neither read nor change a context or control (`isNegativeOne` only tells the
    // control's logger of the magnitude it forms). A slope such as 0.1 counts as the double that it is: ten
    // such steps are not exactly 1.

    /// Whether the value is -1. The magnitude of a negative value is also formed with `control` (see `abs`),
    /// whose logger hears what that costs; the answer does not depend on it. `bp` is not used.
    bool isNegativeOne(MathControl& control, fxpBlockProperties* bp) const;
    /// Whether it is a whole number. In a fixed-point type with a fractional bias, a value that neither a
    /// double nor an integer of 128 bits holds throws "DTBiasNotZero".
    bool isInteger() const;
    /// Whether it is an even one. Throws as `isInteger` does, and "NotSupportBoolean" for a boolean.
    bool isEvenInteger() const;
    /// Whether the value is 2^n for some integer n.
    bool isPower2(fxpBlockProperties* bp) const;
    /// That n. Any other value throws "DTNotPower2".
    int log2Value(fxpBlockProperties* bp) const;
    /// The index of the highest set bit of the word, or 0: for a positive integer, the floor of its logarithm.
    int floorLog2Value() const;

    /// Whether this is one of the type's values. A scaled double holds only values of its own factor and bias.
    bool fitsIn(const DataType& type, fxpBlockProperties* bp) const;
    bool fitsIn(const DataType& type, MathControl& control) const;
    /// The same for double, single and int32. The answer is never indeterminate.
    boost::logic::tribool fitsInDouble() const;
    boost::logic::tribool fitsInSingle() const;
    bool fitsInHostInt(fxpBlockProperties* bp) const;

    // Bits. The result has this value's type; a value that is not fixed point throws "fxpDefaultMsg".

    /// Combines with the other's stored bits, whatever its type.
    DataValue fixptBitwiseAnd(const DataValue& other) const;
    DataValue fixptBitwiseOr(const DataValue& other) const;
    DataValue fixptBitwiseXor(const DataValue& other) const;
    /// Also accepts a boolean, which it negates.
    DataValue fixptBitwiseNot(MathControl& control) const;
    /// Shifts right, rounding down, or left if `count` is negative.
    DataValue fixptShiftArith(int count) const;
    /// For these three a negative count shifts every bit out.
    DataValue fixptShiftLeft(int count) const;
    DataValue fixptShiftRightArith(int count) const;
    DataValue fixptShiftRightLogical(int count) const;

    /// Logic on values of any types, in which all but zero is true. The result is a boolean.
    DataValue performLogicalOperator(const DataValue& other, MathControl& control, LogicalOp op) const;
    DataValue fixptLogicalAnd(const DataValue& other, MathControl& control) const;
    DataValue fixptLogicalOr(const DataValue& other, MathControl& control) const;
    DataValue fixptLogicalNot(MathControl& control) const;

    /// `length` bits of the stored integer from bit `start` up, as an unsigned integer of 1 to 128 bits. Bits
    /// above the word read as the sign, bits below it as 0.
    DataValue getBitRegion(int start, int length) const;
    /// 32 bits of the sign-extended stored integer; region 0 is the lowest.
    std::uint32_t getU32BitRegion(unsigned index) const;
    /// Stores those of the bits that lie in the word, and returns the region as it then reads.
    std::uint32_t setU32BitRegion(unsigned index, std::uint32_t bits);

    /// The number of digits in a number's text: all that follows "0x", "0o" or "0b", or else the decimal digits
    /// up to the end or to a ".". A leading "-" is skipped. Any other text, or none, throws "NeedProperInput".
    static int bitLen(const char* text);

    /// The context, bound to the default client, that stands in for a null one. Each thread has its own, which
    /// lives until the thread ends.
    static fxpBlockProperties* getDefaultBlockProperties();

protected:
    const DataStorage& storage() const { return fStorage; }

private:
    /// The same real-world value in a fixed-point type. Throws "fxpGeneralMsg" when there is none.
    DataValue toFixpt() const;
    std::optional<DataValue> toFixptIfPossible() const;

    DataType fType;
    DataStorage fStorage;
};

/// Equality of values as a function.
class TARVON_API DataValueComparator {
public:
    /// Whether the two compare equal on an ASIC.
    static bool equal(DataValue a, DataValue b);
};

} // namespace FXP
