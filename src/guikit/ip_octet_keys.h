#pragma once
// The four octet fields of an IP address entry working as one field: a dot moves on to the next
// octet, the third digit of an octet moves on by itself, Backspace at the start of an octet goes
// back to the one before, and a pasted address (Ctrl+V or the context menu) fills all four.

#include <QObject>
#include <array>

class QLineEdit;

namespace trovana {

class IpOctetKeys final : public QObject {
  public:
    IpOctetKeys(std::array<QLineEdit*, 4> octets, QObject* parent);

    // "a.b.c.d" (blanks around it allowed, one to three digits each) into the four fields;
    // false, with the fields unchanged, for any other text.
    bool PasteAddress(const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int IndexOf(QObject* watched) const;
    void MoveTo(int index, bool selectAll);
    void PasteInto(QLineEdit* edit);
    void ContextMenu(QLineEdit* edit, QPoint globalPos);

    std::array<QLineEdit*, 4> octets_;
};

}  // namespace trovana
