#pragma once

// Tells whether an addition or subtraction, with all the casts around it, comes to something simpler:
//
//     FXP::AlgoClassifierBuilder builder;
//     builder.setInputType(0, {true, 8, 4});
//     builder.setInputType(1, {false, 8, 2});
//     builder.addOutputCast({true, 8, 1}, FXP_ROUNDING_NEAREST, FXP_OVERFLOW_SATURATE);
//     const auto sum = builder.createAddAlgoClassifier({true, 32, 4}, FXP_ROUNDING_FLOOR, FXP_OVERFLOW_WRAP);
//     if (sum->isEquivalentToBestPrecision())
//         use(sum->getAlgoOutputType(), sum->getAlgoOutputRndMode(), sum->getAlgoOutputOvMode());
//
// An input is named by 0 or 1; any other index throws `std::out_of_range`.

#include <tarvon/export.hpp>

#include <tarvon_host/data_type.hpp>
#include <tarvon_host/operation_choices.hpp>

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace FXP {

/// One step of an algorithm.
struct TARVON_API AlgoOperation {
    enum Kind : std::uint32_t {
        OP_CAST,     ///< Keeps the real-world value as well as the type can.
        OP_REINTERP, ///< Keeps the stored integer, wrapped into the type's word.
        OP_ADD,      ///< Input 0 plus input 1.
        OP_MINUS,    ///< Input 0 minus input 1.
    };

    /// A cast into `type`, or an addition or subtraction with that accumulator. The scaling is normalised.
    AlgoOperation(Kind kind, const fxpDataTypeProp& type, fxpModeRounding_tag rounding,
                  fxpModeOverflow_tag overflow);
    /// A reinterpretation, whose modes are floor and wrap.
    explicit AlgoOperation(const fxpDataTypeProp& type);

    /// Compares types and modes, not kinds: a cast into the accumulator equals the addition in it.
    bool operator==(const AlgoOperation& other) const;

    /// Kind, overflow mode, rounding mode and type, as in "[C]_s_f_sfix16_En4".
    std::string toString() const;

    Kind fKind;
    fxpDataTypeProp fType;
    fxpModeRounding_tag fRounding;
    fxpModeOverflow_tag fOverflow;
};

/// Casts and reinterpretations, applied front to back.
using AlgoChain = std::list<AlgoOperation>;

/// Answers two questions about one algorithm. Each is evaluated once, and its code then keeps the answer.
class TARVON_API AlgoClassifier {
public:
    /// An answer, with the reason for a no.
    enum DiagnosticsT : std::uint32_t {
        DIAG_INPUT0_FAILED,  ///< Ruled out by the type or the chain of input 0.
        DIAG_INPUT1_FAILED,  ///< The same for input 1.
        DIAG_NO_IDEAL_TYPE,  ///< No fixed-point type holds the exact result: see the inputs' modes and factors.
        DIAG_TYPE_MISMATCH,  ///< A type does not hold what it must, or is of a kind that cannot be compared.
        DIAG_NOT_EQUIVALENT, ///< Ruled out by the shape of the chains or by what a cast does.

        DIAG_BIAS_MISMATCH = 6, ///< The accumulator's bias is not the sum or difference of the inputs' biases.
        DIAG_NOT_EVALUATED,     ///< No answer yet.
        DIAG_EQUIVALENT,        ///< Yes.
    };

    AlgoClassifier() = default;
    AlgoClassifier(const AlgoClassifier&) = default;
    AlgoClassifier& operator=(const AlgoClassifier&) = default;
    virtual ~AlgoClassifier();

    /// The CAO question (cast after operation): is the algorithm the exact result followed by one cast?
    ///
    /// A rounding mode outside 0 to 6 is reported as it is, except where it has to be ranked against the
    /// others: here, when the answer comes from following the casts of the exact result, the mode of the first
    /// of them that drops bits is ranked, and an unknown one throws `std::out_of_range`. A question that throws
    /// stays unanswered.
    virtual bool isEquivalentToBestPrecision() = 0;
    /// The CBO question (cast before operation): is the algorithm, with one layer of casts at most, the
    /// operation carried out directly in the output type? While `CVFEAT_OneLayerCastMixTypesClassification` is
    /// off, a layer that mixes fixed and floating point gets a no that is not kept.
    ///
    /// A yes where every type is fixed point ranks the mode it reports unless any mode would do, and so throws
    /// `std::out_of_range` for an unknown one, as above.
    virtual bool isEquivalentToCBO() = 0;

    /// The type of an input, into which the reinterpretations of its chain have been absorbed.
    virtual const fxpDataTypeProp* getAlgoInputType(std::uint32_t input) const = 0;
    /// The cast that goes with a yes: its type, its overflow mode, and the rounding modes that will do, best
    /// first. Each evaluation of a question replaces them. Where the output is reinterpreted, the type is the
    /// one whose stored integer the output has.
    virtual const fxpDataTypeProp* getAlgoOutputType() const = 0;
    virtual const fxpModeOverflow_tag* getAlgoOutputOvMode() const = 0;
    virtual const std::vector<fxpModeRounding_tag>* getAlgoOutputRndMode() const = 0;

    /// The state of each question.
    DiagnosticsT getCAOFailCode() const { return fCAOFailCode; }
    DiagnosticsT getCBOFailCode() const { return fCBOFailCode; }
    void setCAOFailCode(const DiagnosticsT& code) { fCAOFailCode = code; }
    void setCBOFailCode(const DiagnosticsT& code) { fCBOFailCode = code; }
    /// Sets both.
    void setFailCode(const DiagnosticsT& code) { fCAOFailCode = fCBOFailCode = code; }

    /// The code that blames an input; every index but 0 counts as 1.
    static DiagnosticsT inputCCFailCodeEnum(unsigned long input)
    {
        return input == 0 ? DIAG_INPUT0_FAILED : DIAG_INPUT1_FAILED;
    }

private:
    DiagnosticsT fCAOFailCode = DIAG_NOT_EVALUATED;
    DiagnosticsT fCBOFailCode = DIAG_NOT_EVALUATED;
};

struct AlgoClassifierBuilderImpl;

/// Collects the description of an algorithm. The inputs start as signed 16-bit integers and the chains empty.
class TARVON_API AlgoClassifierBuilder {
public:
    AlgoClassifierBuilder();
    AlgoClassifierBuilder(const AlgoClassifierBuilder&) = delete;
    AlgoClassifierBuilder& operator=(const AlgoClassifierBuilder&) = delete;
    ~AlgoClassifierBuilder();

    /// The type that an input has before its chain.
    void setInputType(int input, fxpDataTypeProp type) const;

    /// Adds a step to the end of an input's chain, or to its front.
    void addInputCast(int input, fxpDataTypeProp type, fxpModeRounding_tag rounding,
                      fxpModeOverflow_tag overflow) const;
    void addInputCastFront(int input, fxpDataTypeProp type, fxpModeRounding_tag rounding,
                           fxpModeOverflow_tag overflow) const;
    void addInputReinterp(int input, fxpDataTypeProp type) const;
    void addInputReinterpFront(int input, fxpDataTypeProp type) const;

    /// Adds a step to the end of the result's chain.
    void addOutputCast(fxpDataTypeProp type, fxpModeRounding_tag rounding, fxpModeOverflow_tag overflow) const;
    void addOutputReinterp(fxpDataTypeProp type) const;

    /// A classifier for the sum, or for input 0 minus input 1, with its own copy of the description so far.
    std::unique_ptr<AlgoClassifier> createAddAlgoClassifier(fxpDataTypeProp accumulator,
                                                            fxpModeRounding_tag rounding,
                                                            fxpModeOverflow_tag overflow) const;
    std::unique_ptr<AlgoClassifier> createMinusAlgoClassifier(fxpDataTypeProp accumulator,
                                                              fxpModeRounding_tag rounding,
                                                              fxpModeOverflow_tag overflow) const;

private:
    std::unique_ptr<AlgoClassifierBuilderImpl> fImpl;
};

/// The classifier that the builder creates. It knows fixed point, double and single. Both answers are no if a
/// type has any other mode, or if a reinterpretation cannot be moved to the outer end of its chain.
class TARVON_API AlgoClassifierImpl final : public AlgoClassifier {
public:
    /// `operation` is an addition or a subtraction.
    AlgoClassifierImpl(const AlgoOperation& operation, AlgoChain inputChain0, const fxpDataTypeProp& inputType0,
                       AlgoChain inputChain1, const fxpDataTypeProp& inputType1, AlgoChain outputChain);

    bool isEquivalentToBestPrecision() override;
    bool isEquivalentToCBO() override;
    const fxpDataTypeProp* getAlgoInputType(std::uint32_t input) const override;
    const fxpDataTypeProp* getAlgoOutputType() const override { return &fOutputType; }
    const fxpModeOverflow_tag* getAlgoOutputOvMode() const override { return &fOutputOvMode; }
    const std::vector<fxpModeRounding_tag>* getAlgoOutputRndMode() const override { return &fOutputRndModes; }

private:
    enum class Kinds { Fixed, Floating, Mixed };

    DiagnosticsT checkModes() const;
    DiagnosticsT simplifyChains();
    void adjustAccumulator();

    fxpDataTypeProp effectiveAccumulator() const;
    bool isOneLayer() const;
    Kinds kinds() const;
    bool hasChains() const;
    bool hasFloatingInput() const;
    bool coversInputs(const fxpDataTypeProp& type) const;
    bool accumulatorCoversIdeal() const;

    DiagnosticsT evaluateCAO();
    bool acceptFloatingLayer();
    bool acceptMixedLayer();
    DiagnosticsT evaluateFixedPointCAO();

    DiagnosticsT evaluateCBO();
    DiagnosticsT evaluateBareCBO();
    DiagnosticsT evaluateFixedLayerCBO();
    DiagnosticsT evaluateMixedLayerCBO();
    DiagnosticsT checkBias() const;

    void resetOutput();
    void adoptModes(const AlgoOperation& cast);
    void recordOutput(const AlgoOperation& cast);
    void recordFixedPointOutput(const AlgoOperation& cast);

    AlgoOperation fOp; ///< Its type is the accumulator.
    std::array<AlgoChain, 2> fInputChains;
    std::array<fxpDataTypeProp, 2> fInputTypes;
    std::optional<fxpDataTypeProp> fIdealType; ///< Holds every exact result.
    AlgoChain fOutputChain;
    fxpDataTypeProp fOutputType;
    fxpModeOverflow_tag fOutputOvMode = FXP_OVERFLOW_WRAP;
    std::vector<fxpModeRounding_tag> fOutputRndModes;
};

} // namespace FXP
