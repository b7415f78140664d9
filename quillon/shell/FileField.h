#pragma once
// A file name field with its "Browse" button, which opens the host's chooser and puts the
// chosen path into the field.

#include <QLayout>
#include <QLineEdit>

#include <functional>
#include <string>

namespace quillon {

class HostServices;

struct FileChoice {
    std::string filter;
    std::string defaultExtension;
    int mode = 0;  // as chooseFile takes it
    // Where the chooser starts; the field's text when not given.
    std::function<std::string()> startPath;
};

QLayout* fileFieldRow(QLineEdit* field, HostServices& host, FileChoice choice);

}  // namespace quillon
