#pragma once
// The About box and the window icon, both lettered in the machine's own character set.

#include <QImage>

#include <string_view>

class QWidget;

namespace quillon {

struct Emulator;

// `text` (upper-case letters, digits, blanks and punctuation) drawn with the machine's
// character cells in its text colours, each pixel `scale` times.
QImage machineLettering(const Emulator& system, std::string_view text, int scale);

void showAboutBox(QWidget* parent, const Emulator& system);

}  // namespace quillon
