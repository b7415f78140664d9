/*
 * Builds a row of a file name field and a Browse button; a click opens the host's chooser and,
 * only when chooseFile returns true, puts the chosen path into the field.
 */
#include "shell/FileField.h"

#include "settings/ChooseFile.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace quillon {

QLayout* fileFieldRow(QLineEdit* field, HostServices& host, FileChoice choice) {
    auto* row = new QHBoxLayout;
    field->setMinimumWidth(260);
    row->addWidget(field);
    auto* browse = new QPushButton(QStringLiteral("Browse"));
    row->addWidget(browse);
    // The field is the connection's context, so the slot dies with it; host is captured by
    // reference and must outlive the button.
    QObject::connect(browse, &QPushButton::clicked, field, [field, &host, choice] {
        std::string path = choice.startPath ? choice.startPath() : field->text().toStdString();
        if (chooseFile(host, path, choice.filter, choice.defaultExtension, choice.mode))
            field->setText(QString::fromStdString(path));
    });
    return row;
}

}  // namespace quillon
