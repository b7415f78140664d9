#pragma once
// The emulator's main window: the picture, the menus and their commands, and the frame
// loop that runs between events.

#include "shell/DebugWindowSet.h"
#include "shell/KeyboardWindow.h"
#include "shell/ScriptWindow.h"
#include "shell/SettingsDialogs.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <map>
#include <string>

namespace quillon {

struct Emulator;
class QtHost;
class ScreenView;

// Menu command numbers; the settings and script files of other versions use them too.
namespace command {
constexpr int saveRam = 3771;
constexpr int softReset = 3776;
constexpr int hardReset = 3777;
constexpr int quickType = 3778;
constexpr int playCassette = 3779;
constexpr int rewindCassette = 3793;
constexpr int ejectCassette = 3794;
constexpr int exit = 105;
constexpr int loadBinary = 3784;
constexpr int csavem = 3786;
constexpr int screenshot = 3785;
constexpr int fullScreen = 3787;
constexpr int paste = 3790;
constexpr int wavLogger = 3791;
constexpr int manualBreak = 3792;
constexpr int scriptWindow = 4503;
constexpr int about = 104;
}  // namespace command

namespace gate {
constexpr std::uint32_t created = 1u << 0;
constexpr std::uint32_t activated = 1u << 1;
constexpr std::uint32_t painted = 1u << 2;
constexpr std::uint32_t poweredOn = 1u << 14;
}  // namespace gate

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Emulator& system, QtHost& host);
    ~MainWindow() override;

    // Runs a menu command as if chosen; false for an unknown or disabled one.
    bool runCommand(int id);
    QAction* action(int id) const;
    std::uint32_t startGate() const { return startGate_; }
    void setStartGateBit(std::uint32_t bit);
    bool isFullScreenMode() const { return fullScreen_; }
    ScreenView& screen() { return *screen_; }
    ScriptWindow* scriptWindow() const { return scriptWindow_; }
    KeyboardWindow* keyboardWindow() const { return keyboardWindow_; }
    // What a file dropped on the window does; false when it did nothing.
    bool openDroppedFile(const std::string& path);
    DebugWindowSet& debugWindows() { return *debugWindows_; }
    // Sizes the window so that the picture area is exactly 280 x 216 times the scale.
    void fitWindow();
    void setScale(int scale);
    // Called at power-on, e.g. to start typing the command line's text.
    std::function<void()> onPowerOn;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenus();
    QAction* addCommand(QMenu* menu, int id, const QString& text, bool enabled = true);
    void addStateCommands(QMenu* file);
    void runStateCommand(int id);
    void powerOnOnce();
    void runFrames();
    void scheduleNextFrame();
    void updateTitle();
    void toggleFullScreen();
    void toggleFullScreenMenu();
    void saveRam();
    void confirmScreenshot();
    void flash(const QString& text);
    void toggleScriptWindow();
    void toggleKeyboardWindow();
    void showAbout();
    void fillRecentTapes();
    void shutDown();
    void handleKey(QKeyEvent* event, bool down);
    void noteKey(const QKeyEvent& event, bool down);
    void suspendSound();
    void soundRedo();
    void afterSettingsDialog(const SettingsOutcome& outcome);

    Emulator& system_;
    QtHost& host_;
    ScreenView* screen_ = nullptr;
    QPointer<ScriptWindow> scriptWindow_;
    QPointer<KeyboardWindow> keyboardWindow_;
    QMenu* recentTapes_ = nullptr;
    DebugWindowSet* debugWindows_ = nullptr;
    QTimer frameTimer_;
    std::map<int, QAction*> actions_;
    std::uint32_t startGate_ = 0;
    bool fullScreen_ = false;
    QPoint windowPosition_;  // where the window was before full screen
    bool shutDown_ = false;
    QString lastTitle_;
    QString flashText_;
    QElapsedTimer flashClock_;
    std::uint32_t printoutsShown_ = 0;
    QString machineName_;
};

}  // namespace quillon
