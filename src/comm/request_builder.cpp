#include "comm/request_builder.h"

#include <array>

#include "comm/sync_test.h"
#include "comm/table_write.h"
#include "text/format.h"
#include "text/text_source.h"

namespace trovana {

namespace {

// Counts calls of PollStep within one visit, not telegrams: 50 becomes 49 when the list selection
// is sent, and each return from an incomplete check costs one more. At 0 the visit ends, so a
// silent device cannot hold up the others.
constexpr uint8_t kPollBudget = 50;

const char* SendText(uint32_t i) {
    return Texts().Text("GetTextSerialCommGetSendData", i);
}

class Builder {
  public:
    Builder(ModelAccess& m, BuilderContext& c, Deliveries& later)
        : m_(m),
          c_(c),
          s_(c.session),
          t_(c.session.telegram),
          later_(later),
          marks_(c.marks != nullptr ? *c.marks : ProjectMarks()) {}

    bool Build();

  private:
    void Print(const std::string& text, bool lineEnd = true) {
        if (c_.console) c_.console->AppendConsoleText(text, kColourCurrent, lineEnd);
    }
    // The refresh names the device the report is about.
    void PostRefresh(RefreshWhat what) {
        later_.Post(c_.ui, RefreshMessage(what, s_.currentDevice));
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
    void Report();
    // Counts one try of table n's transfer down; false when none is left.
    bool TakeRetry(unsigned n, CTabPrj& tab) {
        const uint8_t left = marks_.Retries(n, tab);
        if (static_cast<int8_t>(left) <= 0) return false;
        marks_.SetRetries(n, tab, static_cast<uint8_t>(left - 1));
        return true;
    }
    bool Upload(unsigned n, CTabPrj& tab);
    bool Download(unsigned n, CTabPrj& tab);
    bool ViewSteps();
    bool LogStep();
    bool CommandStep();

    ModelAccess& m_;
    BuilderContext& c_;
    CommSession& s_;
    CTelegram& t_;
    Deliveries& later_;
    JobMarks& marks_;
};

bool Builder::Build() {
    t_.address = s_.currentDevice;
    switch (s_.step) {
        case CommStep::ChooseDevice:
            return ChooseDevice();
        case CommStep::Poll:
            return PollStep();
        case CommStep::ReadBlock:
        case CommStep::ReadList29:
        case CommStep::ReadList30:
        case CommStep::ReadList31:
        case CommStep::ReadList32:
            Request(kFnReadCrcList);
            s_.step = StepAfter(s_.step);
            return true;
        case CommStep::SelectList29:
        case CommStep::SelectList30:
        case CommStep::SelectList31:
        case CommStep::SelectList32:
            return SelectVehicleTypeList(ListTableOf(s_.step));
        case CommStep::Check:
            return CheckAndJobs();
        case CommStep::Jobs:
            return Jobs();
        case CommStep::Vehicle:
        case CommStep::Module:
        case CommStep::Ikb:
            return ViewSteps();
        case CommStep::Log:
            return LogStep();
        case CommStep::Commands:
            return CommandStep();
        case CommStep::CommandSent:
        case CommStep::Idle:
            break;
    }
    s_.step = CommStep::ChooseDevice;
    if (s_.passCounter > 10) s_.passCounter = 0;
    return false;
}

bool Builder::ChooseDevice() {
    const unsigned selected = Selected();
    if (selected == 0) {
        unsigned next = s_.currentDevice + 1u;
        if (next > static_cast<unsigned>(m_.glob().DeviceLoopMax())) next = 1;
        s_.currentDevice = static_cast<uint8_t>(next);
    } else {
        s_.currentDevice = static_cast<uint8_t>(selected);
    }
    t_.address = s_.currentDevice;
    s_.step = CommStep::Poll;
    s_.report.reportFlag = s_.reportRequest;
    s_.report.lastReportedTable = 255;
    // The report tells what this visit's test found, not what an earlier, unreported one did.
    s_.report.differences = false;
    s_.report.blockedDiffering = false;

    if (++s_.passCounter < 10) {
        // Later lines override earlier ones.
        if (s_.simulation || s_.state.views.AnyOn()) s_.step = CommStep::Vehicle;
        if (c_.shared.logParamWriteCountdown != 0 || c_.shared.logParamReadCountdown != 0 ||
            s_.log.Mode() != 0) {
            s_.step = CommStep::Log;
        }
        if (c_.shared.loginSoft != 0 || c_.shared.loginHard != 0 || c_.shared.logoutSoft != 0 ||
            c_.shared.logoutHard != 0) {
            s_.step = CommStep::Commands;
        }
    } else {
        // Every tenth pass polls the checksums even when online work is waiting.
        s_.passCounter = 0;
    }
    if (s_.step != CommStep::Poll) return false;
    PollRecord& poll = Poll(s_.currentDevice);
    poll.budget = kPollBudget;
    poll.blockReceived = 0;
    return PollStep();
}

bool Builder::PollStep() {
    PollRecord& poll = Poll(s_.currentDevice);
    if (poll.budget == 0) {
        s_.step = CommStep::ChooseDevice;
        return false;
    }
    --poll.budget;
    if (!poll.blockReceived) {
        // This request also carries the requested vehicle type, which is how a switch asked for by
        // Upload reaches the device.
        const std::array<uint8_t, 2> data{0x00, poll.requestedVehicleType};
        Request(kFnSelectCrcList, data);
        s_.step = CommStep::ReadBlock;
        return true;
    }
    s_.step = CommStep::SelectList29;
    return false;
}

bool Builder::SelectVehicleTypeList(unsigned table) {
    PollRecord& poll = Poll(s_.currentDevice);
    if (poll.VehicleTypeListCurrent(table)) {
        // Two steps on, because the read that follows a selection is left out together with it.
        s_.step = StepAfter(s_.step, 2);
        return false;
    }
    const std::array<uint8_t, 2> data{static_cast<uint8_t>(table), poll.requestedVehicleType};
    Request(kFnSelectCrcList, data);
    s_.step = StepAfter(s_.step);
    return true;
}

bool Builder::CheckAndJobs() {
    const PollRecord& poll = Poll(s_.currentDevice);
    bool current = poll.blockReceived != 0;
    for (unsigned t = kFirstVehicleTypeTable; t <= kLastVehicleTypeTable; ++t) {
        current = current && poll.VehicleTypeListCurrent(t);
    }
    if (!current) {
        // The poll budget limits these repetitions per visit.
        s_.step = CommStep::Poll;
        return false;
    }
    RunSyncTest(m_, c_.shared, s_.report, c_.console, s_.currentDevice, marks_);
    s_.cursor = 0;
    s_.step = CommStep::Jobs;
    return Jobs();
}

bool Builder::Jobs() {
    Report();
    if (s_.disconnectRequested) return false;
    ++s_.cursor;
    if (s_.cursor >= kCatalogueSize + 1) {
        s_.step = CommStep::Idle;
        return false;
    }
    CTabPrj* tab = m_.Table(s_.cursor);
    if (tab == nullptr) return false;
    const uint8_t mode = marks_.Mode(s_.cursor, *tab);
    if (mode == 0 || (mode & kModeBlocked) || !(mode & kModeUsed)) return false;
    if (mode & kModeUpload) return Upload(s_.cursor, *tab);
    if (mode & kModeDownload) return Download(s_.cursor, *tab);
    return false;
}

bool Builder::Upload(unsigned n, CTabPrj& tab) {
    const CatalogueKey k = SplitCatalogueNumber(n);
    unsigned target = k.device;
    if (target == 0) {
        target = Selected();
        if (target == 0) {
            marks_.Mark(n, tab, kModeUpload, false);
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
        s_.step = CommStep::Idle;
        return false;
    }
    if (!TakeRetry(n, tab)) {
        Print(FormatText(SendText(10), {n}));
        Print(SendText(11));
        marks_.Mark(n, tab, kModeBlocked, true);
        return false;
    }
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
            marks_.Mark(n, tab, kModeDownload, false);
            Print(FormatText(SendText(12), {n}));
        }
    }
    if (useBudget && !TakeRetry(n, tab)) {
        Print(FormatText(SendText(13), {n}));
        Print(SendText(11));
        marks_.Mark(n, tab, kModeBlocked, true);
        return false;
    }
    const uint8_t fn = WriteFunctionCode(k.table);
    const unsigned configured = m_.glob().tables[k.table].byteCount;
    if (configured != tab.Length()) Print(FormatText(SendText(14), {configured, tab.Length()}));
    if (!tab.HasData()) {
        Print(FormatText(SendText(15), {target, fn, t_.sendLength}));
        Print(SendText(16));
        marks_.Mark(n, tab, kModeBlocked, true);
        return false;
    }
    const bool vehicleType = IsVehicleTypeTable(k.table);
    if (vehicleType) Print(FormatText(SendText(17), {target, fn, k.vehicleType, tab.Length()}));
    if (!BuildTableWrite(t_, m_, n, static_cast<uint8_t>(target))) return false;
    if (!vehicleType) Print(FormatText(SendText(18), {target, fn, tab.Length()}));
    PollRecord& poll = Poll(target);
    poll.blockReceived = 0;
    s_.reportRequest = true;
    if (vehicleType) poll.SetVehicleTypeListCurrent(k.table, false);
    s_.step = CommStep::ChooseDevice;
    return true;
}

// The vehicle, module and IKB steps: each sends the request of its view when one is on and
// passes on to the next step otherwise. The simulated vehicles go first, in the vehicle step.
bool Builder::ViewSteps() {
    if (s_.step == CommStep::Vehicle && s_.simulation && !s_.simList.IsEmpty()) {
        // Next moves the rotation on, and SimulatedVehicleState later uses that position to match
        // the reply. Going on to Module gives the other views a turn, but the vehicle view gets
        // none while the list has entries.
        const SimEntry& e = s_.simList.At(s_.simList.Next());
        std::array<uint8_t, 2 + kSimRecordBytes> data{kSubSimulatedVehicle, 0x00};
        std::copy(e.record.begin(), e.record.end(), data.begin() + 2);
        s_.step = CommStep::Module;
        return Extended(data);
    }
    for (CommStep step = s_.step; step <= CommStep::Ikb; step = StepAfter(step)) {
        s_.step = step;
        if (const auto request = s_.state.views.RequestFor(step)) {
            s_.step = StepAfter(step);
            return Extended(request->Data());
        }
    }
    return LogStep();
}

bool Builder::LogStep() {
    s_.step = CommStep::Log;
    if (c_.shared.logParamWriteCountdown != 0) {
        if (CountDown(c_.shared.logParamWriteCountdown).value_or(0) > 1) {
            std::array<uint8_t, 2 + kLogParameterBytes> data{kSubLogParameters, 0x00};
            const auto& p = m_.glob().logParameters;
            std::copy(p.begin(), p.end(), data.begin() + 2);
            s_.step = CommStep::Commands;
            return Extended(data);
        }
        c_.shared.logParamWriteCountdown = 0;
        Print(FormatText(SendText(19), {s_.currentDevice}));
    }
    if (c_.shared.logParamReadCountdown != 0) {
        if (CountDown(c_.shared.logParamReadCountdown).value_or(0) > 1) {
            const std::array<uint8_t, 2> data{kSubLogParameters, 0x00};
            s_.step = CommStep::Commands;
            return Extended(data);
        }
        c_.shared.logParamReadCountdown = 0;
        Print(FormatText(SendText(20), {s_.currentDevice}));
    }
    if (s_.log.Mode() == 1 || s_.log.Mode() == 2) {
        const std::array<uint8_t, 2> data{kSubLogRecords, 0x00};
        s_.step = CommStep::Commands;
        return Extended(data);
    }
    return CommandStep();
}

bool Builder::CommandStep() {
    s_.step = CommStep::Commands;
    struct Command {
        std::atomic<uint16_t>& value;
        uint8_t function;
    };
    const Command commands[] = {{c_.shared.loginSoft, kFnLoginSoft},
                                {c_.shared.loginHard, kFnLoginHard},
                                {c_.shared.logoutSoft, kFnLogoutSoft},
                                {c_.shared.logoutHard, kFnLogoutHard}};
    // One command goes out per visit, in table order; the others keep their values and bring a
    // later visit back here through ChooseDevice. Vehicle 300 is sent as the bytes 1 and 44.
    for (const auto& cmd : commands) {
        // A value set in between is never lost: it is taken and cleared in one step.
        const uint16_t vehicle = cmd.value.exchange(0);
        if (vehicle == 0) continue;
        const std::array<uint8_t, 2> data{static_cast<uint8_t>(vehicle >> 8),
                                          static_cast<uint8_t>(vehicle)};
        s_.state.subCommand = data[0];
        s_.state.subParameter = data[1];
        s_.step = CommStep::CommandSent;
        return Request(cmd.function, data);
    }
    s_.step = CommStep::ChooseDevice;
    return false;
}

// The synchronisation report, first thing of every job-pass call; prints only when a report is
// requested and the current device is the selected one.
void Builder::Report() {
    if (!s_.reportRequest || s_.currentDevice != Selected()) return;
    s_.reportRequest = false;
    Print(FormatText(SendText(5), {s_.currentDevice}), false);
    CommState& st = s_.state;
    const RefreshWhat rebuild = st.paramTableReceived || st.layoutTableReceived
                                    ? RefreshWhat::RebuildLayoutWithData
                                    : RefreshWhat::RebuildLayout;
    st.layoutTableReceived = false;
    if (st.paramTableReceived) {
        st.paramTableReceived = false;
        st.plainTableReceived = false;
        PostRefresh(rebuild);
    }
    if (st.tableWritten || st.plainTableReceived) {
        st.tableWritten = false;
        PostRefresh(RefreshWhat::Views);
    }
    const bool differ = s_.report.differences;
    Print(SendText(differ ? 6 : 7));
    if (c_.shared.uploadRelease) PostRefresh(rebuild);
    if (c_.onReport) {
        const SyncReport report{s_.currentDevice, differ, s_.report.blockedDiffering};
        later_.Add([observer = c_.onReport, report] { observer(report); });
    }
    if (s_.udp && c_.shared.autoDisconnect) {
        s_.running = false;
        st.connectionCounter = 0;
        s_.disconnectRequested = true;
        later_.Post(c_.ui, UiMessage{Msg::EndUdp, 0, 0, {}});
        return;
    }
    s_.report.reportFlag = true;
    s_.report.differences = false;
    s_.report.blockedDiffering = false;
}

}  // namespace

unsigned SelectedDevice(const SharedState& shared) {
    // Loaded once, so the value checked is the value returned even if another thread changes the
    // selection in between.
    const unsigned d = shared.selectedDevice.load();
    return d <= kMaxDevices ? d : 0;
}

bool BuildNextRequest(BuilderContext& context) {
    Deliveries later;
    bool built = false;
    {
        // Building copies bytes and flags out of the project model; never held across a send.
        auto m = context.doc.LockModel();
        built = BuildNextRequest(m, context, later);
    }
    // Must stay outside the inner scope: an observer that takes the model lock itself would
    // otherwise block on it.
    later.Deliver();
    return built;
}

bool BuildNextRequest(ModelAccess& m, BuilderContext& context, Deliveries& later) {
    return Builder(m, context, later).Build();
}

}  // namespace trovana
