#pragma once

#include <tarvon_host/export.hpp>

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
