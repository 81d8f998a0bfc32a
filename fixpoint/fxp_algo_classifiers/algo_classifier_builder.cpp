/*
 * Collects the description of an addition or subtraction piece by piece and then hands it to a
 * classifier: two input types, a chain of casts and reinterpretations for each input, and one
 * chain for the result. Chains follow the flow of data, so the back of an input chain is next to
 * the operation, and the front of the output chain is applied to its result first. The setters can
 * be const because they change the object behind fImpl, not the pointer. A create call takes the
 * description as it stands at that moment.
 */
#include <tarvon/algo_classifier.hpp>

#include "fxp_algo_classifiers/chains.hpp"

using tarvon::castTo;
using tarvon::inputIndex;

namespace FXP {

struct AlgoClassifierBuilderImpl {
    std::unique_ptr<AlgoClassifier> create(const AlgoOperation& operation) const
    {
        // The chains are passed as copies, so the builder keeps its description and can create
        // further classifiers from it.
        return std::make_unique<AlgoClassifierImpl>(operation, fInputChains[0], fInputTypes[0], fInputChains[1],
                                                    fInputTypes[1], fOutputChain);
    }

    std::array<fxpDataTypeProp, 2> fInputTypes;
    std::array<AlgoChain, 2> fInputChains;
    AlgoChain fOutputChain;
};

AlgoClassifierBuilder::AlgoClassifierBuilder() : fImpl(std::make_unique<AlgoClassifierBuilderImpl>()) {}

AlgoClassifierBuilder::~AlgoClassifierBuilder() = default;

void AlgoClassifierBuilder::setInputType(int input, fxpDataTypeProp type) const
{
    fImpl->fInputTypes[inputIndex(input)] = type;
}

void AlgoClassifierBuilder::addInputCast(int input, fxpDataTypeProp type, fxpModeRounding_tag rounding,
                                         fxpModeOverflow_tag overflow) const
{
    fImpl->fInputChains[inputIndex(input)].push_back(castTo(type, rounding, overflow));
}

void AlgoClassifierBuilder::addInputCastFront(int input, fxpDataTypeProp type, fxpModeRounding_tag rounding,
                                              fxpModeOverflow_tag overflow) const
{
    // Goes ahead of the steps already there and so becomes the first one that the input passes
    // through.
    fImpl->fInputChains[inputIndex(input)].push_front(castTo(type, rounding, overflow));
}

void AlgoClassifierBuilder::addInputReinterp(int input, fxpDataTypeProp type) const
{
    // Constructs the step from a type alone, which makes it a reinterpretation with floor and wrap
    // as its modes.
    fImpl->fInputChains[inputIndex(input)].emplace_back(type);
}

void AlgoClassifierBuilder::addInputReinterpFront(int input, fxpDataTypeProp type) const
{
    fImpl->fInputChains[inputIndex(input)].emplace_front(type);
}

void AlgoClassifierBuilder::addOutputCast(fxpDataTypeProp type, fxpModeRounding_tag rounding,
                                          fxpModeOverflow_tag overflow) const
{
    fImpl->fOutputChain.push_back(castTo(type, rounding, overflow));
}

void AlgoClassifierBuilder::addOutputReinterp(fxpDataTypeProp type) const
{
    fImpl->fOutputChain.emplace_back(type);
}

std::unique_ptr<AlgoClassifier>
AlgoClassifierBuilder::createAddAlgoClassifier(fxpDataTypeProp accumulator, fxpModeRounding_tag rounding,
                                               fxpModeOverflow_tag overflow) const
{
    return fImpl->create({AlgoOperation::OP_ADD, accumulator, rounding, overflow});
}

std::unique_ptr<AlgoClassifier>
AlgoClassifierBuilder::createMinusAlgoClassifier(fxpDataTypeProp accumulator, fxpModeRounding_tag rounding,
                                                 fxpModeOverflow_tag overflow) const
{
    return fImpl->create({AlgoOperation::OP_MINUS, accumulator, rounding, overflow});
}

} // namespace FXP
