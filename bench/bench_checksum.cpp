// Recomputing every PC checksum of a full project: 75 devices, every table used at its
// largest length.
#include <benchmark/benchmark.h>

#include "model/document.h"

namespace {

void FillFullProject(trovana::CTrovana3Doc& doc) {
    using namespace trovana;
    doc.CreateAllTables();
    auto m = doc.LockModel();
    m.glob().maxDevice = 75;
    m.glob().maxVehicleType = 50;
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        CTabPrj* t = m.Table(n);
        t->mode = kModeUsed | kModeAutosync;
        t->SetTableLength(kMaxTableBytes, m.TableClass(n));
        for (size_t i = 0; i < t->Data().size(); ++i)
            t->Data()[i] = static_cast<uint8_t>(n * 31 + i);
    }
}

void BM_RecalcPcCrcFullProject(benchmark::State& state) {
    trovana::CTrovana3Doc doc;
    FillFullProject(doc);
    size_t bytes = 0;
    {
        auto m = doc.LockModel();
        for (unsigned n = 1; n <= trovana::kCatalogueSize; ++n)
            bytes += m.Table(n)->Length();
    }
    for (auto _ : state) {
        auto m = doc.LockModel();
        doc.RecalcPcCrc(m, 0, true);
        benchmark::DoNotOptimize(m.crcStore().Get(75, 32));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["input_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RecalcPcCrcFullProject)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
