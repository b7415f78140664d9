/*
 * Draws a text string as an image made from the emulated machine's character cells and palette,
 * and shows it as the icon of a modal About box. screenCode turns each ASCII character into a cell
 * index. machineLettering copies each cell into the image, blowing every cell pixel up into a
 * scale by scale block. showAboutBox calls it at scale 3.
 */
#include "shell/AboutBox.h"

#include "system/Emulator.h"

#include <QMessageBox>
#include <QPixmap>

namespace quillon {

namespace {

// The code of a printable character in normal (not inverse) video: letters keep their
// ASCII codes $40-$5F, blanks, digits and punctuation move up to $60-$7F.
std::uint8_t screenCode(char c) {
    const auto code = static_cast<std::uint8_t>(c);
    // Upper-case letters keep their code, so 'Q' (0x51) stays 0x51.
    if (code >= 0x40 && code < 0x60) return code;
    // Blanks, digits and punctuation move up by 0x40, so ' ' (0x20) becomes 0x60 and '1' (0x31)
    // becomes 0x71.
    if (code >= 0x20 && code < 0x40) return static_cast<std::uint8_t>(code + 0x40);
    // Lower case, control characters and anything above 0x5F all draw as the blank cell 0x60.
    return 0x60;
}

}  // namespace

QImage machineLettering(const Emulator& system, std::string_view text, int scale) {
    const int cellWidth = 8;
    const int cellHeight = 12;
    // Cells sit side by side in one row. " QUILLON " has 9 characters, so at scale 3 the image is
    // 9*8*3 = 216 by 12*3 = 36 pixels.
    QImage image(static_cast<int>(text.size()) * cellWidth * scale, cellHeight * scale, QImage::Format_RGB32);
    const auto& palette = system.settings.palette;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const GlyphCell& cell = system.video.glyphTable[0][0][screenCode(text[i])];
        for (int row = 0; row < cellHeight * scale; ++row) {
            for (int column = 0; column < cellWidth * scale; ++column) {
                // Dividing the output row and column by scale maps each output pixel back to its
                // cell pixel.
                const std::uint8_t index =
                    cell[static_cast<std::size_t>(row / scale)][static_cast<std::size_t>(column / scale)];
                // A colour index past the end of the palette takes the palette's last entry.
                const Colour& colour = palette[std::min<std::size_t>(index, palette.size() - 1)];
                image.setPixel(static_cast<int>(i) * cellWidth * scale + column, row,
                               qRgb(colour.red, colour.green, colour.blue));
            }
        }
    }
    return image;
}

void showAboutBox(QWidget* parent, const Emulator& system) {
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("About Quillon"));
    box.setIconPixmap(QPixmap::fromImage(machineLettering(system, " QUILLON ", 3)));
    box.setTextFormat(Qt::RichText);
    box.setText(QStringLiteral("<b>Quillon %1</b>").arg(QStringLiteral(QUILLON_VERSION)));
    box.setInformativeText(
        QStringLiteral("An emulator of the Tandy MC-10 and the Matra Alice, with its own "
                       "BASIC or the ROM you give it.<br><br>"
                       "F9 soft reset, Shift+F9 hard reset, F11 screenshot, F12 full screen, "
                       "Pause stops and resumes the machine."));
    box.setStandardButtons(QMessageBox::Ok);
    // exec blocks until the box is dismissed.
    box.exec();
}

}  // namespace quillon
