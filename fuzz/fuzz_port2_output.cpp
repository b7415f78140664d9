// The Port 2 output decoder fed random write times and values, with the idle checks,
// resets and printer closes mixed in. Files go to /dev/null, so only the decoding and
// the file handling run. Its state must stay consistent whatever the machine writes.

#include "cassette/Port2Output.h"
#include "cassette/SerialPrinter.h"
#include "host/HostServices.h"
#include "machine/Machine.h"
#include "settings/Settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using namespace quillon;

class NullHost : public HostServices {
public:
    bool acceptSave = true;

    void messageBox(const std::string&, const std::string&) override {}
    void debugOutput(const std::string&) override {}
    std::optional<std::string> chooseFile(const FileDialogRequest& request) override {
        // A tape name must never steer the path out of the recording folder.
        const std::string folder = "/record/";
        const std::string& path = request.proposedPath;
        if (path.rfind(folder, 0) != 0 || path.find('/', folder.size()) != std::string::npos ||
            path.find("..") != std::string::npos)
            std::abort();
        if (!acceptSave) return std::nullopt;
        return std::string("/dev/null");
    }
    std::string clipboardText() override { return {}; }
    void setClipboardText(const std::string&) override {}
    std::string startDirectory() override { return "."; }
    std::uint64_t clockNanoseconds() override { return 0; }
    std::unique_ptr<LoopingSoundBuffer> createSoundBuffer(std::size_t) override { return nullptr; }
    HostKeyboardState keyboardState() override { return {}; }
    HostJoystickState pollJoystick(int) override { return {}; }
};

void check(bool condition) {
    if (!condition) std::abort();
}

bool isOneBitMask(std::uint8_t mask) { return mask != 0 && (mask & (mask - 1)) == 0; }

void checkState(const Port2Output& output, const SerialPrinter& printer, const CassetteActivity& activity) {
    check((activity.bits & ~(activity::printing | activity::recording)) == 0);
    check(activity.bits == 0 || output.armed);
    check(output.halfPhase == 1 || output.halfPhase == 2);
    check(isOneBitMask(output.bitMask) && isOneBitMask(printer.bitMask));
    check(printer.serialState >= 1 && printer.serialState <= 4);
    check(!output.outputFile || output.isRecording());
    check(!printer.printerFile || printer.isActive());
}

struct Rig {
    NullHost host;
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    Settings settings;
    std::string settingsPath = "/dev/null";
    CassetteActivity activity;
    SerialPrinter printer{*machine, settings, host, activity};
    Port2Output output{*machine, settings, host, settingsPath, activity, printer};

    Rig() {
        output.recordDirectoryOverride = "/record";  // the settings file is never written
        printer.outputPathOverride = "/dev/null";
        settings.fixedwidthflag = true;
    }
};

// Gaps around the windows the decoder tells apart, so random input meets them often.
constexpr std::uint32_t typicalGaps[] = {213, 426, 1491, 180, 500, 197, 239, 389, 474, 1450, 1650, 890001, 600001};

std::uint32_t gapFrom(std::uint8_t op, std::uint8_t low, std::uint8_t high) {
    const std::uint32_t raw = static_cast<std::uint32_t>(high) << 8 | low;
    if (op & 0x10) return raw << 6;  // long pauses, past the idle times
    if (op & 0x08) return typicalGaps[low % std::size(typicalGaps)] + (high % 5) - 2;
    return raw;
}

// Whole cassette bytes and printer characters, so that random input gets past the
// tape's name and prints lines; `jitter` moves each write by -4..4 cycles.
void writeTapeByte(Rig& rig, std::uint8_t byte, std::uint8_t jitter) {
    for (int bit = 0; bit < 8; ++bit) {
        const std::uint32_t half = (byte >> bit) & 1 ? 213 : 426;
        rig.machine->cycleCounter += half + jitter % 9u - 4u;
        rig.output.onPort2Write(0);
        rig.machine->cycleCounter += half + jitter / 9u % 9u - 4u;
        rig.output.onPort2Write(1);
    }
}

void writePrinterCharacter(Rig& rig, std::uint8_t c, std::uint8_t jitter) {
    const std::uint32_t bitTime = 1491 + jitter % 9u - 4u;
    const int bits[] = {0,          c & 1,      c >> 1 & 1, c >> 2 & 1, c >> 3 & 1, c >> 4 & 1,
                        c >> 5 & 1, c >> 6 & 1, c >> 7 & 1, 1,          1};
    for (int bit : bits) {
        rig.machine->cycleCounter += bitTime;
        rig.output.onPort2Write(static_cast<std::uint8_t>(bit));
    }
}

void control(Rig& rig, std::uint8_t op) {
    switch (op & 3) {
        case 0: rig.output.recorderIdleCheck(); break;
        case 1: rig.output.printerIdleCheck(); break;
        case 2: rig.output.stopRecording(); break;
        default: rig.output.closePrinter(); break;
    }
}

}  // namespace

// Each step is three bytes: an operation and two operands.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Rig rig;
    if (size > 0) {
        rig.settings.autolinefeedflag = data[0] & 1;
        rig.settings.width = static_cast<int>(data[0] >> 1) - 8;  // some below 1
        rig.host.acceptSave = data[0] & 0x80;
    }
    for (std::size_t i = 1; i + 2 < size; i += 3) {
        const std::uint8_t op = data[i];
        const std::uint8_t first = data[i + 1];
        const std::uint8_t second = data[i + 2];
        switch (op & 0xE0) {
            case 0xE0:
                rig.machine->cycleCounter += gapFrom(op, first, second);
                control(rig, op);
                break;
            case 0xC0: writeTapeByte(rig, first, second); break;
            case 0xA0: writePrinterCharacter(rig, first, second); break;
            default: {
                rig.machine->cycleCounter += gapFrom(op, first, second);
                const std::uint8_t value = (op & 0x40) ? second : static_cast<std::uint8_t>(op & 1);
                rig.output.onPort2Write(value);
                break;
            }
        }
        checkState(rig.output, rig.printer, rig.activity);
    }
    return 0;
}
