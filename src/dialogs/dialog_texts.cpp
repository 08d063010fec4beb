#include "dialogs/dialog_texts.h"

#include <QRegularExpression>
#include <limits>

namespace trovana {

QString RangeMessage(qint64 lowest, qint64 highest) {
    return QStringLiteral("Bitte geben Sie eine ganze Zahl zwischen %1 und %2 ein.")
        .arg(lowest)
        .arg(highest);
}

QString NotAnIntegerMessage() {
    return QStringLiteral("Bitte geben Sie eine ganze Zahl ein.");
}

QString NotAnUnsignedMessage() {
    return QStringLiteral("Bitte geben Sie eine positive ganze Zahl ein.");
}

std::optional<qint64> ParseInteger(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (ok) return v;
    // A whole number too long for 64 bits is still a number: it stands at the end of the range,
    // so that the caller's range check refuses it with the range message.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    if (!whole.match(t).hasMatch()) return std::nullopt;
    return t.startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min()
                                          : std::numeric_limits<qint64>::max();
}

}  // namespace trovana
