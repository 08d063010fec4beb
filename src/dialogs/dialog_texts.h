#pragma once
// The dialogs' own messages for values they refuse, shared by every dialog that checks numbers.

#include <QString>
#include <cstdint>
#include <optional>

namespace trovana {

QString RangeMessage(qint64 lowest, qint64 highest);
QString NotAnIntegerMessage();
QString NotAnUnsignedMessage();

// A field's text as a whole decimal number (blanks around it allowed); nullopt otherwise.
std::optional<qint64> ParseInteger(const QString& text);

}  // namespace trovana
