#pragma once
// A status bar pane with an icon and a text, as wide as its widest text.

#include <QWidget>

class QLabel;

namespace trovana {

class StatusPane final : public QWidget {
    Q_OBJECT
  public:
    // initial: the text the pane's width is made for (trailing blanks count).
    StatusPane(const QString& name, const QString& initial, QWidget* parent = nullptr);
    void SetText(const QString& text);
    QString Text() const;
    void SetIcon(int icon);
    int Icon() const { return icon_; }

  private:
    QLabel* iconLabel_;
    QLabel* textLabel_;
    int icon_ = 0;
};

}  // namespace trovana
