#pragma once
// A status bar pane with an icon and a text, as wide as its widest text. Assistive technology
// reads it as a label named by the text it shows (the caption is its description) and is told
// of every new text, as it is for a plain label without a name of its own.

#include <QString>
#include <QWidget>

class QLabel;

namespace trovana {

class StatusPane final : public QWidget {
    Q_OBJECT
  public:
    // initial: the text the pane's width is made for (trailing blanks count).
    StatusPane(const QString& caption, const QString& initial, QWidget* parent = nullptr);
    void SetText(const QString& text);
    QString Text() const;
    QString Caption() const { return caption_; }
    void SetIcon(int icon);
    int Icon() const { return icon_; }

  private:
    QString caption_;
    QLabel* iconLabel_;
    QLabel* textLabel_;
    int icon_ = 0;
};

}  // namespace trovana
