// What the listing, memory and map windows cost a running machine: the repaint of one of
// each at every frame (a memory window, a map window in iRGB at magnification 4 and the
// listing window following the PC through a 100,000-line listing), and loading that listing
// with the window open. Runs on Qt's offscreen platform; a frame of the machine runs between
// repaints, outside the timing.

#include "shell/MainWindow.h"
#include "shell/MemoryWindows.h"
#include "shell/QtHost.h"
#include "system/Emulator.h"
#include "system/Stepping.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace quillon;

constexpr int listingLines = 100000;
constexpr std::int32_t cyclesPerFrame = 14934;

// Lines shaped like an assembler's, the address at column 7; every address of the firmware
// ($E000-$FFFF) appears, so the PC always has a line.
std::string writeListing() {
    const std::string path = (std::filesystem::temp_directory_path() / "quillon-bench-windows.lst").string();
    std::ofstream out(path, std::ios::binary);
    char line[96];
    for (int n = 0; n < listingLines; ++n) {
        std::snprintf(line, sizeof line, "%05d  %04X 86 2A\t\tLABEL%d\tLDAA #$2A ; comment\n", n % 100000,
                      0xE000 + (n * 3) % 0x2000, n);
        out << line;
    }
    return path;
}

struct Desktop {
    int argc = 1;
    char name[8] = "bench";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    std::unique_ptr<QtHost> host;
    std::unique_ptr<Emulator> system;
    std::unique_ptr<MainWindow> window;

    Desktop() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        host = std::make_unique<QtHost>();
        system = std::make_unique<Emulator>(*host);
        const std::string ini = (std::filesystem::temp_directory_path() / "quillon-bench-windows.ini").string();
        readAllSettings(*system, ini);
        window = std::make_unique<MainWindow>(*system, *host);
        window->show();
        QElapsedTimer waited;
        waited.start();
        while (!(window->startGate() & gate::poweredOn) && waited.elapsed() < 5000) app->processEvents();
    }
    ~Desktop() {
        window.reset();
        system.reset();
        host.reset();
    }

    // A second of the machine, so the firmware is at its prompt loop.
    void runFrame() {
        system->cpu.execute(cyclesPerFrame);
        refreshDebugWindows(*system);
    }
};

Desktop& desktop() {
    static Desktop shared;
    return shared;
}

// The argument picks the views repainted (1 memory, 2 map, 4 listing); all three refresh.
void BM_RepaintMemoryMapAndListingWindowsPerFrame(benchmark::State& state) {
    const auto shown = state.range(0);
    Desktop& d = desktop();
    const std::string path = writeListing();
    loadListing(*d.system, path);
    DebugWindowSet& windows = d.window->debugWindows();
    d.window->runCommand(command::memoryWindow);
    d.window->runCommand(command::mapWindow);
    d.window->runCommand(command::lstWindow);
    auto* memory = static_cast<MemoryWindow*>(windows.window(command::memoryWindow, 0));
    auto* map = static_cast<MapWindow*>(windows.window(command::mapWindow, 0));
    auto* lst = static_cast<LstWindow*>(windows.window(command::lstWindow));
    map->magnify->setText(QStringLiteral("4"));
    map->formats[static_cast<std::size_t>(MapFormat::Irgb)]->click();
    for (QWidget* w : {static_cast<QWidget*>(memory), static_cast<QWidget*>(map), static_cast<QWidget*>(lst)})
        w->resize(700, 600);
    d.app->processEvents();
    for (int i = 0; i < 60; ++i) d.runFrame();

    for (auto _ : state) {
        state.PauseTiming();
        d.runFrame();
        state.ResumeTiming();
        windows.refreshAll();
        if (shown & 1) memory->list->viewport()->repaint();
        if (shown & 2) map->list->viewport()->repaint();
        if (shown & 4) lst->lines->viewport()->repaint();
    }
    for (int id : {command::memoryWindow, command::mapWindow}) windows.window(id, 0)->close();
    lst->close();
    d.app->processEvents();
    d.system->debugger.removeAllLstFiles();
    std::filesystem::remove(path);
}
BENCHMARK(BM_RepaintMemoryMapAndListingWindowsPerFrame)->Arg(7)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// Loading a 100,000-line listing with the listing window open: reading, parsing, and the
// window taking in the new line count.
void BM_LoadHundredThousandLineListingIntoTheWindow(benchmark::State& state) {
    Desktop& d = desktop();
    const std::string path = writeListing();
    DebugWindowSet& windows = d.window->debugWindows();
    d.window->runCommand(command::lstWindow);
    auto* lst = static_cast<LstWindow*>(windows.window(command::lstWindow));
    for (auto _ : state) {
        loadListing(*d.system, path);
        windows.refreshAll();
        lst->lines->viewport()->repaint();
        state.PauseTiming();
        d.system->debugger.removeAllLstFiles();
        state.ResumeTiming();
    }
    lst->close();
    d.app->processEvents();
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadHundredThousandLineListingIntoTheWindow)->Unit(benchmark::kMillisecond);

}  // namespace
