/*
 * Compares the library's fixed-point sine and square root with integer loops written by hand. Each
 * row's maker draws random inputs and hands `contest` an output signal, a library call and a loop
 * over the same inputs. The loop calls a scalar function for each element and returns an event
 * count that starts from zero in each run. The rows register themselves during static
 * initialization, before main goes through them.
 */
#include "rows.hpp"

#include <array>

using namespace bench;
using std::int16_t, std::int32_t, std::uint16_t, std::uint32_t;

namespace {

constexpr int kIterations = 14;
constexpr std::array<int16_t, kIterations> kArctangents{12868, 7596, 4014, 2037, 1023, 512, 256,
                                                        128,   64,   32,   16,   8,    4,   2};
constexpr int16_t kGain = 9949;

/// From an angle in s16.12 to its sine in s16.14.
int16_t sineByHand(int32_t angle, int& events)
{
    constexpr int32_t kHalfPi = 6434, kPi = 12868, kTwoPi = 25736;
    const int32_t side = angle < 0 ? -1 : 1;
    // Folds the angle into a quarter turn either side of zero. An angle of 10000 becomes 10000 -
    // 12868 = -2868 and the sine is negated at the end; 25000 is nearer to a full turn and becomes
    // -736.
    const bool isBeyond = angle * side > kHalfPi;
    const bool isOpposite = isBeyond && angle * side - kPi <= kHalfPi;
    angle -= side * (isOpposite ? kPi : isBeyond ? kTwoPi : 0);

    int32_t x = kGain;
    int32_t y = 0;
    int32_t z = saturate<int16_t>(angle * 4, events);
    for (int i = 0; i < kIterations; ++i) {
        // `flip` is -1 for a negative z and 0 otherwise, so `(v ^ flip) - flip` negates v or keeps
        // it. Both steps are taken before x and y change.
        const int32_t flip = z >> 31;
        const int32_t dx = ((y >> i) ^ flip) - flip;
        const int32_t dy = ((x >> i) ^ flip) - flip;
        z = saturate<int16_t>(z - ((kArctangents[i] ^ flip) - flip), events);
        x = saturate<int16_t>(x - dx, events);
        y = saturate<int16_t>(y + dy, events);
    }
    return saturate<int16_t>(isOpposite ? -y : y, events);
}

/// From u16.8 to u16.12, with squares in u32.24, where nothing can saturate.
uint16_t rootByHand(uint32_t u, int&)
{
    const uint32_t x = u << 16;
    uint32_t root = 0;
    for (int bit = 15; bit >= 0; --bit) {
        const uint32_t trial = root | 1U << bit;
        root = trial * trial <= x ? trial : root;
    }
    // Rounds up if the next square is nearer: an input of 10 gives x = 655360 and root 809, and
    // 810 wins by 740 to 879. The bound on root keeps 65536 squared from wrapping to 0.
    return static_cast<uint16_t>(root + (root < 65535 && (root + 1) * (root + 1) - x < x - root * root));
}

/// The loop around `byHand(element, events)`.
template <auto byHand, class Stored>
auto loopOver(const Signal<Stored>& u)
{
    return [=](Stored* y) {
        int events = 0;
        const Stored* x = u.data.data();
        for (std::size_t i = 0, count = u.data.size(); i < count; ++i)
            y[i] = byHand(x[i], events);
        return events;
    };
}

Contest sine()
{
    static constexpr fxpDataTypeProp kOutType{true, 16, 14};
    const auto u = Signal<int16_t>::random({true, 16, 12}, -6.28, 6.28);
    return contest(
        Signal<int16_t>(kOutType),
        [=](fxpBlockProperties* bp, int16_t* y, auto yProp) {
            fxpCordicSinCos(bp, nullptr, y, nullptr, yProp, u.data.data(), u.prop(), &kOutType, &kGain,
                            kArctangents.data(), &kNearestSaturate, FXP_CORDIC_SINE, kIterations);
        },
        loopOver<sineByHand>(u));
}

Contest squareRoot()
{
    static constexpr fxpDataTypeProp kInternalType{false, 32, 24};
    const auto u = Signal<uint16_t>::random({false, 16, 8}, 0, 256);
    return contest(
        Signal<uint16_t>({false, 16, 12}),
        [=](fxpBlockProperties* bp, uint16_t* y, auto yProp) {
            fxpSqrt(bp, y, yProp, u.data.data(), u.prop(), &kInternalType, &kNearestSaturate);
        },
        loopOver<rootByHand>(u));
}

const Rows rows{
    {"CORDIC sine, s16.12 to s16.14, 14 iterations", 3, sine},
    {"square root, u16.8 to u16.12", 3, squareRoot},
};

} // namespace
