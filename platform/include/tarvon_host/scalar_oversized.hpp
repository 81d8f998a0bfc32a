#pragma once

#include <cstdint>

/// The fat scalar: one value of any type, in the form that all scalar routines compute on. Its counterpart is
/// the thin element, the same value packed at its type's storage size as arrays hold it.
union fxpScalarOversized {
    /// Fixed point and boolean: the stored integer in two's complement, lowest chunk first. All bits from the
    /// word length up are clear, also in a negative number.
    std::uint32_t FixPt[4] = {};
    /// Double and single: the value. Scaled double: the unrounded stored integer.
    double FltPt;
};

/// A complex number of two fat scalars.
struct fxpScalarOversizedComplex_tag {
    fxpScalarOversized re;
    fxpScalarOversized im;
};
