// The MC6803 instruction set and execute loop, and the register access the debugger uses.

#include "cpu/Cpu6803.h"

#include "cpu/FlagRules6803.h"
#include "cpu/Opcodes6803.h"
#include "machine/BusHooks.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quillon {

namespace {

// The opcode table's cycle counts, packed into bytes for the execute loop.
constexpr std::array<std::uint8_t, 256> cycleTable = [] {
    std::array<std::uint8_t, 256> table{};
    for (std::size_t opcode = 0; opcode < table.size(); ++opcode) table[opcode] = opcodeInfoTable[opcode].cycles;
    return table;
}();

constexpr std::uint8_t branchToItself = 0xFE;

// The operand bytes each opcode reads: all the bytes after the opcode, except for the
// store-immediate forms, which write there instead.
constexpr std::array<std::uint8_t, 256> operandReads = [] {
    std::array<std::uint8_t, 256> table{};
    for (std::size_t opcode = 0; opcode < table.size(); ++opcode)
        table[opcode] = static_cast<std::uint8_t>(opcodeInfoTable[opcode].length - 1);
    for (std::size_t storeImmediate : {0x87, 0x8F, 0xC7, 0xCD, 0xCF}) table[storeImmediate] = 0;
    return table;
}();

}  // namespace

// Out of line: the execute loop calls it only where its own whole-word load cannot serve.
[[gnu::noinline, gnu::cold]] std::uint32_t storedCodeBytes(const MemoryMap& map, const std::uint8_t* image,
                                                           std::uint16_t pc) {
    const std::uint8_t* page = map.codePages[pc >> 8];
    const unsigned offset = pc & 0xFF;
    std::uint32_t word = 0;
    if (page && offset <= MemoryMap::lastWholeWordInPage) {
        std::memcpy(&word, page + offset, sizeof word);
        return word;
    }
    for (int i = 3; i >= 0; --i) word = word << 8 | storedByte(map, image, static_cast<std::uint16_t>(pc + i));
    return word;
}

int Cpu6803::cyclesOf(std::uint8_t opcode) { return cycleTable[opcode]; }

// ---------------------------------------------------------------------------------------
// One execute run.
//
// The registers live in a Run, a local the compiler keeps in host registers for the whole
// run. Emulated memory is written through byte pointers, which may alias anything in
// memory: fields of the processor itself would be reloaded after every such store. The
// rest of the emulator only ever looks at the processor's own fields, so every call out
// of the run hands the registers and the cycles run so far back to them first (handBack)
// and takes them again afterwards (takeBack). While no debugger watch is armed, plain
// RAM and ROM accesses and the keyboard's row and Port 2 reads stay inside the run; the
// loop is built once for runs with watches and once for runs without.

// The operand helpers run several times per instruction; a call each would cost more than
// their bodies.
#define QUILLON_HOT [[gnu::always_inline]] inline

namespace {

enum class Mode { Immediate, Direct, Indexed, Extended };

constexpr bool branchTaken(std::uint8_t opcode, std::uint8_t cc) {
    const bool c = cc & ccbit::C, z = cc & ccbit::Z, n = cc & ccbit::N, v = cc & ccbit::V;
    switch (opcode & 0x0F) {
        case 0x0: return true;
        case 0x1: return false;
        case 0x2: return !c && !z;
        case 0x3: return c || z;
        case 0x4: return !c;
        case 0x5: return c;
        case 0x6: return !z;
        case 0x7: return z;
        case 0x8: return !v;
        case 0x9: return v;
        case 0xA: return !n;
        case 0xB: return n;
        case 0xC: return n == v;
        case 0xD: return n != v;
        case 0xE: return !z && n == v;
        default: return z || n != v;
    }
}

// Cycles run inside a run, brought to the processor's and the machine's counts.
QUILLON_HOT void countCycles(Cpu6803& cpu, std::int32_t spent) {
    cpu.counter += static_cast<std::uint32_t>(spent);
    cpu.machine.cycleCounter += static_cast<std::uint32_t>(spent);
    cpu.cyclesLeft -= spent;
}

// The two inputs a keyboard poll reads over and over, answered without handing the
// registers back: out of line and apart from the hot code, so that each read site only
// calls them. The rows ($BFFF) depend on Port 1 and the keys alone.
[[gnu::noinline, gnu::cold]] std::uint8_t keyboardPortRows(Cpu6803& cpu) {
    const auto& image = cpu.machine.memoryImage;
    return readRows(cpu.system, image[chipreg::port1Data], image[chipreg::port1Ddr], ioLatchAddress);
}

// Port 2 ($03) carries SHIFT, CONTROL and BREAK, the serial lines and the tape's level,
// which depends on the cycle count: the cycles run so far (`spent`) are counted first.
[[gnu::noinline, gnu::cold]] std::uint8_t port2Inputs(Cpu6803& cpu, std::int32_t spent) {
    countCycles(cpu, spent);
    return readPort2(cpu.system, cpu.machine.memoryImage[chipreg::port1Data]);
}

bool watchesArmedNow(const Cpu6803& cpu) { return cpu.runControl.enabledChecks & (readHookChecks | writeHookChecks); }

}  // namespace

template <bool watchesArmed>
struct Cpu6803::Run {
    // The settings that arm the cassette's fetch traps change between runs only.
    explicit Run(Cpu6803& cpuRef) : cpu(cpuRef), map(cpuRef.memory) {
        map.armTrapPages(cpu.machine.romHacksActive);
        takeBack();
    }

    Cpu6803& cpu;
    MemoryMap& map;

    std::uint16_t d = 0;
    std::uint16_t x = 0;
    std::uint16_t sp = 0;
    // PC steps over operand bytes without wrapping; it is brought back into 16 bits when
    // the instruction is recorded, and every use within an instruction takes 16 bits.
    std::uint32_t pc = 0;
    std::uint8_t cc = 0;
    // The history entry of the running instruction.
    HistoryEntry* currentEntry = nullptr;
    // The access bits that let a read or a write go straight to storage: none while a
    // debugger watch must see every access. The loop is built once for each case.
    static constexpr std::uint32_t readDirect = watchesArmed ? 0 : access::Direct;
    static constexpr std::uint32_t writeDirect = watchesArmed ? 0 : access::Direct << access::writeShift;
    // Set when a debugger command armed or disarmed a watch: the run goes on in the
    // other loop.
    bool watchesChanged = false;
    // The operand bytes of the running instruction, first byte lowest.
    std::uint32_t operandBytes = 0;
    // How many cycles may pass before the checks at the end of an instruction have
    // something to do, as last worked out, and how many of them are left: the difference
    // has run since the processor's counts were last brought up to date. The running
    // instruction's cycles come off when it starts; until it ends they have not run yet
    // (cyclesNotRunYet, stale between instructions, where nothing is handed back before
    // it is set again).
    std::int32_t allowance = 0;
    std::int32_t allowanceLeft = 0;
    std::int32_t cyclesNotRunYet = 0;

    std::int32_t pending() const { return allowance - allowanceLeft - cyclesNotRunYet; }
    HistoryEntry* historyBegin() const { return cpu.runControl.history.entries.data(); }
    void forceChecks() {
        allowance -= allowanceLeft;
        allowanceLeft = 0;
    }

    QUILLON_HOT void handBack() {
        cpu.d = d;
        cpu.x = x;
        cpu.sp = sp;
        cpu.pc = static_cast<std::uint16_t>(pc);
        cpu.cc = cc;
        cpu.previousPc = static_cast<std::uint16_t>(currentEntry->pcBefore);
        cpu.runControl.history.count = static_cast<std::uint32_t>(currentEntry - historyBegin());
        countCycles(cpu, takeSpentCycles());
    }

    // The cycles run since the processor's counts were last brought up to date, taken off
    // the allowance as they are handed over.
    QUILLON_HOT std::int32_t takeSpentCycles() {
        const std::int32_t spent = pending();
        allowance -= spent;
        return spent;
    }

    QUILLON_HOT void takeBackRegisters() {
        d = cpu.d;
        x = cpu.x;
        sp = cpu.sp;
        pc = cpu.pc;
        cc = cpu.cc;
    }

    QUILLON_HOT void takeBack() {
        takeBackRegisters();
        const std::uint32_t historyCount = cpu.runControl.history.count;
        currentEntry = historyBegin() + historyCount;
        // An instruction takes two cycles at least: the checks come round before the
        // history ring's last entry is passed, and wrap it there.
        const auto entriesLeft = static_cast<std::int32_t>(HistoryRing::capacity - historyCount);
        allowance = std::min(cpu.cyclesBeforeChecks(), 2 * entriesLeft);
        allowanceLeft = allowance - cyclesNotRunYet;
    }

    std::uint8_t a() const { return static_cast<std::uint8_t>(d >> 8); }
    std::uint8_t b() const { return static_cast<std::uint8_t>(d & 0xFF); }
    void setA(std::uint8_t value) { d = static_cast<std::uint16_t>((value << 8) | (d & 0x00FF)); }
    void setB(std::uint8_t value) { d = static_cast<std::uint16_t>((d & 0xFF00) | value); }

    // Memory as the processor sees it: plain RAM and ROM here, the rest through the map.
    QUILLON_HOT std::uint8_t read(std::uint16_t address) {
        const std::uint32_t word = map.accessClass[address];
        if (word & readDirect) [[likely]]
            return *map.backingPointer[address];
        // A keyboard poll reads the rows after each column it selects, and Port 2 for
        // SHIFT, CONTROL and BREAK. Neither looks at the registers: nothing is handed back
        // unless a debugger watch must see the read.
        if constexpr (!watchesArmed) {
            if (address == ioLatchAddress) return keyboardPortRows(cpu);
            if (address == chipreg::port2Data) return readPort2Inputs();
        }
        handBack();
        const std::uint8_t value = cpu.readOnBus(address);
        takeBack();
        return value;
    }

    // Only the cycles run so far are handed over; the registers stay here.
    QUILLON_HOT std::uint8_t readPort2Inputs() { return port2Inputs(cpu, takeSpentCycles()); }

    QUILLON_HOT void write(std::uint16_t address, std::uint8_t value) {
        if (map.accessClass[address] & writeDirect) [[likely]] {
            *map.backingPointer[address] = value;
            return;
        }
        handBack();
        cpu.writeOnBus(address, value);
        takeBack();
    }

    QUILLON_HOT std::uint8_t fetchOpcode() {
        using Map = MemoryMap;
        if (map.trapPagesArmed && pc >= Map::firstTrapAddress && pc <= Map::lastTrapAddress) [[unlikely]] {
            handBack();
            const std::uint8_t opcode = cpu.fetchOnBus(static_cast<std::uint16_t>(pc));
            takeBack();
            return opcode;
        }
        return read(static_cast<std::uint16_t>(pc));
    }

    // Whether the four bytes from `address` on lie in plain storage, one load away
    // (never while a debugger watch must see every read), and where they are.
    QUILLON_HOT bool wholeWordAt(unsigned address) const {
        return !watchesArmed && static_cast<std::int32_t>(address & 0xFF) <= map.fetchLimit[address >> 8];
    }
    QUILLON_HOT const std::uint8_t* storageAt(unsigned address) const {
        return map.codePages[address >> 8] + (address & 0xFF);
    }

    // A word within plain storage is one load.
    QUILLON_HOT std::uint16_t readWord(std::uint16_t address) {
        if (wholeWordAt(address)) [[likely]] {
            const std::uint8_t* bytes = storageAt(address);
            return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
        }
        const std::uint8_t high = read(address);
        const std::uint8_t low = read(static_cast<std::uint16_t>(address + 1));
        return static_cast<std::uint16_t>(high << 8 | low);
    }

    QUILLON_HOT void writeWord(std::uint16_t address, std::uint16_t value) {
        write(address, static_cast<std::uint8_t>(value >> 8));
        write(static_cast<std::uint16_t>(address + 1), static_cast<std::uint8_t>(value & 0xFF));
    }

    QUILLON_HOT void pushByte(std::uint8_t value) {
        write(sp, value);
        sp = static_cast<std::uint16_t>(sp - 1);
    }

    QUILLON_HOT std::uint8_t pullByte() {
        sp = static_cast<std::uint16_t>(sp + 1);
        return read(sp);
    }

    QUILLON_HOT void pushWord(std::uint16_t value) {
        pushByte(static_cast<std::uint8_t>(value & 0xFF));
        pushByte(static_cast<std::uint8_t>(value >> 8));
    }

    QUILLON_HOT std::uint16_t pullWord() {
        const std::uint8_t high = pullByte();
        const std::uint8_t low = pullByte();
        return static_cast<std::uint16_t>(high << 8 | low);
    }

    QUILLON_HOT void pushAllRegisters() {
        pushWord(static_cast<std::uint16_t>(pc));
        pushWord(x);
        pushByte(a());
        pushByte(b());
        pushByte(cc);
    }

    // The instruction's opcode, with its operand bytes ready in operandBytes; PC is left
    // on the first operand byte. Where the page allows, all come in one load. Elsewhere
    // they are read over the bus one by one, in the order and from the addresses the
    // instruction reads them (every instruction reads its operands before anything else).
    QUILLON_HOT std::uint8_t fetchInstruction() {
        HistoryEntry& entry = *currentEntry;
        entry.pcBefore = pc;
        if (wholeWordAt(pc)) [[likely]] {
            std::uint32_t word;
            std::memcpy(&word, storageAt(pc), sizeof word);
            entry.codeBytes = word;
            operandBytes = word >> 8;
            pc = pc + 1;
            return static_cast<std::uint8_t>(word);
        }
        entry.codeBytes = storedCodeBytes(map, cpu.machine.memoryImage.data(), static_cast<std::uint16_t>(pc));
        cyclesNotRunYet = 0;  // the last instruction's have run
        const std::uint8_t opcode = fetchOpcode();
        pc = static_cast<std::uint16_t>(pc + 1);
        readOperandsOverTheBus(operandReads[opcode]);
        return opcode;
    }

    QUILLON_HOT void readOperandsOverTheBus(unsigned count) {
        operandBytes = 0;
        for (unsigned i = 0; i < count; ++i) {
            operandBytes |= static_cast<std::uint32_t>(read(static_cast<std::uint16_t>(pc))) << (8 * i);
            pc = static_cast<std::uint16_t>(pc + 1);
        }
        // Back to the first operand: the instruction steps PC over them as it takes them.
        pc = static_cast<std::uint16_t>(pc - count);
    }

    // Operands.
    QUILLON_HOT std::uint8_t nextByte() {
        const auto value = static_cast<std::uint8_t>(operandBytes);
        operandBytes >>= 8;
        pc = pc + 1;
        return value;
    }

    QUILLON_HOT std::uint16_t nextWord() {
        const std::uint8_t high = nextByte();
        const std::uint8_t low = nextByte();
        return static_cast<std::uint16_t>(high << 8 | low);
    }

    QUILLON_HOT std::uint16_t indexedAddress() { return static_cast<std::uint16_t>(x + nextByte()); }
    QUILLON_HOT std::uint16_t extendedAddress() { return nextWord(); }

    template <Mode mode>
    QUILLON_HOT std::uint16_t effectiveAddress() {
        if constexpr (mode == Mode::Direct) return nextByte();
        else if constexpr (mode == Mode::Indexed) return indexedAddress();
        else return extendedAddress();
    }

    template <Mode mode>
    QUILLON_HOT std::uint8_t operand8() {
        if constexpr (mode == Mode::Immediate) return nextByte();
        else return read(effectiveAddress<mode>());
    }

    template <Mode mode>
    QUILLON_HOT std::uint16_t operand16() {
        if constexpr (mode == Mode::Immediate) return nextWord();
        else return readWord(effectiveAddress<mode>());
    }

    // What reaches past the registers: interrupts, waits and the debugger.
    QUILLON_HOT void checkIrqLines() {
        handBack();
        cpu.checkIrqLines();
        takeBack();
    }

    QUILLON_HOT void eatCycles() {
        handBack();
        cpu.eatCycles();
        takeBack();
    }

    // TAP, CLI and SEI: the lines are looked at again after the next instruction.
    QUILLON_HOT void deferIrqCheck() {
        cpu.deferredIrqCheck = -2;
        forceChecks();
    }

    QUILLON_HOT void haltAndCatchFire() {
        cpu.runControl.haltAndCatchFire();
        forceChecks();
    }

    // Each branch opcode is its own case, so its condition is a constant test of CC.
    template <std::uint8_t opcode>
    QUILLON_HOT void branch() {
        const std::uint8_t offset = nextByte();
        if (branchTaken(opcode, cc)) pc += static_cast<std::uint32_t>(static_cast<std::int8_t>(offset));
        if constexpr (opcode == 0x20) {
            if (offset == branchToItself) eatCycles();
        }
    }

    // Every opcode case starts with its cycles coming off the allowance: a constant
    // where the case is one opcode's.
    QUILLON_HOT void spend(std::uint8_t opcode) {
        cyclesNotRunYet = cycleTable[opcode];
        allowanceLeft -= cyclesNotRunYet;
    }

    QUILLON_HOT void executeOpcode(std::uint8_t opcode);
    QUILLON_HOT void recordAfter(HistoryEntry& entry);
    QUILLON_HOT void moveToNextEntry();
    QUILLON_HOT bool checksAfterInstruction();
    QUILLON_HOT bool loop();
};

// The opcode table is laid out by hand, one opcode per line.
// clang-format off
// Rows 8-F use immediate, direct, indexed, extended in turn; stores and JSR have no
// immediate form.
#define QUILLON_THREE_MODES(opcode, ...)                                 \
    case (opcode) + 0x10: {                                              \
        spend((opcode) + 0x10);                                        \
        [[maybe_unused]] constexpr Mode mode = Mode::Direct;             \
        __VA_ARGS__;                                                     \
        break;                                                           \
    }                                                                    \
    case (opcode) + 0x20: {                                              \
        spend((opcode) + 0x20);                                        \
        [[maybe_unused]] constexpr Mode mode = Mode::Indexed;            \
        __VA_ARGS__;                                                     \
        break;                                                           \
    }                                                                    \
    case (opcode) + 0x30: {                                              \
        spend((opcode) + 0x30);                                        \
        [[maybe_unused]] constexpr Mode mode = Mode::Extended;           \
        __VA_ARGS__;                                                     \
        break;                                                           \
    }

#define QUILLON_FOUR_MODES(opcode, ...)                                  \
    case (opcode): {                                                     \
        spend((opcode));                                               \
        [[maybe_unused]] constexpr Mode mode = Mode::Immediate;          \
        __VA_ARGS__;                                                     \
        break;                                                           \
    }                                                                    \
    QUILLON_THREE_MODES(opcode, __VA_ARGS__)

// A read-modify-write operation on A, B, the indexed and the extended byte.
#define QUILLON_READ_MODIFY_WRITE(low, function)                                     \
    case 0x40 + (low): spend(0x40 + (low)); setA(function(cc, a())); break;        \
    case 0x50 + (low): spend(0x50 + (low)); setB(function(cc, b())); break;        \
    case 0x60 + (low): {                                                             \
        spend(0x60 + (low));                                                       \
        const std::uint16_t ea = indexedAddress();                                   \
        write(ea, function(cc, read(ea)));                                           \
        break;                                                                       \
    }                                                                                \
    case 0x70 + (low): {                                                             \
        spend(0x70 + (low));                                                       \
        const std::uint16_t ea = extendedAddress();                                  \
        write(ea, function(cc, read(ea)));                                           \
        break;                                                                       \
    }

template <bool watchesArmed>
void Cpu6803::Run<watchesArmed>::executeOpcode(std::uint8_t opcode) {
    using namespace flagrule;
    switch (opcode) {
        // Row 0
        case 0x00: spend(0x00); setB(0); break;  // illegal
        case 0x01: spend(0x01); break;  // NOP
        case 0x02: spend(0x02); setA((cc & ccbit::C) ? 0xFF : 0x00); break;  // illegal
        case 0x03: spend(0x03); setA(0xFF); break;  // illegal
        case 0x04: spend(0x04); d = shiftRight16(cc, d); break;  // LSRD
        case 0x05: spend(0x05); d = shiftLeft16(cc, d); break;  // ASLD
        case 0x06: spend(0x06); cc = static_cast<std::uint8_t>(a() | ccbit::alwaysSet); deferIrqCheck(); break;  // TAP
        case 0x07: spend(0x07); setA(static_cast<std::uint8_t>(cc | ccbit::alwaysSet)); break;  // TPA
        case 0x08: spend(0x08); x = static_cast<std::uint16_t>(x + 1); setZero16(cc, x); break;  // INX
        case 0x09: spend(0x09); x = static_cast<std::uint16_t>(x - 1); setZero16(cc, x); break;  // DEX
        case 0x0A: spend(0x0A); cc &= static_cast<std::uint8_t>(~ccbit::V); break;  // CLV
        case 0x0B: spend(0x0B); cc |= ccbit::V; break;  // SEV
        case 0x0C: spend(0x0C); cc &= static_cast<std::uint8_t>(~ccbit::C); break;  // CLC
        case 0x0D: spend(0x0D); cc |= ccbit::C; break;  // SEC
        case 0x0E: spend(0x0E); cc &= static_cast<std::uint8_t>(~ccbit::I); deferIrqCheck(); break;  // CLI
        case 0x0F: spend(0x0F); cc |= ccbit::I; deferIrqCheck(); break;  // SEI

        // Row 1
        case 0x10: spend(0x10); setA(subtract8(cc, a(), b(), 0)); break;  // SBA
        case 0x11: spend(0x11); subtract8(cc, a(), b(), 0); break;  // CBA
        case 0x12: spend(0x12); setA(subtract8(cc, a(), b(), cc & ccbit::C)); break;  // illegal (ASX1 on the 6301)
        case 0x13: spend(0x13); setA(subtract8(cc, a(), b(), 1)); break;  // illegal (ASX2 on the 6301)
        case 0x14: case 0x1C: spend(opcode); setB(decrement(cc, a())); break;  // illegal
        case 0x15: case 0x1D: spend(opcode); setA(decrement(cc, b())); break;  // illegal
        case 0x16: case 0x1E: spend(opcode); setB(a()); setLogical8(cc, b()); break;  // TAB; $1E illegal
        case 0x17: spend(0x17); setA(b()); setLogical8(cc, a()); break;  // TBA
        case 0x18: case 0x1A: case 0x1B: spend(opcode); setA(add8(cc, a(), b(), 0)); break;  // ABA; $18 and $1A illegal
        case 0x19: spend(0x19); setA(decimalAdjust(cc, a())); break;  // DAA
        case 0x1F: spend(0x1F); setA(b()); setLogical8(cc, a()); cc |= ccbit::C; break;  // illegal

        // Row 2: branches read their offset whether taken or not.
        // BRA BRN BHI BLS BCC BCS BNE BEQ BVC BVS BPL BMI BGE BLT BGT BLE
        case 0x20: spend(0x20); branch<0x20>(); break;
        case 0x21: spend(0x21); branch<0x21>(); break;
        case 0x22: spend(0x22); branch<0x22>(); break;
        case 0x23: spend(0x23); branch<0x23>(); break;
        case 0x24: spend(0x24); branch<0x24>(); break;
        case 0x25: spend(0x25); branch<0x25>(); break;
        case 0x26: spend(0x26); branch<0x26>(); break;
        case 0x27: spend(0x27); branch<0x27>(); break;
        case 0x28: spend(0x28); branch<0x28>(); break;
        case 0x29: spend(0x29); branch<0x29>(); break;
        case 0x2A: spend(0x2A); branch<0x2A>(); break;
        case 0x2B: spend(0x2B); branch<0x2B>(); break;
        case 0x2C: spend(0x2C); branch<0x2C>(); break;
        case 0x2D: spend(0x2D); branch<0x2D>(); break;
        case 0x2E: spend(0x2E); branch<0x2E>(); break;
        case 0x2F: spend(0x2F); branch<0x2F>(); break;

        // Row 3
        case 0x30: spend(0x30); x = static_cast<std::uint16_t>(sp + 1); break;  // TSX
        case 0x31: spend(0x31); sp = static_cast<std::uint16_t>(sp + 1); break;  // INS
        case 0x32: spend(0x32); setA(pullByte()); break;  // PULA
        case 0x33: spend(0x33); setB(pullByte()); break;  // PULB
        case 0x34: spend(0x34); sp = static_cast<std::uint16_t>(sp - 1); break;  // DES
        case 0x35: spend(0x35); sp = static_cast<std::uint16_t>(x - 1); break;  // TXS
        case 0x36: spend(0x36); pushByte(a()); break;  // PSHA
        case 0x37: spend(0x37); pushByte(b()); break;  // PSHB
        case 0x38: spend(0x38); x = pullWord(); break;  // PULX
        case 0x39: spend(0x39); pc = pullWord(); break;  // RTS
        case 0x3A: spend(0x3A); x = static_cast<std::uint16_t>(x + b()); break;  // ABX
        case 0x3B: spend(0x3B); // RTI
            cc = static_cast<std::uint8_t>(pullByte() | ccbit::alwaysSet);
            setB(pullByte());
            setA(pullByte());
            x = pullWord();
            pc = pullWord();
            checkIrqLines();
            break;
        case 0x3C: spend(0x3C); pushWord(x); break;  // PSHX
        case 0x3D: spend(0x3D); d = multiply(cc, a(), b()); break;  // MUL
        case 0x3E: spend(0x3E); // WAI
            pushAllRegisters();
            handBack();
            cpu.waitingForInterrupt = true;
            cpu.checkIrqLines();
            if (cpu.waitingForInterrupt) cpu.eatCycles();
            takeBack();
            break;
        case 0x3F: spend(0x3F); // SWI
            pushAllRegisters();
            cc |= ccbit::I;
            pc = readWord(vector6803::softwareInterrupt);
            break;

        // Rows 4-7: accumulator and memory operations.
        QUILLON_READ_MODIFY_WRITE(0x0, negate)                // NEGA NEGB NEG NEG
        QUILLON_READ_MODIFY_WRITE(0x3, complement)            // COMA COMB COM COM
        QUILLON_READ_MODIFY_WRITE(0x4, logicalShiftRight)     // LSRA LSRB LSR LSR
        QUILLON_READ_MODIFY_WRITE(0x6, rotateRight)           // RORA RORB ROR ROR
        QUILLON_READ_MODIFY_WRITE(0x7, arithmeticShiftRight)  // ASRA ASRB ASR ASR
        QUILLON_READ_MODIFY_WRITE(0x8, shiftLeft)             // ASLA ASLB ASL ASL
        QUILLON_READ_MODIFY_WRITE(0x9, rotateLeft)            // ROLA ROLB ROL ROL
        QUILLON_READ_MODIFY_WRITE(0xA, decrement)             // DECA DECB DEC DEC
        QUILLON_READ_MODIFY_WRITE(0xB, decrement)             // illegal ($6B, $7B: TIM on the 6301)
        QUILLON_READ_MODIFY_WRITE(0xC, increment)             // INCA INCB INC INC
        case 0x41: spend(0x41); testKeepingValue(cc, a()); break;  // illegal
        case 0x51: spend(0x51); testKeepingValue(cc, b()); break;  // illegal
        case 0x61: spend(0x61); testKeepingValue(cc, read(indexedAddress())); break;  // illegal (AIM on the 6301)
        case 0x71: spend(0x71); testKeepingValue(cc, read(extendedAddress())); break;  // illegal (AIM on the 6301)
        case 0x42: spend(0x42); setA(subtract8(cc, 0, a(), cc & ccbit::C)); break;  // illegal
        case 0x52: spend(0x52); setB(subtract8(cc, 0, b(), cc & ccbit::C)); break;  // illegal
        case 0x62: case 0x72: spend(opcode); {  // illegal (OIM on the 6301)
            const std::uint16_t ea = opcode == 0x62 ? indexedAddress() : extendedAddress();
            write(ea, negateWithBorrowIn(cc, read(ea)));
            break;
        }
        case 0x45: spend(0x45); setA(logicalShiftRight(cc, a())); break;  // illegal
        case 0x55: spend(0x55); setB(logicalShiftRight(cc, b())); break;  // illegal
        case 0x65: case 0x75: spend(opcode); {  // illegal (EIM on the 6301)
            const std::uint16_t ea = opcode == 0x65 ? indexedAddress() : extendedAddress();
            const std::uint8_t value = read(ea);
            logicalShiftRight(cc, value);  // flags of the shift, value written back as it was
            write(ea, value);
            break;
        }
        case 0x4D: spend(0x4D); test(cc, a()); break;  // TSTA
        case 0x5D: spend(0x5D); test(cc, b()); break;  // TSTB
        case 0x6D: spend(0x6D); test(cc, read(indexedAddress())); break;  // TST
        case 0x7D: spend(0x7D); test(cc, read(extendedAddress())); break;  // TST
        case 0x4E: case 0x5E: spend(opcode); haltAndCatchFire(); break;  // illegal: halts
        case 0x4F: spend(0x4F); setA(0); clear(cc); break;  // CLRA
        case 0x5F: spend(0x5F); setB(0); clear(cc); break;  // CLRB
        case 0x6E: spend(0x6E); pc = indexedAddress(); break;  // JMP
        case 0x7E: spend(0x7E); pc = extendedAddress(); break;  // JMP
        case 0x6F: spend(0x6F); write(indexedAddress(), 0); clear(cc); break;  // CLR
        case 0x7F: spend(0x7F); write(extendedAddress(), 0); clear(cc); break;  // CLR

        // Rows 8-B: accumulator A, X and S.
        // SUBA
        QUILLON_FOUR_MODES(0x80, setA(subtract8(cc, a(), operand8<mode>(), 0)))
        // CMPA
        QUILLON_FOUR_MODES(0x81, subtract8(cc, a(), operand8<mode>(), 0))
        // SBCA
        QUILLON_FOUR_MODES(0x82, setA(subtract8(cc, a(), operand8<mode>(), cc & ccbit::C)))
        // SUBD
        QUILLON_FOUR_MODES(0x83, d = subtract16(cc, d, operand16<mode>()))
        // ANDA
        QUILLON_FOUR_MODES(0x84, setA(static_cast<std::uint8_t>(a() & operand8<mode>())); setLogical8(cc, a()))
        // BITA
        QUILLON_FOUR_MODES(0x85, setLogical8(cc, static_cast<std::uint8_t>(a() & operand8<mode>())))
        // LDAA
        QUILLON_FOUR_MODES(0x86, setA(operand8<mode>()); setLogical8(cc, a()))
        // EORA
        QUILLON_FOUR_MODES(0x88, setA(static_cast<std::uint8_t>(a() ^ operand8<mode>())); setLogical8(cc, a()))
        // ADCA
        QUILLON_FOUR_MODES(0x89, setA(add8(cc, a(), operand8<mode>(), cc & ccbit::C)))
        // ORAA
        QUILLON_FOUR_MODES(0x8A, setA(static_cast<std::uint8_t>(a() | operand8<mode>())); setLogical8(cc, a()))
        // ADDA
        QUILLON_FOUR_MODES(0x8B, setA(add8(cc, a(), operand8<mode>(), 0)))
        // CPX
        QUILLON_FOUR_MODES(0x8C, subtract16(cc, x, operand16<mode>()))
        // LDS
        QUILLON_FOUR_MODES(0x8E, sp = operand16<mode>(); setMove16(cc, sp))
        // STAA
        QUILLON_THREE_MODES(0x87, write(effectiveAddress<mode>(), a()); setLogical8(cc, a()))
        // JSR
        QUILLON_THREE_MODES(0x8D, {
            const std::uint16_t target = effectiveAddress<mode>();
            pushWord(static_cast<std::uint16_t>(pc));
            pc = target;
        })
        // STS
        QUILLON_THREE_MODES(0x8F, writeWord(effectiveAddress<mode>(), sp); setMove16(cc, sp))
        case 0x8D: spend(0x8D); {  // BSR
            const std::uint8_t offset = nextByte();
            pushWord(static_cast<std::uint16_t>(pc));
            pc += static_cast<std::uint32_t>(static_cast<std::int8_t>(offset));
            break;
        }

        // Rows C-F: accumulator B, D and X.
        // SUBB
        QUILLON_FOUR_MODES(0xC0, setB(subtract8(cc, b(), operand8<mode>(), 0)))
        // CMPB
        QUILLON_FOUR_MODES(0xC1, subtract8(cc, b(), operand8<mode>(), 0))
        // SBCB
        QUILLON_FOUR_MODES(0xC2, setB(subtract8(cc, b(), operand8<mode>(), cc & ccbit::C)))
        // ADDD
        QUILLON_FOUR_MODES(0xC3, d = add16(cc, d, operand16<mode>()))
        // ANDB
        QUILLON_FOUR_MODES(0xC4, setB(static_cast<std::uint8_t>(b() & operand8<mode>())); setLogical8(cc, b()))
        // BITB
        QUILLON_FOUR_MODES(0xC5, setLogical8(cc, static_cast<std::uint8_t>(b() & operand8<mode>())))
        // LDAB
        QUILLON_FOUR_MODES(0xC6, setB(operand8<mode>()); setLogical8(cc, b()))
        // EORB
        QUILLON_FOUR_MODES(0xC8, setB(static_cast<std::uint8_t>(b() ^ operand8<mode>())); setLogical8(cc, b()))
        // ADCB
        QUILLON_FOUR_MODES(0xC9, setB(add8(cc, b(), operand8<mode>(), cc & ccbit::C)))
        // ORAB
        QUILLON_FOUR_MODES(0xCA, setB(static_cast<std::uint8_t>(b() | operand8<mode>())); setLogical8(cc, b()))
        // ADDB
        QUILLON_FOUR_MODES(0xCB, setB(add8(cc, b(), operand8<mode>(), 0)))
        // LDD
        QUILLON_FOUR_MODES(0xCC, d = operand16<mode>(); setMove16(cc, d))
        // LDX
        QUILLON_FOUR_MODES(0xCE, x = operand16<mode>(); setMove16(cc, x))
        // STAB
        QUILLON_THREE_MODES(0xC7, write(effectiveAddress<mode>(), b()); setLogical8(cc, b()))
        // STD
        QUILLON_THREE_MODES(0xCD, writeWord(effectiveAddress<mode>(), d); setMove16(cc, d))
        // STX
        QUILLON_THREE_MODES(0xCF, writeWord(effectiveAddress<mode>(), x); setMove16(cc, x))
        // Store-immediate forms: the operand bytes themselves are the destination.
        case 0x87: case 0xC7: spend(opcode); {  // STAA, STAB
            const auto ea = static_cast<std::uint16_t>(pc);
            pc = pc + 1;
            const std::uint8_t value = opcode == 0x87 ? a() : b();
            write(ea, value);
            setLogical8(cc, value);
            break;
        }
        case 0x8F: case 0xCD: case 0xCF: spend(opcode); {  // STS, STD, STX
            const auto ea = static_cast<std::uint16_t>(pc);
            pc = pc + 2;
            const std::uint16_t value = opcode == 0x8F ? sp : opcode == 0xCD ? d : x;
            writeWord(ea, value);
            setMove16(cc, value);
            break;
        }
    }
}

#undef QUILLON_FOUR_MODES
#undef QUILLON_THREE_MODES
#undef QUILLON_READ_MODIFY_WRITE
// clang-format on

template <bool watchesArmed>
void Cpu6803::Run<watchesArmed>::recordAfter(HistoryEntry& entry) {
    pc &= 0xFFFF;
    entry.pcAfter = pc;
    entry.d = d;
    entry.x = x;
    entry.sp = sp;
    entry.cc = cc;
}

// The running instruction is recorded: the ring moves on, wrapping at its end.
template <bool watchesArmed>
void Cpu6803::Run<watchesArmed>::moveToNextEntry() {
    std::uint32_t& count = cpu.runControl.history.count;
    if (++count == HistoryRing::capacity) count = 0;
    currentEntry = historyBegin() + count;
}

template <bool watchesArmed>
bool Cpu6803::Run<watchesArmed>::loop() {
    for (;;) {
        executeOpcode(fetchInstruction());

        recordAfter(*currentEntry);
        if (allowanceLeft <= 0) [[unlikely]] {
            if (!checksAfterInstruction()) return !watchesChanged;
        } else {
            // The allowance ends before the ring's last entry: no wrap here.
            ++currentEntry;
        }
    }
}

// The end of an instruction once the run's budget is spent, a timer event is due, or
// something asked for a look: a deferred interrupt check, the debugger, a stop, a wait.
// Returns false when the run ends here, with everything handed back.
template <bool watchesArmed>
bool Cpu6803::Run<watchesArmed>::checksAfterInstruction() {
    if (cpu.deferredIrqCheck < 0 && ++cpu.deferredIrqCheck == 0) {
        // Taken before the instruction's cycles count, and recorded as its outcome.
        checkIrqLines();
        recordAfter(*currentEntry);
    }
    cyclesNotRunYet = 0;
    handBack();
    moveToNextEntry();
    if (cpu.runControl.enabledChecks) debuggerAfterInstruction(cpu.system);
    if (cpu.counter >= cpu.nextTimerEvent) cpu.checkTimerEvent();
    if (cpu.runControl.stopReasons || cpu.cyclesLeft <= 0) return false;
    if (cpu.waitingForInterrupt && !cpu.waitForInterrupt()) return false;
    watchesChanged = watchesArmedNow(cpu) != watchesArmed;
    if (watchesChanged) return false;
    takeBack();
    return true;
}

#undef QUILLON_HOT

// Runs instructions until the run ends, in the loop built for the debugger's watches as
// they stand.
void Cpu6803::runInstructions() {
    for (;;) {
        const bool ended = watchesArmedNow(*this) ? Run<true>(*this).loop() : Run<false>(*this).loop();
        if (ended) return;
    }
}

std::int32_t Cpu6803::execute(std::int32_t cycles) {
    if (runControl.stopReasons) return 0;

    // Keep the counter's wrap count from growing across runs.
    const auto wraps = static_cast<std::uint16_t>(counter >> 16);
    const auto compareWrap = static_cast<std::uint16_t>((outputCompare >> 16) - wraps);
    outputCompare = (static_cast<std::uint32_t>(compareWrap) << 16) | (outputCompare & 0xFFFF);
    overflowHigh = static_cast<std::uint16_t>(overflowHigh - wraps);
    counter &= 0xFFFF;
    recomputeNextTimerEvent();

    cyclesLeft = cycles;
    passInterruptEntryCycles();
    // A wait left over from the last run goes on first; otherwise a run always starts an
    // instruction, whatever the interrupt entries before it cost.
    if (!waitingForInterrupt || waitForInterrupt()) runInstructions();

    passInterruptEntryCycles();
    return cycles - cyclesLeft;
}

// Interrupt entries owe their cycles until here. The machine's cycle count takes them at
// the same moment as the counter: a timer interrupt's clicks then fall at the spacing the
// program set on the counter, across run ends too (taking them at entry instead would
// stretch each period by the entry and shorten the first one after every run end).
void Cpu6803::passInterruptEntryCycles() {
    const auto owed = static_cast<std::uint32_t>(extraCycles);
    counter += owed;
    machine.cycleCounter += owed;
    cyclesLeft -= extraCycles;
    if (counter >= nextTimerEvent) checkTimerEvent();
    extraCycles = 0;  // an entry made by this check costs nothing, on either count
}

// Passes the time of a WAI until an interrupt ends it or the run's budget is spent;
// returns whether budget is left to run instructions.
bool Cpu6803::waitForInterrupt() {
    do {
        const std::int32_t before = cyclesLeft;
        eatCycles();
        // A wait that cannot reach a timer event ends the run rather than spin.
        if (waitingForInterrupt && cyclesLeft == before) cyclesLeft = 0;
    } while (waitingForInterrupt && cyclesLeft > 0);
    return cyclesLeft > 0;
}

// How many cycles a run may go on before the end of an instruction has work: a due timer
// event or the end of the budget, or none while a stop, a debugger check, a deferred
// interrupt check or a wait is pending.
std::int32_t Cpu6803::cyclesBeforeChecks() const {
    if (runControl.stopReasons || runControl.enabledChecks || deferredIrqCheck || waitingForInterrupt) return 0;
    if (counter >= nextTimerEvent || cyclesLeft <= 0) return 0;
    const std::uint32_t toTimerEvent = nextTimerEvent - counter;
    return toTimerEvent < static_cast<std::uint32_t>(cyclesLeft) ? static_cast<std::int32_t>(toTimerEvent) : cyclesLeft;
}

// The accesses a run hands to the memory map, with the registers handed back.
std::uint8_t Cpu6803::readOnBus(std::uint16_t address) { return memory.readByte(address); }
void Cpu6803::writeOnBus(std::uint16_t address, std::uint8_t value) { memory.writeByte(address, value); }
std::uint8_t Cpu6803::fetchOnBus(std::uint16_t address) { return memory.fetchOpcode(address); }

// ---------------------------------------------------------------------------------------
// Memory words and the stack outside a run: interrupt entries, reset and the debugger.

std::uint16_t Cpu6803::readWord(std::uint16_t address) {
    const std::uint8_t high = memory.readByte(address);
    const std::uint8_t low = memory.readByte(static_cast<std::uint16_t>(address + 1));
    return static_cast<std::uint16_t>(high << 8 | low);
}

void Cpu6803::writeWord(std::uint16_t address, std::uint16_t value) {
    memory.writeByte(address, static_cast<std::uint8_t>(value >> 8));
    memory.writeByte(static_cast<std::uint16_t>(address + 1), static_cast<std::uint8_t>(value & 0xFF));
}

void Cpu6803::pushByte(std::uint8_t value) {
    memory.writeByte(sp, value);
    sp = static_cast<std::uint16_t>(sp - 1);
}

void Cpu6803::pushWord(std::uint16_t value) {
    pushByte(static_cast<std::uint8_t>(value & 0xFF));
    pushByte(static_cast<std::uint8_t>(value >> 8));
}

void Cpu6803::pushAllRegisters() {
    pushWord(pc);
    pushWord(x);
    pushByte(a());
    pushByte(b());
    pushByte(cc);
}

// ---------------------------------------------------------------------------------------
// Register access for the debugger and the cassette traps.

std::uint32_t Cpu6803::getRegister(int id) {
    switch (id) {
        case reg::PC:
        case reg::GenericPc: return pc;
        case reg::SP:
        case reg::GenericSp: return sp;
        case reg::A: return a();
        case reg::B: return b();
        case reg::X: return x;
        case reg::CC: return cc;
        case reg::NmiLine: return nmiLine;
        case reg::Irq1Line: return irq1Line;
        case reg::PreviousPc: return previousPc;
        default: break;
    }
    if (id > reg::StackTop) return 0;
    // Stack words, computed without wrapping: one past $FFFF reads as nothing.
    const long long offset = static_cast<long long>(sp) - 2LL * id - 8;
    if (offset >= 0xFFFF) return 0;
    const auto at = static_cast<std::uint16_t>(offset);
    const std::uint8_t low = memory.readByte(static_cast<std::uint16_t>(at + 1));
    const std::uint8_t high = memory.readByte(at);
    return static_cast<std::uint32_t>(high << 8 | low);
}

void Cpu6803::setRegister(int id, std::uint32_t value) {
    const auto word = static_cast<std::uint16_t>(value & 0xFFFF);
    const auto byte = static_cast<std::uint8_t>(value & 0xFF);
    switch (id) {
        case reg::PC:
        case reg::GenericPc: pc = word; return;
        case reg::SP:
        case reg::GenericSp: sp = word; return;
        case reg::A: setA(byte); return;
        case reg::B: setB(byte); return;
        case reg::X: x = word; return;
        case reg::CC: cc = byte; return;
        case reg::NmiLine: setInputLine(LineNmi, static_cast<int>(value)); return;
        case reg::Irq1Line: setInputLine(LineIrq1, static_cast<int>(value)); return;
        default: break;
    }
    if (id > reg::StackTop) return;
    const long long offset = static_cast<long long>(sp) - 2LL * id - 8;
    if (offset >= 0xFFFF) return;
    writeWord(static_cast<std::uint16_t>(offset), word);
}

void Cpu6803::takeSnapshot(RegisterSnapshot& snapshot) const {
    snapshot.cc = cc;
    snapshot.a = a();
    snapshot.b = b();
    snapshot.d = d;
    snapshot.x = x;
    snapshot.sp = sp;
    snapshot.pc = pc;
}

void Cpu6803::applySnapshot(const RegisterSnapshot& snapshot) {
    setRegister(reg::CC, static_cast<std::uint8_t>(snapshot.cc | ccbit::alwaysSet));
    setRegister(reg::A, snapshot.a);
    setRegister(reg::B, snapshot.b);
    setRegister(reg::X, snapshot.x);
    setRegister(reg::SP, snapshot.sp);
    if (snapshot.pc != pc) setRegister(reg::GenericPc, snapshot.pc);
}

}  // namespace quillon
