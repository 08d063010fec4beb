#include "views/status_pane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

#include "guikit/qt_owned.h"
#include "guikit/toolbar_icons.h"

namespace trovana {

StatusPane::StatusPane(const QString& name, const QString& initial, QWidget* parent)
    : QWidget(parent) {
    setAccessibleName(name);
    auto* layout = MakeOwned<QHBoxLayout>(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(4);
    iconLabel_ = MakeOwned<QLabel>(this);
    iconLabel_->setFixedSize(16, 16);
    textLabel_ = MakeOwned<QLabel>(this, initial);
    textLabel_->setAccessibleName(name);
    layout->addWidget(iconLabel_);
    layout->addWidget(textLabel_, 1);
    textLabel_->setMinimumWidth(textLabel_->fontMetrics().horizontalAdvance(initial));
    // As wide as the initial text made it, whatever the text shown later.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
}

void StatusPane::SetText(const QString& text) {
    if (textLabel_->text() != text) textLabel_->setText(text);
}

QString StatusPane::Text() const {
    return textLabel_->text();
}

void StatusPane::SetIcon(int icon) {
    if (icon == icon_) return;
    icon_ = icon;
    iconLabel_->setPixmap(DrawnIcon(icon).pixmap(QSize(16, 16), devicePixelRatioF()));
    iconLabel_->setAccessibleDescription(
        icon == kIconConnected ? QStringLiteral("verbunden") : QStringLiteral("nicht verbunden"));
}

}  // namespace trovana
