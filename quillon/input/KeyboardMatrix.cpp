#include "input/KeyboardMatrix.h"

#include "input/QuickType.h"
#include "settings/VirtualKeys.h"
#include "machine/BusHooks.h"

#include <bit>
#include <cstring>

namespace quillon {

namespace {

// What a keyboard-port read gives before any key pulls a row low, by the address's low
// byte: the port's images answer with a few bits of their own, and some of them drop a
// bit more on odd cycles.
struct RowReadTables {
    std::array<std::uint8_t, 256> base{};
    std::array<std::uint8_t, 256> oddCycleMask{};
};

constexpr RowReadTables makeRowReadTables() {
    struct Range {
        unsigned first;
        unsigned last;
        std::uint8_t value;
    };
    constexpr Range baseRanges[] = {
        {0x00, 0x02, 0xFF}, {0x03, 0x07, 0x7F}, {0x08, 0x09, 0xFF}, {0x0A, 0x0F, 0x7F}, {0x10, 0x10, 0xFF},
        {0x11, 0x16, 0x7F}, {0x17, 0x17, 0x3F}, {0x18, 0x1E, 0x7F}, {0x1F, 0x1F, 0x3F}, {0x20, 0x20, 0x7F},
        {0x21, 0x27, 0x3F}, {0x28, 0x28, 0x7F}, {0x29, 0x3F, 0x3F}, {0x40, 0x40, 0xFF}, {0x41, 0x7F, 0x7F},
        {0x80, 0x86, 0xFF}, {0x87, 0x87, 0xBF}, {0x88, 0x8E, 0xFF}, {0x8F, 0x8F, 0xBF}, {0x90, 0x92, 0xFF},
        {0x93, 0x93, 0xBF}, {0x94, 0x94, 0xFF}, {0x95, 0x97, 0xBF}, {0x98, 0x9A, 0xFF}, {0x9B, 0xBF, 0xBF},
        {0xC0, 0xFF, 0xFF},
    };
    constexpr Range oddMasks[] = {
        {0x02, 0x02, 0x7F}, {0x09, 0x09, 0x7F}, {0x10, 0x10, 0x7F}, {0x1D, 0x1E, 0x3F},
        {0x28, 0x28, 0x3F}, {0x94, 0x94, 0xBF}, {0x99, 0x99, 0xBF},
    };
    RowReadTables tables;
    for (const Range& range : baseRanges)
        for (unsigned low = range.first; low <= range.last; ++low) tables.base[low] = range.value;
    for (const Range& range : oddMasks)
        for (unsigned low = range.first; low <= range.last; ++low) tables.oddCycleMask[low] = range.value;
    return tables;
}

constexpr RowReadTables rowReadTables = makeRowReadTables();
// The latch's own address is answered without the tables: the execute loop reads it
// without bringing the cycle count up to date.
static_assert(rowReadTables.base[ioLatchAddress & 0xFF] == KeyboardMatrix::latchRowsNoKey);
static_assert(rowReadTables.oddCycleMask[ioLatchAddress & 0xFF] == 0);

// The rows (as data bits) that have a key in each column: codes 27..29 sit in the middle
// row of columns 2..4 and are not wired.
constexpr std::uint8_t wiredRows[8] = {0x3F, 0x3F, 0x37, 0x37, 0x37, 0x3F, 0x3F, 0x3F};

}  // namespace

KeyboardMatrix::KeyboardMatrix(Emulator& systemRef, const Machine& machineRef, const Settings& settingsRef,
                               HostServices& hostRef, Joysticks& joysticksRef, QuickType& quickTypeRef)
    : system(systemRef), machine(machineRef), settings(settingsRef), host(hostRef), joysticks(joysticksRef),
      quickType(quickTypeRef) {
    selectModel();
}

std::uint8_t KeyboardMatrix::readImageRows(std::uint8_t port1Data, std::uint8_t port1Direction, std::uint16_t address,
                                           bool cpuRead) {
    const unsigned low = address & 0xFFu;
    auto value = rowReadTables.base[low];
    if ((machine.cycleCounter & 1u) && rowReadTables.oddCycleMask[low]) value &= rowReadTables.oddCycleMask[low];
    return pullRows(value, port1Data, port1Direction, cpuRead);
}

// Out of line: a prompt's scans find no key down, and return before saving a register.
std::uint8_t KeyboardMatrix::rowsWithKeysDown(std::uint8_t value, unsigned selected, bool cpuRead) {
    int found = 0;
    for (unsigned lines = selected; lines != 0; lines &= lines - 1) {
        const int column = 7 - std::countr_zero(lines);  // column 0 is P17
        const std::uint8_t* rows = &keyDown[static_cast<std::size_t>(column * 6)];
        if (!(rows[0] | rows[1] | rows[2] | rows[3] | rows[4] | rows[5])) continue;
        for (int row = 0; row < 6; ++row) {
            const auto bit = static_cast<std::uint8_t>(0x20 >> row);
            if (rows[row] && (wiredRows[column] & bit)) {
                value = static_cast<std::uint8_t>(value & ~bit);
                ++found;
            }
        }
    }
    if (cpuRead && found && quickType.isActive() && scriptPlaying(system)) quickType.stallCount += found;
    return value;
}

// A CPU read while QuickType types: the keys it holds change as it steps, so CONTROL is
// looked at after the step, as the lines are read in turn.
bool KeyboardMatrix::keyLineLowPacingQuickType(std::uint8_t port1Data) {
    // A tape loader or the printer's wait reads Port 2 on and on: no stall of the typing.
    if (scriptPlaying(system) && !busyWithFiles(system)) ++quickType.stallCount;
    const bool low = heldAndSelected(port1Data, shiftColumn, keyflag::Shift) ||
                     heldAndSelected(port1Data, breakColumn, keyflag::Break);
    if (!(port1Data & breakColumn)) {
        // The ROM reads BREAK's column once per keyboard scan: QuickType's clock.
        quickType.stallCount = 0;
        quickType.step();
    }
    return low || heldAndSelected(port1Data, controlColumn, keyflag::Control);
}

void KeyboardMatrix::scanHost() {
    if (quickType.isActive()) {
        quickType.frameTick();
        return;
    }
    clearKeys();
    HostKeyboardState keys = host.keyboardState();
    // The controllers are the window's only while it has the focus, like the keys.
    if (keys.focused) {
        joysticks.poll(host);
    } else {
        keys.down.fill(false);
        joysticks.release();
    }
    if (settings.emulatedflag) scanEmulated(keys);
    else scanSensible(keys);
    mergeOnScreenKeys();
}

void KeyboardMatrix::scanEmulated(const HostKeyboardState& keys) {
    for (int virtualKey = 0; virtualKey < 256; ++virtualKey)
        if (keys.down[static_cast<std::size_t>(virtualKey)]) pressHostCode(virtualKey);

    if (!settings.joykeyenable) return;
    for (int index = 0; index < 2; ++index) {
        if (joysticks.absent(index)) continue;
        const int base = index == 0 ? hostcode::joystick1 : hostcode::joystick2;
        const int bits = joysticks.bits[static_cast<std::size_t>(index)];
        if (!(bits & joybit::Left)) pressHostCode(base + hostcode::Left);
        if (!(bits & joybit::Right)) pressHostCode(base + hostcode::Right);
        if (!(bits & joybit::Up)) pressHostCode(base + hostcode::Up);
        if (!(bits & joybit::Down)) pressHostCode(base + hostcode::Down);
        const auto& buttons = joysticks.buttons(index);
        for (int button = 0; button < hostcode::buttonCount; ++button)
            if (buttons[static_cast<std::size_t>(button)]) pressHostCode(base + hostcode::firstButton + button);
    }
}

void KeyboardMatrix::scanSensible(const HostKeyboardState& keys) {
    const SensibleTables& tables = settings.sensibleTables(alice);
    const SensibleTable& table = keys.down[vk::Shift]     ? tables.shifted
                                 : keys.down[vk::Control] ? tables.control
                                                          : tables.normal;
    if (keys.down[vk::Escape]) {
        keyDown[keyflag::Break] = 1;
        return;
    }
    // One host key per frame: the lowest code that means something.
    for (std::size_t virtualKey = 0; virtualKey < table.size(); ++virtualKey) {
        if (keys.down[virtualKey] && table[virtualKey] != sensible::None) {
            pressSensibleCode(table[virtualKey]);
            return;
        }
    }
}

void KeyboardMatrix::pressHostCode(int hostCode) {
    const auto code = static_cast<std::size_t>(hostCode);
    for (int i = 0; i < bindings.count[code]; ++i) keyDown[bindings.flags[code][static_cast<std::size_t>(i)]] = 1;
}

void KeyboardMatrix::pressSensibleCode(std::uint8_t code) {
    if (code == sensible::None) return;
    if (code & sensible::Control) keyDown[keyflag::Control] = 1;
    if (code & sensible::Shift) keyDown[keyflag::Shift] = 1;
    const int key = code & sensible::KeyMask;
    if (key < keyCodeCount) keyDown[static_cast<std::size_t>(flagIndexOfCode(key))] = 1;
}

void KeyboardMatrix::mergeOnScreenKeys() {
    const int held = onScreen.onScreenKeys();
    if (held & onscreen::Shift) keyDown[keyflag::Shift] = 1;
    if (held & onscreen::Control) keyDown[keyflag::Control] = 1;
    if (held & onscreen::Break) keyDown[keyflag::Break] = 1;
    if (held & onscreen::KeyMask) keyDown[static_cast<std::size_t>((held & onscreen::KeyMask) - 1)] = 1;
}

void KeyboardMatrix::selectModel() {
    alice = settings.IsAlice;
    onScreen.alice = alice;
    clearKeys();
    bindings.build(settings.keyBindings(alice));
}

}  // namespace quillon
