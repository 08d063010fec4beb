#pragma once
// The pocket calculator of the layout view: its field, whose result is dragged onto a segment
// cell, and the group with its six buttons.

#include <QGroupBox>
#include <QLineEdit>
#include <memory>

#include "model/pocket_calculator.h"

class QMimeData;

namespace trovana {

class CEditCalculator final : public QLineEdit {
    Q_OBJECT
  public:
    explicit CEditCalculator(QWidget* parent = nullptr);

    // A character as if typed ("+", "-", "*", "/", digits; kCalculatorEnter for "=").
    void Feed(char key);
    // "Del".
    void ClearAll();
    // What a drag from the field carries: its text.
    std::unique_ptr<QMimeData> DragPayload() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    // false when the field is to take the key as ordinary text input.
    bool Apply(char key);

    PocketCalculator calc_;
};

// "Taschenrechner": the field and the buttons "Del", "+", "-", "*", "/" and "=", each of which
// gives the focus back to the field.
class CCalculatorGroup final : public QGroupBox {
    Q_OBJECT
  public:
    explicit CCalculatorGroup(QWidget* parent = nullptr);
    CEditCalculator* Field() const { return field_; }

  private:
    CEditCalculator* field_ = nullptr;
};

}  // namespace trovana
