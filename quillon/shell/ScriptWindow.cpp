/*
 * Builds a modeless dialog from a script path field with its chooser, a Go button and a one-line
 * status. It counts itself in the debugger's open-window count from construction to destruction.
 * Go starts the named script, and refresh shows the player's status elided to the label's width,
 * with the full text as tooltip.
 */
#include "shell/ScriptWindow.h"

#include "system/ScriptPlayer.h"
#include "settings/ChooseFile.h"
#include "shell/FileField.h"
#include "system/Emulator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

ScriptWindow::ScriptWindow(Emulator& system, QWidget* parent) : QDialog(parent), system_(system) {
    setWindowTitle(QStringLiteral("Script"));
    setModal(false);
    path = new QLineEdit(QString::fromStdString(system_.settings.script));
    // The chooser starts from the script last played, whatever the field holds.
    FileChoice choice{typedTextFilter, "txt", 0, [this] { return system_.settings.script; }};
    auto* row = fileFieldRow(path, system_.host, std::move(choice));
    goButton = new QPushButton(QStringLiteral("Go"));
    row->addWidget(goButton);
    status = new QLabel;
    status->setTextFormat(Qt::PlainText);
    // A long script line is cut with "..." rather than widening the window off the screen.
    status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Ignoring the size hint lets the label shrink, but never below 40 average characters.
    status->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(status);
    // Enter in the path field runs the script, as Go.
    for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
    goButton->setDefault(true);
    connect(goButton, &QPushButton::clicked, this, &ScriptWindow::go);
    ++system_.debugger.openWindowCount;
    refresh();
}

ScriptWindow::~ScriptWindow() { --system_.debugger.openWindowCount; }

void ScriptWindow::refresh() {
    const QString line = QString::fromStdString(scriptWindowText(system_.script)).trimmed();
    // Nothing is redone unless the text or the label's width changed.
    if (line == fullStatus_ && status->width() == statusWidth_) return;
    fullStatus_ = line;
    statusWidth_ = status->width();
    status->setText(status->fontMetrics().elidedText(line, Qt::ElideRight, statusWidth_));
    status->setToolTip(line);
}

void ScriptWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    refresh();
}

void ScriptWindow::go() {
    const std::string named = path->text().toStdString();
    // An empty field starts nothing.
    if (!named.empty()) system_.script.startScript(named);
    refresh();
}

}  // namespace quillon
