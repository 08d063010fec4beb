/*
 * Converts four splitter values to and from one line of text, in a fixed order that both functions
 * must share.
 */
#include "guikit/pane_sizes.h"

#include <QStringList>

namespace trovana {

PaneSizes ParsePanes(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4) return {};
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toInt(&ok);
        // One bad part discards all four: "-1 200 x 150" gives the defaults and does not keep the
        // 200.
        if (!ok) return {};
    }
    return {v[0], v[1], v[2], v[3]};
}

QString FormatPanes(const PaneSizes& s) {
    return QStringLiteral("%1 %2 %3 %4")
        .arg(s.hiddenColumn)
        .arg(s.size0)
        .arg(s.hiddenRow)
        .arg(s.size1);
}

}  // namespace trovana
