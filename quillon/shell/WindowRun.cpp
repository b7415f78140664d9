#include "shell/WindowRun.h"

#include "cli/RunSetup.h"
#include "shell/MainWindow.h"
#include "shell/QtHost.h"
#include "shell/ScreenView.h"
#include "system/Emulator.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace quillon {

namespace {

bool environmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// The first option given that only a run without a window can honour, or null.
const char* headlessOnlyOption(const CommandLine& line) {
    if (line.frames) return "--frames";
    if (line.seconds) return "--seconds";
    if (!line.screenshotPath.empty()) return "--screenshot";
    if (line.screenText) return "--screen-text";
    if (!line.saveRamPath.empty()) return "--save-ram";
    if (!line.audioOutPath.empty()) return "--audio-out";
    return nullptr;
}

int stopSignalPipe[2] = {-1, -1};

void onStopSignal(int signalNumber) {
    // A second one ends the program at once, should closing hang on a dialog.
    std::signal(signalNumber, SIG_DFL);
    const char byte = 1;
    [[maybe_unused]] const auto written = write(stopSignalPipe[1], &byte, 1);
}

// SIGINT, SIGTERM and SIGHUP close the window as Exit does, so recordings and printer
// output are flushed and closed.
void closeOnStopSignals(QWidget& window) {
    if (pipe2(stopSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(stopSignalPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char byte = 0;
        while (read(stopSignalPipe[0], &byte, 1) > 0) {
        }
        window.close();
    });
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaction(signalNumber, &action, nullptr);
}

// With QUILLON_WINDOW_STATS=<seconds>, for measuring the window: the wall clock when the
// first emulated frame is painted goes to stderr; after that many seconds the window
// closes itself and reports how far the sound writing ran ahead of the device and how
// often that lead was lost.
class WindowStats {
public:
    WindowStats(Emulator& system, MainWindow& window, int seconds) : system_(system) {
        auto gatePaint = window.screen().onPainted;
        window.screen().onPainted = [this, gatePaint, &window] {
            if (gatePaint) gatePaint();
            if (!firstFrameShown_ && (window.startGate() & gate::poweredOn) && system_.scheduler.framesRun > 0) {
                firstFrameShown_ = true;
                const auto now = std::chrono::system_clock::now().time_since_epoch();
                std::cerr << "quillon: first frame painted at "
                          << std::chrono::duration_cast<std::chrono::microseconds>(now).count() << " us\n";
            }
        };
        QObject::connect(&sampler_, &QTimer::timeout, [this] { sampleLead(); });
        sampler_.start(97);  // not a multiple of the frame, so every phase of it is seen
        QTimer::singleShot(std::chrono::seconds(seconds), &window, &QWidget::close);
    }
    ~WindowStats() { report(); }
    WindowStats(const WindowStats&) = delete;
    WindowStats& operator=(const WindowStats&) = delete;

private:
    void sampleLead() {
        const SpeakerSound& sound = system_.sound;
        if (!sound.buffer || !sound.buffer->isPlaying() || sound.suspended) return;
        const std::int64_t ahead = sound.bytesAhead();
        least_ = samples_ ? std::min(least_, ahead) : ahead;
        most_ = samples_ ? std::max(most_, ahead) : ahead;
        total_ += ahead;
        ++samples_;
    }
    void report() const {
        auto ms = [](std::int64_t bytes) { return static_cast<double>(bytes) * 1000.0 / soundBytesPerSecond; };
        std::cerr << "quillon: frames " << system_.scheduler.framesRun << ", sound ";
        if (samples_ == 0) {
            std::cerr << "off or no device\n";
            return;
        }
        const std::int64_t mean = total_ / samples_;
        std::cerr << "written ahead of the device min/mean/max " << least_ << "/" << mean << "/" << most_ << " bytes ("
                  << ms(least_) << "/" << ms(mean) << "/" << ms(most_) << " ms), underruns " << system_.sound.underruns
                  << ", overruns " << system_.sound.overruns << "\n";
    }

    Emulator& system_;
    QTimer sampler_;
    bool firstFrameShown_ = false;
    std::int64_t least_ = 0;
    std::int64_t most_ = 0;
    std::int64_t total_ = 0;
    std::int64_t samples_ = 0;
};

}  // namespace

bool displayAvailable() {
    return environmentSet("QT_QPA_PLATFORM") || environmentSet("DISPLAY") || environmentSet("WAYLAND_DISPLAY");
}

int runWindow(const CommandLine& line, int argc, char** argv) {
    if (const char* option = headlessOnlyOption(line)) {
        std::cerr << "quillon: " << option << " needs --headless\nTry 'quillon --help'.\n";
        return 2;
    }
    const RunInputs inputs = readRunInputs(line);
    if (!inputs.failure.empty()) {
        std::cerr << "quillon: " << inputs.failure << '\n';
        return 2;
    }

    QApplication application(argc, argv);
    QtHost host;
    auto system = std::make_unique<Emulator>(host);
    readSettingsForRun(*system, line);

    MainWindow window(*system, host);
    // The window runs on without a script or tape that failed to start.
    window.onPowerOn = [&] { startRunInputs(*system, line, inputs.typed); };
    closeOnStopSignals(window);

    std::unique_ptr<WindowStats> stats;
    if (environmentSet("QUILLON_WINDOW_STATS"))
        stats =
            std::make_unique<WindowStats>(*system, window, std::max(1, std::atoi(std::getenv("QUILLON_WINDOW_STATS"))));
    window.show();
    window.fitWindow();
    window.activateWindow();
    return QApplication::exec();
}

}  // namespace quillon
