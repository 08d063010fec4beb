#include "comm/sync_run.h"

#include "comm/evaluate_reply.h"
#include "comm/request_builder.h"
#include "comm/table_write.h"
#include "model/sync_judgement.h"
#include "text/format.h"

namespace trovana {

namespace {

bool Differs(ModelAccess& m, unsigned device, unsigned n) {
    const CatalogueKey k = SplitCatalogueNumber(n);
    const CTabPrj* tab = m.Table(n);
    const CVokPrj* vok = m.Vok(device);
    if (tab == nullptr || vok == nullptr) return false;
    // A vehicle-type table is compared with the checksum of its table as a whole.
    return JudgeTable(*tab, vok->deviceCrc[k.table]).runSends;
}

class Run {
  public:
    explicit Run(SyncRunContext& c) : c_(c), s_(c.session) {}
    void Over(const std::vector<uint8_t>& devices);

  private:
    // GoOn moves to the next table, even if this one was not sent or was refused. Hold and End
    // both stop the run, but only Hold puts the selected device back.
    enum class Next { GoOn, Hold, End };

    void Print(const std::string& text) {
        if (c_.console) c_.console->AppendConsoleText(text, kColourCurrent, true);
    }
    void Tell() {
        if (c_.onProgress) c_.onProgress(progress_);
    }
    // Looks at the messages and the stop request before a table.
    Next Before(unsigned device, unsigned table);
    bool Device(unsigned device);
    Next Table(unsigned device, unsigned n);

    SyncRunContext& c_;
    CommSession& s_;
    SyncProgress progress_;
    // A table of the device being served was to be written and was not.
    bool leftDiffering_ = false;
};

Run::Next Run::Before(unsigned device, unsigned table) {
    // This result takes precedence: when the run must end at once, no hold-on line is printed,
    // even if a stop was requested as well.
    if (!c_.link.DispatchForRun()) return Next::End;
    if (!c_.link.StopRequested()) return Next::GoOn;
    Print(HoldOnLine(device, table));
    return Next::Hold;
}

// Sends table n to the device when its PC checksum differs from the device's.
Run::Next Run::Table(unsigned device, unsigned n) {
    const CatalogueKey k = SplitCatalogueNumber(n);
    const Next next = Before(device, k.table);
    if (next != Next::GoOn) return next;
    {
        auto m = c_.doc.LockModel();
        if (!PrepareRunWrite(m, c_.shared, s_, device, n)) {
            // A differing table that cannot be sent stays differing.
            if (DifferingRunTables(m, device, {n}) > 0) leftDiffering_ = true;
            return Next::GoOn;
        }
    }
    const uint8_t function = s_.telegram.function;
    // Only an accepted write counts: no reply, a refusal or a presence reply leaves the table
    // differing.
    if (!c_.link.Exchange() || !RunWriteAccepted(s_.telegram, function, device)) {
        leftDiffering_ = true;
        return Next::GoOn;
    }
    RecordRunWrite(c_.doc, c_.console, device, n);
    progress_.table = k.table;
    ++progress_.tablesDone;
    Tell();
    return Next::GoOn;
}

// false when the run ends here.
bool Run::Device(unsigned device) {
    c_.shared.selectedDevice = static_cast<uint8_t>(device);
    BuildRequest(s_.telegram, static_cast<uint8_t>(device), kFnReadCrcList, {});
    if (!c_.link.Exchange()) {
        Print(FormatText("Vok %d is not online", {device}));
        progress_.notReached.push_back(device);
        return true;
    }
    std::vector<unsigned> tables;
    {
        auto m = c_.doc.LockModel();
        tables = RunTables(m, device);
        progress_.tablesToDo = DifferingRunTables(m, device, tables);
    }
    progress_.device = device;
    progress_.table = -1;
    progress_.tablesDone = 0;
    leftDiffering_ = false;
    Tell();
    for (unsigned n : tables) {
        switch (Table(device, n)) {
            case Next::GoOn:
                break;
            case Next::Hold:
                c_.shared.selectedDevice = s_.savedSelectedDevice;
                progress_.stopped = true;
                return false;
            case Next::End:
                progress_.stopped = true;
                return false;
        }
    }
    if (leftDiffering_) progress_.notInStep.push_back(device);
    return true;
}

void Run::Over(const std::vector<uint8_t>& devices) {
    if (devices.empty()) return;
    s_.savedSelectedDevice = static_cast<uint8_t>(SelectedDevice(c_.shared));
    s_.running = false;
    progress_.deviceCount = devices.size();
    for (uint8_t device : devices) {
        ++progress_.deviceIndex;
        unsigned lowest = 1, highest = 0;
        {
            auto m = c_.doc.LockModel();
            lowest = m.glob().minDevice;
            highest = static_cast<unsigned>(m.glob().DeviceLoopMax());
        }
        if (device > highest || device < lowest) {
            progress_.notReached.push_back(device);
            continue;
        }
        // A restart taken while the last device was served ends the run before the next one
        // is selected.
        if (!c_.link.DispatchForRun()) {
            progress_.stopped = true;
            break;
        }
        if (!Device(device)) break;
    }
    if (!progress_.stopped) c_.shared.selectedDevice = s_.savedSelectedDevice;
    progress_.finished = true;
    Tell();
}

}  // namespace

void RunSynchronisation(SyncRunContext& context, const std::vector<uint8_t>& devices) {
    Run(context).Over(devices);
}

std::vector<unsigned> RunTables(ModelAccess& m, unsigned device) {
    std::vector<unsigned> tables;
    for (unsigned t = 1; t <= 20; ++t)
        tables.push_back(CatalogueNumber(t, 0, 0));
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        if (SplitCatalogueNumber(n).device != device) continue;
        const int cls = m.TableClass(n);
        // The device's other plain tables are not part of the run.
        if (cls == kClassParam || cls == kClassLayout) tables.push_back(n);
    }
    const int maxType = m.glob().VehicleTypeLoopMax();
    for (unsigned t = kFirstVehicleTypeTable; t <= kLastVehicleTypeTable; ++t) {
        for (int f = 0; f <= maxType; ++f)
            tables.push_back(CatalogueNumber(t, 0, static_cast<unsigned>(f)));
    }
    return tables;
}

size_t DifferingRunTables(ModelAccess& m, unsigned device, const std::vector<unsigned>& tables) {
    size_t n = 0;
    for (unsigned t : tables)
        n += Differs(m, device, t) ? 1 : 0;
    return n;
}

bool PrepareRunWrite(ModelAccess& m, SharedState& shared, CommSession& session, unsigned device,
                     unsigned n) {
    // The comparison and the build come first, so the poll record, the step and the release stay
    // untouched when there is nothing to send.
    if (!Differs(m, device, n)) return false;
    const CatalogueKey k = SplitCatalogueNumber(n);
    if (!BuildTableWrite(session.telegram, m, n, static_cast<uint8_t>(device))) return false;
    // A device number above the highest one falls back to entry 0, which keeps the index inside
    // the array.
    PollRecord& poll = session.state.poll[device <= kMaxDevices ? device : 0];
    poll.blockReceived = 0;
    session.reportRequest = true;
    session.step = CommStep::ChooseDevice;
    if (IsVehicleTypeTable(k.table)) poll.SetVehicleTypeListCurrent(k.table, false);
    if (k.table == 0) shared.downloadRelease = true;
    return true;
}

bool RunWriteAccepted(const CTelegram& telegram, uint8_t function, unsigned device) {
    // All three must hold: the same function, the same device and a status word of 0. Otherwise
    // the stored checksum stays as it is and the table still differs.
    return telegram.replyFunction == function && telegram.replyAddress == device &&
           ReplyStatusWord(telegram.ReplyData()) == 0;
}

void RecordRunWrite(CTrovana3Doc& doc, Console* console, unsigned device, unsigned n) {
    const CatalogueKey k = SplitCatalogueNumber(n);
    if (console) {
        const std::string line =
            IsVehicleTypeTable(k.table)
                ? FormatText("Vok %d table [%d] tr.[%d] uptated", {device, k.table, k.vehicleType})
                : FormatText("Vok %d table [%d] uptated", {device, k.table});
        console->AppendConsoleText(line, kColourCurrent, true);
    }
    auto m = doc.LockModel();
    CVokPrj* vok = m.Vok(device);
    const CTabPrj* tab = m.Table(n);
    // The device is not asked again; the stored value is trusted until its checksum list is next
    // read.
    if (vok != nullptr && tab != nullptr) vok->deviceCrc[k.table] = tab->pcCrc;
}

std::string HoldOnLine(unsigned device, unsigned table) {
    return FormatText("Vok[%d]-Synchronisation hold on at table %d", {device, table});
}

}  // namespace trovana
