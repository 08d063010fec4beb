#include "storage/table_findings.h"

#include "storage/project_paths.h"

namespace trovana {

const FileFinding* TableFileFinding(const OpenReport& report, uint16_t n) {
    if (!IsValidCatalogueNumber(n)) return nullptr;
    const std::string name = KeptName(TableFileName(SplitCatalogueNumber(n)));
    for (const FileFinding& f : report.findings) {
        if (KeptName(f.file.filename().string()) == name) return &f;
    }
    return nullptr;
}

}  // namespace trovana
