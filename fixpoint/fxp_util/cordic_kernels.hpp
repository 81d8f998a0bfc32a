#pragma once

// CORDIC turns a point by plus or minus atan(2^-i) in step i, which takes two shifts and two additions and
// lengthens it by sqrt(1 + 4^-i). The steps add up to a little more than a right angle either way.

#include "fxp_util/scalar/primitives.hpp"
#include "fxp_util/scalar/thin.hpp"

#include <boost/container/small_vector.hpp>

#include <numbers>

namespace tarvon::cordic {

inline constexpr double kPi = std::numbers::pi;

/// The caller's arctangents.
struct Table {
    const void* elements;
    const fxpDataTypeProp& type;
    unsigned iterations;
};

/// The type with more bits at the top; one that stores an integer gives up its lowest to stay within 128.
constexpr fxpDataTypeProp withTopBits(fxpDataTypeProp type, int count)
{
    type.wordLength = clampToInt(std::int64_t{type.wordLength} + count);
    if (type.storesInteger())
        dropLowBitsAbove(kMaxWordLength, type);
    return type;
}

/// The signed type with the same range.
constexpr fxpDataTypeProp signedType(fxpDataTypeProp type)
{
    if (type.isFloatingPoint() || type.isSigned())
        return type;
    type.changeIfBooleanToUint8();
    type.setIsSigned(true);
    return withTopBits(type, 1);
}

/// The type in which angles of a signed type are reduced: one that holds pi, if they can exceed a right angle.
constexpr fxpDataTypeProp reductionType(const fxpDataTypeProp& type)
{
    return !type.isFloatingPoint() && topOf(type) == 2 ? withTopBits(type, 1) : type;
}

/// The type in which the arctangent turns a point: two more bits hold the growth of sqrt(2) * 1.65.
constexpr fxpDataTypeProp vectoringType(fxpDataTypeProp type)
{
    if (!type.storesInteger())
        return type;
    const int extraBits = type.isSigned() ? 2 : 3;
    type.mode = FXP_MODE_FIXED_POINT;
    type.setIsSigned(true);
    return withTopBits(type, extraBits);
}

/// A point, and the angle that is counted down as it turns anticlockwise.
template <class Value>
struct State {
    Value x;
    Value y;
    Value z;
};

/// The steps that rotation and vectoring share.
template <class On>
class Iterations {
public:
    using Value = typename On::Value;

    Iterations(Call& call, const fxpDataTypeProp& pointType, const Table& table)
        : point(call, pointType), angle(call, table.type)
    {
        const ThinFormat format(table.type);
        const auto* element = static_cast<const std::byte*>(table.elements);
        for (unsigned i = 0; i < table.iterations; ++i, element += format.size())
            arctangents_.push_back(angle.fromFat(format.load(element)));
    }

    /// Turns clockwise in each step in which `isClockwise(state)`, and else the other way.
    template <class Direction>
    State<Value> operator()(State<Value> state, Direction isClockwise) const
    {
        std::int64_t shift = 0;
        for (const Value& arctangent : arctangents_) {
            const bool clockwise = isClockwise(state);
            const Value dx = point.shiftRight(state.y, shift);
            const Value dy = point.shiftRight(state.x, shift++);
            state.z = angle.sum(state.z, arctangent, !clockwise);
            state.x = point.sum(state.x, dx, !clockwise);
            state.y = point.sum(state.y, dy, clockwise);
        }
        return state;
    }

    const typename On::Arithmetic point;
    const typename On::Arithmetic angle;

private:
    boost::container::small_vector<Value, 64> arctangents_;
};

/// Brings angles into [-pi/2, pi/2], in their signed type.
template <class On>
class QuadrantReduction {
public:
    using Value = typename On::Value;

    struct Reduced {
        Value angle;
        bool isOpposite; ///< Whether the angle is half a turn off the given one.
    };

    QuadrantReduction(Call& call, const fxpDataTypeProp& angleType)
        : QuadrantReduction(call, angleType, signedType(angleType), reductionType(signedType(angleType)))
    {}

    Reduced operator()(Value angle) const
    {
        if (!isNeeded_)
            return {toSigned_(angle), false};

        const Value given = toWork_(toSigned_(angle));
        const bool isHigh = work_.isLess(halfPi_(), given);
        const auto isBeyond = [&](Value z) {
            return isHigh ? work_.isLess(halfPi_(), z) : work_.isLess(z, minusHalfPi_());
        };
        if (!isBeyond(given))
            return {fromWork_(given), false};
        if (const Value opposite = work_.sum(given, pi_(), isHigh); !isBeyond(opposite))
            return {fromWork_(opposite), true};
        return {fromWork_(work_.sum(given, twoPi_(), isHigh)), false};
    }

private:
    QuadrantReduction(Call& call, const fxpDataTypeProp& angleType, const fxpDataTypeProp& signedAngleType,
                      const fxpDataTypeProp& workType)
        : isNeeded_(workType.isFloatingPoint() || topOf(workType) >= 2),
          toSigned_(call, signedAngleType, angleType), toWork_(call, workType, signedAngleType),
          fromWork_(call, signedAngleType, workType), work_(call, workType), halfPi_(call, workType, kPi / 2),
          minusHalfPi_(call, workType, -kPi / 2), pi_(call, workType, kPi), twoPi_(call, workType, 2 * kPi)
    {}

    bool isNeeded_;
    typename On::Cast toSigned_;
    typename On::Cast toWork_;
    typename On::Cast fromWork_;
    typename On::Arithmetic work_;
    Constant<On> halfPi_;
    Constant<On> minusHalfPi_;
    Constant<On> pi_;
    Constant<On> twoPi_;
};

inline int bitsToRotate(const fxpDataTypeProp& outType, const fxpDataTypeProp& angleType, const Table& table)
{
    return bitsToHold({outType, angleType, reductionType(signedType(angleType)), table.type});
}

/// Turns the point (x, 0) by an angle, whose range it checks.
template <class On>
class Rotation {
public:
    using Value = typename On::Value;

    Rotation(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& angleType, const Table& table)
        : call_(call), angleType_(angleType), given_(call, angleType), highest_(call, angleType, 2 * kPi),
          lowest_(call, angleType, -2 * kPi), reduce_(call, angleType),
          toTable_(call, table.type, signedType(angleType)), turn_(call, outType, table)
    {}

    Complex operator()(Fat x, Fat angle) const
    {
        fxpCordicCheckAngleRange(angle);
        const auto reduced = reduce_(given_.fromFat(angle));
        const auto& point = turn_.point;
        State<Value> end = turn_({point.fromFat(x), Value{}, toTable_(reduced.angle)},
                                 [this](const State<Value>& state) { return turn_.angle.isNegative(state.z); });
        if (reduced.isOpposite) {
            end.y = point.negate(end.y);
            end.x = point.negate(end.x);
        }
        return {point.toFat(end.x), point.toFat(end.y)};
    }

private:
    void fxpCordicCheckAngleRange(Fat angle) const
    {
        constexpr MessageKey kKey = fxpMsgId_fxpCordic_inputvaluenotinrange;
        if (angleType_.isFloatingPoint()) {
            call_.requireOrEnd(angle.FltPt >= -2 * kPi && angle.FltPt < 2 * kPi, kKey);
        } else if (topOf(angleType_) > 3) {
            const Value value = given_.fromFat(angle);
            call_.requireOrEnd(!given_.isLess(highest_(), value), kKey);
            // A scaled double holds negative values whatever its signedness.
            if (angleType_.isSigned() || angleType_.isScaledDouble())
                call_.requireOrEnd(!given_.isLess(value, lowest_()), kKey);
        }
    }

    Call& call_;
    fxpDataTypeProp angleType_;
    typename On::Arithmetic given_;
    Constant<On> highest_;
    Constant<On> lowest_;
    QuadrantReduction<On> reduce_;
    typename On::Cast toTable_;
    Iterations<On> turn_;
};

inline int bitsToVector(const fxpDataTypeProp& outType, const fxpDataTypeProp& inType, const Table& table)
{
    return bitsToHold({outType, inType, vectoringType(inType), table.type});
}

/// Finds the angle of a point by turning its mirror image in the first quadrant down onto the x axis.
template <class On>
class Vectoring {
public:
    using Value = typename On::Value;

    Vectoring(Call& call, const fxpDataTypeProp& outType, const fxpDataTypeProp& inType, const Table& table)
        : in_(call, inType), out_(call, outType), fromOutput_(call, table.type, outType),
          toWork_(call, vectoringType(inType), inType), toOutput_(call, outType, table.type),
          turn_(call, vectoringType(inType), table), zero_(call, table.type, 0.0),
          pi_(turn_.angle.fromFat(constant(table.type, kPi)))
    {}

    Fat operator()(Fat vertical, Fat horizontal) const
    {
        const auto& point = turn_.point;
        const Value z = fromOutput_(Value{});
        const Value y = toWork_(in_.fromFat(vertical));
        const Value x = toWork_(in_.fromFat(horizontal));
        const Value height = magnitude(y);
        const State<Value> end = turn_({magnitude(x), height, z},
                                       [&](const State<Value>& state) { return !point.isNegative(state.y); });
        return out_.toFat(toOutput_(fxpCordicQuadrantCorrect(end.z, x, y)));
    }

private:
    Value magnitude(Value v) const { return turn_.point.isNegative(v) ? turn_.point.negate(v) : v; }

    /// The angle of (x, y), from that of its mirror image.
    Value fxpCordicQuadrantCorrect(Value z, Value x, Value y) const
    {
        const bool isLeft = turn_.point.isNegative(x);
        const Value zero = zero_();
        if (turn_.point.isZero(y))
            return isLeft ? pi_ : zero;
        if (isLeft)
            z = turn_.angle.subtract(z, pi_);
        return isLeft != turn_.point.isNegative(y) ? turn_.angle.negate(z) : z;
    }

    typename On::Arithmetic in_;
    typename On::Arithmetic out_;
    typename On::Cast fromOutput_;
    typename On::Cast toWork_;
    typename On::Cast toOutput_;
    Iterations<On> turn_;
    Constant<On> zero_;
    Value pi_;
};

} // namespace tarvon::cordic
