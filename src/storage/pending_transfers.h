#pragma once
// The Download and Upload marks a save keeps with the project: they are carried out at the next
// connection, so a synchronisation that ends before it is in step names them.

#include <string>
#include <vector>

#include "model/document.h"

namespace trovana {

// One line per saved table with such a mark, in catalogue order.
std::vector<std::string> PendingTransferLines(ModelAccess& m);
// The lines on the document's console.
void ReportPendingTransfers(CTrovana3Doc& doc);

}  // namespace trovana
