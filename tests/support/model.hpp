#pragma once

// The exact model: fixed-point arithmetic by its definitions, on unbounded integers and fractions. It shares no
// code with the library.

#include <tarvon_host/data_type.hpp>
#include <tarvon_host/operation_choices.hpp>

#include <boost/multiprecision/cpp_int.hpp>

#include <iosfwd>

namespace model {

using Int =
    boost::multiprecision::number<boost::multiprecision::cpp_int_backend<>, boost::multiprecision::et_off>;
using Rational =
    boost::multiprecision::number<boost::multiprecision::cpp_rational_backend, boost::multiprecision::et_off>;
using Type = fxpDataTypeProp;

struct Events {
    int overflows = 0;
    int saturations = 0;
    int divisionsByZero = 0;

    bool operator==(const Events&) const = default;
};
std::ostream& operator<<(std::ostream& stream, const Events& events);

Int min(const Type& type);
Int max(const Type& type);
Rational powerOfTwo(int exponent);

/// The real-world value of a stored integer, and the unrounded stored integer of a real-world value.
Rational realValue(const Int& stored, const Type& type);
Rational idealStored(const Rational& value, const Type& type);

/// "Simplest" is floor here.
Int round(const Rational& value, fxpModeRounding_tag mode);

/// The operations on stored integers of binary-point types, under one pair of modes. Events add up in `events`.
struct Arithmetic {
    explicit Arithmetic(const fxpOperationChoices& choices) : choices(choices) {}

    Int fit(const Int& value, const Type& type);
    Int fromDouble(double value, const Type& type);
    Int cast(const Type& outType, const Int& x, const Type& inType);
    Int add(const Int& y, const Type& yType, const Int& u, const Type& uType);
    Int subtract(const Int& y, const Type& yType, const Int& u, const Type& uType);
    Int negate(const Int& x, const Type& type);
    Int multiply(const Type& outType, const Int& a, const Type& aType, const Int& b, const Type& bType);
    /// On hardware whose division truncates. A quotient that wraps may count several overflows.
    Int divide(const Type& outType, const Int& a, const Type& aType, const Int& b, const Type& bType);

    fxpOperationChoices choices;
    Events events;

private:
    void countOutOfRange();
    Int roundTruncatingSimplest(const Rational& value) const;
};

} // namespace model
