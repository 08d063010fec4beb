#pragma once
// The row and column sizes of a splitter window as the settings store keeps them.

#include <QString>

namespace trovana {

struct PaneSizes {
    int hiddenColumn = -1;
    int size0 = 150;
    int hiddenRow = -1;
    int size1 = 150;
    bool operator==(const PaneSizes&) const = default;
};

// Four decimal integers separated by blanks; anything else gives the defaults.
PaneSizes ParsePanes(const QString& text);
QString FormatPanes(const PaneSizes& sizes);

}  // namespace trovana
