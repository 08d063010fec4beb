#include "views/status_pane.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <memory>

#include "guikit/qt_owned.h"
#include "guikit/toolbar_icons.h"

namespace trovana {

namespace {

// One label for assistive technology: the text shown is its name and value, without the
// trailing blanks that keep the pane wide; its icon and text widgets are not read separately.
class StatusPaneAccessible final : public QAccessibleWidget {
  public:
    explicit StatusPaneAccessible(StatusPane* pane)
        : QAccessibleWidget(pane, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        const auto* pane = static_cast<const StatusPane*>(widget());
        switch (t) {
            case QAccessible::Name:
            case QAccessible::Value:
                return pane->Text().trimmed();
            case QAccessible::Description:
                return pane->Caption();
            default:
                return QAccessibleWidget::text(t);
        }
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
};

QAccessibleInterface* StatusPaneFactory(const QString& className, QObject* object) {
    if (className != QLatin1String(StatusPane::staticMetaObject.className())) return nullptr;
    auto* pane = qobject_cast<StatusPane*>(object);
    // Qt's accessibility cache owns the interface and ends it with the widget.
    return pane ? std::make_unique<StatusPaneAccessible>(pane).release() : nullptr;
}

}  // namespace

StatusPane::StatusPane(const QString& caption, const QString& initial, QWidget* parent)
    : QWidget(parent), caption_(caption) {
    [[maybe_unused]] static const bool factoryInstalled = [] {
        QAccessible::installFactory(StatusPaneFactory);
        return true;
    }();
    auto* layout = MakeOwned<QHBoxLayout>(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(4);
    iconLabel_ = MakeOwned<QLabel>(this);
    iconLabel_->setFixedSize(16, 16);
    textLabel_ = MakeOwned<QLabel>(this, initial);
    // A named label announces no changes of its own: the pane does.
    textLabel_->setAccessibleName(caption);
    layout->addWidget(iconLabel_);
    layout->addWidget(textLabel_, 1);
    textLabel_->setMinimumWidth(textLabel_->fontMetrics().horizontalAdvance(initial));
    // As wide as the initial text made it, whatever the text shown later.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void StatusPane::SetText(const QString& text) {
    if (textLabel_->text() == text) return;
    textLabel_->setText(text);
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

QString StatusPane::Text() const {
    return textLabel_->text();
}

void StatusPane::SetIcon(int icon) {
    if (icon == icon_) return;
    icon_ = icon;
    iconLabel_->setPixmap(DrawnIcon(icon).pixmap(QSize(16, 16), devicePixelRatioF()));
}

}  // namespace trovana
