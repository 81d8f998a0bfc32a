#include <tarvon/cordic.hpp>

#include "fxp_util/context/arguments.hpp"
#include "fxp_util/loop/elementwise.hpp"

#include <array>

using namespace tarvon;

namespace {

/// atan(2^-i). A double cannot tell the later ones from 2^-i.
constexpr std::array fxpCordicAtanTable{
    0.7853981633974483,     0.4636476090008061,     0.24497866312686414,    0.12435499454676144,
    0.06241880999595735,    0.031239833430268277,   0.015623728620476831,   0.007812341060101111,
    0.0039062301319669718,  0.0019531225164788188,  0.0009765621895593195,  0.0004882812111948983,
    0.00024414062014936177, 0.00012207031189367021, 6.103515617420877e-05,  3.0517578115526096e-05,
    1.5258789061315762e-05, 7.62939453110197e-06,   3.814697265606496e-06,  1.907348632810187e-06,
    9.536743164059608e-07,  4.7683715820308884e-07, 2.3841857910155797e-07, 1.1920928955078068e-07,
    5.960464477539055e-08,  2.9802322387695303e-08, 1.4901161193847655e-08,
};

/// Entry n is the product of 1 / sqrt(1 + 4^-j) over j below n; the last serves every greater n. Results depend
/// on these very digits, some of which are one unit in the last place off the exact products.
constexpr std::array fxpCordicGainTable{
    1.0,
    0.7071067811865475,
    0.6324555320336759,
    0.6135719910778963,
    0.6088339125177524,
    0.6076482562561681,
    0.6073517701412959,
    0.607277644093526,
    0.6072591122988928,
    0.6072544793325624,
    0.6072533210898752,
    0.6072530315291343,
    0.6072529591389448,
    0.6072529410413973,
    0.6072529365170103,
    0.6072529353859135,
    0.6072529351031394,
    0.6072529350324457,
    0.6072529350147724,
    0.607252935010354,
    0.6072529350092495,
    0.6072529350089733,
    0.6072529350089043,
    0.607252935008887,
    0.6072529350088827,
    0.6072529350088816,
    0.6072529350088813,
};

double arctangentOfStep(int i)
{
    if (i < std::ssize(fxpCordicAtanTable))
        return fxpCordicAtanTable[i];
    // The last two entries that a word of 128 bits can use are defined two units in the last place higher.
    return std::ldexp(i == 126 || i == 127 ? 0x1.0000000000002p0 : 1.0, -i);
}

/// Writes `number(i)` for each index below `count` as packed elements.
template <class Number>
void* storeConstants(fxpBlockProperties* bp, int count, char* out, const fxpDataTypeProp* type, Number number)
{
    Call call(bp);
    if (!acceptsArguments(call, {{out, "out"}}))
        return call.finish();
    const fxpDataTypeProp& outType = call.legalType(type);
    const ThinFormat format(outType);
    forEachElement(call, count, [&](std::size_t i) {
        const Fat value = fromReal(call, outType, number(static_cast<int>(i)), kNearestSaturate);
        if (!call.stopped())
            format.store(out + i * format.size(), value);
    });
    return call.finish();
}

} // namespace

double fxp_cordic_getDblKFactor(int iterations)
{
    return fxpCordicGainTable[std::clamp<std::ptrdiff_t>(iterations, 0, std::ssize(fxpCordicGainTable) - 1)];
}

void* fxp_cordic_getKFactor(fxpBlockProperties* bp, int iterations, char* out, const fxpDataTypeProp* type)
{
    return storeConstants(bp, 1, out, type, [&](int) { return fxp_cordic_getDblKFactor(iterations); });
}

void* fxp_cordic_getDblLutData(int count, double* out)
{
    for (int i = 0; i < count; ++i)
        out[i] = arctangentOfStep(i);
    return nullptr;
}

void* fxp_cordic_getLutData(fxpBlockProperties* bp, int count, char* out, const fxpDataTypeProp* type)
{
    return count < 1 ? nullptr : storeConstants(bp, count, out, type, arctangentOfStep);
}
