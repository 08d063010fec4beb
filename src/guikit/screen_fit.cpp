#include "guikit/screen_fit.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <vector>

#include "guikit/qt_owned.h"

namespace trovana {

namespace {

const char kContentName[] = "fittedContent";

// The frame the window manager draws around a window: as known once the window was shown,
// otherwise a title bar and borders of common size.
QMargins FrameOf(const QDialog* dialog) {
    if (const QWindow* w = dialog->windowHandle(); w != nullptr) {
        const QMargins m = w->frameMargins();
        if (!m.isNull()) return m;
    }
    const int title = dialog->fontMetrics().height() + 14;
    return {6, title, 6, 6};
}

QRect AvailableArea(const QDialog* dialog) {
    const QWidget* around = dialog->parentWidget();
    const QScreen* screen = around != nullptr ? around->screen() : dialog->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// Takes the widget out of whichever layout below `layout` holds it, inside panels too.
bool TakeOut(QLayout* layout, QWidget* widget) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget) {
            delete layout->takeAt(i);
            return true;
        }
        if (QLayout* inner = item->layout(); inner != nullptr && TakeOut(inner, widget))
            return true;
        // A panel of the layout with a layout of its own.
        if (QWidget* panel = item->widget();
            panel != nullptr && panel->layout() != nullptr && TakeOut(panel->layout(), widget))
            return true;
    }
    return false;
}

// The dialog's layout moves into a scrolled content widget; its OK/Cancel rows stay below it.
void WrapInScrollArea(QDialog* dialog) {
    QLayout* old = dialog->layout();
    if (old == nullptr) return;
    auto* scroller = MakeOwned<QScrollArea>(dialog);
    scroller->setObjectName(QStringLiteral("fittedScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    auto content = std::make_unique<QWidget>();
    content->setObjectName(QString::fromLatin1(kContentName));
    content->setLayout(old);  // takes the layout and its widgets off the dialog
    // The dialog's own layout keeps the margins around the scrolled part.
    old->setContentsMargins(0, 0, 0, 0);
    std::vector<QDialogButtonBox*> rows;
    for (QDialogButtonBox* box : content->findChildren<QDialogButtonBox*>())
        if (TakeOut(old, box)) rows.push_back(box);
    scroller->setWidget(content.release());
    // A fixed-size layout had fixed the dialog's size: the dialog may now be smaller.
    dialog->setMinimumSize(0, 0);
    dialog->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto* outer = MakeOwned<QVBoxLayout>(dialog);
    outer->addWidget(scroller, 1);
    for (QDialogButtonBox* box : rows) {
        box->setParent(dialog);
        box->setOrientation(Qt::Horizontal);
        outer->addWidget(box);
        box->show();
    }
}

class DialogFitter final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog != nullptr && dialog->isWindow()) FitDialogToScreen(dialog);
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

QObject* FittedContent(const QDialog* dialog) {
    return dialog->findChild<QWidget*>(QString::fromLatin1(kContentName));
}

void FitDialogToScreen(QDialog* dialog) {
    const QRect area = AvailableArea(dialog);
    const QMargins frame = FrameOf(dialog);
    const QSize room(std::max(100, area.width() - frame.left() - frame.right()),
                     std::max(100, area.height() - frame.top() - frame.bottom()));
    if (QLayout* layout = dialog->layout()) layout->activate();
    QSize wanted = dialog->testAttribute(Qt::WA_Resized) ? dialog->size() : dialog->sizeHint();
    wanted = wanted.expandedTo(dialog->minimumSizeHint()).expandedTo(dialog->minimumSize());
    if (wanted.width() > room.width() || wanted.height() > room.height()) {
        if (FittedContent(dialog) == nullptr) {
            WrapInScrollArea(dialog);
            // Room for the scroll bars the content may need.
            const int bar = dialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            wanted += QSize(bar, bar);
        }
        dialog->setMinimumSize(
            dialog->minimumWidth() > room.width() ? room.width() : dialog->minimumWidth(),
            dialog->minimumHeight() > room.height() ? room.height() : dialog->minimumHeight());
        dialog->resize(wanted.boundedTo(room));
    }
    // The frame lies inside the screen's free area (a remembered position included).
    if (!dialog->testAttribute(Qt::WA_Moved)) return;  // the dialog centres itself when shown
    QRect outer(dialog->pos(),
                dialog->size() + QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
    outer.moveLeft(std::clamp(outer.left(), area.left(),
                              std::max(area.left(), area.right() - outer.width() + 1)));
    outer.moveTop(std::clamp(outer.top(), area.top(),
                             std::max(area.top(), area.bottom() - outer.height() + 1)));
    dialog->move(outer.topLeft());
}

void FitDialogsOnShow() {
    QCoreApplication* app = QCoreApplication::instance();
    const QString name = QStringLiteral("dialogFitter");
    if (app == nullptr || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly) != nullptr)
        return;
    auto* fitter = MakeOwned<DialogFitter>(app);
    fitter->setObjectName(name);
    app->installEventFilter(fitter);
}

}  // namespace trovana
