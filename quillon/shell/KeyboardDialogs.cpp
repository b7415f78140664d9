/*
 * Holds the two keyboard settings dialogs and the functions that open them. Each dialog edits a
 * working copy of the settings through its form_ object; the widgets only collect clicks, keys and
 * joystick input and redraw their lists from what form_ reports after each change. The emulated
 * dialog filters its keyboard picture's events and binds every host key held while the picture has
 * focus to the selected key; the sensible dialog records held keys in a CaptureField and hands
 * them over when the field is clicked. On OK a dialog writes its buttons into form_ and applies
 * it, and the opener commits only accepted dialogs.
 */
#include "shell/KeyboardDialogs.h"

#include "settings/SettingsFile.h"
#include "settings/VirtualKeys.h"
#include "shell/KeyTranslation.h"
#include "system/Emulator.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quillon {

namespace {

// The joysticks are looked at this often while the picture has the focus.
constexpr int joystickPollMs = 50;

QString text(const std::string& value) { return QString::fromStdString(value); }

QLabel* modeLine(const char* words) {
    auto* label = new QLabel(QString::fromLatin1(words));
    label->setWordWrap(true);
    return label;
}

// Two exclusive buttons: the first for the emulated mapping, the second for the sensible.
QGroupBox* modeBox(QObject* owner, const char* emulatedText, const char* sensibleText, bool emulated,
                   QRadioButton*& useEmulated, QRadioButton*& useSensible, const char* otherModeLine) {
    auto* box = new QGroupBox(QStringLiteral("Keyboard mode"));
    // A button group isn't a widget, so the dialog owns it as a QObject; its buttons are exclusive
    // by default.
    auto* group = new QButtonGroup(owner);
    useEmulated = new QRadioButton(QString::fromLatin1(emulatedText));
    useSensible = new QRadioButton(QString::fromLatin1(sensibleText));
    group->addButton(useEmulated);
    group->addButton(useSensible);
    (emulated ? useEmulated : useSensible)->setChecked(true);
    auto* layout = new QVBoxLayout(box);
    auto* row = new QHBoxLayout;
    row->addWidget(useEmulated);
    row->addWidget(useSensible);
    row->addStretch();
    layout->addLayout(row);
    layout->addWidget(modeLine(otherModeLine));
    return box;
}

// Each row keeps its item's data under Qt::UserRole, which the double-click handlers read back to
// know what to unbind or clear.
void fillList(QListWidget* list, const std::vector<KeyListItem>& items) {
    list->clear();
    for (const KeyListItem& item : items) {
        auto* entry = new QListWidgetItem(text(item.text), list);
        entry->setData(Qt::UserRole, item.data);
    }
}

}  // namespace

// --- Configure Emulated Keyboard ----------------------------------------------------------

EmulatedKeyboardDialog::EmulatedKeyboardDialog(Emulator& system, QWidget* parent)
    : SettingsDialog(system.settings, "Configure Emulated Keyboard", parent), system_(system), form_(working_) {
    form_.hostKeyName = quillon::hostKeyName;
    QGroupBox* mode = modeBox(this, "Use Emulated Keys", "Use Sensible Keys", form_.emulated, useEmulated, useSensible,
                              sensibleModeLine);
    joystick = new QCheckBox(QStringLiteral("Enable joystick"));
    joystick->setChecked(form_.joystickKeys);

    picture = new KeyboardPicture;
    picture->setModel(form_.alice);
    picture->setFixedSize(3 * picture::width, 3 * picture::height);
    // Click focus only: keys and joystick input count only once the picture has been clicked, so
    // typing elsewhere binds nothing.
    picture->setFocusPolicy(Qt::ClickFocus);
    picture->installEventFilter(this);

    keyCodes = new QListWidget;
    pcKey = new QLabel;
    pcKey->setMinimumWidth(140);
    pcKeyKeys = new QListWidget;
    help = new QPlainTextEdit(QString::fromLatin1(emulatedKeysHelp));
    help->setReadOnly(true);
    help->setFocusPolicy(Qt::NoFocus);
    for (QWidget* widget : {static_cast<QWidget*>(keyCodes), static_cast<QWidget*>(pcKeyKeys)})
        widget->setFixedHeight(110);
    help->setFixedHeight(110);

    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("maps to PC keys:")));
    left->addWidget(keyCodes);
    auto* middle = new QVBoxLayout;
    auto* pcRow = new QHBoxLayout;
    pcRow->addWidget(new QLabel(QStringLiteral("PC key:")));
    pcRow->addWidget(pcKey, 1);
    middle->addLayout(pcRow);
    middle->addWidget(new QLabel(QStringLiteral("maps to emu keys:")));
    middle->addWidget(pcKeyKeys);
    lists->addLayout(left);
    lists->addLayout(middle);
    lists->addWidget(help, 1);

    auto* controls = new QVBoxLayout;
    controls->addWidget(mode);
    controls->addWidget(joystick);
    controls->addWidget(picture, 0, Qt::AlignHCenter);
    controls->addLayout(lists);
    addButtons(controls);

    // A double click removes that code from that key.
    for (QListWidget* list : {keyCodes, pcKeyKeys})
        connect(list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
            // The row's stored code leaves the binding, then both lists are rebuilt from form_.
            form_.unbind(item->data(Qt::UserRole).toInt());
            refreshLists();
        });
    connect(&joystickPoll_, &QTimer::timeout, this, &EmulatedKeyboardDialog::pollJoysticks);
    joystickPoll_.start(joystickPollMs);
}

void EmulatedKeyboardDialog::selectKey(int flag) {
    form_.select(flag);
    KeyboardPicture::KeyStates shown{};
    // A negative flag lights no key; otherwise the flag indexes KeyStates directly and must be
    // below its size.
    if (flag >= 0) shown[static_cast<std::size_t>(flag)] = true;
    picture->showKeys(shown);
    refreshLists();
}

void EmulatedKeyboardDialog::takeHostCode(int code) {
    form_.bind(code);  // a refused code is left out silently
    // pcCode_ is set even for a refused code, so the PC key line still names what was pressed.
    pcCode_ = code;
    refreshLists();
}

void EmulatedKeyboardDialog::pollJoysticks() {
    // Joystick input counts only while the picture has focus, as keys do.
    if (!picture->hasFocus()) return;
    Joysticks joysticks;
    joysticks.poll(system_.host);
    if (const int code = joystickInputCode(joysticks)) takeHostCode(code);
}

void EmulatedKeyboardDialog::refreshLists() {
    fillList(keyCodes, form_.selectedKeyCodes());
    // A pcCode_ of 0 or below means no PC key yet: empty name, empty second list.
    pcKey->setText(pcCode_ > 0 ? text(hostCodeName(pcCode_, quillon::hostKeyName)) : QString());
    fillList(pcKeyKeys, pcCode_ > 0 ? form_.keysOfHostCode(pcCode_) : std::vector<KeyListItem>{});
}

bool EmulatedKeyboardDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched != picture) return SettingsDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) break;
            picture->setFocus(Qt::MouseFocusReason);
            const int index = picture->keyAt(mouse->position().toPoint());
            // keyAt gives a position in the current model's layout, or a negative index off any
            // key; the click is consumed either way.
            if (index >= 0) selectKey(keyboardLayout(form_.alice)[static_cast<std::size_t>(index)].flag);
            return true;
        }
        // Accepting ShortcutOverride makes keys that would trigger a shortcut arrive as KeyPress,
        // so they can be bound too.
        case QEvent::ShortcutOverride: event->accept(); return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool down = event->type() == QEvent::KeyPress;
            // Swallowed so a held key isn't bound again on each repeat.
            if (key->isAutoRepeat()) return true;
            const std::uint8_t code = virtualKeyFor(*key);
            if (code == 0) return true;
            down_[code] = down;
            // Left Shift sets both down_[vk::Shift] and down_[vk::LShift], so both codes are bound
            // below.
            if (const std::uint8_t sided = sidedVirtualKeyFor(code, key->nativeScanCode())) down_[sided] = down;
            // Releases only update down_; binding happens on presses.
            if (!down) return true;
            // Every key held now joins the selected key; the highest is the one shown.
            for (int held = 1; held < 256; ++held)
                if (down_[static_cast<std::size_t>(held)]) form_.bind(held);
            pcCode_ = highestKeyDown(down_);
            refreshLists();
            return true;
        }
        // Releases made while unfocused never arrive, so all keys are cleared; the event then
        // reaches the base filter.
        case QEvent::FocusOut: down_.fill(false); break;
        default: break;
    }
    return SettingsDialog::eventFilter(watched, event);
}

void EmulatedKeyboardDialog::accept() {
    form_.emulated = useEmulated->isChecked();
    form_.joystickKeys = joystick->isChecked();
    // Applied before QDialog::accept because the opener reads working() once exec returns.
    form_.apply(working_);
    QDialog::accept();
}

// --- Configure Keyboard (sensible) ---------------------------------------------------------

CaptureField::CaptureField(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumWidth(260);
    setMinimumHeight(28);
}

bool CaptureField::event(QEvent* event) {
    // Tab and Esc are keys to capture here, not a move or a Cancel.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        // Handled directly and consumed so QLabel::event never sees the press and can't move focus
        // on Tab; releases still pass through it.
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QLabel::event(event);
}

void CaptureField::setKey(QKeyEvent* event, bool down) {
    event->accept();
    if (event->isAutoRepeat()) return;
    const std::uint8_t code = virtualKeyFor(*event);
    if (code == 0) return;
    down_[code] = down;
    if (const std::uint8_t sided = sidedVirtualKeyFor(code, event->nativeScanCode())) down_[sided] = down;
}

void CaptureField::keyPressEvent(QKeyEvent* event) { setKey(event, true); }

void CaptureField::keyReleaseEvent(QKeyEvent* event) { setKey(event, false); }

void CaptureField::focusOutEvent(QFocusEvent* event) {
    // Held keys are forgotten, since their releases won't come here.
    down_.fill(false);
    QLabel::focusOutEvent(event);
}

void CaptureField::mousePressEvent(QMouseEvent* event) {
    // Emitted before the base handling; readCapture then reads what down_ holds at that moment.
    if (event->button() == Qt::LeftButton) Q_EMIT clicked();
    QLabel::mousePressEvent(event);
}

SensibleKeyboardDialog::SensibleKeyboardDialog(const Settings& settings, QWidget* parent)
    : SettingsDialog(settings, "Configure Keyboard", parent), form_(working_) {
    form_.hostKeyName = quillon::hostKeyName;
    QGroupBox* mode = modeBox(this, "Use Emulated keyboard", "Use Sensible keyboard", form_.emulated, useEmulated,
                              useSensible, emulatedModeLine);
    lowerCase = new QCheckBox(QStringLiteral("Quicktype can input lower case as lower case"));
    lowerCase->setChecked(form_.lowerCase);

    auto* modifierGroup = new QButtonGroup(this);
    const std::array<const char*, 3> captions{"Assign PC keys to normal MC-10/Alice keyboard",
                                              "Assign PC keys to SHIFT MC-10/Alice keyboard",
                                              "Assign PC keys to CTRL MC-10/Alice keyboard"};
    // Parallel to captions: the first button sets no modifier, the second sensible::Shift, the
    // third sensible::Control.
    const std::array<std::uint8_t, 3> bits{0, sensible::Shift, sensible::Control};
    auto* modifierLayout = new QVBoxLayout;
    for (std::size_t i = 0; i < modifiers.size(); ++i) {
        modifiers[i] = new QRadioButton(QString::fromLatin1(captions[i]));
        modifierGroup->addButton(modifiers[i]);
        modifierLayout->addWidget(modifiers[i]);
        const std::uint8_t bit = bits[i];
        connect(modifiers[i], &QRadioButton::clicked, this, [this, bit] {
            // The legends depend on the modifier, so they are refilled at once.
            form_.setModifier(bit);
            fillLegends();
        });
    }
    // setChecked doesn't emit clicked, so form_'s modifier stays as it started.
    modifiers[0]->setChecked(true);

    legends = new QListWidget;
    legends->setMinimumWidth(240);
    legends->setMinimumHeight(260);
    hint = new QLabel;
    hostKeys = new QListWidget;
    hostKeys->setMinimumWidth(200);
    capture = new CaptureField;

    auto* listsRow = new QHBoxLayout;
    auto* legendColumn = new QVBoxLayout;
    legendColumn->addWidget(new QLabel(QStringLiteral("MC-10/Alice key:")));
    legendColumn->addWidget(legends);
    auto* hostColumn = new QVBoxLayout;
    hostColumn->addWidget(new QLabel(QStringLiteral("PC keys:")));
    hostColumn->addWidget(hostKeys);
    listsRow->addLayout(legendColumn);
    listsRow->addLayout(hostColumn);

    auto* controls = new QVBoxLayout;
    controls->addWidget(mode);
    controls->addWidget(lowerCase);
    controls->addLayout(modifierLayout);
    controls->addLayout(listsRow);
    controls->addWidget(hint);
    controls->addWidget(capture);
    addButtons(controls);

    connect(legends, &QListWidget::currentRowChanged, this, [this](int row) {
        form_.select(row);
        hint->setText(row >= 0 ? QString::fromLatin1(sensibleSelectHint) : QString());
        refreshHostKeys();
    });
    connect(legends, &QListWidget::itemDoubleClicked, this, [this] {
        // Focus moves to the capture field so the next keys pressed are recorded there.
        capture->setFocus(Qt::OtherFocusReason);
        capture->setText(QString::fromLatin1(sensibleCaptureHint));
    });
    connect(hostKeys, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        form_.clear(item->data(Qt::UserRole).toInt());
        refreshHostKeys();
    });
    connect(capture, &CaptureField::clicked, this, &SensibleKeyboardDialog::readCapture);
    fillLegends();
}

void SensibleKeyboardDialog::fillLegends() {
    const int row = legends->currentRow();
    // Blocked so clearing and refilling don't emit currentRowChanged and reselect in form_; the
    // row is restored by hand, so row 4 stays selected after switching to the Shift set.
    QSignalBlocker quiet(legends);
    legends->clear();
    for (const std::string& legend : form_.legends()) {
        QString shown = text(legend);
        shown.replace(QLatin1Char('\t'), QStringLiteral("    "));
        legends->addItem(shown);
    }
    legends->setCurrentRow(row);
    refreshHostKeys();
}

void SensibleKeyboardDialog::refreshHostKeys() { fillList(hostKeys, form_.hostKeysOfSelected()); }

void SensibleKeyboardDialog::readCapture() {
    // Queried live because a Shift or Control pressed before the field had focus isn't in down.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    const auto& down = capture->keysDown();
    const bool shift = down[vk::Shift] || held.testFlag(Qt::ShiftModifier);
    const bool control = down[vk::Control] || held.testFlag(Qt::ControlModifier);
    const std::string shown = form_.capture(down, shift, control);
    // An empty result leaves the previous text.
    if (!shown.empty()) capture->setText(text(shown));
    refreshHostKeys();
}

void SensibleKeyboardDialog::accept() {
    form_.emulated = useEmulated->isChecked();
    form_.lowerCase = lowerCase->isChecked();
    form_.apply(working_);
    QDialog::accept();
}

// --- The openers -----------------------------------------------------------------------------

bool openEmulatedKeyboardDialog(Emulator& system, QWidget* owner) {
    // With no owner, full screen counts as off.
    const bool fullScreen = owner && owner->window()->windowState().testFlag(Qt::WindowFullScreen);
    switch (emulatedDialogGate(fullScreen, system.keyboard.onScreen.open, system.quickType.isActive(),
                               system.cassette.isPlaying(), system.script.isPlaying())) {
        case EmulatedDialogGate::Silent: return false;
        case EmulatedDialogGate::Refused:
            system.host.messageBox(emulatedDialogRefusedTitle, emulatedDialogRefusedText);
            return false;
        case EmulatedDialogGate::Open: break;
    }
    EmulatedKeyboardDialog dialog(system, owner);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Nothing is written on Cancel; after a commit the keyboard model is selected again.
    commitDialogSettings(SettingsSection::EmulatedKeys, system.settings, dialog.working(), system.settingsPath);
    system.keyboard.selectModel();
    return true;
}

bool openSensibleKeyboardDialog(Emulator& system, QWidget* owner) {
    // No gate here: this dialog opens in any state, and accepting it doesn't reselect the model.
    SensibleKeyboardDialog dialog(system.settings, owner);
    if (dialog.exec() != QDialog::Accepted) return false;
    commitDialogSettings(SettingsSection::SensibleKeys, system.settings, dialog.working(), system.settingsPath);
    return true;
}

}  // namespace quillon
