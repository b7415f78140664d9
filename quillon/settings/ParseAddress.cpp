/*
 * Turns a number field's text into a ParsedAddress: a leading "$" picks base 16, every later
 * character must be a digit of that base, and the value grows digit by digit until it passes
 * 65535, after which characters are still checked.
 */
#include "settings/ParseAddress.h"

namespace quillon {

namespace {

int digitValue(char c, int base) {
    // Starting at base makes any other character fail the test below, as does a letter in base 10:
    // 'a' gives 10, not below 10.
    int value = base;
    if (c >= '0' && c <= '9') value = c - '0';
    else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < base ? value : -1;
}

}  // namespace

ParsedAddress parseAddress(std::optional<std::string_view> text) {
    if (!text) return {addressNoText, false};
    const bool hexadecimal = !text->empty() && text->front() == '$';
    const std::string_view digits = hexadecimal ? text->substr(1) : *text;
    const int base = hexadecimal ? 16 : 10;
    const int malformed = hexadecimal ? addressMalformedHex : addressMalformedDecimal;
    if (digits.empty()) return {malformed, hexadecimal};

    // A bad character outranks size: "$10000G" is malformed rather than too large.
    long value = 0;
    bool tooLarge = false;
    for (char c : digits) {
        const int digit = digitValue(c, base);
        if (digit < 0) return {malformed, hexadecimal};
        if (!tooLarge) {
            value = value * base + digit;
            tooLarge = value > 65535;
        }
    }
    if (tooLarge) return {addressTooLarge, hexadecimal};
    return {static_cast<int>(value), hexadecimal};
}

}  // namespace quillon
