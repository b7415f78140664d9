#include "shell/ScriptWindow.h"

#include "automation/ScriptPlayer.h"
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
    FileChoice choice{"Text Files (*.TXT)", "txt", 0, [this] { return system_.settings.script; }};
    auto* row = fileFieldRow(path, system_.host, std::move(choice));
    goButton = new QPushButton(QStringLiteral("Go"));
    row->addWidget(goButton);
    status = new QLabel;
    status->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(status);
    connect(goButton, &QPushButton::clicked, this, &ScriptWindow::go);
    ++system_.debugger.openWindowCount;
    refresh();
}

ScriptWindow::~ScriptWindow() { --system_.debugger.openWindowCount; }

void ScriptWindow::refresh() {
    const QString line = QString::fromStdString(system_.script.statusLine()).trimmed();
    if (status->text() != line) status->setText(line);
}

void ScriptWindow::go() {
    const std::string named = path->text().toStdString();
    if (!named.empty()) system_.script.startScript(named);
    refresh();
}

}  // namespace quillon
