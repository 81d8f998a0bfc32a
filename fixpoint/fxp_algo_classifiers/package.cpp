/*
 * Makes the native classifier and its builder callable as host classes. Each host object holds a
 * native part that forwards calls, turning type structures into descriptors on the way in, and
 * descriptors and modes into host arrays on the way out. Host code fills a builder with casts and
 * reinterpretations, then asks it for a classifier, which comes back wrapped as a separate object
 * that offers queries only. Both classes share two mode enumerations, which are destroyed with the
 * builder's class description.
 */
#include "fxp_algo_classifiers/package.hpp"

#include "fxp_algo_classifiers/type_struct.hpp"

#include <tarvon/algo_classifier.hpp>

#include <tarvon_host/object_factory.hpp>

#include <initializer_list>

using tarvon::fxpClassifierTypeFromStruct;
using tarvon::fxpClassifierTypeToStruct;
using tarvon::host::Array;
using tavo::COSNameID;

namespace FXP {
namespace {

constexpr COSNameID kVoid = "void";
constexpr COSNameID kAny = "any";
constexpr COSNameID kLogical = "logical scalar";
constexpr COSNameID kInt32 = "int32 scalar";
constexpr COSNameID kUint32 = "uint32 scalar";
constexpr COSNameID kRounding = "FXPRoundingMode";
constexpr COSNameID kOverflow = "FXPOverflowMode";

/// The values are numbered from 0.
void ensureEnumeration(COSNameID name, std::initializer_list<COSNameID> values)
{
    // An enumeration that exists already is kept as it is, since both class definitions ask for
    // the same two.
    if (tavo::COSTypeRepository::getType(name))
        return;
    auto& type = tavo::TypedEnumStringType::createInstance(name, *tavo::COSTypeRepository::getType(kUint32));
    for (int number = 0; const COSNameID value : values)
        type.addValue(number++, value);
}

void ensureModeEnumerations()
{
    // The order must match the numeric values of the native modes, because enumerator passes these
    // on unchanged: FXP_ROUND_ZERO gets 0 here, FXP_ROUND_FLOOR 3 and FXP_ROUND_CONVERGENT 6. A
    // name put in the middle would shift those that follow it.
    ensureEnumeration(kRounding, {"FXP_ROUND_ZERO", "FXP_ROUND_NEAR", "FXP_ROUND_CEIL", "FXP_ROUND_FLOOR",
                                  "FXP_ROUND_SIMPLEST", "FXP_ROUND_NEAR_VR", "FXP_ROUND_CONVERGENT"});
    ensureEnumeration(kOverflow, {"FXP_OVERFLOW_WRAP", "FXP_OVERFLOW_SATURATE"});
}

Array enumerator(COSNameID enumeration, int value)
{
    return tavo::COSTypeRepository::getEnumeration(enumeration).toAny(value);
}

/// The native part of an "FXP.AlgoClassifier", which is empty unless a builder made it.
class AlgoClassifierCosProxy : public tavo::NativePart {
public:
    // Without an argument the part stays empty, and the queries then answer false or a null array
    // instead of failing.
    explicit AlgoClassifierCosProxy(std::unique_ptr<AlgoClassifier> classifier = nullptr)
        : classifier_(std::move(classifier))
    {}

    bool isEquivalentToBestPrecision() const
    {
        return classifier_ && classifier_->isEquivalentToBestPrecision();
    }

    Array getAlgoInputType(std::uint32_t input) const
    {
        return classifier_ ? fxpClassifierTypeToStruct(*classifier_->getAlgoInputType(input)) : nullptr;
    }

    Array getAlgoOutputType() const
    {
        return classifier_ ? fxpClassifierTypeToStruct(*classifier_->getAlgoOutputType()) : nullptr;
    }

    Array getAlgoOutputOvMode() const
    {
        return classifier_ ? enumerator(kOverflow, *classifier_->getAlgoOutputOvMode()) : nullptr;
    }

    Array getAlgoOutputRndMode() const
    {
        // An empty list of modes gives a null array, not an empty cell array, so to the caller it
        // looks the same as an empty part.
        if (!classifier_ || classifier_->getAlgoOutputRndMode()->empty())
            return nullptr;
        const auto& modes = *classifier_->getAlgoOutputRndMode();
        Array cells(zrCreateCellArray(std::array{modes.size()}));
        // Each cell takes over its enumerator, so release keeps the temporary Array from freeing
        // it as well.
        for (std::size_t i = 0; i < modes.size(); ++i)
            zrSetCell(cells.get(), i, enumerator(kRounding, modes[i]).release());
        return cells;
    }

private:
    std::unique_ptr<AlgoClassifier> classifier_;
};

// Ownership passes from the builder's result to the proxy and on to the host object. The class is
// looked up by its full name, package included, while AlgoClassiferCOS gives the short one, so
// renaming the class or the package means a change here too.
Array hostObjectOf(std::unique_ptr<AlgoClassifier> classifier)
{
    auto proxy = std::make_unique<AlgoClassifierCosProxy>(std::move(classifier));
    return Array(
        omCreateTAVOScalar(tavo::COSClass::getClass("FXP.AlgoClassifier")->createInstance(std::move(proxy))));
}

/// The native part of an "FXP.AlgoClassifierBuilder".
class AlgoClassifierBuilderCosProxy : public tavo::NativePart {
public:
    using Type = const zrArray_tag*;
    using Rounding = fxpModeRounding_tag;
    using Overflow = fxpModeOverflow_tag;

    void addInputCast(int input, Type type, Rounding rounding, Overflow overflow) const
    {
        // The structure is converted before the builder is called, so a faulty one throws and
        // leaves the builder as it was. The other methods that take a type work likewise.
        builder_.addInputCast(input, fxpClassifierTypeFromStruct(type), rounding, overflow);
    }

    void addInputReinterp(int input, Type type) const
    {
        builder_.addInputReinterp(input, fxpClassifierTypeFromStruct(type));
    }

    void setInputType(int input, Type type) const
    {
        builder_.setInputType(input, fxpClassifierTypeFromStruct(type));
    }

    void addOutputCast(Type type, Rounding rounding, Overflow overflow) const
    {
        builder_.addOutputCast(fxpClassifierTypeFromStruct(type), rounding, overflow);
    }

    void addOutputReinterp(Type type) const { builder_.addOutputReinterp(fxpClassifierTypeFromStruct(type)); }

    Array createAddAlgoClassifier(Type accumulator, Rounding rounding, Overflow overflow) const
    {
        return hostObjectOf(
            builder_.createAddAlgoClassifier(fxpClassifierTypeFromStruct(accumulator), rounding, overflow));
    }

    Array createMinusAlgoClassifier(Type accumulator, Rounding rounding, Overflow overflow) const
    {
        return hostObjectOf(
            builder_.createMinusAlgoClassifier(fxpClassifierTypeFromStruct(accumulator), rounding, overflow));
    }

private:
    AlgoClassifierBuilder builder_;
};

class AlgoClassiferBuilderCOS : public tavo::factory::HandleClassInfo<AlgoClassifierBuilderCosProxy> {
public:
    // The enumerations go with this description. registerClasses constructs it before the
    // classifier's, so as a static it is destroyed after that one.
    ~AlgoClassiferBuilderCOS() override
    {
        tavo::TypedEnumStringType::destroyInstance(kRounding);
        tavo::TypedEnumStringType::destroyInstance(kOverflow);
    }

    COSNameID getName() const override { return "AlgoClassifierBuilder"; }

    void defineClass(tavo::COSClass& type) const override
    {
        using Proxy = AlgoClassifierBuilderCosProxy;
        // The signatures below name both enumerations as parameter types, so these must exist
        // first.
        ensureModeEnumerations();
        addConstructor(type);
        addMethod(type, "addInputCast", &Proxy::addInputCast, kVoid, {kInt32, kAny, kRounding, kOverflow});
        addMethod(type, "addInputReinterp", &Proxy::addInputReinterp, kVoid, {kInt32, kAny});
        addMethod(type, "setInputType", &Proxy::setInputType, kVoid, {kInt32, kAny});
        addMethod(type, "addOutputCast", &Proxy::addOutputCast, kVoid, {kAny, kRounding, kOverflow});
        addMethod(type, "addOutputReinterp", &Proxy::addOutputReinterp, kVoid, {kAny});
        addMethod(type, "createAddAlgoClassifier", &Proxy::createAddAlgoClassifier, kAny,
                  {kAny, kRounding, kOverflow});
        addMethod(type, "createMinusAlgoClassifier", &Proxy::createMinusAlgoClassifier, kAny,
                  {kAny, kRounding, kOverflow});
    }
};

class AlgoClassiferCOS : public tavo::factory::HandleClassInfo<AlgoClassifierCosProxy> {
public:
    COSNameID getName() const override { return "AlgoClassifier"; }

    void defineClass(tavo::COSClass& type) const override
    {
        using Proxy = AlgoClassifierCosProxy;
        constexpr auto kSealed = tavo::MethodAttributes::Sealed;
        // No signature here names the enumerations, yet enumerator looks them up when a mode is
        // queried, so they are ensured for this class as well.
        ensureModeEnumerations();
        addConstructor(type);
        addMethod(type, "isEquivalentToBestPrecision", &Proxy::isEquivalentToBestPrecision, kLogical, {},
                  kSealed);
        addMethod(type, "getAlgoInputType", &Proxy::getAlgoInputType, kAny, {kUint32}, kSealed);
        addMethod(type, "getAlgoOutputType", &Proxy::getAlgoOutputType, kAny, {}, kSealed);
        addMethod(type, "getAlgoOutputOvMode", &Proxy::getAlgoOutputOvMode, kAny, {}, kSealed);
        addMethod(type, "getAlgoOutputRndMode", &Proxy::getAlgoOutputRndMode, kAny, {}, kSealed);
    }
};

} // namespace

void FXPPackage::registerClasses(tavo::COSPackage& registrar) const
{
    // Static storage keeps both descriptions alive after this returns. Swapping the two would
    // destroy the enumerations before the classifier's description.
    static const AlgoClassiferBuilderCOS builder;
    static const AlgoClassiferCOS classifier;
    registrar.addClass(builder);
    registrar.addClass(classifier);
}

} // namespace FXP
