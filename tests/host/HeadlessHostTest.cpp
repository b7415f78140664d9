/*
 * Tests of the host used when no window is shown. It writes messages to the stream it is given,
 * and its second constructor argument turns debug output on. It answers file choosers without
 * asking anyone: saves get a usable name and opens get nothing. It also keeps a clipboard and
 * gives a clock reading.
 */
#include "host/HeadlessHost.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace quillon {
namespace {

// The title and text are joined by a colon and a space, and each line break together with the
// spaces after it becomes one space, so the whole message fits on one line.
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

// A save returns the proposed name, here one that does not exist, while an Open request returns no
// file at all.
TEST(HeadlessHost, SaveChoosersAcceptTheProposalAndOpenChoosersFindNothing) {
    std::ostringstream errors;
    HeadlessHost host(errors, false);
    FileDialogRequest request{"out.c10", "C10 Files (*.c10)", "bin", FileDialogMode::SaveAskOverwrite};
    EXPECT_EQ(host.chooseFile(request), "out.c10");
    request.mode = FileDialogMode::Open;
    EXPECT_EQ(host.chooseFile(request), std::nullopt);
}

// Nobody answers "replace it?" in a headless run: a second CSAVE of the same name used to
// replace the first tape.
TEST(HeadlessHost, SaveChoosersThatWouldReplaceAFilePickTheNextFreeName) {
    // With SaveAskOverwrite the proposal comes back while nothing has that name. Otherwise the
    // first free name comes back, with _1, _2 and so on put before the extension. A folder called
    // GAME_2.C10 also counts as taken, so GAME_3.C10 is chosen next.
    testsupport::TempDirectory dir;
    std::ostringstream errors;
    HeadlessHost host(errors, false);
    FileDialogRequest request{dir.file("GAME.C10"), "MC10 Cassette Files (*.C10)", ".C10",
                              FileDialogMode::SaveAskOverwrite};
    EXPECT_EQ(host.chooseFile(request), dir.file("GAME.C10"));
    dir.writeText("GAME.C10", "first");
    EXPECT_EQ(host.chooseFile(request), dir.file("GAME_1.C10"));
    dir.writeText("GAME_1.C10", "second");
    std::filesystem::create_directory(dir.file("GAME_2.C10"));
    EXPECT_EQ(host.chooseFile(request), dir.file("GAME_3.C10"));
    request.mode = FileDialogMode::Save;  // replacing was asked for
    EXPECT_EQ(host.chooseFile(request), dir.file("GAME.C10"));
    dir.writeText("NOTES", "");
    // With no extension the suffix goes at the very end.
    EXPECT_EQ(freeFileName(dir.file("NOTES")), dir.file("NOTES_1"));
}

TEST(HeadlessHost, ClipboardKeepsTextAndTheClockMovesForward) {
    std::ostringstream errors;
    HeadlessHost host(errors, false);
    host.setClipboardText("10 PRINT \"HI\"\n");
    EXPECT_EQ(host.clipboardText(), "10 PRINT \"HI\"\n");
    // The clock must only not go backwards; two equal readings pass.
    const auto first = host.clockNanoseconds();
    EXPECT_GE(host.clockNanoseconds(), first);
    EXPECT_FALSE(host.startDirectory().empty());
}

}  // namespace
}  // namespace quillon
