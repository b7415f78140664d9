#include "shell/ScriptWindow.h"

#include "automation/ScriptPlayer.h"
#include "settings/ChooseFile.h"
#include "system/Emulator.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quillon {

ScriptWindow::ScriptWindow(Emulator& system, QWidget* parent) : QDialog(parent), system_(system) {
    setWindowTitle(QStringLiteral("Script"));
    setModal(false);
    path = new QLineEdit(QString::fromStdString(system_.settings.script));
    path->setMinimumWidth(300);
    auto* browseButton = new QPushButton(QStringLiteral("Browse"));
    goButton = new QPushButton(QStringLiteral("Go"));
    status = new QLabel;
    status->setTextFormat(Qt::PlainText);
    auto* layout = new QGridLayout(this);
    layout->addWidget(path, 0, 0);
    layout->addWidget(browseButton, 0, 1);
    layout->addWidget(goButton, 0, 2);
    layout->addWidget(status, 1, 0, 1, 3);
    connect(browseButton, &QPushButton::clicked, this, &ScriptWindow::browse);
    connect(goButton, &QPushButton::clicked, this, &ScriptWindow::go);
    ++system_.debugger.openWindowCount;
    refresh();
}

ScriptWindow::~ScriptWindow() { --system_.debugger.openWindowCount; }

void ScriptWindow::refresh() {
    const QString line = QString::fromStdString(system_.script.statusLine()).trimmed();
    if (status->text() != line) status->setText(line);
}

void ScriptWindow::browse() {
    std::string chosen = system_.settings.script;
    if (chooseFile(system_.host, chosen, "Text Files (*.TXT)", "txt", 0)) path->setText(QString::fromStdString(chosen));
}

void ScriptWindow::go() {
    const std::string named = path->text().toStdString();
    if (!named.empty()) system_.script.startScript(named);
    refresh();
}

}  // namespace quillon
