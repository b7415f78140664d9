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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Rig rig;
    if (size > 0) {
        rig.settings.autolinefeedflag = data[0] & 1;
        rig.settings.width = static_cast<int>(data[0] >> 1) - 8;  // some below 1
        rig.host.acceptSave = data[0] & 0x80;
    }
    for (std::size_t i = 1; i + 2 < size; i += 3) {
        const std::uint8_t op = data[i];
        rig.machine->cycleCounter += gapFrom(op, data[i + 1], data[i + 2]);
        if ((op & 0xE0) == 0xE0) {
            switch (op & 3) {
                case 0: rig.output.recorderIdleCheck(); break;
                case 1: rig.output.printerIdleCheck(); break;
                case 2: rig.output.stopRecording(); break;
                default: rig.output.closePrinter(); break;
            }
        } else {
            const std::uint8_t value = (op & 0x40) ? data[i + 2] : static_cast<std::uint8_t>(op & 1);
            rig.output.onPort2Write(value);
        }
        checkState(rig.output, rig.printer, rig.activity);
    }
    return 0;
}
