#pragma once
// The main window's two-row splitter: the upper pane switches between several views, the lower
// pane holds the message console. Its row heights are kept in the settings store.

#include <QSplitter>
#include <QStackedWidget>
#include <functional>
#include <vector>

#include "guikit/pane_sizes.h"

namespace trovana {

class ST_SplitterWnd final : public QSplitter {
    Q_OBJECT
  public:
    // save: called with the sizes when the splitter is destroyed.
    ST_SplitterWnd(int number, QWidget* lower, std::function<void(int, const PaneSizes&)> save,
                   QWidget* parent = nullptr);
    ~ST_SplitterWnd() override;

    // Adds a hidden view to the upper pane; its index.
    int AddView(QWidget* view);
    // Shows the view at index; -1 shows the next one, wrapping to the first.
    void ShowView(int index);
    int CurrentView() const { return upper_->currentIndex(); }
    QWidget* View(int index) const { return upper_->widget(index); }
    int ViewCount() const { return upper_->count(); }
    QStackedWidget* Upper() const { return upper_; }

    void RestoreSizes(const PaneSizes& sizes);
    PaneSizes CurrentSizes() const;
    int Number() const { return number_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ApplySizes();
    void FitRows();
    void Conceal(int index);

    int number_;
    QStackedWidget* upper_;
    // The size policy each view came with, by index.
    std::vector<QSizePolicy> policies_;
    PaneSizes restored_;
    // The upper row's height as restored or last dragged; a small window shows less of it.
    int kept_ = 150;
    bool sizesPending_ = false;
    std::function<void(int, const PaneSizes&)> save_;
};

}  // namespace trovana
