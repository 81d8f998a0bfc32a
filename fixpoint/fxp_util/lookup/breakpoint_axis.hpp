#pragma once

#include "fxp_util/loop/arrays.hpp"
#include "fxp_util/scalar/compare.hpp"
#include "fxp_util/scalar/sum.hpp"

#include <optional>

namespace tarvon {

/// Rounds the steps of a computation in doubles to single, or leaves them. A double has more than twice the
/// digits of a single, so one operation on singles comes out as it does in single arithmetic.
struct Precision {
    double operator()(double value) const { return isSingle ? static_cast<float>(value) : value; }

    bool isSingle;
};

/// An integer type with room for 2^32 times its values, as far as 128 bits go; any other type as it is.
fxpDataTypeProp withRoomForAnIndex(fxpDataTypeProp type);

/// The breakpoints of a prelookup, stored or formed as x[0] + k * spacing, and where an input lies among them.
class BreakpointAxis {
public:
    /// With a spacing, only the first of the stored breakpoints is read. They must outlive the axis.
    BreakpointAxis(Call& call, const fxpDataTypeProp& inputType, const Input& stored,
                   std::optional<Fat> formedSpacing, std::uint32_t maxIndex);

    const Input& stored() const { return stored_; }
    const fxpDataTypeProp& inputType() const { return inputType_; }
    std::uint32_t maxIndex() const { return maxIndex_; }

    /// The stored type, or a longer one if formed breakpoints outgrow that.
    const fxpDataTypeProp& type() const { return type_; }
    Fat operator[](std::size_t k) const { return isFormed_ ? formed(k) : stored_.real(k); }
    double realAt(std::size_t k) const { return realWorldValue((*this)[k], type_); }

    const fxpDataTypeProp& spacingType() const { return difference_.type(); }
    /// The width of all intervals, if the breakpoints are evenly spaced.
    Fat spacing() const { return spacing_; }
    /// x[k + 1] - x[k].
    Fat widthOf(std::size_t k) const { return difference_((*this)[k + 1], (*this)[k]); }

    /// Compares an input with x[k], without an event.
    fxpCompareResult compare(Fat u, std::size_t k) const
    {
        return hasInputType_ ? compareInType_(u, (*this)[k]) : compareAcrossTypes(u, (*this)[k]);
    }
    /// Whether an input of interval `k` is at least as near to its upper end as to its lower.
    bool isInUpperHalf(Fat u, std::size_t k) const;

private:
    Int256 exactlyFormed(std::size_t k) const;
    fxpDataTypeProp holdingType() const;
    Fat formed(std::size_t k) const;
    fxpCompareResult compareAcrossTypes(Fat u, Fat x) const;

    const fxpDataTypeProp& inputType_;
    const Input& stored_;
    std::uint32_t maxIndex_;
    bool isFormed_;
    Difference difference_;
    Fat first_;
    Fat spacing_;
    fxpDataTypeProp type_;
    bool hasInputType_;
    Comparison compareInType_;
};

} // namespace tarvon
