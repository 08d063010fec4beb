#pragma once
// A layout of two parts for a pane whose width varies: the side part stands beside the main
// part when the width holds both at their minimum widths, and below it otherwise. The pane's
// minimum width is the wider part's alone, so a narrow pane grows taller instead of scrolling
// sideways; its height follows the width (height for width).

#include <QLayout>
#include <QList>

namespace trovana {

class BesideOrBelowLayout final : public QLayout {
  public:
    // main and side belong to the parent; main is the first part.
    BesideOrBelowLayout(QWidget* main, QWidget* side, QWidget* parent);
    ~BesideOrBelowLayout() override;

    // Whether the side part stands beside the main part at this width of the whole layout.
    bool BesideAt(int width) const;
    // As the last geometry placed it.
    bool Beside() const { return beside_; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

  private:
    QSize PartMinimum(int index) const;
    int PartHeight(int index, int width) const;
    int PartHeightIn(int index, int width, int height) const;

    QList<QLayoutItem*> items_;
    bool beside_ = true;
};

}  // namespace trovana
