#include "host/HeadlessHost.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quillon {
namespace {

TEST(HeadlessHost, MessageBoxesBecomeOneLineOnStandardError) {
    std::ostringstream errors;
    HeadlessHost host(errors, false);
    host.messageBox("Quillon - File Missing", "Could not load in ROM OS file\n x.rom\n  See Configuration/Memory.");
    EXPECT_EQ(errors.str(), "Quillon - File Missing: Could not load in ROM OS file x.rom See Configuration/Memory.\n");
}

TEST(HeadlessHost, DebugOutputOnlyWhenVerbose) {
    std::ostringstream quiet;
    HeadlessHost(quiet, false).debugOutput("frame dropped");
    EXPECT_EQ(quiet.str(), "");
    std::ostringstream loud;
    HeadlessHost(loud, true).debugOutput("frame dropped");
    EXPECT_EQ(loud.str(), "frame dropped\n");
}

TEST(HeadlessHost, SaveChoosersAcceptTheProposalAndOpenChoosersFindNothing) {
    std::ostringstream errors;
    HeadlessHost host(errors, false);
    FileDialogRequest request{"out.c10", "C10 Files (*.c10)", "bin", FileDialogMode::SaveAskOverwrite};
    EXPECT_EQ(host.chooseFile(request), "out.c10");
    request.mode = FileDialogMode::Open;
    EXPECT_EQ(host.chooseFile(request), std::nullopt);
}

TEST(HeadlessHost, ClipboardKeepsTextAndTheClockMovesForward) {
    std::ostringstream errors;
    HeadlessHost host(errors, false);
    host.setClipboardText("10 PRINT \"HI\"\n");
    EXPECT_EQ(host.clipboardText(), "10 PRINT \"HI\"\n");
    const auto first = host.clockNanoseconds();
    EXPECT_GE(host.clockNanoseconds(), first);
    EXPECT_FALSE(host.startDirectory().empty());
}

}  // namespace
}  // namespace quillon
