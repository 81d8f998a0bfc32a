#pragma once

#include <tarvon_host/export.hpp>

#include <cstdint>
#include <string>
#include <string_view>

/// The host's wide text, in UTF-16. Narrow text is UTF-8.
using UString = std::u16string;

/// Widens UTF-8. A malformed sequence becomes U+FFFD when `replaceInvalid` is set and is left out otherwise.
TARVON_HOST_API UString ConvertStdStringToUString(std::string_view text, bool replaceInvalid);

/// Narrows UTF-16. A lone surrogate becomes U+FFFD when `replaceInvalid` is set and is left out otherwise.
TARVON_HOST_API std::string ConvertUStringToStdString(std::u16string_view text, bool replaceInvalid);

/// The shortest text that reads back as `value`, whatever the locale; "Inf", "-Inf" or "NaN" when it is not
/// finite. With `forceDecimalPoint` a whole number ends in ".0".
TARVON_HOST_API std::string cvsv_dtoa(double value, bool forceDecimalPoint);

namespace CVSV_Flt2Ascii {

/// The language that numbers are written for. This host writes C only.
enum TargetEnum : std::int32_t { TARGET_C = 11 };

} // namespace CVSV_Flt2Ascii

/// Writes floating-point constants for generated code.
class CvkrwFltToAscii {
public:
    explicit CvkrwFltToAscii(CVSV_Flt2Ascii::TargetEnum target) : target_(target) {}

    /// The shortest constant that reads back as `value`; in C it needs a point or an exponent to be a double.
    std::string writeDoubleFltDefaultCompact(double value) const
    {
        return cvsv_dtoa(value, target_ == CVSV_Flt2Ascii::TARGET_C);
    }

private:
    CVSV_Flt2Ascii::TargetEnum target_;
};
