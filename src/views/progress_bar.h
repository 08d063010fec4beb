#pragma once
// The progress display in the first pane of the status bar while a project is read.

#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

#include "model/progress.h"

class QProgressBar;
class QStatusBar;

namespace trovana {

// The bar's place in the pane: after the text and four blanks, share percent of what remains,
// a tenth of the pane's height inside at top and bottom; never narrower than nothing.
QRect ProgressBarRect(const QRect& pane, int textWidth, int blankWidth, int sharePercent);

class CProgressBar final : public QObject, public Progress {
    Q_OBJECT
  public:
    // paneRight: the right edge of the first pane (left of the indicator panes).
    CProgressBar(QStatusBar* statusBar, std::function<int()> paneRight);
    ~CProgressBar() override;

    void Create(const std::string& text, int sharePercent, int maximum, bool smooth) override;
    void SetText(const std::string& text) override;
    void Step() override;
    void Destroy() override;

    bool Active() const { return bar_ != nullptr; }
    QProgressBar* Bar() const { return bar_.get(); }
    QString Text() const { return text_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Place();

    QStatusBar* statusBar_;
    std::function<int()> paneRight_;
    // A child of the status bar; the owner destroys this object before the status bar.
    std::unique_ptr<QProgressBar> bar_;
    QString text_;
    int share_ = 100;
};

}  // namespace trovana
