#pragma once
// "Info über Trovana": program name, version and a small animation of a carrier on its rail.

#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace trovana {

inline constexpr const char* kProgramVersion = "3.4.10";

// Plays in an endless loop while shown.
class RailAnimation final : public QWidget {
    Q_OBJECT
  public:
    explicit RailAnimation(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {220, 72}; }
    int Frame() const { return frame_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QTimer timer_;
    int frame_ = 0;
};

class CDialogAbout final : public QDialog {
    Q_OBJECT
  public:
    explicit CDialogAbout(QWidget* parent = nullptr);
};

}  // namespace trovana
