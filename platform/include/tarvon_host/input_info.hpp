#pragma once

// How a host hands the inputs of an n-D table lookup to the library. array_inputs.hpp has an implementation.
//
// The table's first dimensions are interpolated and have an index and a fraction input each. The others have an
// index input only. An input is addressed by its kind and by its number among the inputs of that kind.

#include <tarvon_host/data_type.hpp>
#include <tarvon_host/operation_choices.hpp>
#include <tarvon_host/scalar_oversized.hpp>

// The host only passes these on.
class fxpBlockProperties;
struct fxpArrayProp_tag;

/// The kinds of input.
enum LookupInputKind : std::int32_t { LOOKUP_INPUT_INDEX, LOOKUP_INPUT_FRACTION, LOOKUP_INPUT_INDEX_ONLY };

/// Which limits of an input are tested. Any other value means both.
enum LookupRangeCheck : std::int32_t {
    LOOKUP_CHECK_BOTH,
    LOOKUP_CHECK_UPPER,
    LOOKUP_CHECK_LOWER,
    LOOKUP_CHECK_NONE,
};

/// The two work buffers.
enum LookupWorkBuffer : std::int32_t { LOOKUP_INDEX_BUFFER, LOOKUP_FRACTION_BUFFER };

/// How a fixed-point interpolation holds the difference of two neighbouring values.
enum HowLinInterp : std::int32_t {
    HOW_LIN_INTERP_WIDER_SIGNED,     ///< As right - left, in a signed type that is wider than the values.
    HOW_LIN_INTERP_SAME_WL_UNSIGNED, ///< As the larger less the smaller, unsigned, in their own word length.
};

/// Where the inputs lie.
class TARVON_HOST_API DataAccessShim {
public:
    DataAccessShim() = default;
    DataAccessShim(const DataAccessShim&) = default;
    DataAccessShim& operator=(const DataAccessShim&) = default;

    /// The input's element for the first output.
    virtual const void* getElementPointer(LookupInputKind kind, unsigned dim) const = 0;
    /// The bytes from one element to the next; 0 when one element serves every output.
    virtual unsigned getElementStride(LookupInputKind kind, unsigned dim) const = 0;
    /// A `LookupRangeCheck`.
    virtual int getRangeCheckMode(LookupInputKind kind, unsigned dim) const = 0;
    /// The dimensions with an index and a fraction input, and those with an index input only.
    virtual unsigned getNumInterpolatedDimensions() const = 0;
    virtual unsigned getNumIndexOnlyDimensions() const = 0;
    virtual ~DataAccessShim();

    /// All dimensions of the table.
    unsigned getNumLookupDimensions() const;
};

/// The inputs' types and limits, and how to compute with them. Nothing may change during a lookup, and one
/// object serves one lookup at a time.
class TARVON_HOST_API InputInfo : public DataAccessShim {
public:
    ~InputInfo() override;

    /// Room for one value per interpolated dimension. A null fraction buffer means that there are no fraction
    /// inputs; their range tests, unless switched off, are then asked about a null element.
    virtual fxpScalarOversized* getWorkBuffer(LookupWorkBuffer which) = 0;

    /// Whether an element of the input lies below its lower limit, or above its upper one, as values of the
    /// input's type. For inputs of plain integers the library compares the elements with the limit values
    /// itself and does not ask, so these must say what that comparison says.
    virtual bool isBelowRange(const void* element, LookupInputKind kind, unsigned dim) const = 0;
    virtual bool isAboveRange(const void* element, LookupInputKind kind, unsigned dim) const = 0;
    /// Whether a fraction of the last interval stands for the last breakpoint, when the breakpoint at or above
    /// the position is wanted (`roundsUp`) or the one at or below.
    virtual bool selectsNextBreakpoint(const void* element, LookupInputKind kind, unsigned dim,
                                       bool roundsUp) const = 0;
    /// The limits, as elements of the input's type.
    virtual const void* getUpperLimitValue(LookupInputKind kind, unsigned dim) const = 0;
    virtual const void* getLowerLimitValue(LookupInputKind kind, unsigned dim) const = 0;

    virtual const fxpDataTypeProp* getDataType(LookupInputKind kind, unsigned dim) const = 0;
    /// The bytes of one element. The library does not ask.
    virtual unsigned getElementSize(LookupInputKind kind, unsigned dim) const = 0;

    /// The context of the inputs' casts and of the output.
    virtual fxpBlockProperties* getBlockProperties() const = 0;
    virtual const fxpOperationChoices* getOperationChoices() const = 0;

    /// Describes the differences of table values. Null, the default, stands for the output's descriptor.
    virtual const fxpArrayProp_tag* getArrayPropDifference() const;
    /// The same for intermediate results.
    virtual const fxpArrayProp_tag* getArrayPropIntermediate() const;
    /// The context of intermediate results; by default `getBlockProperties()`.
    virtual fxpBlockProperties* getIntermediateProperties() const;
    /// The method for table values; by default the same word length, unsigned.
    virtual HowLinInterp getLinterpMethod() const;
    /// Describes the differences of intermediate results, with the same default as the other descriptors.
    virtual const fxpArrayProp_tag* getArrayPropInterDiff() const;
    /// The method for intermediate results, with the same default as the other.
    virtual HowLinInterp getInterLinterpMethod() const;
};
