#include "guikit/ip_octet_keys.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <memory>

namespace trovana {

namespace {
constexpr int kOctetDigits = 3;
}  // namespace

IpOctetKeys::IpOctetKeys(std::array<QLineEdit*, 4> octets, QObject* parent)
    : QObject(parent), octets_(octets) {
    for (size_t i = 0; i < octets_.size(); ++i) {
        QLineEdit* edit = octets_[i];
        edit->installEventFilter(this);
        if (i + 1 == octets_.size()) continue;
        // The third digit typed at the end of an octet completes it.
        connect(edit, &QLineEdit::textEdited, this, [this, edit, i](const QString& text) {
            if (text.size() == kOctetDigits && edit->cursorPosition() == kOctetDigits)
                MoveTo(static_cast<int>(i) + 1, true);
        });
    }
}

int IpOctetKeys::IndexOf(QObject* watched) const {
    for (size_t i = 0; i < octets_.size(); ++i) {
        if (octets_[i] == watched) return static_cast<int>(i);
    }
    return -1;
}

void IpOctetKeys::MoveTo(int index, bool selectAll) {
    QLineEdit* edit = octets_[static_cast<size_t>(index)];
    edit->setFocus(Qt::TabFocusReason);
    if (selectAll) {
        edit->selectAll();
    } else {
        edit->end(false);
    }
}

bool IpOctetKeys::PasteAddress(const QString& text) {
    static const QRegularExpression address(
        QStringLiteral("^\\s*(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\s*$"));
    const QRegularExpressionMatch m = address.match(text);
    if (!m.hasMatch()) return false;
    for (size_t i = 0; i < octets_.size(); ++i)
        octets_[i]->setText(m.captured(static_cast<int>(i) + 1));
    MoveTo(static_cast<int>(octets_.size()) - 1, false);
    return true;
}

void IpOctetKeys::PasteInto(QLineEdit* edit) {
    // Anything but a whole address goes into the one field, as the field's own paste does.
    if (!PasteAddress(QGuiApplication::clipboard()->text())) edit->paste();
}

void IpOctetKeys::ContextMenu(QLineEdit* edit, QPoint globalPos) {
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    // The field's paste entry: named so by newer Qt, known by its shortcut before.
    const QString pasteKeys =
        QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* a : menu->actions()) {
        if (a->objectName() != QLatin1String("edit-paste") && !a->text().endsWith(pasteKeys))
            continue;
        a->disconnect();
        connect(a, &QAction::triggered, this, [this, edit] { PasteInto(edit); });
    }
    menu->exec(globalPos);
}

bool IpOctetKeys::eventFilter(QObject* watched, QEvent* event) {
    const int i = IndexOf(watched);
    if (i < 0) return false;
    QLineEdit* edit = octets_[static_cast<size_t>(i)];
    if (event->type() == QEvent::ContextMenu) {
        ContextMenu(edit, static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Paste)) {
        PasteInto(edit);
        return true;
    }
    if (key->text() == QLatin1String(".")) {
        // A dot ends an octet that has digits; it never enters a field.
        if (!edit->text().isEmpty() && i + 1 < static_cast<int>(octets_.size()))
            MoveTo(i + 1, true);
        return true;
    }
    if (key->key() == Qt::Key_Backspace && i > 0 && edit->cursorPosition() == 0 &&
        !edit->hasSelectedText()) {
        MoveTo(i - 1, false);
        return true;
    }
    return false;
}

}  // namespace trovana
