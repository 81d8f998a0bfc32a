// Quantises a tone at several word lengths, and shows what each of them costs.

#include <tarvon/tarvon.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace {

constexpr std::size_t kSamples = 256;
constexpr fxpDataTypeProp kDouble = fxpDataTypeProp::doubleDataType();
constexpr fxpOperationChoices kChoices{FXP_ROUNDING_NEAREST, FXP_OVERFLOW_SATURATE};

/// A client that logs the range of the values written and leaves errors to the caller.
class RangeLogger : public fxpClientProp {
public:
    int getSystemSettingForDoMinMaxLog() const override { return FXP_LOG_MIN_MAX; }
    void receiveFatalError(cvsvDiagnosticImpl*&) override {}
    void receiveDiagnosticWarning(cvsvDiagnosticImpl*& warning) override { cvsvReportAsWarning(warning); }
    void* callHostBlockCallback() override { return nullptr; }
    fxpClientProp* clone() const override { return new RangeLogger(*this); }
};

/// An array of any type, as the library sees it: bytes and a descriptor.
class Signal {
public:
    Signal(const fxpDataTypeProp& type, std::size_t length) : bytes_(length * fxpDataTypeProp_GetSize(&type))
    {
        fxpArrayProp_Set_Scalar(&prop_, 0, &type, &type);
        prop_.width = prop_.dim0 = prop_.numElements = length;
    }

    const fxpArrayProp_tag* prop() const { return &prop_; }
    void* at(std::size_t i) { return &bytes_[i * prop_.dtSize]; }
    double value(std::size_t i) { return fxpScGetRealWorldValue(nullptr, at(i), prop_.operationDataType); }

private:
    std::vector<std::byte> bytes_;
    fxpArrayProp_tag prop_;
};

void check(void* result)
{
    if (const tarvon::host::Diagnostic error{result})
        throw std::runtime_error(error.message());
}

} // namespace

int main()
{
    std::vector<double> tone(kSamples);
    for (std::size_t i = 0; i < kSamples; ++i)
        tone[i] = 0.99 * std::sin(2 * std::numbers::pi * 5 * static_cast<double>(i) / kSamples);
    const Signal layout(kDouble, kSamples);

    std::printf("%-14s %13s %12s   %s\n", "type", "largest error", "saturations", "logged range");
    for (const int bits : {4, 6, 8, 12, 16, 24, 40}) {
        const fxpDataTypeProp type(true, bits, bits - 1);
        fxpBlockProperties context;
        context.setFxpClientProp(new RangeLogger);
        fxpLogStruct_Init(&context, 1);

        Signal quantised(type, kSamples);
        check(fxpConvert(&context, quantised.at(0), quantised.prop(), tone.data(), layout.prop(), &kChoices));

        double error = 0.0;
        for (std::size_t i = 0; i < kSamples; ++i)
            error = std::max(error, std::abs(quantised.value(i) - tone[i]));
        const fxpLogStruct_tag& log = *context.getFxpClientProp()->getFxpLogs();
        std::printf("%-14s %13.2e %12d   [%.4f, %.4f]\n", fxpDataTypeToIdentifierString(&type), error,
                    log.saturationCount, log.minValue, log.maxValue);
    }
}
