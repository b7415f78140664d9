/*
 * Tests two settings helpers. parseAddress turns optional text into an address value plus a flag
 * for whether it was read as hexadecimal, and on failure puts an error code in the value.
 * chooseFile asks a recording host for a file dialog whose mode comes from the mode bits, and
 * writes the answer back into the path only when a name is chosen.
 */
#include "settings/ChooseFile.h"
#include "settings/ParseAddress.h"
#include "support/RecordingHost.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace quillon {
namespace {

// Each case gives the text, the expected value or error code, and whether the text counts as
// hexadecimal. A leading $ picks hex and sets the flag even when parsing fails. Without it, only
// plain decimal digits are taken, so signs, spaces and hex digits are malformed. Leading zeros are
// accepted at any length: "$0000000000FFFF" is 65535.
TEST(ParseAddress, FollowsTheNumberFieldRules) {
    struct Case {
        // nullopt means no text at all, which differs from the empty string; the empty string is a
        // malformed decimal.
        std::optional<std::string_view> text;
        int value;
        bool hexadecimal;
    };
    // The largest accepted value is 65535, so 65536 and $10000 are too large. Malformed wins over
    // too large: 26 nines fail as too large, but the same digits followed by x are malformed, so
    // the whole text is checked before the size.
    const Case cases[] = {
        {"$4C00", 19456, true},
        {"$4c00", 19456, true},
        {"19456", 19456, false},
        {"0", 0, false},
        {"$0", 0, true},
        {"65535", 65535, false},
        {"$FFFF", 65535, true},
        {"$0000000000FFFF", 65535, true},
        {"000000000000065535", 65535, false},
        {"$", addressMalformedHex, true},
        {"$4G00", addressMalformedHex, true},
        {"$ 4C00", addressMalformedHex, true},
        {"$-1", addressMalformedHex, true},
        {"$$1", addressMalformedHex, true},
        {"", addressMalformedDecimal, false},
        {"12a", addressMalformedDecimal, false},
        {" 12", addressMalformedDecimal, false},
        {"12 ", addressMalformedDecimal, false},
        {"+12", addressMalformedDecimal, false},
        {"-12", addressMalformedDecimal, false},
        {"4C00", addressMalformedDecimal, false},
        {"70000", addressTooLarge, false},
        {"65536", addressTooLarge, false},
        {"$10000", addressTooLarge, true},
        {"99999999999999999999999999", addressTooLarge, false},
        {"$FFFFFFFFFFFFFFFFFFFFFFFFFF", addressTooLarge, true},
        {"99999999999999999999999999x", addressMalformedDecimal, false},
        {std::nullopt, addressNoText, false},
    };
    for (const Case& c : cases) {
        const ParsedAddress parsed = parseAddress(c.text);
        // A nullopt can't be streamed, so failures are labelled "(no text)" instead.
        const std::string shown = c.text ? std::string(*c.text) : "(no text)";
        EXPECT_EQ(parsed.value, c.value) << shown;
        EXPECT_EQ(parsed.hexadecimal, c.hexadecimal) << shown;
    }
}

// The save bit alone gives Save, and save plus ask-overwrite gives SaveAskOverwrite. Without the
// save bit the dialog is Open, even with ask-overwrite set. Each call makes exactly one request,
// passing the current path as the proposed one along with the filter and default extension
// unchanged.
TEST(ChooseFile, MapsTheModeBitsOntoTheHostDialog) {
    struct Case {
        int mode;
        FileDialogMode expected;
    };
    const Case cases[] = {
        {0, FileDialogMode::Open},
        {chooseFileSave, FileDialogMode::Save},
        {chooseFileSave | chooseFileAskOverwrite, FileDialogMode::SaveAskOverwrite},
        {chooseFileAskOverwrite, FileDialogMode::Open},
    };
    for (const Case& c : cases) {
        testsupport::RecordingHost host;
        // The recording host answers with this name, and chooseFile copies it into path when it
        // returns true.
        host.nextChosenFile = "/tapes/chosen.c10";
        std::string path = "start.c10";
        EXPECT_TRUE(chooseFile(host, path, "C10 Files (*.c10)", "bin", c.mode)) << c.mode;
        EXPECT_EQ(path, "/tapes/chosen.c10");
        ASSERT_EQ(host.fileRequests.size(), 1u);
        const FileDialogRequest& request = host.fileRequests.front();
        EXPECT_EQ(request.mode, c.expected) << c.mode;
        EXPECT_EQ(request.proposedPath, "start.c10");
        EXPECT_EQ(request.filter, "C10 Files (*.c10)");
        EXPECT_EQ(request.defaultExtension, "bin");
    }
}

// A missing answer and an empty name both count as a cancel: chooseFile returns false and path
// keeps its value.
TEST(ChooseFile, CancelLeavesThePathAlone) {
    for (std::optional<std::string> answer : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        testsupport::RecordingHost host;
        host.nextChosenFile = answer;
        std::string path = "grfun.txt";
        EXPECT_FALSE(chooseFile(host, path, "Text Files (*.TXT)", "txt", chooseFileSave));
        EXPECT_EQ(path, "grfun.txt");
    }
}

}  // namespace
}  // namespace quillon
