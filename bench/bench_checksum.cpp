// Recomputing every PC checksum of a full project: 75 devices, every table used at its
// largest length.
#include <benchmark/benchmark.h>

#include "model/document.h"

namespace {

void FillFullProject(trovana::CTrovana3Doc& doc) {
    using namespace trovana;
    doc.CreateAllTables();
    doc.glob.maxDevice = 75;
    doc.glob.maxVehicleType = 50;
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        CTabPrj* t = doc.Table(n);
        t->mode = kModeUsed | kModeAutosync;
        t->SetTableLength(kMaxTableBytes, doc.TableClass(n));
        for (size_t i = 0; i < t->Data().size(); ++i)
            t->Data()[i] = static_cast<uint8_t>(n * 31 + i);
    }
}

void BM_RecalcPcCrcFullProject(benchmark::State& state) {
    trovana::CTrovana3Doc doc;
    FillFullProject(doc);
    size_t bytes = 0;
    for (unsigned n = 1; n <= trovana::kCatalogueSize; ++n)
        bytes += doc.Table(n)->Length();
    for (auto _ : state) {
        doc.RecalcPcCrc(0, true);
        benchmark::DoNotOptimize(doc.crcStore.Get(75, 32));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["input_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RecalcPcCrcFullProject)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
