// The values of number tokens: the text the parser collected for a number
// (digits, signs, '.', 'e' in any order the grammar let through) turned
// into an integer, a currency or a double.
//
// Private to the docjson module.
#pragma once

#include <cstdint>
#include <string_view>

namespace docjson::internal {

// A signed decimal integer, false (nothing stored) when its digits are
// beyond the 64-bit range; text that is not an optional '-' followed by
// digits reads as 0.
bool TryDecimalToInt64(std::u16string_view text, int64_t& value) noexcept;
// TryDecimalToInt64 saturating where it fails (a path's index, which the
// path checks against its own limit).
int64_t DecimalToInt64(std::u16string_view text) noexcept;

// The ten-thousandths of a token with `fraction` (0..4) digits after its
// first '.': the digits before the '.' and the next `fraction` units after
// it, read as one decimal integer and scaled; false when that leaves the
// 64-bit range (the token is then read as a double).
bool TryTokenToCurrencyTicks(std::u16string_view token, int32_t fraction, int64_t& ticks);

// The double of a token. Plain decimal text (-?d+(.d+)?([eE][+-]?d+)?) of
// up to 19 significant digits whose value is a normal double is converted
// exactly (round to nearest) straight from the units; every other text
// takes the general conversion: an underflow reads as the nearest
// subnormal or 0, an overflow saturates at +-DBL_MAX, text that is not well
// formed goes to the platform's conversion (0 when that fails too).
double TokenToDouble(std::u16string_view token);

// TokenToDouble of plain decimal text that was already read as w * 10^q:
// `negative` for its '-', w its digits without the '.' (at most 19 of them),
// q the exponent less the count of digits after the '.'. Gives exactly what
// TokenToDouble(token) gives.
double DecimalPartsToDouble(bool negative, uint64_t w, int64_t q, std::u16string_view token);

}  // namespace docjson::internal
