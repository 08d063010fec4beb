#pragma once
// Comparing two states of a project (the open project and an earlier version of it, or another
// project folder), value by value as the comparison with a device does. The tables shared by
// all devices come in one block (device 0), then each device's own tables in a block of their
// own.

#include <span>
#include <string>
#include <vector>

#include "model/table_compare.h"

namespace trovana {

struct StateComparisonBlock {
    unsigned device = 0;  // 0: the tables shared by all devices
    std::vector<TableComparison> tables;
};

// Every table that holds data or has a mode in either state, of the devices given (every
// device of either project when none are). `a` is the PC side of each comparison, `b` the other;
// a table only `b` holds is not readable with "no such table in the project", one only `a`
// holds with `missingInB`. Reads both stores only.
std::vector<StateComparisonBlock> CompareProjectStates(ModelAccess& a, ModelAccess& b,
                                                       std::span<const unsigned> devices,
                                                       const std::string& missingInB);

}  // namespace trovana
