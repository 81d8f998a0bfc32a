/*
 * Rewrites an old pair of data type and scaling strings as one type expression, working on the
 * text alone and evaluating nothing. Translation tries the known forms in a fixed order and builds
 * a fixdt call where it can read the arguments. A type that needs no scaling, or whose arguments
 * cannot be read, comes back unchanged, and a pair that cannot be merged is wrapped in a
 * cvDataTypeAndScale call.
 */
#include <tarvon/legacy_type_strings.hpp>

#include <boost/regex.hpp>
#include <boost/tokenizer.hpp>

#include <algorithm>
#include <locale>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

// Every pattern is anchored and every repeat is possessive, so that matching never goes back over a run: it
// takes linear time and constant memory, and cannot reach the limits at which the matcher throws.
namespace pattern {

// Takes either a whole quoted name, such as 'int8' with its quotes, or just the start of a float
// call, whose arguments are not looked at.
constexpr std::string_view kBuiltin =
    R"(^[ \t]*+('(double|single|u?int32|u?int16|u?int8|boolean)'[ \t]*+$|float[ \t]*+\())";
constexpr std::string_view kFrac = R"(^[ \t]*+[su]frac[ \t]*+\()";
constexpr std::string_view kInt = R"(^[ \t]*+[us]int[ \t]*+\()";
// Only plain digits count as a word length here: sfix(16) yields "16" in group 1, while sfix(8+8)
// does not match and goes on to the later tests.
constexpr std::string_view kFix = R"(^[ \t]*+[us]fix[ \t]*+\([ \t]*+([0-9]++)[ \t]*+\)[ \t]*+$)";
// The brackets hold either one quoted name or a list made up of numbers, signs, commas and blanks.
constexpr std::string_view kFixdtCall = R"(^[ \t]*+(fixdt|numerictype)[ \t]*+)"
                                        R"(\(([ \t]*+'[a-zA-Z_0-9]*+'[ \t]*+|[- \t0-9.+,]++)\)[ \t]*+$)";
// Accepts built-in names and encoded ones such as 'sfix16_En4', where a digit must follow the
// prefix.
constexpr std::string_view kQuotedType =
    R"(^[ \t]*+'((double|single|float|boolean|bool|u?int32|u?int16|u?int8))"
    R"(|([su]fix|flt[su])[0-9][_0-9npeEFSB]*+)'[ \t]*+$)";
constexpr std::string_view kUnsignedName = R"(^[ \t]*+u)";
constexpr std::string_view kNumericArg = R"(^[ \t()0-9.+-]*+$)";
constexpr std::string_view kPlainNumber = R"(^[0-9.]++$)";

// Blank text and a pair of square brackets with nothing but blanks inside both count as no
// scaling.
constexpr std::string_view kEmptyScaling = R"(^[ \t]*+(\[[ \t]*+\][ \t]*+)?$)";
/// The whole power and its exponent may each stand in parentheses: (?(n)\)) closes one if group n opened it.
constexpr std::string_view kPower = R"(^[ \t]*+(\()?[ \t]*+2[ \t]*+\^[ \t]*+)"
                                    R"((\()?[ \t]*+(?<sign>[+-]?)[ \t]*+(?<digits>[0-9]++)[ \t]*+(?(2)\)))"
                                    R"([ \t]*+(?(1)\))[ \t]*+$)";
// The separator may be a comma, a semicolon or just a blank, so [0.5 3] gives slope 0.5 and bias
// 3. A lone [0.5] fails, because the slope takes the whole run and gives nothing back for the
// bias.
constexpr std::string_view kSlopeAndBias = R"(^[ \t]*+\[[ \t]*+(?<slope>[0-9.+-]++)[ \t]*+[,;]?)"
                                           R"([ \t]*+(?<bias>[0-9.+-]++)[ \t]*+\][ \t]*+$)";

} // namespace pattern

/// The groups, which point into `text`, if it matches. "^" and "$" match at its ends only.
std::optional<boost::smatch> regexMatches(const std::string& text, std::string_view pattern)
{
    boost::basic_regex<char, boost::cpp_regex_traits<char>> regex;
    // The locale must be set before the pattern is assigned, since imbue discards any expression
    // already held. The classic locale keeps matching independent of the global one.
    regex.imbue(std::locale::classic());
    regex.assign(pattern.data(), pattern.size(),
                 boost::regex_constants::perl | boost::regex_constants::no_mod_m);
    boost::smatch groups;
    if (!boost::regex_search(text, groups, regex))
        return std::nullopt;
    return groups;
}

std::string trimSpaces(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    // Text of blanks alone gives an empty string; without that case substr would throw. For " 16 "
    // the first kept index is 1 and the last is 2, so two characters are copied.
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

std::string doubleSingleQuotes(const std::string& text)
{
    std::string doubled;
    // Doubling keeps a quote inside a quoted string literal: 'int8' with its quotes becomes
    // ''int8''.
    for (const char character : text)
        doubled.append(character == '\'' ? 2 : 1, character);
    return doubled;
}

bool scalingIsEmpty(const std::string& scaling)
{
    return regexMatches(scaling, pattern::kEmptyScaling).has_value();
}

/// The arguments of a text that is one call and no more, without inner brackets, with 1 to `maxCount` arguments
/// of which none is empty. Otherwise none.
Arguments splitArguments(const std::string& call, std::size_t maxCount)
{
    const std::size_t open = call.find('(');
    const std::size_t close = call.find(')');
    // The last character that is neither a bracket nor a blank. It must lie between the brackets,
    // which rules out an empty list, text after the call and brackets in the wrong order.
    const std::size_t last = call.find_last_not_of("() \t");
    if (call.find_first_of(";[]{}\n") != std::string::npos || std::ranges::count(call, '(') != 1 ||
        std::ranges::count(call, ')') != 1 || last <= open || last >= close)
        return {};

    // Runs from behind the bracket up to the last character found above: in sfrac(16,4) open is 5
    // and last is 9, so four characters, "16,4", are taken.
    const std::string list = call.substr(open + 1, last - open);
    // Empty tokens are kept so that the loop can reject them; otherwise "16,,4" would pass as two
    // arguments.
    const boost::char_separator<char> comma(",", "", boost::keep_empty_tokens);
    Arguments arguments;
    for (const std::string& token : boost::tokenizer<boost::char_separator<char>>(list, comma)) {
        if (token.empty() || arguments.size() == maxCount)
            return {};
        arguments.push_back(token);
    }
    return arguments;
}

/// The same for arguments that hold nothing but numbers, signs and blanks.
Arguments parseNumericArgs(const std::string& call, std::size_t maxCount)
{
    Arguments arguments = splitArguments(call, maxCount);
    const auto isNumeric = [](const std::string& text) {
        return regexMatches(text, pattern::kNumericArg).has_value();
    };
    // One argument that is not numeric discards the whole list, so callers need only test for
    // empty.
    return std::ranges::all_of(arguments, isNumeric) ? arguments : Arguments();
}

std::string assembleFixdt(const Arguments& arguments)
{
    std::string call = "fixdt(";
    for (const std::string& argument : arguments)
        call += trimSpaces(argument) + ',';
    // Turns the last comma into the closing bracket: "fixdt(1,16,0," becomes "fixdt(1,16,0)". The
    // list must not be empty, or the opening bracket would be overwritten.
    call.back() = ')';
    return call;
}

/// One pair of strings, and the forms that it may take.
class Translation {
public:
    Translation(const std::string& dataType, const std::string& scaling)
        : dataType_(dataType), scaling_(scaling)
    {}

    // The order of the tests matters. The first three forms ignore the scaling. The fix form must
    // come before the test for an empty scaling, because sfix(16) has to become fixdt(1,16) even
    // then, while other types without a scaling are returned untouched.
    std::string expression() const
    {
        if (regexMatches(dataType_, pattern::kBuiltin))
            return dataType_;
        if (regexMatches(dataType_, pattern::kFrac))
            return translateFracCall();
        if (regexMatches(dataType_, pattern::kInt))
            return translateIntCall();
        if (const auto fix = regexMatches(dataType_, pattern::kFix))
            return translateFixCall(fix->str(1));
        if (scalingIsEmpty(scaling_))
            return dataType_;
        return regexMatches(dataType_, pattern::kFixdtCall) ? translateFixdtCall()
                                                            : makeScaleExpressionFallback();
    }

private:
    // Looks only at the first letter, so it is meaningful only after a frac, int or fix pattern
    // has matched.
    bool isSigned() const { return !regexMatches(dataType_, pattern::kUnsignedName); }
    std::string signArgument() const { return isSigned() ? "1" : "0"; }

    /// All bits but the sign and the guard bits are fraction.
    std::string translateFracCall() const
    {
        // The subtraction is written out, not computed: sfrac(16,4) becomes fixdt(1,16,(16-1-4)),
        // and ufrac(16) becomes fixdt(0,16,16).
        const Arguments arguments = parseNumericArgs(dataType_, 2);
        if (arguments.empty())
            return dataType_;

        const std::string& wordLength = arguments.front();
        std::string deductions = isSigned() ? "-1" : "";
        if (arguments.size() == 2) {
            const std::string guardBits = trimSpaces(arguments.back());
            deductions += '-';
            // Guard bits that are an expression need brackets so that the minus covers all of it:
            // 2+1 is deducted as -(2+1).
            deductions += regexMatches(guardBits, pattern::kPlainNumber) ? guardBits : '(' + guardBits + ')';
        }
        const std::string fractionLength =
            deductions.empty() ? wordLength : '(' + wordLength + deductions + ')';
        return "fixdt(" + signArgument() + ',' + wordLength + ',' + fractionLength + ')';
    }

    std::string translateIntCall() const
    {
        const Arguments arguments = parseNumericArgs(dataType_, 1);
        // An integer has no fraction bits: sint(8) becomes fixdt(1,8,0).
        return arguments.empty() ? dataType_ : assembleFixdt({signArgument(), arguments.front(), "0"});
    }

    std::string translateFixCall(const std::string& wordLength) const
    {
        return scalingIsEmpty(scaling_) ? assembleFixdt({signArgument(), wordLength})
                                        : translateScaling(signArgument(), wordLength);
    }

    /// Only a call with a sign and a word length alone leaves the scaling open.
    std::string translateFixdtCall() const
    {
        const Arguments arguments = splitArguments(dataType_, 5);
        if (arguments.size() == 2)
            return translateScaling(arguments.front(), arguments.back());
        // A call with more than two arguments, or with one quoted type name, already says
        // everything, so the scaling is ignored. Other calls, such as fixdt(16), need the
        // fallback.
        const bool isComplete = arguments.size() > 2 || (arguments.size() == 1 &&
                                                         regexMatches(arguments.front(), pattern::kQuotedType));
        return isComplete ? dataType_ : makeScaleExpressionFallback();
    }

    std::string translateScaling(const std::string& sign, const std::string& wordLength) const
    {
        if (const auto power = regexMatches(scaling_, pattern::kPower)) {
            const std::string digits = power->str("digits");
            // A fraction length is the negated exponent: 2^-4 gives 4 and 2^3 gives -3. Zero is
            // singled out so that 2^0 gives 0 and not -0.
            const bool isFractionLength = power->str("sign") == "-" || digits == "0";
            return assembleFixdt({sign, wordLength, isFractionLength ? digits : '-' + digits});
        }
        if (const auto pair = regexMatches(scaling_, pattern::kSlopeAndBias))
            return assembleFixdt({sign, wordLength, pair->str("slope"), pair->str("bias")});
        return makeScaleExpressionFallback();
    }

    std::string makeScaleExpressionFallback() const
    {
        // Both strings go in as quoted text: fixdt(16) with 2^-4 becomes
        // cvDataTypeAndScale(('fixdt(16)'),('2^-4')).
        return "cvDataTypeAndScale(('" + doubleSingleQuotes(dataType_) + "'),('" +
               doubleSingleQuotes(scaling_) + "'))";
    }

    // References, not copies: both strings must outlive the object.
    const std::string& dataType_;
    const std::string& scaling_;
};

} // namespace

int fxpParseOldDataTypeStrs(const std::string& dataType, const std::string& scaling, std::string& out)
{
    // The expression is complete as a new string before it is assigned, so out may be the same
    // object as an input.
    out = Translation(dataType, scaling).expression();
    return 0;
}
