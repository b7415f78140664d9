#pragma once
// The converter's window: four steps top to bottom, converting as soon as a file is chosen.

#include "Conversion.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tapewright {

class Tapewright : public QDialog {
    Q_OBJECT

public:
    explicit Tapewright(QWidget* parent = nullptr);

    ConversionSettings settingsFromControls() const;

private slots:
    void browse();

private:
    void convertChosenFile(const QString& path);
    QLayout* makeHeader();
    QLayout* makeRateStep();
    QLayout* makeShapeStep();
    QLayout* makeInputStep();

    QRadioButton* rate44_ = nullptr;
    QRadioButton* rate22_ = nullptr;
    QRadioButton* square_ = nullptr;
    QRadioButton* sine_ = nullptr;
    QCheckBox* writeLog_ = nullptr;
    QPushButton* browse_ = nullptr;
    QLineEdit* inputFile_ = nullptr;
    QLabel* status_ = nullptr;
    QString lastFolder_;
};

}  // namespace tapewright
