#pragma once
// The reader of every number field in the emulator's dialogs and windows: "$" and
// hexadecimal digits, or decimal digits, 0..65535. No blanks or signs.

#include <optional>
#include <string_view>

namespace quillon {

inline constexpr int addressMalformedHex = -1;      // "$" with no digits or a non-hex digit
inline constexpr int addressMalformedDecimal = -2;  // empty, or a non-decimal digit
inline constexpr int addressTooLarge = -3;          // above 65535, however many digits
inline constexpr int addressNoText = -4;

struct ParsedAddress {
    int value = addressNoText;  // 0..65535, or one of the negative codes above
    bool hexadecimal = false;   // the text began with "$"
    friend bool operator==(const ParsedAddress&, const ParsedAddress&) = default;
};

// `text` is nothing when the field had no text to give.
ParsedAddress parseAddress(std::optional<std::string_view> text);

}  // namespace quillon
