#include "comm/request_builder.h"

#include <array>

#include "comm/table_write.h"
#include "text/format.h"
#include "text/text_source.h"

namespace trovana {

namespace {

constexpr uint8_t kPollBudget = 50;
constexpr uint8_t kStepChooseDevice = 0;
constexpr uint8_t kStepPoll = 1;
constexpr uint8_t kStepCheck = 11;
constexpr uint8_t kStepJobs = 12;
constexpr uint8_t kStepVehicle = 13;
constexpr uint8_t kStepModule = 14;
constexpr uint8_t kStepIkb = 15;
constexpr uint8_t kStepLog = 16;
constexpr uint8_t kStepCommands = 17;
constexpr uint8_t kStepIdle = 99;

const char* SendText(uint32_t i) {
    return Texts().Text("GetTextSerialCommGetSendData", i);
}

bool IsVehicleTypeTable(unsigned t) {
    return t >= kFirstVehicleTypeTable && t <= 32;
}

class Builder {
  public:
    explicit Builder(BuilderContext& c) : c_(c), s_(c.session), t_(c.session.telegram) {}

    bool Build();
    void Report();

  private:
    void Print(const std::string& text, bool lineEnd = true) {
        if (c_.console) c_.console->AppendConsoleText(text, kColourCurrent, lineEnd);
    }
    void PostRefresh(int what) {
        if (c_.ui) c_.ui->Post(UiMessage{Msg::Refresh, what, 0, {}});
    }
    PollRecord& Poll(unsigned device) { return s_.state.poll[device <= kMaxDevices ? device : 0]; }
    unsigned Selected() const { return SelectedDevice(c_.shared); }

    bool Request(uint8_t function, std::span<const uint8_t> data = {}) {
        return BuildRequest(t_, s_.currentDevice, function, data);
    }
    bool Extended(std::span<const uint8_t> data) {
        return BuildExtendedRequest(t_, s_.state, s_.currentDevice, data);
    }

    bool ChooseDevice();
    bool PollStep();
    bool SelectVehicleTypeList(unsigned table);
    bool CheckAndJobs();
    bool Jobs();
    bool Upload(unsigned n, CTabPrj& tab);
    bool Download(unsigned n, CTabPrj& tab);
    bool VehicleStep();
    bool ModuleStep();
    bool IkbStep();
    bool LogStep();
    bool CommandStep();

    BuilderContext& c_;
    CommSession& s_;
    CTelegram& t_;
};

bool Builder::Build() {
    t_.address = s_.currentDevice;
    switch (s_.step) {
        case kStepChooseDevice:
            return ChooseDevice();
        case kStepPoll:
            return PollStep();
        case 2:
        case 4:
        case 6:
        case 8:
        case 10:
            Request(kFnReadCrcList);
            ++s_.step;
            return true;
        case 3:
        case 5:
        case 7:
        case 9:
            return SelectVehicleTypeList(kFirstVehicleTypeTable + (s_.step - 3u) / 2u);
        case kStepCheck:
            return CheckAndJobs();
        case kStepJobs:
            return Jobs();
        case kStepVehicle:
            return VehicleStep();
        case kStepModule:
            return ModuleStep();
        case kStepIkb:
            return IkbStep();
        case kStepLog:
            return LogStep();
        case kStepCommands:
            return CommandStep();
        default:
            s_.step = kStepChooseDevice;
            if (s_.passCounter > 10) s_.passCounter = 0;
            return false;
    }
}

bool Builder::ChooseDevice() {
    const unsigned selected = Selected();
    if (selected == 0) {
        unsigned next = s_.currentDevice + 1u;
        if (next > static_cast<unsigned>(c_.doc.glob.DeviceLoopMax())) next = 1;
        s_.currentDevice = static_cast<uint8_t>(next);
    } else {
        s_.currentDevice = static_cast<uint8_t>(selected);
    }
    t_.address = s_.currentDevice;
    s_.step = kStepPoll;
    s_.report.reportFlag = s_.reportRequest;
    s_.report.lastReportedTable = 255;
    // The report tells what this visit's test found, not what an earlier, unreported one did.
    s_.report.differences = false;

    if (++s_.passCounter < 10) {
        // Later lines override earlier ones.
        if (s_.simulation || s_.vehicleByNumber || s_.vehicleByIndex || s_.moduleView ||
            s_.ikbView) {
            s_.step = kStepVehicle;
        }
        if (c_.shared.logParamWriteCountdown != 0 || c_.shared.logParamReadCountdown != 0 ||
            s_.log.Mode() != 0) {
            s_.step = kStepLog;
        }
        if (c_.shared.loginSoft != 0 || c_.shared.loginHard != 0 || c_.shared.logoutSoft != 0 ||
            c_.shared.logoutHard != 0) {
            s_.step = kStepCommands;
        }
    } else {
        // Every tenth pass polls the checksums even when online work is waiting.
        s_.passCounter = 0;
    }
    if (s_.step != kStepPoll) return false;
    PollRecord& poll = Poll(s_.currentDevice);
    poll.budget = kPollBudget;
    poll.blockReceived = 0;
    return PollStep();
}

bool Builder::PollStep() {
    PollRecord& poll = Poll(s_.currentDevice);
    if (poll.budget == 0) {
        s_.step = kStepChooseDevice;
        return false;
    }
    --poll.budget;
    if (!poll.blockReceived) {
        const std::array<uint8_t, 2> data{0x00, poll.requestedVehicleType};
        Request(kFnSelectCrcList, data);
        s_.step = 2;
        return true;
    }
    s_.step = 3;
    return false;
}

bool Builder::SelectVehicleTypeList(unsigned table) {
    PollRecord& poll = Poll(s_.currentDevice);
    if (poll.VehicleTypeListCurrent(table)) {
        s_.step = static_cast<uint8_t>(s_.step + 2);
        return false;
    }
    const std::array<uint8_t, 2> data{static_cast<uint8_t>(table), poll.requestedVehicleType};
    Request(kFnSelectCrcList, data);
    ++s_.step;
    return true;
}

bool Builder::CheckAndJobs() {
    const PollRecord& poll = Poll(s_.currentDevice);
    bool current = poll.blockReceived != 0;
    for (unsigned t = kFirstVehicleTypeTable; t <= 32; ++t) {
        current = current && poll.VehicleTypeListCurrent(t);
    }
    if (!current) {
        // The poll budget limits these repetitions per visit.
        s_.step = kStepPoll;
        return false;
    }
    RunSyncTest(c_.doc, c_.shared, s_.report, c_.console, s_.currentDevice);
    s_.cursor = 0;
    s_.step = kStepJobs;
    return Jobs();
}

bool Builder::Jobs() {
    Report();
    if (s_.disconnectRequested) return false;
    ++s_.cursor;
    if (s_.cursor >= kCatalogueSize + 1) {
        s_.step = kStepIdle;
        return false;
    }
    auto lock = c_.doc.LockModel();
    CTabPrj* tab = c_.doc.Table(s_.cursor);
    if (tab == nullptr || tab->mode == 0) return false;
    if ((tab->mode & kModeBlocked) || !(tab->mode & kModeUsed)) return false;
    if (tab->mode & kModeUpload) return Upload(s_.cursor, *tab);
    if (tab->mode & kModeDownload) return Download(s_.cursor, *tab);
    return false;
}

bool Builder::Upload(unsigned n, CTabPrj& tab) {
    const CatalogueKey k = SplitCatalogueNumber(n);
    unsigned target = k.device;
    if (target == 0) {
        target = Selected();
        if (target == 0) {
            tab.mode &= static_cast<uint8_t>(~kModeUpload);
            Print(FormatText(SendText(8), {n}));
            return false;
        }
    }
    PollRecord& poll = Poll(target);
    if (IsVehicleTypeTable(k.table) && k.vehicleType != poll.deviceVehicleType) {
        // The next select-checksum-list request makes the device switch; the upload is tried
        // again on a later pass.
        if (poll.requestedVehicleType != k.vehicleType) {
            poll.requestedVehicleType = k.vehicleType;
            Print(FormatText(SendText(9), {target, poll.deviceVehicleType, k.vehicleType}));
        }
        s_.step = kStepIdle;
        return false;
    }
    if (static_cast<int8_t>(tab.retryCounter) <= 0) {
        Print(FormatText(SendText(10), {n}));
        Print(SendText(11));
        tab.mode |= kModeBlocked;
        return false;
    }
    --tab.retryCounter;
    s_.state.subCommand = static_cast<uint8_t>(n & 0xFF);
    s_.state.subParameter = static_cast<uint8_t>(n >> 8);
    const uint8_t fn =
        k.table == 0 ? kFnReadParam : static_cast<uint8_t>(kFnReadTableBase + k.table);
    return BuildRequest(t_, static_cast<uint8_t>(target), fn, {});
}

bool Builder::Download(unsigned n, CTabPrj& tab) {
    const CatalogueKey k = SplitCatalogueNumber(n);
    unsigned target = k.device;
    bool useBudget = true;
    if (target == 0) {
        // A global table: to the selected device, or once to all devices; never budgeted.
        useBudget = false;
        target = Selected();
        if (target == 0) {
            tab.mode &= static_cast<uint8_t>(~kModeDownload);
            Print(FormatText(SendText(12), {n}));
        }
    }
    if (useBudget) {
        if (static_cast<int8_t>(tab.retryCounter) <= 0) {
            Print(FormatText(SendText(13), {n}));
            Print(SendText(11));
            tab.mode |= kModeBlocked;
            return false;
        }
        --tab.retryCounter;
    }
    const uint8_t fn = WriteFunctionCode(k.table);
    const unsigned configured = c_.doc.glob.tables[k.table].byteCount;
    if (configured != tab.Length()) Print(FormatText(SendText(14), {configured, tab.Length()}));
    if (!tab.HasData()) {
        Print(FormatText(SendText(15), {target, fn, t_.sendLength}));
        Print(SendText(16));
        tab.mode |= kModeBlocked;
        return false;
    }
    const bool vehicleType = IsVehicleTypeTable(k.table);
    if (vehicleType) Print(FormatText(SendText(17), {target, fn, k.vehicleType, tab.Length()}));
    if (!BuildTableWrite(t_, c_.doc, n, static_cast<uint8_t>(target))) return false;
    if (!vehicleType) Print(FormatText(SendText(18), {target, fn, tab.Length()}));
    PollRecord& poll = Poll(target);
    poll.blockReceived = 0;
    s_.reportRequest = true;
    if (vehicleType) poll.SetVehicleTypeListCurrent(k.table, false);
    s_.step = kStepChooseDevice;
    return true;
}

bool Builder::VehicleStep() {
    if (s_.simulation && !s_.simList.IsEmpty()) {
        const SimEntry& e = s_.simList.At(s_.simList.Next());
        std::array<uint8_t, 2 + kSimRecordBytes> data{kSubSimulatedVehicle, 0x00};
        std::copy(e.record.begin(), e.record.end(), data.begin() + 2);
        s_.step = kStepModule;
        return Extended(data);
    }
    if (s_.vehicleValue > 0 && (s_.vehicleByNumber || s_.vehicleByIndex)) {
        const auto v = static_cast<uint64_t>(s_.vehicleValue);
        s_.step = kStepModule;
        if (s_.vehicleByNumber) {
            const std::array<uint8_t, 4> data{kSubVehicleState, 0x00, static_cast<uint8_t>(v),
                                              static_cast<uint8_t>(v >> 8)};
            return Extended(data);
        }
        const std::array<uint8_t, 2> data{kSubVehicleState, static_cast<uint8_t>(v)};
        return Extended(data);
    }
    return ModuleStep();
}

bool Builder::ModuleStep() {
    s_.step = kStepModule;
    if (s_.moduleView) {
        const std::array<uint8_t, 2> data{kSubModuleState, static_cast<uint8_t>(s_.moduleNumber)};
        s_.step = kStepIkb;
        return Extended(data);
    }
    return IkbStep();
}

bool Builder::IkbStep() {
    s_.step = kStepIkb;
    if (s_.ikbView) {
        const std::array<uint8_t, 2> data{kSubIkbState, static_cast<uint8_t>(s_.ikbNumber)};
        s_.step = kStepLog;
        return Extended(data);
    }
    return LogStep();
}

// Takes one step off a countdown; the value after it.
int32_t CountDown(std::atomic<int32_t>& countdown) {
    int32_t v = countdown.load();
    while (v != 0 && !countdown.compare_exchange_weak(v, v - 1)) {
    }
    return v == 0 ? 0 : v - 1;
}

bool Builder::LogStep() {
    s_.step = kStepLog;
    if (c_.shared.logParamWriteCountdown != 0) {
        if (CountDown(c_.shared.logParamWriteCountdown) > 1) {
            std::array<uint8_t, 2 + 64> data{kSubLogParameters, 0x00};
            {
                auto lock = c_.doc.LockModel();
                const auto& p = c_.doc.glob.logParameters;
                std::copy(p.begin(), p.end(), data.begin() + 2);
            }
            s_.step = kStepCommands;
            return Extended(data);
        }
        c_.shared.logParamWriteCountdown = 0;
        Print(FormatText(SendText(19), {s_.currentDevice}));
    }
    if (c_.shared.logParamReadCountdown != 0) {
        if (CountDown(c_.shared.logParamReadCountdown) > 1) {
            const std::array<uint8_t, 2> data{kSubLogParameters, 0x00};
            s_.step = kStepCommands;
            return Extended(data);
        }
        c_.shared.logParamReadCountdown = 0;
        Print(FormatText(SendText(20), {s_.currentDevice}));
    }
    if (s_.log.Mode() == 1 || s_.log.Mode() == 2) {
        const std::array<uint8_t, 2> data{kSubLogRecords, 0x00};
        s_.step = kStepCommands;
        return Extended(data);
    }
    return CommandStep();
}

bool Builder::CommandStep() {
    s_.step = kStepCommands;
    struct Command {
        std::atomic<uint16_t>& value;
        uint8_t function;
    };
    const Command commands[] = {{c_.shared.loginSoft, kFnLoginSoft},
                                {c_.shared.loginHard, kFnLoginHard},
                                {c_.shared.logoutSoft, kFnLogoutSoft},
                                {c_.shared.logoutHard, kFnLogoutHard}};
    for (const auto& cmd : commands) {
        // A value set in between is never lost: it is taken and cleared in one step.
        const uint16_t vehicle = cmd.value.exchange(0);
        if (vehicle == 0) continue;
        const std::array<uint8_t, 2> data{static_cast<uint8_t>(vehicle >> 8),
                                          static_cast<uint8_t>(vehicle)};
        s_.state.subCommand = data[0];
        s_.state.subParameter = data[1];
        ++s_.step;
        return Request(cmd.function, data);
    }
    s_.step = kStepChooseDevice;
    return false;
}

void Builder::Report() {
    if (!s_.reportRequest || s_.currentDevice != Selected()) return;
    s_.reportRequest = false;
    Print(FormatText(SendText(5), {s_.currentDevice}), false);
    CommState& st = s_.state;
    if (st.paramTableReceived) {
        st.paramTableReceived = false;
        st.plainTableReceived = false;
        PostRefresh(kRefreshRebuildLayout);
    }
    if (st.tableWritten || st.plainTableReceived) {
        st.tableWritten = false;
        PostRefresh(kRefreshViews);
    }
    const bool differ = s_.report.differences;
    Print(SendText(differ ? 6 : 7));
    if (c_.shared.uploadRelease) PostRefresh(kRefreshRebuildLayout);
    if (c_.onReport) c_.onReport(s_.currentDevice, differ);
    if (s_.udp && c_.shared.autoDisconnect) {
        s_.running = false;
        st.connectionCounter = 0;
        s_.disconnectRequested = true;
        if (c_.ui) c_.ui->Post(UiMessage{Msg::EndUdp, 0, 0, {}});
        return;
    }
    s_.report.reportFlag = true;
    s_.report.differences = false;
}

}  // namespace

unsigned SelectedDevice(const SharedState& shared) {
    const unsigned d = shared.selectedDevice.load();
    return d <= kMaxDevices ? d : 0;
}

bool BuildNextRequest(BuilderContext& context) {
    // Building copies bytes and flags out of the project model; never held across a send.
    auto lock = context.doc.LockModel();
    return Builder(context).Build();
}

void PrintSyncReport(BuilderContext& context) {
    Builder(context).Report();
}

}  // namespace trovana
