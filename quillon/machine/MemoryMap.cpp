/*
 * Routes CPU accesses through two per-address tables that buildMemoryMap fills: an access word
 * whose low part classes the read and whose shifted part classes the write, and a pointer to the
 * byte behind the address. Plain storage is served inline from that pointer. The rest comes here,
 * where readIndirect and writeIndirect split the keyboard latch and its images from the on-chip
 * registers and hand each to its hook. buildMemoryMap also finds the pages whose bytes lie in one
 * run, for four-byte code loads, and setTrapPageLimits shuts the cassette trap pages out of those
 * loads while the traps are armed.
 */
#include "machine/MemoryMap.h"

#include "machine/ChipRegisters6803.h"
#include "machine/BusHooks.h"
#include "settings/Settings.h"

#include <bit>

namespace quillon {

namespace {

using namespace chipreg;

// Registers the processor answers itself: port 1's direction and the timer's.
bool isCpuInternal(unsigned reg) { return reg == port1Ddr || (reg >= timerControl && reg <= inputCaptureLow); }

// Registers whose writes the processor acts on, beyond storing the byte.
bool isCpuWritable(unsigned reg) {
    return reg <= port2Ddr || (reg >= timerControl && reg <= outputCompareLow) || reg == ramControl;
}

}  // namespace

std::uint8_t MemoryMap::readIndirect(std::uint16_t address, std::uint32_t word) {
    // The latch at $BFFF and its images all read the keyboard rows, with Port 1's data and
    // direction taken from the image.
    if (word & (access::IoPort | access::IoMirror))
        return readRows(system, machine.memoryImage[port1Data], machine.memoryImage[port1Ddr], address);
    if (word & access::ChipRegister) return readChipRegister(address);
    return 0xFF;
}

void MemoryMap::writeIndirect(std::uint16_t address, std::uint8_t value, std::uint32_t word) {
    // Only the write class counts here; writeByte has already dropped writes with no port, image
    // or register class, so anything that is not the latch is a register.
    const std::uint32_t writeClass = word >> access::writeShift;
    if (writeClass & (access::IoPort | access::IoMirror)) writeLatch(value);
    else writeChipRegister(address, value);
}

std::uint8_t MemoryMap::readChipRegister(std::uint16_t address) {
    const auto reg = static_cast<std::uint8_t>(address & 0x1F);
    if (isCpuInternal(reg)) return cpuReadInternal(system, reg);
    switch (reg) {
        case port1Data: return machine.memoryImage[port1Data];
        case port2Data: return readPort2(system, machine.memoryImage[port1Data]);
        // Ports 3 and 4 are not bonded out on the MC6803 in this mode: the bus floats.
        case port3Ddr:
        case port4Ddr:
        case port3Data:
        case port4Data:
        // These give the low byte of the address read, so each reads as its own register number.
        case port3Control: return static_cast<std::uint8_t>(address & 0xFF);
        case serialControl: return 0x20;  // transmit register empty
        case serialReceiveData: return 0x00;
        case ramControl: return 0x7F;
        default: return 0xFF;  // $01, $10, $13, $15-$1F
    }
}

void MemoryMap::writeChipRegister(std::uint16_t address, std::uint8_t value) {
    const auto reg = static_cast<std::uint8_t>(address & 0x1F);
    // Port 2 writes go only to the hook and are not stored in the image.
    if (reg == port2Data) {
        onPort2Write(system, value);
        return;
    }
    // Every other register keeps its byte in the image, which is what the unattached
    // cpuReadInternal reads back; the processor hook runs only for registers it acts on.
    machine.memoryImage[reg] = value;
    if (isCpuWritable(reg)) cpuWriteInternal(system, reg, value);
}

void MemoryMap::writeLatch(std::uint8_t value) {
    machine.memoryImage[ioLatchAddress] = value;
    const auto bit = static_cast<std::uint8_t>(value & 0x80);
    // The speaker hook fires only when bit 7 changes: writing $80 twice stores both bytes but
    // signals one edge, stamped with the cycle count of the first write.
    if (bit == machine.speakerBit) return;
    machine.speakerBit = bit;
    onSpeakerWrite(system, machine.cycleCounter, bit ? 1 : 0);
}

// Looking must not change the machine: no timer flag cleared, no QuickType step or stall
// counted, no tape moved.
std::uint8_t MemoryMap::peekByte(std::uint16_t address) {
    const std::uint32_t word = accessClass[address];
    if (word & access::Direct) return *backingPointer[address];
    // peekRows stands in for readRows, so looking takes no QuickType step.
    if (word & (access::IoPort | access::IoMirror))
        return peekRows(system, machine.memoryImage[port1Data], machine.memoryImage[port1Ddr], address);
    if (word & access::ChipRegister) {
        const auto reg = static_cast<std::uint8_t>(address & 0x1F);
        if (isCpuInternal(reg)) return cpuPeekInternal(system, reg);
        if (reg == port2Data) return peekPort2(system, machine.memoryImage[port1Data]);
    }
    // Other registers fall through to readIndirect, whose remaining cases read the image or
    // constants and change nothing.
    return readIndirect(address, word);
}

void MemoryMap::checkRead(std::uint16_t address) { debuggerCheckRead(system, address, accessClass[address] & 0xFFFF); }

void MemoryMap::checkWrite(std::uint16_t address, std::uint8_t value) {
    // The debugger gets the write class and the value before writeByte stores it.
    debuggerCheckWrite(system, address, value, accessClass[address] >> access::writeShift);
}

std::uint8_t MemoryMap::fetchAtTrap(std::uint16_t address) {
    std::uint8_t opcode = 0;
    if (offerTrapFetch(system, address, opcode)) return opcode;
    // When the cassette declines, the fetch is an ordinary read, watch hooks included.
    return readByte(address);
}

namespace {

// Writes one range of the map; `pointerFor` gives the backing byte of each address.
template <typename PointerFor>
void mapRange(MemoryMap& map, unsigned first, unsigned last, std::uint32_t word, PointerFor pointerFor) {
    // Both ends are inclusive: $0020-$007F maps 96 bytes.
    for (unsigned address = first; address <= last; ++address) {
        map.accessClass[address] = word;
        map.backingPointer[address] = pointerFor(address);
    }
}

void mapRam(MemoryMap& map, unsigned first, unsigned last) {
    auto* image = map.machine.memoryImage.data();
    mapRange(map, first, last, access::ramWord, [image](unsigned a) { return image + a; });
}

void mapUnmapped(MemoryMap& map, unsigned first, unsigned last) {
    auto* openBus = map.openBusPage.data();
    // Unmapped space reads the low byte of its own address: openBusPage holds 0-255, so $1234
    // reads $34.
    mapRange(map, first, last, access::unmappedWord, [openBus](unsigned a) { return openBus + (a & 0xFF); });
}

void mapNoPointer(MemoryMap& map, unsigned first, unsigned last, std::uint32_t word) {
    mapRange(map, first, last, word, [](unsigned) -> std::uint8_t* { return nullptr; });
}

// The 4 KiB at $4000 seen again through partial address decoding.
void mapRamImage(MemoryMap& map, unsigned first, unsigned last, std::uint32_t word) {
    auto* ram = map.machine.memoryImage.data() + 0x4000;
    // Only the low 12 bits pick the byte: $6123 reaches $4123.
    mapRange(map, first, last, word, [ram](unsigned a) { return ram + (a & 0x0FFF); });
}

void mapRom(MemoryMap& map, unsigned first, unsigned last) {
    auto* image = map.machine.memoryImage.data();
    mapRange(map, first, last, access::romWord, [image](unsigned a) { return image + a; });
}

void mapLowRam(MemoryMap& map, MemoryConfiguration config) {
    const bool enhanced = config == MemoryConfiguration::Enhanced;
    // All 32 register addresses start pointerless; the next line then backs Port 1's data byte
    // with the image, overriding that one slot.
    mapNoPointer(map, 0x0000, 0x001F, access::chipRegisterWord);
    auto* image = map.machine.memoryImage.data();
    mapRange(map, port1Data, port1Data, access::port1DataWord, [image](unsigned a) { return image + a; });
    if (enhanced) mapRam(map, 0x0020, 0x007F);
    else mapUnmapped(map, 0x0020, 0x007F);
    mapRam(map, 0x0080, 0x00FF);
    if (enhanced) mapRam(map, 0x0100, 0x0FFF);
    else mapUnmapped(map, 0x0100, 0x0FFF);
    if (enhanced || config == MemoryConfiguration::Expansion40K) mapRam(map, 0x1000, 0x3FFF);
    else mapUnmapped(map, 0x1000, 0x3FFF);
    mapRam(map, 0x4000, 0x4FFF);
    // Standard has the 4 KiB at $4000 seen four times, and only the image at $6000-$6FFF takes
    // writes; every other configuration has RAM through $7FFF.
    if (config == MemoryConfiguration::Standard) {
        mapRamImage(map, 0x5000, 0x5FFF, access::readOnlyRamImageWord);
        mapRamImage(map, 0x6000, 0x6FFF, access::readWriteRamImageWord);
        mapRamImage(map, 0x7000, 0x7FFF, access::readOnlyRamImageWord);
    } else {
        mapRam(map, 0x5000, 0x7FFF);
    }
}

void mapPortArea(MemoryMap& map, MemoryConfiguration config) {
    using enum MemoryConfiguration;
    auto ramOrPort = [&](unsigned first, unsigned last, bool ram) {
        if (ram) mapRam(map, first, last);
        else mapNoPointer(map, first, last, access::portImageWord);
    };
    // $8000 is RAM in every configuration but Standard, $9000 with Expansion40K or Enhanced, and
    // $A000-$BEFF only with Enhanced; otherwise these ranges are latch images.
    ramOrPort(0x8000, 0x8FFF, config != Standard);
    ramOrPort(0x9000, 0x9FFF, config == Expansion40K || config == Enhanced);
    ramOrPort(0xA000, 0xBEFF, config == Enhanced);
    // The port and its nearest images answer in every configuration.
    mapNoPointer(map, 0xBF00, 0xBFFE, access::portImageWord);
    mapNoPointer(map, 0xBFFF, 0xBFFF, access::portWord);
}

void mapRomArea(MemoryMap& map, MemoryConfiguration config, const Settings& settings) {
    using enum MemoryConfiguration;
    // With a writable ROM area, $C000-$FFFF is plain RAM, so the ROM copy in the image can be
    // overwritten.
    const bool romWritable = config == Enhanced && settings.writeROMflag;
    if (romWritable) {
        mapRam(map, 0xC000, 0xFFFF);
        return;
    }
    if (map.machine.romSize == 16384) {
        mapRom(map, 0xC000, 0xDFFF);
    } else if (config == Expansion40K || config == Enhanced) {
        mapRam(map, 0xC000, 0xDFFF);
    } else {
        // An 8 KiB ROM with no RAM here shows its upper copy at $C000-$DFFF: $C123 reads $E123.
        auto* image = map.machine.memoryImage.data();
        mapRange(map, 0xC000, 0xDFFF, access::romImageWord, [image](unsigned a) { return image + a + 0x2000; });
    }
    mapRom(map, 0xE000, 0xFFFF);
}

// A page qualifies when every address reads straight from storage, byte after byte.
const std::uint8_t* contiguousStorage(const MemoryMap& map, unsigned page) {
    // On a host that is not little-endian no page qualifies, so every fetch limit becomes -1.
    if constexpr (std::endian::native != std::endian::little) return nullptr;
    const unsigned first = page << 8;
    const std::uint8_t* start = map.backingPointer[first];
    for (unsigned offset = 0; offset < 0x100; ++offset) {
        // Each byte must be Direct and lie one past the previous; page $00 fails because its
        // registers are pointerless.
        if (!(map.accessClass[first + offset] & access::Direct)) return nullptr;
        if (map.backingPointer[first + offset] != start + offset) return nullptr;
    }
    return start;
}

constexpr std::int32_t neverWhole = -1;

// Four bytes from any offset of a page are one load where the next page is code storage
// that follows on in memory; page $FF is followed by the on-chip registers.
std::int32_t fetchLimitOf(const MemoryMap& map, unsigned page) {
    const std::uint8_t* bytes = map.codePages[page];
    if (!bytes) return neverWhole;
    // In Standard, page $4F ends at $4FFF while page $50 points back at $4000, so $4F gets $FC;
    // page $40, followed by $41 in the same image, gets $FF.
    const bool nextFollows = page < 0xFF && map.codePages[page + 1] == bytes + 0x100;
    return nextFollows ? 0xFF : static_cast<std::int32_t>(MemoryMap::lastWholeWordInPage);
}

void findCodePages(MemoryMap& map) {
    for (unsigned page = 0; page < map.codePages.size(); ++page) map.codePages[page] = contiguousStorage(map, page);
    // This runs as a second pass because each page's limit looks at the next page's entry.
    for (unsigned page = 0; page < map.codePages.size(); ++page) map.fetchLimit[page] = fetchLimitOf(map, page);
    // Fresh limits leave the trap pages open, so the flag must say so, or the next
    // armTrapPages(true) would skip closing them.
    map.trapPagesArmed = false;
}

}  // namespace

void MemoryMap::setTrapPageLimits(bool armed) {
    // The traps span pages $FE and $FF; when armed, both get -1, so every fetch there takes
    // fetchOpcode's byte path.
    for (unsigned page = firstTrapAddress >> 8; page <= lastTrapAddress >> 8u; ++page)
        fetchLimit[page] = armed ? neverWhole : fetchLimitOf(*this, page);
    trapPagesArmed = armed;
}

void buildMemoryMap(MemoryMap& map, const Settings& settings) {
    // Clearing first gives any address no range touches word 0 and a null pointer, so it reads as
    // $FF and drops writes.
    map.accessClass.fill(0);
    map.backingPointer.fill(nullptr);
    for (unsigned i = 0; i < map.openBusPage.size(); ++i) map.openBusPage[i] = static_cast<std::uint8_t>(i);
    const MemoryConfiguration config = memoryConfiguration(settings);
    mapLowRam(map, config);
    mapPortArea(map, config);
    mapRomArea(map, config, settings);
    // Code pages are found only after every range is in place, since they depend on the final
    // pointers.
    findCodePages(map);
}

}  // namespace quillon
