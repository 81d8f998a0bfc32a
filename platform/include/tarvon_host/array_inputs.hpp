#pragma once

#include <tarvon_host/input_info.hpp>

#include <array>
#include <cstddef>
#include <vector>

namespace tarvon::host {

/// The inputs of an n-D lookup, held in plain arrays that the caller keeps alive.
///
/// An index ranges from 0 to the largest that its dimension is added with, and a fraction from 0 to 1; a limit
/// that the type does not hold is the type's nearest value. A fraction selects the next breakpoint when it has
/// reached its upper limit or, rounding up, has left its lower one.
class TARVON_HOST_API ArrayInputs : public InputInfo {
public:
    /// One input: adjacent thin elements, one for each output unless it is constant.
    struct Signal {
        const void* data = nullptr;
        fxpDataTypeProp type;
        bool isConstant = false;
        LookupRangeCheck rangeCheck = LOOKUP_CHECK_BOTH;
    };

    /// How intermediate results are computed. What is null keeps the default of `InputInfo`.
    struct Intermediates {
        fxpBlockProperties* context = nullptr;
        const fxpArrayProp_tag* results = nullptr;
        const fxpArrayProp_tag* tableDifferences = nullptr;
        HowLinInterp tableMethod = HOW_LIN_INTERP_SAME_WL_UNSIGNED;
        const fxpArrayProp_tag* resultDifferences = nullptr;
        HowLinInterp resultMethod = HOW_LIN_INTERP_SAME_WL_UNSIGNED;
    };

    ArrayInputs(fxpBlockProperties* context, const fxpOperationChoices& choices);

    /// Adds the next interpolated dimension. `largestIndex` is that of the last interval or of the last
    /// breakpoint, by the lookup's indexing convention. Fractions are used only if every dimension has data for
    /// them.
    void addInterpolatedDimension(const Signal& index, std::uint64_t largestIndex, const Signal& fraction);
    /// Adds the next dimension behind the interpolated ones.
    void addIndexOnlyDimension(const Signal& index, std::uint64_t largestIndex);
    void setIntermediates(const Intermediates& intermediates) { intermediates_ = intermediates; }

    const void* getElementPointer(LookupInputKind kind, unsigned dim) const override;
    unsigned getElementStride(LookupInputKind kind, unsigned dim) const override;
    int getRangeCheckMode(LookupInputKind kind, unsigned dim) const override;
    unsigned getNumInterpolatedDimensions() const override;
    unsigned getNumIndexOnlyDimensions() const override;

    fxpScalarOversized* getWorkBuffer(LookupWorkBuffer which) override;
    bool isBelowRange(const void* element, LookupInputKind kind, unsigned dim) const override;
    bool isAboveRange(const void* element, LookupInputKind kind, unsigned dim) const override;
    bool selectsNextBreakpoint(const void* element, LookupInputKind kind, unsigned dim,
                               bool roundsUp) const override;
    const void* getUpperLimitValue(LookupInputKind kind, unsigned dim) const override;
    const void* getLowerLimitValue(LookupInputKind kind, unsigned dim) const override;
    const fxpDataTypeProp* getDataType(LookupInputKind kind, unsigned dim) const override;
    unsigned getElementSize(LookupInputKind kind, unsigned dim) const override;

    fxpBlockProperties* getBlockProperties() const override { return context_; }
    const fxpOperationChoices* getOperationChoices() const override { return &choices_; }
    const fxpArrayProp_tag* getArrayPropDifference() const override { return intermediates_.tableDifferences; }
    const fxpArrayProp_tag* getArrayPropIntermediate() const override { return intermediates_.results; }
    fxpBlockProperties* getIntermediateProperties() const override;
    HowLinInterp getLinterpMethod() const override { return intermediates_.tableMethod; }
    const fxpArrayProp_tag* getArrayPropInterDiff() const override { return intermediates_.resultDifferences; }
    HowLinInterp getInterLinterpMethod() const override { return intermediates_.resultMethod; }

private:
    /// Room for a thin element of any type.
    using Element = std::array<std::byte, sizeof(fxpScalarOversized)>;

    struct Port {
        Signal signal;
        Element lowerLimit{};
        Element upperLimit{};
    };

    void addPort(LookupInputKind kind, const Signal& signal, double upperLimit);
    const Port& port(LookupInputKind kind, unsigned dim) const { return ports_.at(kind).at(dim); }

    fxpBlockProperties* context_;
    fxpOperationChoices choices_;
    Intermediates intermediates_;
    std::array<std::vector<Port>, 3> ports_;                     ///< By `LookupInputKind`.
    std::array<std::vector<fxpScalarOversized>, 2> workBuffers_; ///< By `LookupWorkBuffer`.
    bool hasFractions_ = true;
};

} // namespace tarvon::host
