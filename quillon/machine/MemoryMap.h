#pragma once
// What every CPU address does on a read and on a write. Two tables, rebuilt at each
// hard reset, make the common case (RAM or ROM) one lookup and one pointer access; the
// rest goes to the on-chip registers, the keyboard port or nowhere. No address can fail.

#include "machine/AccessClass.h"
#include "machine/Machine.h"
#include "machine/RunControl.h"
#include "settings/Settings.h"

#include <array>
#include <cstdint>

namespace quillon {

struct Emulator;
struct Settings;

struct MemoryMap {
    MemoryMap(Machine& machineRef, RunControl& runControlRef, Emulator& systemRef)
        : machine(machineRef), runControl(runControlRef), system(systemRef) {}
    MemoryMap(const MemoryMap&) = delete;
    MemoryMap& operator=(const MemoryMap&) = delete;

    std::array<std::uint32_t, 65536> accessClass{};
    std::array<std::uint8_t*, 65536> backingPointer{};
    std::array<std::uint8_t, 256> openBusPage{};
    // Per 256-byte page, where its bytes lie when the page reads as one contiguous run of
    // plain storage (RAM, ROM or their images), else null: the execute loop takes an
    // instruction's bytes from there in one load.
    std::array<const std::uint8_t*, 256> codePages{};
    // The last offset in a page with four bytes left in it: up to there, a code page
    // gives an instruction's four bytes in one load.
    static constexpr unsigned lastWholeWordInPage = 0xFC;
    // Per page, the last offset from which the execute loop loads four code bytes at once:
    // the page's end where the next page continues the same storage, lastWholeWordInPage
    // where it does not, and -1 (never) where the page is not code storage or holds the
    // cassette's fetch traps while they are armed (see armTrapPages).
    std::array<std::int32_t, 256> fetchLimit{};
    bool trapPagesArmed = false;

    Machine& machine;
    RunControl& runControl;
    Emulator& system;  // what the bus hooks are handed

    // CPU data read.
    std::uint8_t readByte(std::uint16_t address) {
        if (runControl.enabledChecks & readHookChecks) [[unlikely]]
            checkRead(address);
        const std::uint32_t word = accessClass[address];
        if (word & access::Direct) [[likely]]
            return *backingPointer[address];
        return readIndirect(address, word);
    }

    // CPU data write.
    void writeByte(std::uint16_t address, std::uint8_t value) {
        if (runControl.enabledChecks & writeHookChecks) [[unlikely]]
            checkWrite(address, value);
        const std::uint32_t word = accessClass[address];
        if (word & (access::Direct << access::writeShift)) [[likely]] {
            *backingPointer[address] = value;
            return;
        }
        // ROM, read-only images and unmapped space drop the write here.
        if (word & ((access::IoPort | access::IoMirror | access::ChipRegister) << access::writeShift))
            writeIndirect(address, value, word);
    }

    // The execute loop's opcode fetch; the cassette's fast-load traps may answer instead.
    std::uint8_t fetchOpcode(std::uint16_t address) {
        if (address >= firstTrapAddress && address <= lastTrapAddress && machine.romHacksActive) [[unlikely]]
            return fetchAtTrap(address);
        return readByte(address);
    }

    std::uint8_t readOperand(std::uint16_t address) { return readByte(address); }

    // The debugger windows' read: no watch hooks, and timer registers read without the
    // side effects a CPU read has.
    std::uint8_t peekByte(std::uint16_t address);

    static constexpr std::uint16_t firstTrapAddress = 0xFEC4;
    static constexpr std::uint16_t lastTrapAddress = 0xFF4E;

    // Keeps the trap pages out of the loop's whole-word loads while the traps are armed.
    void armTrapPages(bool armed) {
        if (armed != trapPagesArmed) setTrapPageLimits(armed);
    }

private:
    std::uint8_t readIndirect(std::uint16_t address, std::uint32_t word);
    void writeIndirect(std::uint16_t address, std::uint8_t value, std::uint32_t word);
    std::uint8_t readChipRegister(std::uint16_t address);
    void writeChipRegister(std::uint16_t address, std::uint8_t value);
    void writeLatch(std::uint8_t value);
    void checkRead(std::uint16_t address);
    void checkWrite(std::uint16_t address, std::uint8_t value);
    std::uint8_t fetchAtTrap(std::uint16_t address);
    void setTrapPageLimits(bool armed);
};

// Fills both tables and the open-bus page for the configuration in `settings` and the
// loaded ROM's size.
void buildMemoryMap(MemoryMap& map, const Settings& settings);

}  // namespace quillon
