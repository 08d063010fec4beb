#include "cli/comparison_lines.h"

#include <cstdio>

#include "text/win1252.h"

namespace trovana::cli {

std::string VehicleTypeColumn(const CatalogueKey& k) {
    return IsVehicleTypeTable(k.table) ? std::to_string(k.vehicleType) : "-";
}

void PrintLine(const std::vector<std::string>& columns) {
    std::string line;
    for (const std::string& c : columns) {
        if (!line.empty()) line += '\t';
        line += c;
    }
    // The core's texts are Windows-1252; the terminal reads UTF-8.
    std::printf("%s\n", Win1252ToUtf8(line).c_str());
}

void PrintComparison(const TableComparison& c) {
    const std::string t = std::to_string(c.key.table);
    const std::string f = VehicleTypeColumn(c.key);
    for (const ComparedValue& v : c.values) {
        if (v.differs) PrintLine({"value", t, f, v.place, v.field, v.pc, v.device});
    }
    switch (c.outcome) {
        case CompareOutcome::Equal:
            PrintLine({"table", t, f, "equal"});
            break;
        case CompareOutcome::Differs: {
            const size_t n = c.DifferingCount();
            PrintLine(
                {"table", t, f, "differs", std::to_string(n) + (n == 1 ? " value" : " values")});
            break;
        }
        case CompareOutcome::NotReadable:
            PrintLine({"table", t, f, "not readable", c.reason});
            break;
    }
}

}  // namespace trovana::cli
