#include "comm/sync_run.h"

#include "comm/evaluate_reply.h"
#include "comm/request_builder.h"
#include "comm/table_write.h"
#include "text/format.h"

namespace trovana {

namespace {

class Run {
  public:
    explicit Run(SyncRunContext& c) : c_(c), s_(c.session) {}
    void Over(const std::vector<uint8_t>& devices);

  private:
    enum class Next { GoOn, Hold, End };

    void Print(const std::string& text) {
        if (c_.console) c_.console->AppendConsoleText(text, kColourCurrent, true);
    }
    // Looks at the messages and the stop request before a table.
    Next Before(unsigned device, unsigned table);
    bool Device(unsigned device);
    Next Table(unsigned device, unsigned n);
    // Under the lock: builds the write of table n when it differs in the device.
    [[nodiscard]] bool PrepareWrite(ModelAccess& m, unsigned device, unsigned n);
    // The device's tables of the run besides the shared ones.
    static void AddDeviceTables(ModelAccess& m, unsigned device, std::vector<unsigned>& tables);

    SyncRunContext& c_;
    CommSession& s_;
};

Run::Next Run::Before(unsigned device, unsigned table) {
    if (!c_.link.DispatchForRun()) return Next::End;
    if (!c_.link.StopRequested()) return Next::GoOn;
    Print(FormatText("Vok[%d]-Synchronisation hold on at table %d", {device, table}));
    return Next::Hold;
}

bool Run::PrepareWrite(ModelAccess& m, unsigned device, unsigned n) {
    const CatalogueKey k = SplitCatalogueNumber(n);
    const CTabPrj* tab = m.Table(n);
    const CVokPrj* vok = m.Vok(device);
    if (tab == nullptr || vok == nullptr) return false;
    const std::string state = tab->ModeText();
    if (state != "Used" && state != "Autosync") return false;
    // A vehicle-type table is compared with the checksum of its table as a whole.
    if (tab->pcCrc == kNoChecksum || tab->pcCrc == vok->deviceCrc[k.table]) return false;
    if (!BuildTableWrite(s_.telegram, m, n, static_cast<uint8_t>(device))) return false;
    PollRecord& poll = s_.state.poll[device];
    poll.blockReceived = 0;
    s_.reportRequest = true;
    s_.step = CommStep::ChooseDevice;
    if (IsVehicleTypeTable(k.table)) poll.SetVehicleTypeListCurrent(k.table, false);
    if (k.table == 0) c_.shared.downloadRelease = true;
    return true;
}

// Sends table n to the device when its PC checksum differs from the device's.
Run::Next Run::Table(unsigned device, unsigned n) {
    const CatalogueKey k = SplitCatalogueNumber(n);
    const Next next = Before(device, k.table);
    if (next != Next::GoOn) return next;
    {
        auto m = c_.doc.LockModel();
        if (!PrepareWrite(m, device, n)) return Next::GoOn;
    }
    const uint8_t function = s_.telegram.function;
    if (!c_.link.Exchange()) return Next::GoOn;
    // Only an accepted write counts: a refusal or a presence reply leaves the table differing.
    const auto reply = s_.telegram.ReplyData();
    const bool accepted = s_.telegram.replyFunction == function &&
                          s_.telegram.replyAddress == device && ReplyStatusWord(reply) == 0;
    if (!accepted) return Next::GoOn;
    if (IsVehicleTypeTable(k.table)) {
        Print(FormatText("Vok %d table [%d] tr.[%d] uptated", {device, k.table, k.vehicleType}));
    } else {
        Print(FormatText("Vok %d table [%d] uptated", {device, k.table}));
    }
    auto m = c_.doc.LockModel();
    CVokPrj* vok = m.Vok(device);
    const CTabPrj* tab = m.Table(n);
    if (vok != nullptr && tab != nullptr) vok->deviceCrc[k.table] = tab->pcCrc;
    return Next::GoOn;
}

void Run::AddDeviceTables(ModelAccess& m, unsigned device, std::vector<unsigned>& tables) {
    for (unsigned n = 1; n <= kCatalogueSize; ++n) {
        if (SplitCatalogueNumber(n).device != device) continue;
        const int cls = m.TableClass(n);
        // The device's other plain tables are not part of the run.
        if (cls == kClassParam || cls == kClassLayout) tables.push_back(n);
    }
}

// false when the run ends here.
bool Run::Device(unsigned device) {
    c_.shared.selectedDevice = static_cast<uint8_t>(device);
    BuildRequest(s_.telegram, static_cast<uint8_t>(device), kFnReadCrcList, {});
    if (!c_.link.Exchange()) {
        Print(FormatText("Vok %d is not online", {device}));
        return true;
    }
    std::vector<unsigned> tables;
    for (unsigned t = 1; t <= 20; ++t)
        tables.push_back(CatalogueNumber(t, 0, 0));
    int maxType = 0;
    {
        auto m = c_.doc.LockModel();
        AddDeviceTables(m, device, tables);
        maxType = m.glob.VehicleTypeLoopMax();
    }
    for (unsigned t = kFirstVehicleTypeTable; t <= kLastVehicleTypeTable; ++t) {
        for (int f = 0; f <= maxType; ++f)
            tables.push_back(CatalogueNumber(t, 0, static_cast<unsigned>(f)));
    }
    for (unsigned n : tables) {
        switch (Table(device, n)) {
            case Next::GoOn:
                break;
            case Next::Hold:
                c_.shared.selectedDevice = s_.savedSelectedDevice;
                return false;
            case Next::End:
                return false;
        }
    }
    return true;
}

void Run::Over(const std::vector<uint8_t>& devices) {
    if (devices.empty()) return;
    s_.savedSelectedDevice = static_cast<uint8_t>(SelectedDevice(c_.shared));
    s_.running = false;
    for (uint8_t device : devices) {
        unsigned lowest = 1, highest = 0;
        {
            auto m = c_.doc.LockModel();
            lowest = m.glob.minDevice;
            highest = static_cast<unsigned>(m.glob.DeviceLoopMax());
        }
        if (device > highest || device < lowest) continue;
        // A restart taken while the last device was served ends the run before the next one
        // is selected.
        if (!c_.link.DispatchForRun()) return;
        if (!Device(device)) return;
    }
    c_.shared.selectedDevice = s_.savedSelectedDevice;
}

}  // namespace

void RunSynchronisation(SyncRunContext& context, const std::vector<uint8_t>& devices) {
    Run(context).Over(devices);
}

}  // namespace trovana
