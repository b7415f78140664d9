/*
 * Builds the Util menu's two dialogs over a copy of the live settings. OK reads each field's raw
 * text into a form, and the matching submit function checks it and fills the copy. When the submit
 * returns no error text, the copy is committed to the live settings, that section is written to
 * the settings file, and the dialog closes. Otherwise a warning lists the errors and the dialog
 * stays open with what was typed.
 */
#include "shell/UtilityDialogs.h"

#include "shell/FileField.h"

#include "automation/UtilityForms.h"
#include "settings/ChooseFile.h"
#include "settings/SettingsFile.h"
#include "system/Emulator.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace quillon {

namespace {

const char* const hexNote = "Addresses below are assumed decimal - precede hex entry with a $ ";

// The text comes from addressFieldText, using the hex flag saved with the value, and the field is
// capped at addressFieldLength characters.
QLineEdit* addressField(int value, bool hexadecimal) {
    auto* field = new QLineEdit(QString::fromStdString(addressFieldText(value, hexadecimal)));
    field->setMaxLength(static_cast<int>(addressFieldLength));
    return field;
}

// The form above OK and Cancel.
void layOut(QDialog* dialog, QFormLayout* form) {
    // Connecting through &QDialog::accept still reaches each dialog's override, because accept is
    // virtual, so OK always goes through validation first.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The layout is installed on the dialog, which then owns the form and the buttons.
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

std::string textOf(const QLineEdit* field) { return field->text().toStdString(); }

// Shows the collected errors, if any; true when there were none.
bool passes(QWidget* parent, const char* title, const std::string& errors) {
    // An empty error string is the only case that passes.
    if (errors.empty()) return true;
    QMessageBox::warning(parent, QString::fromLatin1(title), QString::fromStdString(errors));
    return false;
}

}  // namespace

LoadBinaryDialog::LoadBinaryDialog(Emulator& system, QWidget* parent)
    : QDialog(parent), system_(system), working_(system.settings) {
    setWindowTitle(QStringLiteral("Load a binary file to memory"));
    fileName = new QLineEdit(QString::fromStdString(working_.bloadfilename));
    loadAddress = addressField(working_.bloadaddr, working_.loadaddrishex);
    execAddress = addressField(working_.bexecaddr, working_.execaddrishex);
    setExec = new QCheckBox(QStringLiteral("Set EXEC address to: "));
    setExec->setChecked(working_.pokeexecaddr);

    auto* form = new QFormLayout;
    // Mode 0 is passed here, whereas CSAVEM passes its save and ask-overwrite flags.
    form->addRow(fileFieldRow(fileName, system_.host, {"Binary Files (*.bin)", "bin", 0, {}}));
    form->addRow(new QLabel(QString::fromLatin1(hexNote)));
    form->addRow(QStringLiteral("Load to address: "), loadAddress);
    form->addRow(setExec, execAddress);
    layOut(this, form);
}

void LoadBinaryDialog::accept() {
    const LoadBinaryForm form{textOf(fileName), textOf(loadAddress), textOf(execAddress), setExec->isChecked()};
    // Returning early skips QDialog::accept, so the dialog stays open and nothing is committed or
    // written.
    if (!passes(this, "Util Load Binary errors", submitLoadBinaryForm(form, working_, system_.machine))) return;
    // The commit comes before the write because the write reads system_.settings, not the working
    // copy.
    commitLoadBinarySettings(working_, system_.settings);
    writeLoadBinarySettings(system_.settings, system_.settingsPath);
    QDialog::accept();
}

CsavemDialog::CsavemDialog(Emulator& system, QWidget* parent)
    : QDialog(parent), system_(system), working_(system.settings) {
    setWindowTitle(QStringLiteral("CSAVEM - save RAM as .C10"));
    fileName = new QLineEdit(QString::fromStdString(working_.csavfilename));
    startAddress = addressField(working_.csavstart, working_.csavstartishex);
    endAddress = addressField(working_.csavend, working_.csavendishex);
    execAddress = addressField(working_.csavexec, working_.csavexecishex);
    tapeName = new QLineEdit(QString::fromStdString(working_.csavtapename));
    // The tape name field is capped at tapeNameFieldLength characters, as its label says.
    tapeName->setMaxLength(static_cast<int>(tapeNameFieldLength));

    auto* form = new QFormLayout;
    const int saveMode = chooseFileSave | chooseFileAskOverwrite;
    form->addRow(fileFieldRow(fileName, system_.host, {"C10 Files (*.c10)", "c10", saveMode, {}}));
    form->addRow(new QLabel(QString::fromLatin1(hexNote)));
    form->addRow(QStringLiteral("Load to address: "), startAddress);
    form->addRow(QStringLiteral("End address (including):"), endAddress);
    form->addRow(QStringLiteral("EXEC address:"), execAddress);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(tapeName);
    nameRow->addWidget(new QLabel(QStringLiteral("(8 characters maximum length)")));
    form->addRow(QStringLiteral("Tape program name:"), nameRow);
    layOut(this, form);
}

void CsavemDialog::accept() {
    const CsavemForm form{textOf(fileName), textOf(startAddress), textOf(endAddress), textOf(execAddress),
                          textOf(tapeName)};
    // The addresses are checked against the machine's memory image, which is the RAM that gets
    // saved.
    if (!passes(this, "Util CSAVEM errors", submitCsavemForm(form, working_, system_.machine.memoryImage))) return;
    commitCsavemSettings(working_, system_.settings);
    writeCsavemSettings(system_.settings, system_.settingsPath);
    QDialog::accept();
}

}  // namespace quillon
