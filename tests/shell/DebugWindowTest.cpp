#include "shell/DebugWindows.h"
#include "shell/MemoryWindows.h"
#include "shell/WindowRig.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <utility>

namespace quillon {
namespace {

using testsupport::WindowRig;

// Returns the first push button whose text matches exactly. If none matches, it records a
// non-fatal failure and returns nullptr.
QPushButton* button(QWidget* window, const char* label) {
    for (QPushButton* found : window->findChildren<QPushButton*>())
        if (found->text() == QString::fromLatin1(label)) return found;
    ADD_FAILURE() << "no button " << label;
    return nullptr;
}

// Selecting everything first makes the key clicks replace the field's text instead of inserting at
// the cursor.
void type(QLineEdit* field, const char* text) {
    field->selectAll();
    QTest::keyClicks(field, QString::fromLatin1(text));
}

// LDAA #5; INCA; INCB; BRA back to the INCA, in RAM away from the firmware's variables.
constexpr std::uint16_t programStart = 0x4C00;
// The bytes go straight into the memory image, without the CPU. The branch at 0x4C04 ends at
// 0x4C06, and FC (-4) takes it back to 0x4C02, the INCA, so A and B count up forever.
void loadProgram(Emulator& system) {
    const std::uint8_t bytes[] = {0x86, 0x05, 0x4C, 0x5C, 0x20, 0xFC};
    for (std::size_t i = 0; i < sizeof bytes; ++i) system.machine.memoryImage[programStart + i] = bytes[i];
}

class DebugWindowTest : public ::testing::Test {
protected:
    WindowRig rig;
    // Every test starts with the window shown and the machine running, so each one must stop it
    // before editing registers.
    void SetUp() override { rig.showAndPowerOn(); }

    // The same command id toggles the window, as the second runCommand in the first test shows.
    // After a failed open this returns nullptr with a failure recorded.
    DebugWindow* open(int id) {
        EXPECT_TRUE(rig.window->runCommand(id));
        DebugWindow* window = rig.window->debugWindows().window(id);
        EXPECT_NE(window, nullptr);
        return window;
    }

    // "Break" on a running machine; the stop's one refresh enables the other commands.
    void stopWith(DebugWindow* window) {
        QPushButton* breakButton = button(window, "Break");
        // Break is enabled only while the machine runs. Waiting for Run to enable waits for the
        // refresh that follows the stop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return breakButton->isEnabled(); }));
        QTest::mouseClick(breakButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return button(window, "Run")->isEnabled(); }));
        EXPECT_FALSE(breakButton->isEnabled());
        EXPECT_EQ(rig.system->debugger.stopReasons, stop::manualBreak);
    }

    // The registers typed into the fields and written, as a user points the CPU at a program.
    void writeRegisters(RegisterFields* fields, const char* pc, const char* cc = "I") {
        type(fields->pc, pc);
        type(fields->cc, cc);  // interrupts masked: the firmware's stay out of the way
        QTest::mouseClick(fields->write, Qt::LeftButton);
    }
};

// For each window, a second press of its menu command closes it, and a full-screen request while
// it is open is accepted but changes nothing.
TEST_F(DebugWindowTest, MenuOpensAndClosesEachWindowAndFullScreenWaits) {
    const std::pair<int, const char*> windows[] = {{command::breaksWindow, "Breaks"},
                                                   {command::registerWindow, "Register Display"},
                                                   {command::disassemblyWindow, "Disassembly Display"},
                                                   {command::historyWindow, "History Display"}};
    for (const auto& [id, title] : windows) {
        SCOPED_TRACE(title);
        ASSERT_TRUE(rig.window->action(id)->isEnabled());
        DebugWindow* window = open(id);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isModal());
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(title));
        EXPECT_EQ(rig.system->debugger.openWindowCount, 1);

        EXPECT_TRUE(rig.window->runCommand(command::fullScreen));
        EXPECT_FALSE(rig.window->isFullScreenMode());

        EXPECT_TRUE(rig.window->runCommand(id));
        // The window goes away after the call returns, so the test waits for it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return rig.window->debugWindows().window(id) == nullptr; }));
        EXPECT_EQ(rig.system->debugger.openWindowCount, 0);
    }
    // Closed by its close box, a window is forgotten and the menu opens it anew.
    open(command::registerWindow)->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.window->debugWindows().window(command::registerWindow) == nullptr; }));
    EXPECT_EQ(rig.system->debugger.openWindowCount, 0);
    EXPECT_NE(open(command::registerWindow), nullptr);
}

// With full screen on, none of the four commands opens a window. The last line turns full screen
// back off.
TEST_F(DebugWindowTest, NoWindowOpensInFullScreen) {
    ASSERT_TRUE(rig.window->runCommand(command::fullScreen));
    ASSERT_TRUE(rig.window->isFullScreenMode());
    for (int id :
         {command::breaksWindow, command::registerWindow, command::disassemblyWindow, command::historyWindow}) {
        rig.window->runCommand(id);
        EXPECT_EQ(rig.window->debugWindows().window(id), nullptr);
    }
    EXPECT_EQ(rig.system->debugger.openWindowCount, 0);
    rig.window->runCommand(command::fullScreen);
}

TEST_F(DebugWindowTest, RegisterWindowBreaksWritesStepsAndRuns) {
    auto* window = static_cast<RegisterWindow*>(open(command::registerWindow));
    RegisterFields* fields = window->fields;
    EXPECT_FALSE(fields->pc->isEnabled());  // running: only "Break"
    stopWith(window);
    EXPECT_TRUE(fields->pc->isEnabled());
    // After the stop, pc enables but d stays disabled.
    EXPECT_FALSE(fields->d->isEnabled());
    loadProgram(*rig.system);

    // b is typed before the Write inside writeRegisters, so one Write takes b, pc and cc together.
    type(fields->b, "$41");
    // Lower-case flag letters are accepted for cc.
    writeRegisters(fields, "$4c00", "hiz");

    Cpu6803& cpu = rig.system->cpu;
    EXPECT_EQ(cpu.pc, programStart);
    EXPECT_EQ(cpu.b(), 0x41);
    EXPECT_EQ(cpu.cc, 0xF4);  // H, I and Z over the two top bits
    EXPECT_EQ(fields->cc->text(), QStringLiteral("HI.Z.."));
    // 0x41 is also shown as decimal 65 and as the character 'A'.
    EXPECT_EQ(fields->bBeside->text(), QStringLiteral(" = 65 = 'A' "));

    QTest::mouseClick(button(window, "Step in"), Qt::LeftButton);
    // One step runs the two-byte LDAA #5, which moves pc to $4c02 and loads A with $05.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fields->pc->text() == QStringLiteral("$4c02"); }));
    EXPECT_EQ(fields->a->text(), QStringLiteral("$05"));
    EXPECT_EQ(rig.system->debugger.stopReasons, stop::stepIn);
    EXPECT_TRUE(button(window, "Write")->isEnabled());

    QTest::mouseClick(button(window, "Run"), Qt::LeftButton);
    // The step left B at 0x41, and the first INCB makes 0x42. Any other value shows the loop went
    // round at least twice.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cpu.b() != 0x41 && cpu.b() != 0x42; }));  // runs the loop
    // Running clears the stop reasons to 0.
    EXPECT_EQ(rig.system->debugger.stopReasons, 0u);
    EXPECT_TRUE(button(window, "Break")->isEnabled());
    EXPECT_FALSE(fields->write->isEnabled());
}

TEST_F(DebugWindowTest, BreaksWindowArmsABreakpointAndStopsOnIt) {
    auto* window = static_cast<BreaksWindow*>(open(command::breaksWindow));
    stopWith(window);
    loadProgram(*rig.system);
    EXPECT_EQ(window->reasons->item(0)->text(), QStringLiteral("Manual break"));

    type(window->breakpointField, "$4c03");
    QTest::mouseClick(window->addButton, Qt::LeftButton);
    // 19459 is 0x4C03 in decimal, so adding it again leaves one line.
    type(window->breakpointField, "19459");  // the same address: no second line
    QTest::mouseClick(window->addButton, Qt::LeftButton);
    ASSERT_EQ(window->breakpointList->count(), 1);
    EXPECT_EQ(window->breakpointList->item(0)->text(), QStringLiteral("$4c03"));

    writeRegisters(window->registers, "$4c00");
    window->checks.at(stop::breakpoint)->setChecked(true);
    QTest::mouseClick(window->runUntilButton, Qt::LeftButton);

    Cpu6803& cpu = rig.system->cpu;
    ASSERT_TRUE(QTest::qWaitFor([&] { return button(window, "Run")->isEnabled(); }));
    EXPECT_EQ(cpu.pc, 0x4C03);
    // The breakpoint is at 0x4C03, the INCB, so the machine stops before it runs and A is 5 + 1 =
    // 6.
    EXPECT_EQ(cpu.a(), 6);  // LDAA and one INCA ran; the INCB at the breakpoint did not
    EXPECT_EQ(window->reasons->item(0)->text(), QStringLiteral("Hit breakpoint"));
    EXPECT_EQ(window->registers->pc->text(), QStringLiteral("$4c03"));
    // Only the breakpoint bit is armed.
    EXPECT_EQ(rig.system->debugger.configuredChecks, stop::breakpoint);

    // "Run" runs free past the breakpoint still ticked; "Break" stops it again.
    QTest::mouseClick(button(window, "Run"), Qt::LeftButton);
    // A goes up on every pass, so passing 20 shows the machine ran on through the ticked
    // breakpoint.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cpu.a() > 20; }));
    stopWith(window);

    // A double click removes the breakpoint.
    QListWidgetItem* item = window->breakpointList->item(0);
    const QRect place = window->breakpointList->visualItemRect(item);
    // As the window system delivers one: a click, then a press followed by the double click.
    QWidget* viewport = window->breakpointList->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, place.center());
    QTest::mousePress(viewport, Qt::LeftButton, {}, place.center());
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, place.center());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, place.center());
    // The debugger drops the breakpoint at once, but the list updates only on a later refresh.
    EXPECT_EQ(rig.system->debugger.breakpoints.count, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->breakpointList->count() == 0; }));
}

// "Run until" on a running machine stops it first and arms what is ticked.
TEST_F(DebugWindowTest, BreaksWindowOffersRunUntilWhileRunning) {
    auto* window = static_cast<BreaksWindow*>(open(command::breaksWindow));
    ASSERT_EQ(rig.system->debugger.stopReasons, 0u);
    // While running, Run until is enabled and Run is not.
    EXPECT_TRUE(window->runUntilButton->isEnabled());
    EXPECT_FALSE(button(window, "Run")->isEnabled());
    // With only step-in ticked, Run until stops after one instruction.
    window->checks.at(stop::stepIn)->setChecked(true);
    QTest::mouseClick(window->runUntilButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button(window, "Run")->isEnabled(); }));
    EXPECT_EQ(rig.system->debugger.stopReasons, stop::stepIn);
    EXPECT_EQ(window->reasons->item(0)->text(), QStringLiteral("Step in"));
    EXPECT_TRUE(window->runUntilButton->isEnabled());
}

// A register field the user is typing keeps the text when another window's command
// refreshes every window; Write takes it, and the field follows the machine again.
TEST_F(DebugWindowTest, RegisterFieldBeingTypedKeepsItsTextThroughOtherWindowsCommands) {
    auto* registersWindow = static_cast<RegisterWindow*>(open(command::registerWindow));
    auto* breaks = static_cast<BreaksWindow*>(open(command::breaksWindow));
    // The memory window is another class, so the cast is checked.
    auto* memory = dynamic_cast<MemoryWindow*>(open(command::memoryWindow));
    ASSERT_NE(memory, nullptr);
    stopWith(breaks);
    loadProgram(*rig.system);
    RegisterFields* typing = registersWindow->fields;
    Cpu6803& cpu = rig.system->cpu;
    const std::pair<const char*, std::function<void()>> otherCommands[] = {
        {"Write regs", [&] { writeRegisters(breaks->registers, "$4c00"); }},
        {"Commit edits", [&] { QTest::mouseClick(memory->commit, Qt::LeftButton); }},
    };
    for (const auto& [name, command] : otherCommands) {
        SCOPED_TRACE(name);
        // X is set and every window refreshed, so the typed field starts from a known $0042.
        cpu.x = 0x0042;
        refreshDebugWindows(*rig.system);
        rig.window->debugWindows().refreshAll();
        ASSERT_EQ(typing->x->text(), QStringLiteral("$0042"));
        type(typing->x, "$1234");
        command();
        EXPECT_EQ(typing->x->text(), QStringLiteral("$1234"));
        // The other window's x field is not being typed, so it still shows the machine's value.
        EXPECT_EQ(breaks->registers->x->text(), QStringLiteral("$0042"));
        EXPECT_EQ(typing->pc->text(), QStringLiteral("$4c00"));  // untouched fields show the machine
        QTest::mouseClick(typing->write, Qt::LeftButton);
        // Write takes the typed text, and the other window then follows it.
        EXPECT_EQ(cpu.x, 0x1234);
        EXPECT_EQ(breaks->registers->x->text(), QStringLiteral("$1234"));
    }
    writeRegisters(breaks->registers, "$4c00");
    type(breaks->registers->x, "$0077");
    QTest::mouseClick(breaks->registers->write, Qt::LeftButton);
    // The earlier Write used the typed text, so the field shows the machine's values again.
    EXPECT_EQ(typing->x->text(), QStringLiteral("$0077")) << "written, the field follows the machine again";
}

// The program counts A up from 0 and stores it at $4D00 on each pass. The branch at 0x4C06 ends at
// 0x4C08, and FA (-6) takes it back to the INCA at 0x4C02.
TEST_F(DebugWindowTest, BreaksWindowRunUntilMemoryAtStopsWhenTheValueArrives) {
    auto* window = static_cast<BreaksWindow*>(open(command::breaksWindow));
    stopWith(window);
    // LDAA #0; loop: INCA; STAA $4D00; BRA loop
    const std::uint8_t bytes[] = {0x86, 0x00, 0x4C, 0xB7, 0x4D, 0x00, 0x20, 0xFA};
    for (std::size_t i = 0; i < sizeof bytes; ++i) rig.system->machine.memoryImage[programStart + i] = bytes[i];
    // Zeroing the target means the value 7 can only come from the program's own store.
    rig.system->machine.memoryImage[0x4D00] = 0;
    writeRegisters(window->registers, "$4c00");
    window->checks.at(stop::memoryCompare)->setChecked(true);
    type(window->memoryAddress, "$4d00");
    type(window->memoryValue, "$07");

    QTest::mouseClick(window->runUntilButton, Qt::LeftButton);

    ASSERT_TRUE(QTest::qWaitFor([&] { return button(window, "Run")->isEnabled(); }));
    EXPECT_EQ(rig.system->machine.memoryImage[0x4D00], 7);
    EXPECT_EQ(rig.system->cpu.pc, 0x4C06);  // right after the store
    ASSERT_EQ(window->reasons->count(), 2);
    // The second reason line names the address and the value being compared.
    EXPECT_EQ(window->reasons->item(1)->text(), QStringLiteral("Memory at $4d00 = $07"));
}

TEST_F(DebugWindowTest, DisassemblyWindowFollowsPcAndDumpsATypedAddress) {
    auto* window = static_cast<DisassemblyWindow*>(open(command::disassemblyWindow));
    stopWith(window);
    loadProgram(*rig.system);
    auto* registers = static_cast<RegisterWindow*>(open(command::registerWindow));
    writeRegisters(registers->fields, "$4c00");

    // The listing holds 25 lines, each led by the address and the instruction bytes in padded
    // columns.
    ASSERT_EQ(window->list->count(), 25);
    EXPECT_TRUE(window->list->item(0)->text().startsWith(QStringLiteral("4c00 86 05     ")));
    EXPECT_TRUE(window->list->item(1)->text().startsWith(QStringLiteral("4c02 4c        ")));

    QTest::mouseClick(button(window, "Step over"), Qt::LeftButton);  // not a call: one instruction
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->list->item(0)->text().startsWith(QStringLiteral("4c02")); }));

    type(window->address, "$fffe");
    QTest::mouseClick(window->fromAddress, Qt::LeftButton);
    EXPECT_TRUE(window->list->item(0)->text().startsWith(QStringLiteral("fffe ")));
    type(window->address, "zz");
    QTest::mouseClick(window->dump, Qt::LeftButton);
    // "zz" is not an address, so Dump keeps the listing at $fffe.
    EXPECT_TRUE(window->list->item(0)->text().startsWith(QStringLiteral("fffe ")));
    QTest::mouseClick(window->fromPc, Qt::LeftButton);
    // Listing from PC goes back to the instruction after the step.
    EXPECT_TRUE(window->list->item(0)->text().startsWith(QStringLiteral("4c02")));
}

TEST_F(DebugWindowTest, HistoryWindowListsTheRingAndCopiesIt) {
    auto* window = static_cast<HistoryWindow*>(open(command::historyWindow));
    // The history opens with 24000 rows and the newest row, 23999, selected.
    ASSERT_EQ(window->model->rowCount(), 24000);
    EXPECT_EQ(window->list->currentIndex().row(), 23999);
    stopWith(window);
    loadProgram(*rig.system);
    auto* registers = static_cast<RegisterWindow*>(open(command::registerWindow));
    writeRegisters(registers->fields, "$4c00");

    QTest::mouseClick(button(window, "Step in"), Qt::LeftButton);
    const QModelIndex newest = window->model->index(23999);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return window->model->data(newest, Qt::DisplayRole).toString().startsWith(QStringLiteral("     -2 4c00 "));
    }));

    QTest::mouseClick(window->toClipboard, Qt::LeftButton);
    const QString copied = QApplication::clipboard()->text();
    // Every row is copied, each ending with CR LF, and the newest comes last.
    EXPECT_EQ(copied.count(QStringLiteral("\r\n")), 24000);
    EXPECT_TRUE(copied.endsWith(window->model->data(newest, Qt::DisplayRole).toString() + QStringLiteral("\r\n")));
}

}  // namespace
}  // namespace quillon
