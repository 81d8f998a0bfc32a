#pragma once

// A product or quotient of types with slopes or biases is restated as one of binary-point types.

#include "fxp_util/scalar/cast.hpp"

namespace tarvon {

/// A cast on the way into or out of the binary-point operation. With equal types the value is merely read anew.
struct Restatement {
    static Restatement readAs(const fxpDataTypeProp& type) { return {type, type}; }

    bool converts() const { return from != to; }

    fxpDataTypeProp from;
    fxpDataTypeProp to;
};

/// The binary-point operation takes its operands in `a.to` and `b.to` and gives its result in `result.from`.
struct WorkingTypes {
    Restatement a;
    Restatement b;
    Restatement result;
    NetScalingCheck check;
};

/// The binary-point type that holds every value of `type`; `type` itself once the call has stopped.
fxpDataTypeProp coveringType(Call& call, const fxpDataTypeProp& type);

/// The working types when some type has a bias: each is replaced by the binary-point type that covers it.
WorkingTypes coveringTypes(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& aType,
                           const fxpDataTypeProp& bType);

/// A slope of factor * 2^exponent whose reciprocal is exact in some word, with the verdict on that reciprocal.
struct QuantisedSlope {
    double factor = 0.0;
    int exponent = 0;
    NetScalingCheck check;
};

/// Quantises the reciprocal of `slope` in the word of `type`. A zero on either side is "fxpZeroValueError".
QuantisedSlope quantiseSlope(Call& call, fxpDataTypeProp type, double slope);

/// Applies `Radix`, a binary-point operation of two operands, through its working types.
template <class Radix>
class Restated {
public:
    Restated(Call& call, const WorkingTypes& types, Modes modes)
        : call_(call), check_(types.check), castA_(call, types.a.to, types.a.from, modes),
          castB_(call, types.b.to, types.b.from, modes),
          operate_(call, types.result.from, types.a.to, types.b.to, modes),
          castResult_(call, types.result.to, types.result.from, modes)
    {}

    Fat operator()(Fat a, Fat b) const
    {
        reportNetSlope();
        const Fat first = castA_(a);
        const Fat second = castB_(b);
        return castResult_(operate_(first, second));
    }

    /// The first step of every application, whatever the operands are.
    void reportNetSlope() const { check_(call_); }

private:
    Call& call_;
    NetScalingCheck check_;
    Cast castA_;
    Cast castB_;
    Radix operate_;
    Cast castResult_;
};

/// What a product or quotient has to know of its three types.
struct OperandTypes {
    bool allStoreIntegers() const { return out.storesInteger() && a.storesInteger() && b.storesInteger(); }
    bool allBinaryPoint() const { return out.isBinaryPoint() && a.isBinaryPoint() && b.isBinaryPoint(); }
    bool anyHasBias() const { return out.hasBias() || a.hasBias() || b.hasBias(); }

    const fxpDataTypeProp& out;
    const fxpDataTypeProp& a;
    const fxpDataTypeProp& b;
};

} // namespace tarvon
