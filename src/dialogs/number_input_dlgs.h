#pragma once
// The number inputs of the online views: an IKB link number, a vehicle number or poll list
// index, a power module number. A refused text keeps the dialog open with its field focused.

#include <QDialog>
#include <optional>
#include <vector>

#include "guikit/message_asker.h"

class QLineEdit;

namespace trovana {

// One integer field of a number dialog; no range when lowest > highest.
struct NumberField {
    QLineEdit* edit = nullptr;
    qint64 lowest = 1;
    qint64 highest = 0;
    qint64 value = 0;
};

class CNumberInputDlg : public QDialog {
    Q_OBJECT
  public:
    QLineEdit* Field(size_t i) const { return fields_[i].edit; }

  public Q_SLOTS:
    void accept() override;

  protected:
    CNumberInputDlg(MessageAsker& ui, const QString& title, QWidget* parent);
    // Adds a labelled field showing value.
    void AddField(const QString& label, qint64 value, qint64 lowest, qint64 highest);
    void AddLabel(const QString& text);
    void Finish();
    qint64 Value(size_t i) const { return fields_[i].value; }

  private:
    MessageAsker& ui_;
    std::vector<NumberField> fields_;
};

// "LinkNr eingeben": 1 to 20.
class CEingabeIkb final : public CNumberInputDlg {
  public:
    CEingabeIkb(MessageAsker& ui, int linkNumber = 0, QWidget* parent = nullptr);
    int LinkNumber() const { return static_cast<int>(Value(0)); }
};

// "Fz-Nr / IndexPoll-Liste eingeben": the opener validates both.
class CEingabeFzNr final : public CNumberInputDlg {
  public:
    CEingabeFzNr(MessageAsker& ui, int vehicle = 0, int pollIndex = 0, QWidget* parent = nullptr);
    int VehicleNumber() const { return static_cast<int>(Value(0)); }
    int PollIndex() const { return static_cast<int>(Value(1)); }
};

// "Modul Nummer eingeben": 1 to 16.
class CEingabeMdlNr final : public CNumberInputDlg {
  public:
    CEingabeMdlNr(MessageAsker& ui, unsigned module = 0, QWidget* parent = nullptr);
    unsigned ModuleNumber() const { return static_cast<unsigned>(Value(0)); }
};

}  // namespace trovana
