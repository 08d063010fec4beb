#pragma once
// The start screen of the upper pane: the seven opening lines of the language module.

#include <QWidget>

#include "views/doc_view.h"

namespace trovana {

class CSecView final : public QWidget, public DocView {
    Q_OBJECT
  public:
    explicit CSecView(QWidget* parent = nullptr);
    void OnUpdate(int, const void*) override { update(); }
    // The lines as drawn, looked up now.
    static QStringList Lines();

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace trovana
