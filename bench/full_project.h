#pragma once
// A full project for the benchmarks: 75 devices, every table used at its largest length,
// written into a temporary folder (removed at the end).

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "model/document.h"
#include "storage/project.h"

namespace trovana::bench {

namespace fs = std::filesystem;

struct FullProject {
    fs::path dir;
    fs::path mainFile;
    std::vector<std::string> files;

    // keepVersions: whether its first save starts the project's history.
    explicit FullProject(bool keepVersions = true) {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("trovana-bench-" + std::to_string(rd()));
        fs::create_directories(dir);
        CTrovana3Doc doc;
        doc.settings.keepVersions = keepVersions;
        doc.CreateAllTables();
        Fill(doc);
        if (!SaveProject(doc)) std::fprintf(stderr, "the full project could not be written\n");
        {
            auto m = doc.LockModel();
            mainFile = m.location().MainFilePath();
        }
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            if (e.is_regular_file()) files.push_back(e.path().string());
        }
    }
    ~FullProject() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

  private:
    void Fill(CTrovana3Doc& doc) const {
        auto m = doc.LockModel();
        CGlobPrj& g = m.glob();
        g.minDevice = 1;
        g.maxDevice = 75;
        g.maxVehicleType = 50;
        g.maxVehicleNumber = 999;
        for (unsigned t = 0; t < kDeviceTables; ++t) {
            const uint8_t bytes = t == 0 ? 188 : (t >= kFirstVehicleTypeTable ? 238 : 240);
            const uint8_t type = t == 0 ? 12 : (t >= 21 && t <= 27 ? 1 : 4);
            g.tables[t] = {"Tabelle " + std::to_string(t), 0x05, bytes, type, 0, 0};
        }
        for (unsigned n = 1; n <= kCatalogueSize; ++n) {
            CTabPrj* tab = m.Table(n);
            tab->mode = 0x05;
            const CatalogueKey k = SplitCatalogueNumber(n);
            tab->SetTableLength(g.tables[k.table].byteCount, m.TableClass(n));
            for (size_t i = 0; i < tab->Data().size(); ++i)
                tab->Data()[i] = static_cast<uint8_t>(n * 31 + i * 7);
        }
        for (int d = 1; d <= 75; ++d)
            doc.ikbAddresses.Append(d, IpFromOctets(127, 0, 0, static_cast<uint8_t>(10 + d)));
        m.location().projectName = "Voll";
        m.location().projectDir = dir / "Voll.vok";
        m.location().selectedDevice = 1;
        fs::create_directories(m.location().projectDir);
        doc.RecalcPcCrc(m, 0, true);
    }
};

}  // namespace trovana::bench
