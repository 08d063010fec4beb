#pragma once
// The flags dialog: the flags byte of a layout row bit by bit, with the project's descriptions
// of the bits ("AnlagenFlags.txd").

#include <QDialog>
#include <QString>
#include <array>
#include <filesystem>

#include "storage/flag_description_file.h"

class QCheckBox;
class QLineEdit;

namespace trovana {

class CFlagDialog final : public QDialog {
    Q_OBJECT
  public:
    // Reads (or creates) the description file of the project folder at once.
    CFlagDialog(const QString& flagsText, std::filesystem::path projectDir,
                QWidget* parent = nullptr);
    // The cell text after the dialog: the one handed in unless OK changed it.
    QString FlagsText() const { return flagsText_; }

    void accept() override;

  private:
    void ShowCheckedValue();

    QString flagsText_;
    std::filesystem::path projectDir_;
    FlagDescriptions read_;
    QLineEdit* value_ = nullptr;
    std::array<QCheckBox*, kFlagBits> bits_{};
    std::array<QLineEdit*, kFlagBits> descriptions_{};
};

}  // namespace trovana
