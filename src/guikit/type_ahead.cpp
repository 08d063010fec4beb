#include "guikit/type_ahead.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace trovana {

TypeAheadCatcher::TypeAheadCatcher(const QString& first) : text_(first) {
    sinceLast_.start();
    QCoreApplication::instance()->installEventFilter(this);
}

TypeAheadCatcher::~TypeAheadCatcher() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TypeAheadCatcher::eventFilter(QObject*, QEvent* event) {
    if (!catching_ || event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    const bool character =
        plain && text.size() == 1 && (text[0].isLetterOrNumber() || text[0] == QLatin1Char('-'));
    if (!character || sinceLast_.elapsed() > kPauseMs) {
        catching_ = false;
        return false;
    }
    text_ += text;
    sinceLast_.restart();
    return true;
}

}  // namespace trovana
