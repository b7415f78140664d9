#include "cassette/CassetteDeck.h"

#include "cassette/CassetteImage.h"
#include "machine/ChipRegisters6803.h"
#include "cpu/Cpu6803.h"
#include "host/FileReading.h"
#include "host/HostServices.h"
#include "machine/Machine.h"
#include "machine/Port2.h"
#include "settings/ChooseFile.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>
#include <new>
#include <optional>

namespace quillon {

namespace {

// Gap after each part of a file, by gap state: the low half of the byte's last bit is
// stretched to this many cycles.
constexpr std::uint32_t gapCycles[4] = {690, 10000, 3605, 2893};

bool hasWavExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension == ".WAV";
}

// The WAV's path without its extension, then "_T.CAS": where the logger writes.
std::string logNameFor(const std::string& wavPath) {
    const std::size_t dot = wavPath.rfind('.');
    return wavPath.substr(0, dot) + "_T" + ".CAS";
}

bool canOpen(const std::string& path) { return isReadableRegularFile(path); }

}  // namespace

std::uint32_t CassetteDeck::now() const { return machine.cycleCounter; }

void CassetteDeck::setInputLevel(bool high) {
    std::uint8_t& port2 = machine.memoryImage[chipreg::port2Data];
    port2 = static_cast<std::uint8_t>(high ? port2 | port2::cassetteIn : port2 & ~port2::cassetteIn);
}

// ---------------------------------------------------------------------------------------
// Mounting.

bool CassetteDeck::openImage(const std::string& path) {
    // A recording is streamed from its file; only an image is read whole.
    if (hasWavExtension(path)) {
        if (!canOpen(path)) return false;
        eject();
        return mountWav(path);
    }
    const FileRead read = readRegularFile(path, maxImageBytes);
    if (read.problem == FileReadProblem::TooLarge) return refuseImage();
    if (!read.ok()) return false;
    return mountImage(std::vector<std::uint8_t>(read.bytes.begin(), read.bytes.end()), path);
}

bool CassetteDeck::mountImage(std::vector<std::uint8_t> bytes, const std::string& name) {
    eject();
    if (bytes.empty()) return false;
    if (bytes.size() > maxImageBytes) return refuseImage();
    try {
        rawImage = std::move(bytes);
        if (!parseImage(-1)) return refuseImage();
        mountedPath = name;
        return parseImage(0);
    } catch (const std::bad_alloc&) {
        eject();
        return false;
    }
}

// Nothing stays in the deck; the user is told the file is no tape.
bool CassetteDeck::refuseImage() {
    eject();
    host.messageBox(badImageCaption, badImageText);
    return false;
}

bool CassetteDeck::mountWav(const std::string& path) {
    const std::string problem = wav.open(path);
    if (!problem.empty()) {
        host.messageBox(settings.IsAlice ? "Alice" : "MC-10", problem);
        return false;
    }
    logName = logNameFor(path);
    mountedPath = path;
    wavSource = true;
    playing = false;
    started = false;
    return true;
}

bool CassetteDeck::rewind() {
    if (mountedPath.empty()) return false;
    if (rawImage.empty()) {
        const std::string path = mountedPath;
        stopPlayback();
        if (mountWav(path)) return true;
        freeImage();
        return false;
    }
    try {
        return parseImage(0);
    } catch (const std::bad_alloc&) {
        eject();
        return false;
    }
}

void CassetteDeck::eject() {
    stopPlayback();
    freeImage();
}

TapeStatus CassetteDeck::status() const {
    TapeStatus status;
    if (mountedPath.empty()) return status;
    status.name = std::filesystem::path(mountedPath).filename().string();
    status.state = playing ? TapeState::Playing : hasTape() ? TapeState::Waiting : TapeState::AtEnd;
    if (status.state == TapeState::AtEnd) status.percent = 100;
    if (wavSource && wav.frameCount() > 0) {
        status.percent = static_cast<int>(wav.framesRead() * 100 / wav.frameCount());
    } else if (!rawImage.empty()) {
        status.file = mountedFile + 1;
        status.fileCount = imageFileCount;
        if (!stream.empty())
            status.percent = static_cast<int>(std::min(streamPos, stream.size()) * 100 / stream.size());
    }
    return status;
}

std::string describeTape(const TapeStatus& status) {
    static constexpr const char* stateNames[] = {"", "waiting", "playing", "at end"};
    if (status.state == TapeState::Empty) return {};
    std::string text = status.name + " ";
    if (status.fileCount > 0) text += std::to_string(status.file) + "/" + std::to_string(status.fileCount) + " ";
    return text + std::to_string(status.percent) + "% " + stateNames[static_cast<int>(status.state)];
}

void CassetteDeck::chooseAndOpen(bool quickTypeActive) {
    if (playing || quickTypeActive) return;
    std::string path = settings.cassette;
    const std::string filter = "Cassette (C10 WAV CAS K7) (*.c10 *.wav *.cas *.k7);;All Files (*.*) (*)";
    if (!chooseFile(host, path, filter, "c10", 0)) return;
    playFile(path, quickTypeActive);
}

bool CassetteDeck::playFile(const std::string& path, bool quickTypeActive) {
    if (playing || quickTypeActive || !openImage(path)) return false;
    settings.cassette = path;
    writeCassetteFileSetting(settings, settingsPath);
    rememberRecentTape(settings, path);
    writeRecentTapesSetting(settings, settingsPath);
    return true;
}

// Returns false when the image is malformed (the raw image is then freed); a walk that
// builds the target file's stream mounts it, waiting for the program.
bool CassetteDeck::parseImage(int target) {
    ImageWalk walk = walkImage(rawImage, target);
    if (walk.failed) {
        rawImage.clear();
        return false;
    }
    imageFileCount = walk.fileCount;
    if (walk.streamBuilt) {
        stopPlayback();
        stream = std::move(walk.stream);
        streamPos = 0;
        mountedFile = target;
    }
    return true;
}

void CassetteDeck::stopPlayback() {
    playing = false;
    started = false;
    stream.clear();
    streamPos = 0;
    if (wav.isOpen()) wav.close();
    wavSource = false;
    closeLog();
    logName.clear();
    activity.bits &= static_cast<std::uint8_t>(~activity::playing);
    setInputLevel(false);
}

void CassetteDeck::freeImage() {
    mountedPath.clear();
    rawImage.clear();
    rawImage.shrink_to_fit();
    imageFileCount = 0;
    mountedFile = 0;
}

// The program has stopped reading the tape: it waits where it stands.
void CassetteDeck::frameIdleCheck() {
    if (playing && now() - lastTapeReadAt > tapeQuietCycles) pause();
}

// ---------------------------------------------------------------------------------------
// Bit-level playback.

// True when this read of Port 2 belongs to a tape routine's polling loop.
bool CassetteDeck::tapeLoopPoll() {
    const std::uint32_t at = now();
    if (at - lastPollAt > tapePollCycles) pollRun = 0;
    lastPollAt = at;
    if (pollRun < tapePollRun) ++pollRun;
    return pollRun >= tapePollRun;
}

// The program reads the tape: it moves, from the start or from where it stopped.
void CassetteDeck::engage() {
    playing = true;
    activity.set(activity::playing);
    lastTapeReadAt = now();
    if (!started) {
        startPlayback();
        return;
    }
    if (wavSource) {
        startedAt = now() - wavElapsedAtPause;
        return;
    }
    setInputLevel(!lowPhase);
    nextEdgeAt = now() + halfDuration;
}

void CassetteDeck::pause() {
    // A recording with nothing but silence left has played to its end, as an image has
    // after its last byte.
    if (wavSource && !wav.waveAhead()) {
        stopPlayback();
        return;
    }
    playing = false;
    activity.clear(activity::playing);
    if (wavSource) wavElapsedAtPause = now() - startedAt;
    setInputLevel(false);
}

void CassetteDeck::startPlayback() {
    setInputLevel(true);
    lowPhase = false;
    streamPos = 0;
    bitIndex = 0;
    currentByte = stream.empty() ? 0 : stream[0];
    currentBit = currentByte & 1;
    gapState = 0;
    bytesSinceGap = 0;
    bytesToGap = leaderLength;
    startedAt = now();
    halfDuration = highHalfCycles[currentBit];
    nextEdgeAt = startedAt + halfDuration;
    started = true;
}

std::uint8_t CassetteDeck::updateTapeInput() {
    const bool tapeLoop = tapeLoopPoll();
    if (tapeLoop) lastTapeReadAt = now();
    if (!playing) {
        if (tapeLoop) engage();
        return peekInput();
    }
    if (now() - lastTapeReadAt > tapeQuietCycles) {
        pause();
        return peekInput();
    }
    if (wavSource) {
        bool ended = false;
        const bool high = wav.levelAt(now() - startedAt, ended);
        if (ended) stopPlayback();
        else setInputLevel(high);
        return peekInput();
    }
    // Compared as a difference, so that the counter may wrap during a load.
    if (static_cast<std::int32_t>(now() - nextEdgeAt) >= 0) advanceStream();
    return peekInput();
}

// One edge per read: a late read stretches the wave rather than skipping edges.
void CassetteDeck::advanceStream() {
    if (!lowPhase) {
        setInputLevel(false);
        lowPhase = true;
        halfDuration = bitIndex == 7 ? lastLowHalfCycles[currentBit] : lowHalfCycles[currentBit];
        if (++bitIndex < 8) {
            currentByte = static_cast<std::uint8_t>(currentByte >> 1);
            currentBit = currentByte & 1;
        } else {
            nextByte();
        }
    } else {
        setInputLevel(true);
        lowPhase = false;
        halfDuration = highHalfCycles[currentBit];
    }
    nextEdgeAt = now() + halfDuration;
}

void CassetteDeck::nextByte() {
    bitIndex = 0;
    ++streamPos;
    if (streamPos < stream.size()) {
        currentByte = stream[streamPos];
        currentBit = currentByte & 1;
    } else if (mountNextFile()) {
        // The image's next file follows after a silence, as on a real tape.
        halfDuration = interFileGapCycles;
        return;
    } else {
        stopPlayback();
    }
    if (++bytesSinceGap == bytesToGap) {
        bytesToGap = 0;
        bytesSinceGap = 0;
        takeGap();
    }
}

// Puts the image's next file in the stream, played from its first byte.
bool CassetteDeck::mountNextFile() {
    if (rawImage.empty() || mountedFile + 1 >= imageFileCount) return false;
    ImageWalk walk;
    try {
        walk = walkImage(rawImage, mountedFile + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (walk.failed || walk.stream.empty()) return false;
    stream = std::move(walk.stream);
    streamPos = 0;
    ++mountedFile;
    currentByte = stream[0];
    currentBit = currentByte & 1;
    gapState = 0;
    bytesSinceGap = 0;
    bytesToGap = leaderLength;
    return true;
}

// The length byte of the block starting at streamPos, plus its six framing bytes; -1 when
// the stream does not reach it.
int CassetteDeck::nextBlockSize() const {
    const std::size_t lengthAt = streamPos + 3;
    return lengthAt < stream.size() ? stream[lengthAt] + 6 : -1;
}

void CassetteDeck::takeGap() {
    const int state = std::clamp(gapState, 0, 3);
    halfDuration = gapCycles[state];
    if (state == 1) {
        bytesToGap = leaderLength;
        gapState = 2;
        return;
    }
    const int size = nextBlockSize();
    if (size > 0) bytesToGap = size;
    gapState = state == 0 ? 1 : 3;
}

// ---------------------------------------------------------------------------------------
// The fast I/O traps.

bool CassetteDeck::skipToSync() {
    if (!playing) engage();
    lastTapeReadAt = now();
    while (currentByte == leaderByte && !stream.empty()) nextByte();
    if (currentByte != syncByte) return false;
    nextByte();
    return true;
}

// The ROM looks for the next block: keep reading this file, or go on to the image's next.
// At the end the image stays in the deck, so that it can be rewound.
bool CassetteDeck::advanceFile() {
    if (!stream.empty()) {
        if (remainingBytes() >= 5) return true;
        stopPlayback();
    }
    if (!rawImage.empty() && mountedFile < imageFileCount - 1) {
        try {
            parseImage(mountedFile + 1);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    return !stream.empty();
}

bool CassetteDeck::trapFetch(std::uint16_t address, std::uint8_t& opcode) {
    const bool streamMounted = !stream.empty();
    switch (address) {
        case trapaddress::findLeader:
            ff4eSeen = true;
            if (!advanceFile()) return false;
            opcode = opcodeRts;
            return true;
        case trapaddress::leaderCount:
            leaderCount = ff4eSeen ? 192 : 0;
            ff4eSeen = false;
            return false;
        case trapaddress::syncLoop:
            ++leaderCount;
            if (!streamMounted) return false;
            skipToSync();
            opcode = opcodeNop;
            return true;
        case trapaddress::blockEnd:
            if (logFile.is_open()) logFile.put(static_cast<char>(leaderByte));
            return false;
        case trapaddress::readByte:
            if (!streamMounted) return false;
            cpu.setRegister(reg::A, currentByte);
            lastTapeReadAt = now();
            nextByte();
            opcode = opcodeRts;
            return true;
        case trapaddress::readByteEnd:
            logBlockByte();
            opcode = opcodeRts;
            return true;
        default:
            if (address > trapaddress::syncLoop && address <= trapaddress::syncLoopEnd && streamMounted) {
                opcode = opcodeNop;
                return true;
            }
            return false;
    }
}

// ---------------------------------------------------------------------------------------
// WAV->CAS logger.

void CassetteDeck::toggleLogger() {
    if (!machine.romHacksActive) return;
    logEnabled = !logEnabled;
}

void CassetteDeck::switchOffLogger() { logEnabled = false; }

// At the byte reader's RTS: the byte the ROM has just read is in A.
void CassetteDeck::logBlockByte() {
    if (!logFile.is_open()) {
        if (!logEnabled || logName.empty()) return;
        logFile.open(logName, std::ios::binary | std::ios::trunc);
        logName.clear();
        if (!logFile.is_open()) return;
    }
    if (leaderCount != 0) {
        const int leaderBytes = (leaderCount + 7) / 8 - 1;
        for (int i = 0; i < leaderBytes; ++i) logFile.put(static_cast<char>(leaderByte));
        logFile.put(static_cast<char>(syncByte));
        leaderCount = 0;
    }
    logFile.put(static_cast<char>(cpu.getRegister(reg::A)));
}

void CassetteDeck::closeLog() {
    if (logFile.is_open()) logFile.close();
}

}  // namespace quillon
