#pragma once
// The cassette player. It turns a tape image into the square wave the ROM reads on Port 2
// bit 4, timed in processor cycles, so that the ROM's own loaders read it bit by bit; or
// it plays a WAV recording of a real tape. With the built-in ROM and its fast I/O option,
// traps at the ROM's cassette routines hand over whole bytes instead, and step through
// the files of an image; a WAV played that way can be logged as an image (WAV->CAS).

#include "cassette/CassetteActivity.h"
#include "cassette/WavTape.h"
#include "machine/ChipRegisters6803.h"
#include "machine/Machine.h"
#include "machine/Port2.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace quillon {

struct Cpu6803;
struct HostServices;
struct Settings;

// The ROM addresses whose opcode fetches the fast I/O option intercepts.
namespace trapaddress {
constexpr std::uint16_t leaderCount = 0xFEC4;  // block reader: CLRA before the sync loop
constexpr std::uint16_t syncLoop = 0xFEC5;     // the bit loop that waits for $3C
constexpr std::uint16_t syncLoopEnd = 0xFECB;
constexpr std::uint16_t blockEnd = 0xFF13;     // the block reader's RTS
constexpr std::uint16_t readByte = 0xFF14;     // the byte reader's entry
constexpr std::uint16_t readByteEnd = 0xFF21;  // the byte reader's RTS
constexpr std::uint16_t findLeader = 0xFF4E;   // sync to the leader, before each block
}  // namespace trapaddress

constexpr std::uint8_t opcodeRts = 0x39;
constexpr std::uint8_t opcodeNop = 0x01;

// Half periods of the cassette wave in cycles, by bit value; bit 7's low half is longer.
constexpr std::uint32_t highHalfCycles[2] = {389, 197};
constexpr std::uint32_t lowHalfCycles[2] = {421, 229};
constexpr std::uint32_t lastLowHalfCycles[2] = {473, 281};
// Playback and the log stop when the program has not read the tape for this long.
constexpr std::uint32_t cassetteIdleCycles = 890000;

// A mounted tape moves only while the program reads it as a tape routine does: Port 2
// polled again and again, each poll soon after the last, with no keyboard rows read in
// between. A keyboard scan reads a few Port 2 bits between its row reads, never this many.
constexpr int tapePollRun = 8;
constexpr std::uint32_t tapePollCycles = 256;
// Without such a loop for this long the tape waits where it stands.
constexpr std::uint32_t tapeQuietCycles = 60000;
// The silence between two files of an image, as a recorder leaves it between saves.
constexpr std::uint32_t interFileGapCycles = 447000;
// Images beyond this are no tape a machine of 20 KiB could have written.
constexpr std::size_t maxImageBytes = 4u << 20;

enum class TapeState { Empty, Waiting, Playing, AtEnd };

// What the deck holds, for the window's title and the headless report.
struct TapeStatus {
    TapeState state = TapeState::Empty;
    std::string name;  // the mounted file's name, without its folder
    int file = 0;      // from 1; 0 for a recording
    int fileCount = 0;
    int percent = 0;  // of the current file, or of the recording
};

// "GAME.C10 2/3 42% playing"; empty with no tape.
std::string describeTape(const TapeStatus& status);

inline constexpr const char* badImageText = "This does not appear to be a good\n CAS/C10/K7 file";
inline constexpr const char* badImageCaption = "ZUVIV32";

struct CassetteDeck {
    CassetteDeck(Machine& machineRef, Cpu6803& cpuRef, Settings& settingsRef, HostServices& hostRef,
                 CassetteActivity& activityRef, const std::string& settingsPathRef)
        : machine(machineRef), cpu(cpuRef), settings(settingsRef), host(hostRef), activity(activityRef),
          settingsPath(settingsPathRef) {}
    CassetteDeck(const CassetteDeck&) = delete;
    CassetteDeck& operator=(const CassetteDeck&) = delete;

    Machine& machine;
    Cpu6803& cpu;
    Settings& settings;
    HostServices& host;
    CassetteActivity& activity;
    const std::string& settingsPath;

    // The mounted file's path: the image or the recording; empty when the deck is empty.
    std::string mountedPath;
    // The image as read, and what the last walk found.
    std::vector<std::uint8_t> rawImage;
    int imageFileCount = 0;
    int mountedFile = 0;
    // The mounted file in normal form; empty when none is mounted.
    std::vector<std::uint8_t> stream;
    std::size_t streamPos = 0;

    bool playing = false;
    bool started = false;
    std::uint32_t startedAt = 0;
    std::uint8_t currentByte = 0;
    std::uint8_t currentBit = 0;
    int bitIndex = 0;
    bool lowPhase = false;
    std::uint32_t nextEdgeAt = 0;
    std::uint32_t halfDuration = 0;
    int gapState = 0;
    int bytesToGap = 0;
    int bytesSinceGap = 0;
    // Recognising a tape routine's polling loop.
    int pollRun = 0;
    std::uint32_t lastPollAt = 0;
    std::uint32_t lastTapeReadAt = 0;
    std::uint32_t wavElapsedAtPause = 0;

    WavTape wav;
    bool wavSource = false;
    // WAV->CAS logger.
    bool logEnabled = false;
    std::string logName;
    std::ofstream logFile;
    int leaderCount = 0;
    bool ff4eSeen = false;

    // Mounts the image or WAV at `path`; false (after any message) when it cannot play.
    bool openImage(const std::string& path);
    // Mounts an image already read; `name` is the file it came from. False after the
    // bad-image box, or for no bytes at all.
    bool mountImage(std::vector<std::uint8_t> bytes, const std::string& name);
    // "Play Cassette File...": the chooser, then playFile.
    void chooseAndOpen(bool quickTypeActive);
    // Mounts the tape at `path` as the chooser would (a dropped file, a recent tape) and
    // remembers it as the last and a recent tape; refused while a tape or QuickType plays.
    bool playFile(const std::string& path, bool quickTypeActive);
    // A processor read of Port 2: advances playback and returns the input bit (0 or $10).
    // With no tape in the deck (a program at its prompt) the bit only stands.
    std::uint8_t updateInput() { return hasTape() ? updateTapeInput() : peekInput(); }
    // A processor read of the keyboard rows: whatever polls them is no tape routine.
    void noteKeyboardRead() { pollRun = 0; }
    // The input bit as it stands, for the debugger's look.
    std::uint8_t peekInput() const {
        return static_cast<std::uint8_t>(machine.memoryImage[chipreg::port2Data] & port2::cassetteIn);
    }
    void frameIdleCheck();
    void stopPlayback();
    void freeImage();
    // The tape is moving: the program is reading it.
    bool isPlaying() const { return playing; }
    // Back to the start of the mounted tape, waiting for the program.
    bool rewind();
    // Takes the tape out.
    void eject();
    TapeStatus status() const;
    // "WAV->CAS logger": only while the fast I/O option is active.
    void toggleLogger();
    void switchOffLogger();

    // An opcode fetch at a trap address while the fast I/O option is active: true and
    // `opcode` set when the deck answers instead of the ROM.
    bool trapFetch(std::uint16_t address, std::uint8_t& opcode);

private:
    std::uint32_t now() const;
    bool refuseImage();
    bool mountWav(const std::string& path);
    bool mountNextFile();
    bool parseImage(int target);
    bool hasTape() const { return wavSource || !stream.empty(); }
    bool tapeLoopPoll();
    std::uint8_t updateTapeInput();
    void engage();
    void pause();
    void setInputLevel(bool high);
    void startPlayback();
    void advanceStream();
    void nextByte();
    void takeGap();
    int nextBlockSize() const;
    bool skipToSync();
    std::size_t remainingBytes() const { return stream.size() - std::min(streamPos, stream.size()); }
    bool advanceFile();
    void logBlockByte();
    void closeLog();
};

}  // namespace quillon
