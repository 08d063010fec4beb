// The table status view on a full project (75 devices, 51 vehicle types, every table used at
// its defined length): its first fill and a switch to another device, each with the view drawn.
// A switch through the view's device choice also writes that device's vehicle limits (its table
// file and the checksums of all tables), as the user's choice does. Target: under 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <filesystem>
#include <memory>

#include "comm/operator_session.h"
#include "guikit/model_events.h"
#include "model/document.h"
#include "platform/module_loader.h"
#include "text/text_source.h"
#include "views/table_status_view.h"

namespace {

using namespace trovana;

class NoHost final : public TableStatusHost {
  public:
    MsgAnswer Ask(const QString&, const QString&, MsgIcon, MsgButtons) override {
        return MsgAnswer::Cancel;
    }
    int CheckAccess(int) override { return 1; }
    void EditTable(unsigned, uint8_t) override {}
    void ShowLayoutView() override {}
    void ShowHelp() override {}
};

struct FullProject {
    std::filesystem::path dir;
    CTrovana3Doc doc;
    OperatorSession session{doc, nullptr};
    ModelEvents events;
    std::unique_ptr<CTabelleStatus> view;

    FullProject() {
        dir = std::filesystem::temp_directory_path() / "trovana-bench-status.vok";
        std::filesystem::create_directories(dir);
        (void)doc.CreateAllTables();
        {
            auto m = doc.LockModel();
            m.location().projectName = "Bench";
            m.location().projectDir = dir;
            m.glob().maxDevice = 75;
            m.glob().maxVehicleType = 50;
            for (unsigned t = 0; t < kDeviceTables; ++t) {
                const uint8_t type = t == 0 ? 12 : (t >= 21 && t <= 24 ? 1 : 2 + t % 10);
                const uint8_t bytes = t == 0 ? 188 : (type == 1 ? 240 : 234);
                m.glob().tables[t] = {"Tabelle " + std::to_string(t), 5, bytes, type, 0, 0};
            }
            for (unsigned n = 1; n <= kCatalogueSize; ++n) {
                CTabPrj* tab = m.Table(n);
                const CatalogueKey k = SplitCatalogueNumber(n);
                tab->mode = kModeUsed | kModeAutosync;
                tab->SetTableLength(m.glob().tables[k.table].byteCount, m.TableClass(n));
                for (size_t i = 0; i < tab->Data().size(); ++i)
                    tab->Data()[i] = static_cast<uint8_t>(n * 31 + i);
            }
            for (unsigned d = 1; d <= 75; ++d) {
                for (unsigned t = 0; t < kDeviceTables; ++t)
                    m.Vok(d)->deviceCrc[t] = static_cast<uint16_t>(d * 100 + t);
            }
        }
        doc.RecalcPcCrc(0, true);
        session.ThreadShared().selectedDevice = 1;
        view = std::make_unique<CTabelleStatus>(doc, session, events, std::make_unique<NoHost>());
        view->resize(1200, 800);
        view->show();
        QApplication::processEvents();
    }
    ~FullProject() {
        view.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_OpenStatusView(benchmark::State& state) {
    FullProject p;
    for (auto _ : state) {
        p.view->OnUpdate(true, 0);
        benchmark::DoNotOptimize(p.view->grab());
    }
}
BENCHMARK(BM_OpenStatusView)->Unit(benchmark::kMillisecond);

// Another device shown, as the main window's device selection asks for it.
void BM_SwitchDeviceByUpdate(benchmark::State& state) {
    FullProject p;
    int device = 1;
    for (auto _ : state) {
        device = device % 75 + 1;
        p.events.TablesChanged(device);
        benchmark::DoNotOptimize(p.view->grab());
    }
}
BENCHMARK(BM_SwitchDeviceByUpdate)->Unit(benchmark::kMillisecond);

// Another device chosen in the view's own device list.
void BM_SwitchDeviceByChoice(benchmark::State& state) {
    FullProject p;
    p.view->OnUpdate(true, 0);
    QComboBox* choice = p.view->DeviceChoice();
    int index = 0;
    for (auto _ : state) {
        index = (index + 1) % choice->count();
        choice->setCurrentIndex(index);
        Q_EMIT choice->activated(index);
        benchmark::DoNotOptimize(p.view->grab());
    }
}
BENCHMARK(BM_SwitchDeviceByChoice)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    (void)Texts().Load(platform::ExecutableDir().parent_path() / "Dll" / "German.dll");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
