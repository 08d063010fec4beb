#pragma once
// The start screen of the upper pane: the seven opening lines of the language module.

#include <QWidget>

namespace trovana {

class CSecView final : public QWidget {
    Q_OBJECT
  public:
    explicit CSecView(QWidget* parent = nullptr);
    // The lines as drawn, looked up now.
    static QStringList Lines();

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace trovana
