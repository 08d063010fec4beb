#pragma once
// The lines of a value-by-value comparison on stdout, tab-separated: "value", table, vehicle
// type (- for others), place, field, PC side and other side for each differing value; then one
// "table" line with the table's outcome.

#include <string>
#include <vector>

#include "model/table_compare.h"

namespace trovana::cli {

// The vehicle type of a vehicle-type table, "-" for the others.
std::string VehicleTypeColumn(const CatalogueKey& k);
void PrintLine(const std::vector<std::string>& columns);
void PrintComparison(const TableComparison& c);

}  // namespace trovana::cli
