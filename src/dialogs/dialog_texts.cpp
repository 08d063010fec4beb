/*
 * Words the German refusals for number fields and parses the text typed into them.
 */
#include "dialogs/dialog_texts.h"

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
    bool ok = false;
    // Empty text and numbers beyond 64 bits clear ok just as letters do, so they give nullopt too.
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return v;
}

}  // namespace trovana
