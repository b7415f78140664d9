/*
 * Saves and loads the whole running machine as bytes. capture copies every subsystem into a plain
 * State, and encode writes it as a header, a run of tagged length-prefixed sections, an END
 * section and a CRC-32 over everything before it. Loading works the other way: decode checks the
 * structure, checksum and sections, checking each value's range as it is read. checkFits then
 * checks that this emulator has the same model, memory and ROM images. Only then does apply
 * overwrite the subsystems, so a rejected file leaves the machine as it was. Quick slots are files
 * in a "states" folder next to the settings file.
 */
#include "system/SaveState.h"

#include "cassette/CassetteImage.h"
#include "host/AtomicFile.h"
#include "host/FileReading.h"
#include "system/Emulator.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string_view>

namespace quillon {

namespace {

// The length is given explicitly, so the whole 14-byte sequence is compared, not the string up to
// some terminator.
constexpr std::string_view magic{"QUILLON STATE\x1a", 14};

// Section tags, four characters each.
constexpr std::string_view tagConfiguration = "CONF";
constexpr std::string_view tagProcessor = "CPU ";
constexpr std::string_view tagMemory = "MEM ";
constexpr std::string_view tagSound = "SND ";
constexpr std::string_view tagKeys = "KEYS";
constexpr std::string_view tagTape = "TAPE";
constexpr std::string_view tagPort2 = "PORT";
constexpr std::string_view tagDebugger = "DBG ";
// END has an empty payload; the four checksum bytes follow it.
constexpr std::string_view tagEnd = "END ";
// QuickType's wait for the prompt after an ENTER, last: states saved before it have none,
// and type on at once.
constexpr std::string_view tagTyping = "TYPE";
// Each of these must appear exactly once in a file. TYPE is left out because older states lack it.
constexpr std::array requiredTags{tagConfiguration, tagProcessor, tagMemory, tagSound,
                                  tagKeys,          tagTape,      tagPort2,  tagDebugger};

// 14 signature bytes, 2 version bytes, 1 model byte and 1 spare byte: 18 in all, where the first
// section starts.
constexpr std::size_t headerBytes = magic.size() + 4;  // magic, version, model, a spare byte
constexpr std::size_t sectionHeaderBytes = 8;          // tag, length
constexpr std::size_t checksumBytes = 4;

// The debugger's bits that belong to a run under way rather than to the user's conditions.
constexpr std::uint32_t runStateChecks = stop::stepIn | stop::stepOver | stop::stepOut | stop::stepNext |
                                         stop::ranToCursor | stop::manualBreak | stop::haltAndCatchFire;

const char* const notAStateText = "This is not a Quillon state file.";
const char* const cutShortText = "This state file is cut short: part of it is missing.";
const char* const damagedText = "This state file is damaged: its checksum does not match its contents.";

// Table-driven reflected CRC-32 that starts from all ones and inverts the result. The table is
// built once, on the first call.
std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t byte : bytes) c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

const char* modelName(bool alice) { return alice ? "Alice" : "MC-10"; }

// A code outside the enum reaches the final return and is named "unknown".
const char* configurationName(std::uint8_t config) {
    switch (static_cast<MemoryConfiguration>(config)) {
        case MemoryConfiguration::Standard: return "standard 4K";
        case MemoryConfiguration::Expansion16K: return "16K expansion";
        case MemoryConfiguration::Expansion40K: return "40K expansion";
        case MemoryConfiguration::Enhanced: return "enhanced";
    }
    return "unknown";
}

// ---------------------------------------------------------------------------------------
// Bytes in and out.

class Writer {
public:
    // Appends to the caller's vector, which it holds by reference, so the vector must outlive the
    // writer. Every number goes in little-endian.
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
    void u8(std::uint8_t v) { out_.push_back(v); }
    void flag(bool v) { u8(v ? 1 : 0); }
    void u16(std::uint16_t v) { number(v, 2); }
    void u32(std::uint32_t v) { number(v, 4); }
    void u64(std::uint64_t v) { number(v, 8); }
    // Signed values are stored as their two's-complement bit patterns and read back through the
    // same casts.
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void i64(std::int64_t v) { u64(static_cast<std::uint64_t>(v)); }
    void bytes(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
    // A text is a 32-bit length followed by its bytes, with no terminator: "AB" becomes 02 00 00
    // 00 41 42.
    void text(std::string_view s) {
        u32(static_cast<std::uint32_t>(s.size()));
        out_.insert(out_.end(), s.begin(), s.end());
    }
    void blob(std::span<const std::uint8_t> b) {
        u32(static_cast<std::uint32_t>(b.size()));
        bytes(b);
    }
    void tag(std::string_view t) { out_.insert(out_.end(), t.begin(), t.end()); }
    // A section: its tag, a length filled in by `end`.
    std::size_t begin(std::string_view t) {
        tag(t);
        const std::size_t at = out_.size();
        u32(0);
        return at;
    }
    // The length counts the bytes after the 4-byte field. With the field at offset 22 and 40 bytes
    // written in all, it is 40 − 22 − 4 = 14.
    void end(std::size_t lengthAt) {
        const auto length = static_cast<std::uint32_t>(out_.size() - lengthAt - 4);
        for (int i = 0; i < 4; ++i)
            out_[lengthAt + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
    }

private:
    // Least significant byte first: the u16 0x1234 is written as 34 12.
    void number(std::uint64_t v, int width) {
        for (int i = 0; i < width; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    std::vector<std::uint8_t>& out_;
};

// Reads one section's payload; a read past its end marks the section bad and gives zeros.
class Reader {
public:
    // The span does not own the bytes, which must outlive the reader. Once bad, the reader stays
    // bad.
    explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}
    bool bad() const { return bad_; }
    bool finished() const { return pos_ == data_.size(); }
    std::uint8_t u8() { return static_cast<std::uint8_t>(number(1)); }
    // Only 0 and 1 are accepted; any other byte marks the section bad and reads as false.
    bool flag() {
        const std::uint8_t v = u8();
        if (v > 1) bad_ = true;
        return v == 1;
    }
    std::uint16_t u16() { return static_cast<std::uint16_t>(number(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(number(4)); }
    std::uint64_t u64() { return number(8); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::int64_t i64() { return static_cast<std::int64_t>(u64()); }
    // The check is written as a subtraction because pos_ never passes the size, so a huge count
    // cannot wrap around. A bad reader hands out only empty spans.
    std::span<const std::uint8_t> take(std::size_t count) {
        if (bad_ || data_.size() - pos_ < count) {
            bad_ = true;
            return {};
        }
        const auto part = data_.subspan(pos_, count);
        pos_ += count;
        return part;
    }
    // On a short read the array keeps whatever it held.
    template <std::size_t N>
    void fill(std::array<std::uint8_t, N>& to) {
        const auto part = take(N);
        if (!bad_) std::copy(part.begin(), part.end(), to.begin());
    }
    // The claimed size is checked against the caller's limit before anything is taken, so a huge
    // length fails without a large allocation.
    std::vector<std::uint8_t> blob(std::size_t limit) {
        const std::uint32_t size = u32();
        if (size > limit) {
            bad_ = true;
            return {};
        }
        const auto part = take(size);
        return {part.begin(), part.end()};
    }
    std::string text(std::size_t limit) {
        const auto b = blob(limit);
        return {b.begin(), b.end()};
    }

private:
    // An empty span from a failed take gives 0, so the fields after a short read come out zero and
    // the section is reported bad.
    std::uint64_t number(int width) {
        const auto part = take(static_cast<std::size_t>(width));
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < part.size(); ++i) v |= static_cast<std::uint64_t>(part[i]) << (8 * i);
        return v;
    }
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    bool bad_ = false;
};

// ---------------------------------------------------------------------------------------
// The state as plain values: what is saved, and what a load checks before it applies.

struct Configuration {
    // Everything a loading emulator must match: the memory code, the writable-ROM setting, the ROM
    // size, whether the traps are on, and CRCs of the three images.
    std::uint8_t memory = 0;
    bool writeRom = false;
    std::uint16_t romSize = 0;
    bool romHacks = false;
    std::uint32_t romCrc = 0;
    std::uint32_t charCrc = 0;
    std::uint32_t extCharCrc = 0;
    bool operator==(const Configuration&) const = default;
};

// The field names match the processor's own, which copyProcessorFields depends on in both
// directions.
struct Processor {
    std::uint16_t d = 0, x = 0, sp = 0, pc = 0;
    std::uint8_t cc = 0;
    std::uint16_t previousPc = 0;
    bool waitingForInterrupt = false;
    std::uint8_t nmiLine = 0, irq1Line = 0, captureLine = 0;
    std::int32_t extraCycles = 0, cyclesLeft = 0, deferredIrqCheck = 0;
    std::uint8_t port1Ddr = 0, port2Ddr = 0, tcsr = 0, pendingTcsr = 0, pendingTimerIrqs = 0, ramControl = 0;
    std::uint32_t counter = 0, outputCompare = 0;
    std::uint16_t overflowHigh = 0, inputCapture = 0;
    std::uint32_t nextTimerEvent = 0;
    std::uint8_t counterLatch = 0;
    bool tcsrReadArmed = false, stackingInterrupt = false;
};

// The full 64K address space image, plus the speaker bit and the two cycle counters.
struct Memory {
    std::array<std::uint8_t, 65536> image{};
    std::uint8_t speakerBit = 0;
    std::uint32_t cycleCounter = 0, lastCycleQuery = 0;
};

struct Sound {
    std::uint8_t click = 0;
    std::int32_t clickPos = 0;
    std::uint8_t silentFrames = 0;
};

// The keyboard's key table and QuickType's progress. pos is −1 before the text starts.
struct Keys {
    std::array<std::uint8_t, keyflag::count> keyDown{};
    std::string typeText;
    std::int64_t pos = -1;
    std::int32_t phase = 0, ioCount = 0, frameDelay = 0;
    std::uint8_t lastChar = 0;
    bool active = false;
    QuickType::PrefixGuard caseGuard, colourGuard;
    std::int32_t stallCount = 0;
    // The TYPE section.
    QuickType::PromptWait promptWait;
    bool enterTyped = false;
    std::int32_t framesSinceStep = 0;
};

// The whole tape image is saved. Its bit stream is not saved; readTape rebuilds it for the mounted
// file.
struct Tape {
    std::string mountedPath;
    std::vector<std::uint8_t> rawImage;
    std::int32_t imageFileCount = 0, mountedFile = 0;
    bool hasStream = false;
    std::vector<std::uint8_t> stream;  // rebuilt from the image on load
    std::uint64_t streamPos = 0;
    bool playing = false, started = false;
    std::uint32_t startedAt = 0;
    std::uint8_t currentByte = 0, currentBit = 0;
    std::int32_t bitIndex = 0;
    bool lowPhase = false;
    std::uint32_t nextEdgeAt = 0, halfDuration = 0;
    std::int32_t gapState = 0, bytesToGap = 0, bytesSinceGap = 0, pollRun = 0;
    std::uint32_t lastPollAt = 0, lastTapeReadAt = 0;
    std::int32_t leaderCount = 0;
    bool ff4eSeen = false;
};

// The cassette recorder's bit assembly and the serial printer's character assembly. Whether each
// is active is kept as a flag, and the open files are not saved.
struct Port2 {
    bool recording = false;
    bool armed = false;
    std::uint32_t lastWriteAt = 0, lastEdgeAt = 0;
    std::int32_t halfPhase = 1;
    std::uint32_t firstHalf = 0;
    std::uint8_t bitMask = 1, byteValue = 0;
    std::uint64_t byteCount = 0;
    std::array<std::uint8_t, recordingHeadBytes> headBuffer{};
    bool printing = false;
    std::int32_t serialState = 1;
    std::uint8_t printerBitMask = 1, charValue = 0;
    std::uint32_t column = 0, lastPrintAt = 0;
};

// Only the debugger state that belongs to a run under way; the user's conditions stay in the
// loading emulator.
struct RunState {
    std::uint32_t stopReasons = 0;
    std::uint32_t runChecks = 0;
    std::uint16_t stepOverTarget = 0, stepNextTarget = 0, stepOutStack = 0;
    std::int32_t lstCursorTarget = Debugger::noCursorTarget;
};

struct State {
    bool alice = false;
    Configuration configuration;
    Processor cpu;
    Memory memory;
    Sound sound;
    Keys keys;
    Tape tape;
    Port2 port2;
    RunState run;
};

// The ROM CRC covers only the first romSize bytes. A writable ROM counts only with the enhanced
// memory, so turning writeROMflag on under 4K memory does not make states differ.
Configuration configurationOf(const Emulator& system) {
    const Machine& machine = system.machine;
    Configuration c;
    c.memory = static_cast<std::uint8_t>(memoryConfiguration(system.settings));
    c.writeRom = system.settings.writeROMflag && memoryConfiguration(system.settings) == MemoryConfiguration::Enhanced;
    c.romSize = static_cast<std::uint16_t>(machine.romSize);
    c.romHacks = machine.romHacksActive;
    c.romCrc = crc32(std::span(machine.romImage).first(static_cast<std::size_t>(machine.romSize)));
    c.charCrc = crc32(machine.charRom);
    c.extCharCrc = crc32(machine.extCharRom);
    return c;
}

// True for exactly one set bit, 0x01 to 0x80; zero is false.
bool isPowerOfTwoByte(std::uint8_t v) { return std::has_single_bit(v); }

// Far above any count the deck or QuickType reach, far below where counting up overflows.
constexpr std::int32_t maxTapeCount = 1 << 24;
// Upper bound on a prefix guard's tries when a state is read.
constexpr std::int32_t maxPrefixTries = 1 << 16;

// ---------------------------------------------------------------------------------------
// Capture and encoding.

// The processor's fields carry the same names in the state as in the processor: one list
// serves capture and apply alike.
template <typename To, typename From>
void copyProcessorFields(To& to, const From& from) {
    // Any field added here must also be added to encode and to readProcessor, which list the same
    // fields in their own order.
    to.d = from.d, to.x = from.x, to.sp = from.sp, to.pc = from.pc, to.cc = from.cc;
    to.previousPc = from.previousPc;
    to.waitingForInterrupt = from.waitingForInterrupt;
    to.nmiLine = from.nmiLine, to.irq1Line = from.irq1Line, to.captureLine = from.captureLine;
    to.extraCycles = from.extraCycles, to.cyclesLeft = from.cyclesLeft, to.deferredIrqCheck = from.deferredIrqCheck;
    to.port1Ddr = from.port1Ddr, to.port2Ddr = from.port2Ddr, to.tcsr = from.tcsr, to.pendingTcsr = from.pendingTcsr;
    to.pendingTimerIrqs = from.pendingTimerIrqs, to.ramControl = from.ramControl;
    to.counter = from.counter, to.outputCompare = from.outputCompare;
    to.overflowHigh = from.overflowHigh, to.inputCapture = from.inputCapture;
    to.nextTimerEvent = from.nextTimerEvent, to.counterLatch = from.counterLatch;
    to.tcsrReadArmed = from.tcsrReadArmed, to.stackingInterrupt = from.stackingInterrupt;
}

State capture(const Emulator& system) {
    State s;
    s.alice = system.settings.IsAlice;
    s.configuration = configurationOf(system);

    copyProcessorFields(s.cpu, system.cpu);

    const Machine& machine = system.machine;
    s.memory.image = machine.memoryImage;
    s.memory.speakerBit = machine.speakerBit;
    s.memory.cycleCounter = machine.cycleCounter;
    s.memory.lastCycleQuery = machine.lastCycleQuery;

    const SpeakerSound& sound = system.sound;
    // The click enum is stored as a byte; readSound accepts codes up to Negative.
    s.sound.click = static_cast<std::uint8_t>(sound.currentClick);
    s.sound.clickPos = sound.clickPos;
    s.sound.silentFrames = sound.silentFrames;

    const QuickType& q = system.quickType;
    s.keys.keyDown = system.keyboard.keyDown;
    s.keys.typeText = q.typeText;
    s.keys.pos = q.pos;
    s.keys.phase = q.phase, s.keys.ioCount = q.ioCount, s.keys.frameDelay = q.frameDelay;
    s.keys.lastChar = q.lastChar;
    s.keys.active = q.active;
    s.keys.caseGuard = q.caseGuard, s.keys.colourGuard = q.colourGuard;
    s.keys.stallCount = q.stallCount;
    s.keys.promptWait = q.promptWait, s.keys.enterTyped = q.enterTyped, s.keys.framesSinceStep = q.framesSinceStep;

    const CassetteDeck& deck = system.cassette;
    Tape& t = s.tape;
    // A WAV played to its end leaves nothing to rewind to that a state could hold: the deck
    // is saved empty.
    t.mountedPath = deck.rawImage.empty() ? std::string() : deck.mountedPath;
    t.rawImage = deck.rawImage;
    t.imageFileCount = deck.imageFileCount, t.mountedFile = deck.mountedFile;
    // Only whether a stream existed is recorded. readTape rebuilds it from the image and the
    // mounted file number.
    t.hasStream = !deck.stream.empty();
    t.streamPos = deck.streamPos;
    t.playing = deck.playing, t.started = deck.started, t.startedAt = deck.startedAt;
    t.currentByte = deck.currentByte, t.currentBit = deck.currentBit, t.bitIndex = deck.bitIndex;
    t.lowPhase = deck.lowPhase, t.nextEdgeAt = deck.nextEdgeAt, t.halfDuration = deck.halfDuration;
    t.gapState = deck.gapState, t.bytesToGap = deck.bytesToGap, t.bytesSinceGap = deck.bytesSinceGap;
    t.pollRun = deck.pollRun, t.lastPollAt = deck.lastPollAt, t.lastTapeReadAt = deck.lastTapeReadAt;
    t.leaderCount = deck.leaderCount, t.ff4eSeen = deck.ff4eSeen;

    const Port2Output& out = system.port2Output;
    const SerialPrinter& printer = system.printer;
    Port2& o = s.port2;
    // Recording and printing are saved from the objects' own checks. apply restores them through
    // the activity bits, not as fields.
    o.recording = out.isRecording();
    o.armed = out.armed, o.lastWriteAt = out.lastWriteAt, o.lastEdgeAt = out.lastEdgeAt;
    o.halfPhase = out.halfPhase, o.firstHalf = out.firstHalf, o.bitMask = out.bitMask, o.byteValue = out.byteValue;
    o.byteCount = out.byteCount, o.headBuffer = out.headBuffer;
    o.printing = printer.isActive();
    o.serialState = printer.serialState, o.printerBitMask = printer.bitMask, o.charValue = printer.charValue;
    o.column = printer.column, o.lastPrintAt = printer.lastPrintAt;

    const Debugger& debugger = system.debugger;
    s.run.stopReasons = debugger.stopReasons;
    // Only the run-under-way bits of the enabled checks are saved; apply merges them with the
    // loader's other bits.
    s.run.runChecks = debugger.enabledChecks & runStateChecks;
    s.run.stepOverTarget = debugger.stepOverTarget, s.run.stepNextTarget = debugger.stepNextTarget;
    s.run.stepOutStack = debugger.stepOutStack, s.run.lstCursorTarget = debugger.lstCursorTarget;
    return s;
}

// Sections are written in a fixed order, but decode accepts them in any order and looks each one
// up by its tag.
void encode(const State& s, std::vector<std::uint8_t>& out) {
    Writer w(out);
    w.tag(magic);
    // Version as a little-endian u16, then the model byte (1 for Alice, 0 for the MC-10), then the
    // spare byte, always 0.
    w.u16(stateFormatVersion);
    w.u8(s.alice ? 1 : 0);
    w.u8(0);

    std::size_t at = w.begin(tagConfiguration);
    const Configuration& c = s.configuration;
    w.u8(c.memory), w.flag(c.writeRom), w.u16(c.romSize), w.flag(c.romHacks);
    w.u32(c.romCrc), w.u32(c.charCrc), w.u32(c.extCharCrc);
    w.end(at);

    at = w.begin(tagProcessor);
    const Processor& p = s.cpu;
    w.u16(p.d), w.u16(p.x), w.u16(p.sp), w.u16(p.pc), w.u8(p.cc), w.u16(p.previousPc);
    w.flag(p.waitingForInterrupt), w.u8(p.nmiLine), w.u8(p.irq1Line), w.u8(p.captureLine);
    w.i32(p.extraCycles), w.i32(p.cyclesLeft), w.i32(p.deferredIrqCheck);
    w.u8(p.port1Ddr), w.u8(p.port2Ddr), w.u8(p.tcsr), w.u8(p.pendingTcsr), w.u8(p.pendingTimerIrqs);
    w.u8(p.ramControl), w.u32(p.counter), w.u32(p.outputCompare), w.u16(p.overflowHigh), w.u16(p.inputCapture);
    w.u32(p.nextTimerEvent), w.u8(p.counterLatch), w.flag(p.tcsrReadArmed), w.flag(p.stackingInterrupt);
    w.end(at);

    at = w.begin(tagMemory);
    w.bytes(s.memory.image);
    w.u8(s.memory.speakerBit), w.u32(s.memory.cycleCounter), w.u32(s.memory.lastCycleQuery);
    w.end(at);

    at = w.begin(tagSound);
    w.u8(s.sound.click), w.i32(s.sound.clickPos), w.u8(s.sound.silentFrames);
    w.end(at);

    at = w.begin(tagKeys);
    const Keys& k = s.keys;
    // The table's size is written first, so a reader built with a different key count refuses the
    // section instead of misreading it.
    w.u16(static_cast<std::uint16_t>(k.keyDown.size()));
    w.bytes(k.keyDown);
    w.text(k.typeText);
    w.i64(k.pos), w.i32(k.phase), w.i32(k.ioCount), w.i32(k.frameDelay), w.u8(k.lastChar), w.flag(k.active);
    // Each guard is written as its position (i64), its tries (i32) and its given-up flag, case
    // guard first.
    for (const QuickType::PrefixGuard* g : {&k.caseGuard, &k.colourGuard})
        w.i64(g->position), w.i32(g->tries), w.flag(g->givenUp);
    w.i32(k.stallCount);
    w.end(at);

    at = w.begin(tagTape);
    const Tape& t = s.tape;
    w.text(t.mountedPath), w.blob(t.rawImage);
    w.i32(t.imageFileCount), w.i32(t.mountedFile), w.flag(t.hasStream), w.u64(t.streamPos);
    w.flag(t.playing), w.flag(t.started), w.u32(t.startedAt), w.u8(t.currentByte), w.u8(t.currentBit);
    w.i32(t.bitIndex), w.flag(t.lowPhase), w.u32(t.nextEdgeAt), w.u32(t.halfDuration);
    w.i32(t.gapState), w.i32(t.bytesToGap), w.i32(t.bytesSinceGap), w.i32(t.pollRun);
    w.u32(t.lastPollAt), w.u32(t.lastTapeReadAt), w.i32(t.leaderCount), w.flag(t.ff4eSeen);
    w.end(at);

    at = w.begin(tagPort2);
    const Port2& o = s.port2;
    w.flag(o.recording), w.flag(o.armed), w.u32(o.lastWriteAt), w.u32(o.lastEdgeAt), w.i32(o.halfPhase);
    w.u32(o.firstHalf), w.u8(o.bitMask), w.u8(o.byteValue), w.u64(o.byteCount), w.bytes(o.headBuffer);
    w.flag(o.printing), w.i32(o.serialState), w.u8(o.printerBitMask), w.u8(o.charValue);
    w.u32(o.column), w.u32(o.lastPrintAt);
    w.end(at);

    at = w.begin(tagDebugger);
    w.u32(s.run.stopReasons), w.u32(s.run.runChecks);
    w.u16(s.run.stepOverTarget), w.u16(s.run.stepNextTarget), w.u16(s.run.stepOutStack);
    w.i32(s.run.lstCursorTarget);
    w.end(at);

    // TYPE comes after the debugger section. A state without it keeps PromptWait's defaults when
    // loaded.
    at = w.begin(tagTyping);
    const QuickType::PromptWait& wait = k.promptWait;
    w.flag(wait.awaiting), w.flag(k.enterTyped), w.flag(wait.quietStarted);
    w.i32(wait.waitedFrames), w.i32(k.framesSinceStep), w.u32(wait.quietSince), w.u32(wait.lastPollAt);
    w.u16(wait.cursorSeen), w.bytes(wait.screenSeen);
    w.end(at);

    // An empty END section: begin writes 8 bytes and end stores 0. The CRC then covers every byte
    // before it, header included.
    w.end(w.begin(tagEnd));
    w.u32(crc32(out));
}

// ---------------------------------------------------------------------------------------
// Decoding and checking. Each section reader returns "" or the message.

std::string sectionName(std::string_view tag) {
    // Trailing spaces are dropped for messages: "CPU " becomes "CPU".
    std::string name(tag);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

std::string sectionDamaged(std::string_view tag) {
    return "This state file is damaged: its " + sectionName(tag) + " section does not read right.";
}

// Only the memory code's range is checked here; the CRCs and sizes are compared with this emulator
// in checkFits.
bool readConfiguration(Reader& r, Configuration& c) {
    c.memory = r.u8(), c.writeRom = r.flag(), c.romSize = r.u16(), c.romHacks = r.flag();
    c.romCrc = r.u32(), c.charCrc = r.u32(), c.extCharCrc = r.u32();
    return c.memory <= static_cast<std::uint8_t>(MemoryConfiguration::Enhanced);
}

// Out-of-range counts would leave the processor with bad cycle bookkeeping, so they are refused.
// cyclesLeft may be up to 1,000 below zero and up to the largest custom frame budget.
bool readProcessor(Reader& r, Processor& p) {
    p.d = r.u16(), p.x = r.u16(), p.sp = r.u16(), p.pc = r.u16(), p.cc = r.u8(), p.previousPc = r.u16();
    p.waitingForInterrupt = r.flag(), p.nmiLine = r.u8(), p.irq1Line = r.u8(), p.captureLine = r.u8();
    p.extraCycles = r.i32(), p.cyclesLeft = r.i32(), p.deferredIrqCheck = r.i32();
    p.port1Ddr = r.u8(), p.port2Ddr = r.u8(), p.tcsr = r.u8(), p.pendingTcsr = r.u8(), p.pendingTimerIrqs = r.u8();
    p.ramControl = r.u8(), p.counter = r.u32(), p.outputCompare = r.u32(), p.overflowHigh = r.u16();
    p.inputCapture = r.u16(), p.nextTimerEvent = r.u32(), p.counterLatch = r.u8();
    p.tcsrReadArmed = r.flag(), p.stackingInterrupt = r.flag();
    // Between frames an interrupt entry owes a few dozen cycles at most, and the deferred
    // check counts down from -2.
    return p.extraCycles >= 0 && p.extraCycles <= 1000 && p.deferredIrqCheck >= -2 && p.deferredIrqCheck <= 0 &&
           p.cyclesLeft >= -1000 && p.cyclesLeft <= maxCustomFrameCycles;
}

// The speaker bit is accepted only as 0 or 0x80.
bool readMemory(Reader& r, Memory& m) {
    r.fill(m.image);
    m.speakerBit = r.u8(), m.cycleCounter = r.u32(), m.lastCycleQuery = r.u32();
    return m.speakerBit == 0 || m.speakerBit == 0x80;
}

// The click code must be a known enum value, and clickPos must lie from 0 to clickLength
// inclusive.
bool readSound(Reader& r, Sound& s) {
    s.click = r.u8(), s.clickPos = r.i32(), s.silentFrames = r.u8();
    return s.click <= static_cast<std::uint8_t>(SpeakerSound::Click::Negative) && s.clickPos >= 0 &&
           s.clickPos <= clickLength;
}

// A place in QuickType's text: -1 before it, up to just past its end.
bool withinText(std::int64_t position, std::size_t textSize) {
    return position >= -1 && (position < 0 || static_cast<std::uint64_t>(position) <= textSize);
}

bool readGuard(Reader& r, QuickType::PrefixGuard& g, std::size_t textSize) {
    // A guard's position must lie within the text, and its tries from 0 to maxPrefixTries.
    g.position = static_cast<std::ptrdiff_t>(r.i64()), g.tries = r.i32(), g.givenUp = r.flag();
    return withinText(g.position, textSize) && g.tries >= 0 && g.tries <= maxPrefixTries;
}

bool readKeys(Reader& r, Keys& k) {
    // A key table of another size fails before any key is read.
    if (r.u16() != k.keyDown.size()) return false;
    r.fill(k.keyDown);
    // QuickType's text may be up to twice the largest typed file.
    k.typeText = r.text(maxTypedFileBytes * 2);
    k.pos = r.i64(), k.phase = r.i32(), k.ioCount = r.i32(), k.frameDelay = r.i32(), k.lastChar = r.u8();
    k.active = r.flag();
    // The non-short-circuit & reads both guards even when the first fails, so the fields after
    // them still line up.
    const bool guards = readGuard(r, k.caseGuard, k.typeText.size()) & readGuard(r, k.colourGuard, k.typeText.size());
    k.stallCount = r.i32();
    return guards && withinText(k.pos, k.typeText.size()) && k.phase >= 0 && k.phase <= 2 && k.ioCount >= 0 &&
           k.ioCount <= maxTapeCount && k.frameDelay >= 0 && k.frameDelay <= maxTapeCount && k.stallCount >= 0 &&
           k.stallCount <= quickTypeStallLimit;
}

// Fills the fields KEYS does not touch, so the two sections may come in either order.
bool readTyping(Reader& r, Keys& k) {
    QuickType::PromptWait& wait = k.promptWait;
    wait.awaiting = r.flag(), k.enterTyped = r.flag(), wait.quietStarted = r.flag();
    wait.waitedFrames = r.i32(), k.framesSinceStep = r.i32(), wait.quietSince = r.u32(), wait.lastPollAt = r.u32();
    wait.cursorSeen = r.u16();
    r.fill(wait.screenSeen);
    // waitedFrames must stay within promptWaitFrames, and framesSinceStep must not be negative.
    return wait.waitedFrames >= 0 && wait.waitedFrames <= promptWaitFrames && k.framesSinceStep >= 0;
}

// The path is capped at 64K bytes and the image at maxImageBytes, both before any allocation.
bool readTape(Reader& r, Tape& t) {
    t.mountedPath = r.text(1 << 16);
    t.rawImage = r.blob(maxImageBytes);
    t.imageFileCount = r.i32(), t.mountedFile = r.i32(), t.hasStream = r.flag(), t.streamPos = r.u64();
    t.playing = r.flag(), t.started = r.flag(), t.startedAt = r.u32();
    t.currentByte = r.u8(), t.currentBit = r.u8(), t.bitIndex = r.i32(), t.lowPhase = r.flag();
    t.nextEdgeAt = r.u32(), t.halfDuration = r.u32();
    t.gapState = r.i32(), t.bytesToGap = r.i32(), t.bytesSinceGap = r.i32(), t.pollRun = r.i32();
    t.lastPollAt = r.u32(), t.lastTapeReadAt = r.u32(), t.leaderCount = r.i32(), t.ff4eSeen = r.flag();
    // A short section is reported before any value of it is judged.
    if (r.bad()) return false;
    // The deck indexes its wave tables by the bit and walks the image by file; its counts
    // stay within a block and a leader.
    if (t.currentBit > 1 || t.bitIndex < 0 || t.bitIndex > 8 || t.pollRun < 0 || t.pollRun > tapePollRun) return false;
    if (t.bytesToGap < 0 || t.bytesToGap > maxTapeCount || t.bytesSinceGap < 0 || t.bytesSinceGap > maxTapeCount ||
        t.leaderCount < 0 || t.leaderCount > maxTapeCount)
        return false;
    // Empty image means an empty path, no stream, no files and file 0.
    if (t.rawImage.empty()) {
        // An empty deck, or a tape at its end with nothing left to rewind to.
        return t.mountedPath.empty() && !t.hasStream && t.imageFileCount == 0 && t.mountedFile == 0;
    }
    if (t.mountedPath.empty()) return false;
    try {
        // Walking with −1 counts the image's files. For example, a count of 3 allows mounted files
        // 0 to 2; a count of zero checks only that the number is not negative.
        const ImageWalk count = walkImage(t.rawImage, -1);
        if (count.failed || count.fileCount != t.imageFileCount || t.mountedFile < 0 ||
            (t.imageFileCount > 0 && t.mountedFile >= t.imageFileCount))
            return false;
        if (!t.hasStream) return true;
        // The stream is rebuilt for the mounted file. A saved position may equal its length,
        // meaning the tape is at its end.
        ImageWalk file = walkImage(t.rawImage, t.mountedFile);
        if (file.failed || !file.streamBuilt || file.stream.empty() || t.streamPos > file.stream.size()) return false;
        t.stream = std::move(file.stream);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// halfPhase may be only 1 or 2, the printer state 1 to 4, and both bit masks must have a single
// bit set.
bool readPort2(Reader& r, Port2& o) {
    o.recording = r.flag(), o.armed = r.flag(), o.lastWriteAt = r.u32(), o.lastEdgeAt = r.u32();
    o.halfPhase = r.i32(), o.firstHalf = r.u32(), o.bitMask = r.u8(), o.byteValue = r.u8();
    o.byteCount = r.u64();
    r.fill(o.headBuffer);
    o.printing = r.flag(), o.serialState = r.i32(), o.printerBitMask = r.u8(), o.charValue = r.u8();
    o.column = r.u32(), o.lastPrintAt = r.u32();
    return (o.halfPhase == 1 || o.halfPhase == 2) && isPowerOfTwoByte(o.bitMask) && o.serialState >= 1 &&
           o.serialState <= 4 && isPowerOfTwoByte(o.printerBitMask);
}

// Any bit outside the run-under-way checks is refused.
bool readRunState(Reader& r, RunState& s) {
    s.stopReasons = r.u32(), s.runChecks = r.u32();
    s.stepOverTarget = r.u16(), s.stepNextTarget = r.u16(), s.stepOutStack = r.u16();
    s.lstCursorTarget = r.i32();
    return (s.runChecks & ~runStateChecks) == 0;
}

// Called only for the required tags, so anything reaching the last line is the debugger section.
bool readSection(std::string_view tag, Reader& r, State& s) {
    if (tag == tagConfiguration) return readConfiguration(r, s.configuration);
    if (tag == tagProcessor) return readProcessor(r, s.cpu);
    if (tag == tagMemory) return readMemory(r, s.memory);
    if (tag == tagSound) return readSound(r, s.sound);
    if (tag == tagKeys) return readKeys(r, s.keys);
    if (tag == tagTape) return readTape(r, s.tape);
    if (tag == tagPort2) return readPort2(r, s.port2);
    return readRunState(r, s.run);
}

// Little-endian. The caller has already checked that four bytes are there.
std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
    return v;
}

// The file's structure and checksum, then every section; "" and `s` filled when all is well.
std::string decode(std::span<const std::uint8_t> bytes, State& s) {
    // The signature is checked before the length, so a short file of another kind is called not a
    // state rather than cut short.
    if (bytes.size() < magic.size() || !std::equal(magic.begin(), magic.end(), bytes.begin())) return notAStateText;
    if (bytes.size() < headerBytes) return cutShortText;
    // A version newer than this build is refused with its number. Version 0 is refused as not a
    // state.
    const auto version = static_cast<std::uint16_t>(bytes[magic.size()] | bytes[magic.size() + 1] << 8);
    if (version > stateFormatVersion)
        return "This state file was saved by a newer version of Quillon (state format " + std::to_string(version) +
               "); this version reads format " + std::to_string(stateFormatVersion) + " and older.";
    if (version == 0) return notAStateText;
    const std::uint8_t model = bytes[magic.size() + 2];

    // The sections as they lie; the checksum follows the end section.
    struct Section {
        std::string_view tag;
        std::span<const std::uint8_t> payload;
    };
    std::vector<Section> sections;
    std::size_t pos = headerBytes;
    bool ended = false;
    while (!ended) {
        // Every length is checked against what remains before it is used, and the loop stops at
        // the first END.
        if (bytes.size() - pos < sectionHeaderBytes) return cutShortText;
        const std::string_view tag(reinterpret_cast<const char*>(bytes.data() + pos), 4);
        const std::uint32_t length = readU32(bytes, pos + 4);
        pos += sectionHeaderBytes;
        if (bytes.size() - pos < length) return cutShortText;
        sections.push_back({tag, bytes.subspan(pos, length)});
        pos += length;
        ended = tag == tagEnd;
    }
    if (bytes.size() - pos < checksumBytes) return cutShortText;
    // The checksum covers the header and every section up to and including END. The last two
    // checks here tell a damaged file from one with extra bytes.
    if (readU32(bytes, pos) != crc32(bytes.first(pos))) return damagedText;
    if (bytes.size() - pos > checksumBytes) return "This state file is damaged: there are bytes after its end.";

    // The model byte is judged only after the checksum has matched.
    if (model > 1) return "This state file is damaged: it names no model this version knows.";
    s.alice = model == 1;
    // Each required tag is counted, so a missing or doubled section is named in the message. TYPE
    // is not counted.
    for (std::string_view tag : requiredTags) {
        const auto count =
            std::count_if(sections.begin(), sections.end(), [&](const Section& x) { return x.tag == tag; });
        if (count != 1)
            return "This state file is damaged: its " + sectionName(tag) + " section is " +
                   (count == 0 ? "missing." : "there twice.");
    }
    // Sections are read in file order; tags this build does not know are passed over.
    for (const Section& section : sections) {
        const bool known = section.tag == tagTyping ||
                           std::find(requiredTags.begin(), requiredTags.end(), section.tag) != requiredTags.end();
        if (!known) continue;  // a later version's: skipped
        Reader r(section.payload);
        // TYPE and KEYS both fill s.keys, but in different fields, so neither overwrites the
        // other.
        const bool valid = section.tag == tagTyping ? readTyping(r, s.keys) : readSection(section.tag, r, s);
        // A section may grow at its end in a later version of the same format; within
        // this version every byte must be read.
        if (!valid || r.bad() || (version == stateFormatVersion && !r.finished())) return sectionDamaged(section.tag);
    }
    return {};
}

// Whether this machine can take the state: the same model, memory and ROM images.
std::string checkFits(const State& s, const Emulator& system) {
    if (s.alice != system.settings.IsAlice)
        return std::string("This state was saved on the ") + modelName(s.alice) + "; the emulator is set up as the " +
               modelName(system.settings.IsAlice) + ". Change the emulated system first.";
    const Configuration here = configurationOf(system);
    const Configuration& there = s.configuration;
    if (there.memory != here.memory || there.writeRom != here.writeRom)
        return std::string("This state was saved with the ") + configurationName(there.memory) + " memory" +
               (there.writeRom ? " and a writable ROM" : "") + "; the emulator is set up with the " +
               configurationName(here.memory) + " memory" + (here.writeRom ? " and a writable ROM" : "") +
               ". Change the memory settings first.";
    // The traps flag is compared with the ROM because the traps only work with the built-in ROM.
    if (there.romSize != here.romSize || there.romCrc != here.romCrc || there.romHacks != here.romHacks)
        return "This state was saved with another BASIC ROM or fast cassette setting; load the same ROM first.";
    if (there.charCrc != here.charCrc || there.extCharCrc != here.extCharCrc)
        return "This state was saved with other character ROMs; load the same ones first.";
    return {};
}

// ---------------------------------------------------------------------------------------
// Applying: nothing here can fail.

void apply(State& s, Emulator& system) {
    // What the machine had going on ends, as at a reset; its files close.
    system.quickType.stop();
    // The deck is ejected here, not just stopped, so nothing of the old tape is left behind the
    // loaded one.
    system.cassette.eject();
    system.port2Output.stopRecording();
    system.port2Output.closePrinter();
    buildMemoryMap(system.memory, system.settings);

    Machine& machine = system.machine;
    machine.memoryImage = s.memory.image;
    machine.speakerBit = s.memory.speakerBit;
    machine.cycleCounter = s.memory.cycleCounter;
    machine.lastCycleQuery = s.memory.lastCycleQuery;

    copyProcessorFields(system.cpu, s.cpu);

    SpeakerSound& sound = system.sound;
    sound.currentClick = static_cast<SpeakerSound::Click>(s.sound.click);
    sound.clickPos = s.sound.clickPos;
    sound.silentFrames = s.sound.silentFrames;
    // Speaker toggles queued before the load are dropped.
    sound.toggles.clear();

    system.keyboard.keyDown = s.keys.keyDown;
    QuickType& q = system.quickType;
    // The text, image and stream are moved out of the State, which is why apply takes it by
    // non-const reference.
    q.typeText = std::move(s.keys.typeText);
    q.pos = static_cast<std::ptrdiff_t>(s.keys.pos);
    q.phase = s.keys.phase, q.ioCount = s.keys.ioCount, q.frameDelay = s.keys.frameDelay;
    q.lastChar = s.keys.lastChar;
    q.active = s.keys.active;
    q.caseGuard = s.keys.caseGuard, q.colourGuard = s.keys.colourGuard;
    q.stallCount = s.keys.stallCount;
    q.promptWait = s.keys.promptWait, q.enterTyped = s.keys.enterTyped, q.framesSinceStep = s.keys.framesSinceStep;

    CassetteDeck& deck = system.cassette;
    Tape& t = s.tape;
    deck.mountedPath = t.mountedPath;
    deck.rawImage = std::move(t.rawImage);
    deck.imageFileCount = t.imageFileCount, deck.mountedFile = t.mountedFile;
    deck.stream = std::move(t.stream);
    deck.streamPos = static_cast<std::size_t>(t.streamPos);
    deck.playing = t.playing, deck.started = t.started, deck.startedAt = t.startedAt;
    deck.currentByte = t.currentByte, deck.currentBit = t.currentBit, deck.bitIndex = t.bitIndex;
    deck.lowPhase = t.lowPhase, deck.nextEdgeAt = t.nextEdgeAt, deck.halfDuration = t.halfDuration;
    deck.gapState = t.gapState, deck.bytesToGap = t.bytesToGap, deck.bytesSinceGap = t.bytesSinceGap;
    deck.pollRun = t.pollRun, deck.lastPollAt = t.lastPollAt, deck.lastTapeReadAt = t.lastTapeReadAt;
    // The WAV pause position is zeroed because saveState refuses while a WAV is playing.
    deck.wavElapsedAtPause = 0;
    deck.leaderCount = t.leaderCount, deck.ff4eSeen = t.ff4eSeen;

    Port2Output& out = system.port2Output;
    SerialPrinter& printer = system.printer;
    const Port2& o = s.port2;
    // Recording and printing are not set here; the activity bits below carry them.
    out.armed = o.armed, out.lastWriteAt = o.lastWriteAt, out.lastEdgeAt = o.lastEdgeAt;
    out.halfPhase = o.halfPhase, out.firstHalf = o.firstHalf, out.bitMask = o.bitMask, out.byteValue = o.byteValue;
    out.byteCount = o.byteCount, out.headBuffer = o.headBuffer;
    printer.serialState = o.serialState, printer.bitMask = o.printerBitMask, printer.charValue = o.charValue;
    printer.column = o.column, printer.lastPrintAt = o.lastPrintAt;

    CassetteActivity& activity = system.cassetteActivity;
    // The activity bits are rebuilt from scratch from the playing, recording and printing flags.
    activity.bits = 0;
    if (deck.playing) activity.set(activity::playing);
    if (o.recording) activity.set(activity::recording);
    if (o.printing) activity.set(activity::printing);

    Debugger& debugger = system.debugger;
    debugger.stopReasons = s.run.stopReasons;
    // The loader's own conditions stay, and only the run-under-way bits come from the state.
    debugger.enabledChecks = (debugger.enabledChecks & ~runStateChecks) | s.run.runChecks;
    debugger.stepOverTarget = s.run.stepOverTarget, debugger.stepNextTarget = s.run.stepNextTarget;
    debugger.stepOutStack = s.run.stepOutStack, debugger.lstCursorTarget = s.run.lstCursorTarget;

    // The picture is drawn afresh from the memory as loaded.
    system.video.drawnLatch = -1;
}

}  // namespace

// True when the recorder counts as recording and has passed the head bytes but has no output file
// open, as after a load that closed it.
bool recordingLeftBehind(const Emulator& system) {
    const Port2Output& out = system.port2Output;
    return out.isRecording() && out.byteCount >= recordingHeadBytes && !out.outputFile;
}

// A playing WAV source cannot be saved, so the result carries a problem and no bytes.
StateBytes saveState(const Emulator& system) {
    StateBytes result;
    if (system.cassette.wavSource)
        result.problem =
            "A WAV recording is playing in the cassette deck; a state cannot hold it. Eject the tape first.";
    else encode(capture(system), result.bytes);
    return result;
}

// Decoding runs in a try because large images can fail to allocate. The emulator changes only
// after both decode and checkFits pass.
std::string loadState(Emulator& system, std::span<const std::uint8_t> bytes) {
    State state;
    try {
        if (std::string problem = decode(bytes, state); !problem.empty()) return problem;
    } catch (const std::bad_alloc&) {
        return "There is not enough memory to load this state.";
    }
    if (std::string problem = checkFits(state, system); !problem.empty()) return problem;
    apply(state, system);
    // The notice comes after apply, once the restored recorder's state can be checked.
    if (recordingLeftBehind(system)) system.host.messageBox(loadStateBoxTitle, recordingNotResumedText);
    return {};
}

std::string saveStateFile(const Emulator& system, const std::string& path) {
    const StateBytes state = saveState(system);
    if (!state.ok()) return state.problem;
    // The file is written through writeFileAtomically, and any failure is reported with the path.
    if (!writeFileAtomically(path, state.bytes)) return "Cannot write the state file " + path + ".";
    return {};
}

std::string loadStateFile(Emulator& system, const std::string& path) {
    // The read is capped at maxStateFileBytes; a larger file is called not a state file.
    const FileRead read = readRegularFile(path, maxStateFileBytes);
    switch (read.problem) {
        case FileReadProblem::None: break;
        case FileReadProblem::Missing: return "There is no state file " + path + ".";
        case FileReadProblem::TooLarge: return "This is not a Quillon state file (it is far too large): " + path;
        default: return "Cannot read the state file " + path + ".";
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(read.bytes.data());
    return loadState(system, std::span(data, read.bytes.size()));
}

// Rewrites the last four bytes as the CRC-32 of everything before them. Buffers shorter than four
// bytes are left alone.
void sealState(std::vector<std::uint8_t>& bytes) {
    if (bytes.size() < checksumBytes) return;
    const std::size_t at = bytes.size() - checksumBytes;
    const std::uint32_t crc = crc32(std::span(bytes).first(at));
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

// The slot folder is "states" next to the settings file, or in the start directory when no
// settings file is written. For slot 3 the name is "quick3" followed by stateExtension.
std::string quickSlotPath(Emulator& system, int slot) {
    const std::filesystem::path base = system.settingsPath.empty()
                                           ? std::filesystem::path(system.host.startDirectory())
                                           : std::filesystem::path(system.settingsPath).parent_path();
    return (base / "states" / ("quick" + std::to_string(slot) + stateExtension)).string();
}

std::string saveQuickSlot(Emulator& system, int slot) {
    const std::string path = quickSlotPath(system, slot);
    std::error_code error;
    // A folder that cannot be made is not reported here; it shows up as the write failure
    // saveStateFile reports.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return saveStateFile(system, path);
}

std::string loadQuickSlot(Emulator& system, int slot) {
    const std::string path = quickSlotPath(system, slot);
    std::error_code error;
    // An absent slot gets its own message instead of the missing-file one.
    if (!std::filesystem::exists(path, error)) return "Quick save slot " + std::to_string(slot) + " is empty.";
    return loadStateFile(system, path);
}

}  // namespace quillon
