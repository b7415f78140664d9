// How headless runs end and leave their outputs: stopped by a signal, writing into a FIFO
// or a full disk, split by a state file in the middle of typing or of a cassette recording.

#include "support/RunQuillon.h"
#include "support/TempDirectory.h"
#include "system/SaveState.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace quillon {
namespace {

using testsupport::concat;

// Ends the program if it has not ended by itself within `seconds`; its run.
testsupport::ProgramRun finishWithin(testsupport::StartedProgram& started, int seconds, bool& endedByItself) {
    endedByItself = false;
    for (int tick = 0; tick < seconds * 20 && !endedByItself; ++tick) {
        siginfo_t info{};
        endedByItself = ::waitid(P_PID, static_cast<id_t>(started.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                        info.si_pid == started.pid;
        if (!endedByItself) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!endedByItself) ::kill(started.pid, SIGKILL);
    return testsupport::finishProgram(started);
}

std::uint32_t littleEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16) |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

bool fileNamedLike(const std::filesystem::path& folder, const std::string& start) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(start, 0) == 0) return true;
    return false;
}

// The reader opens the FIFO and reads to its end, as `cat trace.pipe` would. The run
// once opened the file twice: the reader took the first close for the end of the trace,
// and the run then waited for ever for a reader at the second open.
TEST(HeadlessEndings, ATraceToAFifoReachesItsReaderWhole) {
    testsupport::TempDirectory dir;
    const std::string fifo = dir.file("trace.pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::string> run{"--headless", "--fast", "--frames", "3", "--trace"};
    const auto toFile = testsupport::runQuillon(dir.path(), concat(run, {"trace.txt"}));
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    const std::string expected = testsupport::readFile(dir.file("trace.txt"));
    ASSERT_FALSE(expected.empty());

    std::string piped;
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        piped.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    auto started = testsupport::startProgram(QUILLON_BINARY, concat(run, {"trace.pipe"}), dir.path());
    bool ended = false;
    const auto toFifo = finishWithin(started, 60, ended);
    // A reader still waiting for a writer is let go.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    reader.join();
    EXPECT_TRUE(ended) << "the run waited for ever";
    EXPECT_EQ(toFifo.status, 0) << toFifo.err;
    EXPECT_EQ(piped.size(), expected.size());
    EXPECT_TRUE(piped == expected) << "the reader got the whole trace";
}

// A run stopped from outside (a service manager's SIGTERM, a terminal's Ctrl+C) ends at
// the next frame and leaves every output it was asked for, as at the end of its time.
TEST(HeadlessEndings, AStopSignalEndsTheRunWithItsOutputsWritten) {
    for (int signalNumber : {SIGTERM, SIGINT}) {
        SCOPED_TRACE("signal " + std::to_string(signalNumber));
        testsupport::TempDirectory dir;
        auto started =
            testsupport::startProgram(QUILLON_BINARY,
                                      {"--headless", "--seconds", "600", "--screen-text", "--screenshot", "shot.bmp",
                                       "--save-ram", "ram.bin", "--audio-out", "sound.wav", "--save-state", "end.qst"},
                                      dir.path());
        // The sound file is begun just before the first frame.
        for (int tick = 0; tick < 200 && !fileNamedLike(dir.path(), ".sound.wav.tmp"); ++tick)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(started.pid, signalNumber);
        bool ended = false;
        const auto run = finishWithin(started, 30, ended);
        ASSERT_TRUE(ended);
        EXPECT_EQ(run.signal, 0) << "the signal did not kill it";
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.size(), 16u * 33u) << run.out;
        EXPECT_EQ(run.out.substr(0, 23), "QUILLON MC-10 BASIC 1.0");
        EXPECT_EQ(testsupport::readBytes(dir.file("shot.bmp")).size(), 61558u);
        EXPECT_EQ(testsupport::readBytes(dir.file("ram.bin")).size(), 65536u);
        const auto wav = testsupport::readBytes(dir.file("sound.wav"));
        ASSERT_GT(wav.size(), 44u);
        EXPECT_EQ(littleEndian32(wav, 4), wav.size() - 8) << "the RIFF size is filled in";
        EXPECT_EQ(littleEndian32(wav, 40), wav.size() - 44) << "and so is the data size";
        EXPECT_FALSE(fileNamedLike(dir.path(), ".sound.wav.tmp")) << "no temporary is left";
        const auto loaded =
            testsupport::runQuillon(dir.path(), {"--headless", "--fast", "--frames", "1", "--load-state", "end.qst"});
        EXPECT_EQ(loaded.status, 0) << loaded.err;
    }
}

// The text went nowhere and the run said nothing: exit status 0.
TEST(HeadlessEndings, ScreenTextThatCannotBeWrittenExitsWithStatus2) {
    testsupport::TempDirectory dir;
    const std::vector<std::string> words{QUILLON_BINARY, "--headless", "--fast", "--frames", "2", "--screen-text"};
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const std::string folder = dir.path().string();
    for (const bool fullDisk : {true, false}) {
        SCOPED_TRACE(fullDisk ? "a full disk" : "a closed standard output");
        const auto run = testsupport::runInChild([&] {
            if (::chdir(folder.c_str()) != 0) return 125;
            if (fullDisk) {
                const int full = ::open("/dev/full", O_WRONLY);
                if (full < 0 || ::dup2(full, STDOUT_FILENO) < 0) return 126;
            } else {
                ::close(STDOUT_FILENO);
            }
            ::execv(argv[0], argv.data());
            return 127;
        });
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("quillon: cannot write the screen text to standard output\n"), std::string::npos)
            << run.err;
    }
}

// The disk fills up while the sound is streamed: the run says so, and the file it was to
// replace is left as it was.
TEST(HeadlessEndings, SoundThatFillsTheDiskIsReportedWithStatus2) {
    testsupport::TempDirectory dir;
    dir.writeText("sound.wav", "the old sound");
    const std::vector<std::string> words{QUILLON_BINARY, "--headless",  "--fast",   "--frames",
                                         "300",          "--audio-out", "sound.wav"};
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const std::string folder = dir.path().string();
    const auto run = testsupport::runInChild([&] {
        // Files may grow to 100 kB, far less than 300 frames of sound.
        const rlimit limit{100000, 100000};
        if (::chdir(folder.c_str()) != 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 125;
        ::signal(SIGXFSZ, SIG_IGN);
        ::execv(argv[0], argv.data());
        return 127;
    });
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("quillon: cannot write the sound sound.wav\n"), std::string::npos) << run.err;
    EXPECT_EQ(testsupport::readFile(dir.file("sound.wav")), "the old sound");
    EXPECT_FALSE(fileNamedLike(dir.path(), ".sound.wav.tmp")) << "no temporary is left";
}

// The first run ends while its command is still being typed; the second types the rest of
// it before its own text, which used to replace it.
TEST(HeadlessEndings, ALoadedStateTypesItsOwnTextBeforeTheNew) {
    testsupport::TempDirectory dir;
    const std::string remark(40, 'Z');
    const auto first = testsupport::runQuillon(
        dir.path(), {"--headless", "--fast", "--frames", "2", "--type", "PRINT 123:REM " + remark + "\\n",
                     "--save-state", "half.qst", "--screen-text"});
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_LT(std::count(first.out.begin(), first.out.end(), 'Z'), 40)
        << "the split falls in the remark: " << first.out;
    const auto second = testsupport::runQuillon(
        dir.path(), {"--headless", "--fast", "--load-state", "half.qst", "--type", "PRINT 456\\n", "--screen-text"});
    ASSERT_EQ(second.status, 0) << second.err;
    const std::string& screen = second.out;
    EXPECT_EQ(std::count(screen.begin(), screen.end(), 'Z'), 40) << screen;
    const auto printedFirst = screen.find("\n 123 ");
    const auto typedSecond = screen.find("\nPRINT 456 ");
    ASSERT_NE(printedFirst, std::string::npos) << screen;
    ASSERT_NE(typedSecond, std::string::npos) << screen;
    EXPECT_LT(printedFirst, typedSecond) << screen;
    EXPECT_NE(screen.find("\n 456 ", typedSecond), std::string::npos) << screen;
}

// The state falls while CSAVE writes: the run that saved it used to close the file cut
// off, looking finished, and the run that loads it wrote nothing more, without a word.
TEST(HeadlessEndings, AStateSavedDuringARecordingFinishesItsFileAndTheLoadedRunSaysSo) {
    testsupport::TempDirectory dir;
    for (const char* folder : {"whole", "split", "cut", "loaded"}) std::filesystem::create_directory(dir.file(folder));
    const std::vector<std::string> saving{"--headless", "--fast", "--type", "10 PRINT \"HELLO\"\\nCSAVE \"X\"\\n"};
    const auto whole = testsupport::runQuillon(dir.path(), concat(saving, {"--record-dir", "whole"}));
    ASSERT_EQ(whole.status, 0) << whole.err;
    const auto recorded = testsupport::readBytes(dir.file("whole/X.C10"));
    ASSERT_GT(recorded.size(), 200u);

    // Frame 80 is in the middle of the data block.
    const std::vector<std::string> stopped = concat(saving, {"--frames", "80", "--screen-text"});
    const auto cut = testsupport::runQuillon(dir.path(), concat(stopped, {"--record-dir", "cut"}));
    EXPECT_EQ(cut.status, 0) << cut.err;
    EXPECT_NE(cut.err.find("quillon: the run ended during the cassette recording cut/X.C10: the file is cut off\n"),
              std::string::npos)
        << cut.err;
    ASSERT_LT(testsupport::readBytes(dir.file("cut/X.C10")).size(), recorded.size()) << "the state falls mid-file";

    const auto split =
        testsupport::runQuillon(dir.path(), concat(stopped, {"--record-dir", "split", "--save-state", "half.qst"}));
    EXPECT_EQ(split.status, 0) << split.err;
    EXPECT_NE(split.err.find("quillon: half.qst was saved during the cassette recording split/X.C10, which a run "
                             "from it does not resume: the machine ran on "),
              std::string::npos)
        << split.err;
    EXPECT_EQ(testsupport::readBytes(dir.file("split/X.C10")), recorded) << "the file is finished";
    EXPECT_EQ(split.out, cut.out) << "the screen is taken at the run's end, before running on";

    const auto loaded = testsupport::runQuillon(
        dir.path(), {"--headless", "--fast", "--load-state", "half.qst", "--record-dir", "loaded", "--frames", "200"});
    EXPECT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_NE(loaded.err.find(recordingNotResumedText), std::string::npos) << loaded.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("loaded")));
}

}  // namespace
}  // namespace quillon
