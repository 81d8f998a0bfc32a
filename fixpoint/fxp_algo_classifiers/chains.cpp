#include "fxp_algo_classifiers/chains.hpp"

#include "fxp_util/derived_types.hpp"
#include "fxp_util/scalar/real_world.hpp"

#include <algorithm>
#include <iterator>

using FXP::AlgoChain;
using FXP::AlgoOperation;

namespace tarvon {
namespace {

enum class Side { Input, Output };

bool reinterprets(const AlgoOperation& step)
{
    return step.fKind == AlgoOperation::OP_REINTERP;
}

fxpDataTypeProp typeBefore(const AlgoChain& chain, AlgoChain::const_iterator step, const fxpDataTypeProp& start)
{
    return step == chain.begin() ? start : std::prev(step)->fType;
}

/// Makes every reinterpretation keep its word: a change of word becomes a wrapping cast between integers.
void splitReinterpretations(AlgoChain& chain, const fxpDataTypeProp& start)
{
    for (auto step = chain.begin(); step != chain.end();) {
        const fxpDataTypeProp from = typeBefore(chain, step, start);
        const fxpDataTypeProp to = step->fType;
        if (!reinterprets(*step) || (from.isSigned() == to.isSigned() && from.wordLength == to.wordLength)) {
            ++step;
            continue;
        }
        if (from != nominal(from))
            chain.emplace(step, nominal(from));
        chain.insert(step, castTo(nominal(to), FXP_ROUNDING_FLOOR, FXP_OVERFLOW_WRAP));
        step = to == nominal(to) ? chain.erase(step) : std::next(step);
    }
}

/// Reinterpreting `from` as `to` maps a real-world value v to
///
///     (v - from.bias) / slope(from) * slope(to) + to.bias.
///
/// This is `type` under that map. A cast between two mapped types does to stored integers what it did before.
fxpDataTypeProp mapped(fxpDataTypeProp type, const fxpDataTypeProp& from, const fxpDataTypeProp& to)
{
    type.slopeAdjustment = to.slopeAdjustment * type.slopeAdjustment / from.slopeAdjustment;
    type.fixedExponent = clampToInt(exponentOf(type) + exponentOf(to) - exponentOf(from));
    // Equal biases need no slopes, which may lie beyond the range of a double.
    type.bias =
        type.bias == from.bias ? to.bias : (type.bias - from.bias) / slopeOf(from) * slopeOf(to) + to.bias;
    type.normalizeScaling();
    return type;
}

/// Leaves one reinterpretation at most, as the first step.
bool moveReinterpretationsToFront(AlgoChain& chain, const fxpDataTypeProp& start)
{
    const auto last = std::find_if(chain.rbegin(), chain.rend(), reinterprets);
    if (last == chain.rend())
        return true;
    for (const auto moving = std::prev(last.base()); moving != chain.begin();) {
        const auto passed = std::prev(moving);
        if (reinterprets(*passed)) {
            chain.erase(passed);
            continue;
        }
        const fxpDataTypeProp source = typeBefore(chain, passed, start);
        if (!source.isFixedPoint())
            return false;
        const fxpDataTypeProp target = moving->fType;
        moving->fType = mapped(source, passed->fType, target);
        passed->fType = target;
        chain.splice(passed, chain, moving);
    }
    return true;
}

/// Leaves one reinterpretation at most, as the last step.
bool moveReinterpretationsToBack(AlgoChain& chain, const fxpDataTypeProp& start)
{
    auto moving = std::ranges::find_if(chain, reinterprets);
    while (moving != chain.end() && std::next(moving) != chain.end()) {
        const auto passed = std::next(moving);
        if (reinterprets(*passed)) {
            moving = chain.erase(moving);
            continue;
        }
        const fxpDataTypeProp target = passed->fType;
        if (!target.isFixedPoint())
            return false;
        passed->fType = mapped(target, moving->fType, typeBefore(chain, moving, start));
        moving->fType = target;
        chain.splice(moving, chain, passed);
    }
    return true;
}

/// Whether a cast can be left out. The last one of a chain also decides the type that comes out of it, which
/// matters at the output, and in floating point, where it sets the precision of the operation.
bool isRedundant(const fxpDataTypeProp& from, const fxpDataTypeProp& to, bool isLast, Side side)
{
    if (isLast && side == Side::Output)
        return to == from;
    if (from.isFloatingPoint() && to.isFloatingPoint())
        return isLast ? to == from : covers(to, from);
    return areFixedWithSameScaling(from, to) && covers(to, from);
}

void prune(AlgoChain& chain, const fxpDataTypeProp& start, Side side)
{
    for (auto step = chain.begin(); step != chain.end();) {
        const auto next = std::next(step);
        if (isRedundant(typeBefore(chain, step, start), step->fType, next == chain.end(), side))
            chain.erase(step);
        step = next;
    }
}

} // namespace

bool simplifyInputChain(AlgoChain& chain, fxpDataTypeProp& start)
{
    splitReinterpretations(chain, start);
    if (!moveReinterpretationsToFront(chain, start))
        return false;
    if (!chain.empty() && reinterprets(chain.front())) {
        start = chain.front().fType;
        chain.pop_front();
    }
    prune(chain, start, Side::Input);
    return true;
}

bool simplifyOutputChain(AlgoChain& chain, const fxpDataTypeProp& start)
{
    splitReinterpretations(chain, start);
    if (!moveReinterpretationsToBack(chain, start))
        return false;
    if (!chain.empty() && reinterprets(chain.back()))
        chain.pop_back();
    prune(chain, start, Side::Output);
    return true;
}

AlgoChain binaryPointCasts(const AlgoChain& chain, fxpDataTypeProp start)
{
    AlgoChain casts;
    for (const AlgoOperation& step : chain) {
        if (reinterprets(step))
            start = step.fType;
        else if (step.fKind == AlgoOperation::OP_CAST && step.fType.hasFactorAndBiasOf(start))
            casts.push_back(castTo(binaryPointPart(step.fType), step.fRounding, step.fOverflow));
        else
            return {};
    }
    return casts;
}

} // namespace tarvon
