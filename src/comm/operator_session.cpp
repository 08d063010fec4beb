#include "comm/operator_session.h"

#include <algorithm>

#include "comm/sync_run.h"
#include "comm/sync_standing.h"
#include "comm/sync_test.h"
#include "model/document.h"
#include "text/format.h"
#include "text/text_source.h"

namespace trovana {

// comm_ is initialised from ownedComm_, which therefore has to be declared ahead of it in the
// class.
OperatorSession::OperatorSession(CTrovana3Doc& doc, std::unique_ptr<CommHandle> comm)
    : doc_(doc), ownedComm_(std::move(comm)), comm_(ownedComm_.get()) {}

OperatorSession::~OperatorSession() {
    // The thread reads the document and reports here: it ends first.
    StopConnection();
}

void OperatorSession::SetComm(std::unique_ptr<CommHandle> comm) {
    // The assignment below destroys the old owned handle, so its connection is stopped first. The
    // new one is not started here.
    StopConnection();
    ownedComm_ = std::move(comm);
    comm_ = ownedComm_.get();
}

// The session uses this handle without owning it. The caller must keep it alive until it is
// replaced or the session is destroyed, because the destructor still calls Stop on it.
void OperatorSession::UseComm(CommHandle* comm) {
    StopConnection();
    ownedComm_.reset();
    comm_ = comm;
}

void OperatorSession::SetReportObserver(std::function<void(const SyncReport&)> observer) {
    std::lock_guard lock(reportMutex_);
    observer_ = std::move(observer);
}

void OperatorSession::SetProgressObserver(SyncProgressObserver observer) {
    std::lock_guard lock(reportMutex_);
    progressObserver_ = std::move(observer);
}

void OperatorSession::Progress(const SyncProgress& progress) {
    plant_.Progress(progress);
    SyncProgressObserver observer;
    {
        std::lock_guard lock(reportMutex_);
        observer = progressObserver_;
    }
    if (observer) observer(progress);
}

void OperatorSession::Line(uint32_t index) {
    doc_.AddConsoleLine(Texts().Text("GetTableComStatus", index), kColourCurrent);
}

// The other two releases are withdrawn before the question is asked, so they stay off even if
// confirm declines. An empty confirm counts as consent.
void OperatorSession::SwitchDownloadRelease(const std::function<bool()>& confirm) {
    SharedState& s = shared_;
    if (!s.downloadRelease) {
        // exchange returns the former value, so the line is printed only when the release was
        // really on.
        if (s.uploadRelease.exchange(false)) Line(3);
        if (s.autosyncRelease.exchange(false)) Line(5);
        if (confirm && !confirm()) return;
        s.downloadRelease = true;
        Line(2);
    } else {
        s.downloadRelease = false;
        Line(1);
    }
}

void OperatorSession::SwitchUploadRelease() {
    SharedState& s = shared_;
    if (!s.uploadRelease) {
        if (s.downloadRelease.exchange(false)) Line(1);
        if (s.autosyncRelease.exchange(false)) Line(5);
        s.uploadRelease = true;
        Line(4);
    } else {
        s.uploadRelease = false;
        Line(3);
    }
}

void OperatorSession::SwitchAutosyncRelease() {
    SharedState& s = shared_;
    if (!s.autosyncRelease) {
        if (s.uploadRelease.exchange(false)) Line(3);
        if (s.downloadRelease.exchange(false)) Line(1);
        s.autosyncRelease = true;
        Line(6);
    } else {
        // Switching off clears the other two releases as well, without console lines for them.
        s.uploadRelease = false;
        s.downloadRelease = false;
        s.autosyncRelease = false;
        Line(5);
    }
}

std::string OperatorSession::ActiveReleaseText() const {
    if (shared_.downloadRelease) return "Download-Freigabe";
    if (shared_.uploadRelease) return "Upload-Freigabe";
    if (shared_.autosyncRelease) return "Autosync-Freigabe";
    return {};
}

bool OperatorSession::EditNeedsUploadQuestion(const std::vector<unsigned>& catalogues) {
    if (!shared_.uploadRelease) return false;
    const unsigned device = shared_.selectedDevice.load();
    auto m = doc_.LockModel();
    return std::any_of(catalogues.begin(), catalogues.end(),
                       [&](unsigned n) { return UploadWouldTake(m, device, n); });
}

void OperatorSession::KeepEditOverUpload(const std::vector<unsigned>& catalogues) {
    // Off first: from here on no synchronisation test marks these tables for upload.
    if (shared_.uploadRelease) SwitchUploadRelease();
    auto m = doc_.LockModel();
    for (unsigned n : catalogues) {
        if (CTabPrj* tab = m.Table(n)) tab->mode &= static_cast<uint8_t>(~kModeUpload);
    }
}

DeviceRange ProjectDeviceRange(ModelAccess& m) {
    return DeviceRange{std::min<int>(m.glob().minDevice, kMaxDevices), m.glob().DeviceLoopMax()};
}

DeviceRange OperatorSession::SelectableDevices() {
    auto m = doc_.LockModel();
    return ProjectDeviceRange(m);
}

// With a range of 3 to 10, a choice of 12 returns 10 and a choice of 1 returns 3. The range is a
// copy, so the model lock is no longer held while the message box is open.
int OperatorSession::LimitDevice(int chosen, UserInterface& ui) {
    const DeviceRange range = SelectableDevices();
    if (chosen > range.highest) {
        ui.MessageBox(FormatText(Texts().Text("GetTextGeneral", 2), {range.highest}), "",
                      MsgIcon::Exclamation, MsgButtons::Ok);
        return range.highest;
    }
    if (chosen < range.lowest) {
        ui.MessageBox(FormatText(Texts().Text("GetTextGeneral", 4), {range.lowest}), "",
                      MsgIcon::Exclamation, MsgButtons::Ok);
        return range.lowest;
    }
    return chosen;
}

void OperatorSession::ChooseDeviceQuietly(uint8_t device) {
    shared_.selectedDevice = device;
    auto m = doc_.LockModel();
    m.location().selectedDevice = device;
}

void OperatorSession::StartDeviceLog(bool newFile, bool visualise) {
    // Log mode 1 starts a new file, 2 appends.
    Post({Msg::LogOn, newFile ? 1 : 2, visualise ? 1 : 0, {}});
    doc_.AddConsoleLine("Logging VokLog.log START", kColourCurrent);
    deviceLogOn_ = ConnectionRunning();
}

void OperatorSession::StopDeviceLog() {
    doc_.AddConsoleLine("Logging VokLog.log STOP", kColourCurrent);
    deviceLogOn_ = false;
    Post({Msg::LogOff, 0, 0, {}});
}

void OperatorSession::StartSyncRun(const std::vector<uint8_t>& devices, bool parallel) {
    shared_.ClearReleases();
    if (!devices.empty()) Post({Msg::SyncRun, parallel ? kSyncRunParallel : 0, 0, devices});
}

void OperatorSession::StopSyncRun() {
    Post({Msg::SyncStop, 0, 0, {}});
}

void OperatorSession::SendLogParameters() {
    shared_.logParamWriteCountdown = kLogParamTries;
}

void OperatorSession::ReadLogParameters() {
    shared_.logParamReadCountdown = kLogParamTries;
}

void OperatorSession::SendVehicleCommand(VehicleCommand command, uint16_t vehicle) {
    // In the order of VehicleCommand.
    std::atomic<uint16_t>* const values[] = {&shared_.loginSoft, &shared_.loginHard,
                                             &shared_.logoutSoft, &shared_.logoutHard};
    values[static_cast<size_t>(command)]->store(vehicle);
}

void OperatorSession::SelectDevice(int device) {
    const auto selected = static_cast<uint8_t>(std::clamp(device, 0, 255));
    shared_.selectedDevice = selected;
    {
        auto m = doc_.LockModel();
        m.location().selectedDevice = selected;
    }
    shared_.ClearReleases();
    Line(0);
    // Without a running connection nothing is posted: the next start takes the selection.
    // The thread's restart closes the device log.
    deviceLogOn_ = false;
    Post(ThreadMessage{Msg::DeviceSelected, 0, 0, {}});
}

void OperatorSession::AfterProjectOpened() {
    shared_.ClearReleases();
    Line(shared_.downloadRelease ? 2 : 1);
    Line(shared_.uploadRelease ? 4 : 3);
    Line(shared_.autosyncRelease ? 6 : 5);
    shared_.loginSoft = 0;
    shared_.loginHard = 0;
    shared_.logoutSoft = 0;
    shared_.logoutHard = 0;
    {
        auto m = doc_.LockModel();
        shared_.selectedDevice = m.location().selectedDevice;
    }
    SetStatus(ConnectionStatus::Offline);
    StartConnection();
}

void OperatorSession::OfflineAtStart() {
    SetStatus(ConnectionStatus::Offline);
}

void OperatorSession::SetStatus(ConnectionStatus status) {
    shared_.connection = status;
    AnnounceStatus();
}

void OperatorSession::AnnounceStatus() {
    const ConnectionStatus now = shared_.connection.load();
    if (now == announced_) return;
    announced_ = now;
    if (statusObserver_) statusObserver_(now);
}

bool OperatorSession::UsesUdp() {
    if (transport_) return *transport_;
    auto m = doc_.LockModel();
    return m.glob().commType == kCommUdp;
}

bool OperatorSession::StartConnection() {
    if (!comm_ || port_ == nullptr) return false;
    // A new connection starts only after the previous thread has ended.
    comm_->Stop();
    deviceLogOn_ = false;
    {
        std::lock_guard lock(reportMutex_);
        reports_.clear();
    }
    if (startObserver_) startObserver_();
    ConnectionRequest request;
    request.udp = UsesUdp();
    request.serialPort = doc_.settings.serialPort;
    request.onReport = [this](const SyncReport& report) { Record(report); };
    request.onProgress = [this](const SyncProgress& progress) { Progress(progress); };
    request.plant = &plant_;
    return comm_->Start(doc_, *port_, request);
}

void OperatorSession::StopConnection() {
    deviceLogOn_ = false;
    if (comm_) comm_->Stop();
}

void OperatorSession::SwitchConnection() {
    if (!ConnectionRunning()) {
        // OFFLINE before the thread starts: from then on the thread alone raises it to ONLINE.
        SetStatus(ConnectionStatus::Offline);
        if (doc_.TablesCreated()) StartConnection();
    } else {
        StopConnection();
        SetStatus(ConnectionStatus::NotConnected);
    }
    shared_.uploadRelease = false;
    shared_.downloadRelease = false;
}

void OperatorSession::RestartConnection() {
    StopConnection();
    if (doc_.TablesCreated()) StartConnection();
}

void OperatorSession::OnThreadMessage(const UiMessage& message) {
    switch (message.id) {
        case Msg::ConnectionDown:
            deviceLogOn_ = false;
            shared_.connection = ConnectionStatus::NotConnected;
            break;
        case Msg::PortOpen: {
            // The port is open: OFFLINE until a device answers. The message may be taken after
            // the thread has already raised the status to ONLINE; that stays.
            ConnectionStatus down = ConnectionStatus::NotConnected;
            shared_.connection.compare_exchange_strong(down, ConnectionStatus::Offline);
            break;
        }
        // The automatic disconnection: the thread has ended its UDP loop after its report and
        // asks to be stopped.
        case Msg::EndUdp:
            if (UsesUdp()) StopConnection();
            break;
        default:
            break;
    }
    // The thread's flips of the status come as their own message (ConnectionStatus); any
    // message is a moment to look.
    AnnounceStatus();
    if (sink_) sink_(message);
}

// Without a running connection the message is dropped, not kept for later.
void OperatorSession::Post(ThreadMessage message) {
    if (ConnectionRunning()) comm_->Post(std::move(message));
}

void OperatorSession::Record(const SyncReport& report) {
    {
        auto m = doc_.LockModel();
        plant_.Judged(StandingOf(m, shared_, report.device));
    }
    std::function<void(const SyncReport&)> observer;
    {
        std::lock_guard lock(reportMutex_);
        reports_[report.device] = report;
        observer = observer_;
    }
    if (observer) observer(report);
}

// Returns a copy made under the mutex, because a newer report may replace the stored one at any
// time.
std::optional<SyncReport> OperatorSession::LastReport(unsigned device) const {
    std::lock_guard lock(reportMutex_);
    const auto it = reports_.find(device);
    if (it == reports_.end()) return std::nullopt;
    return it->second;
}

// A device without a report since the last start counts as not in step.
bool OperatorSession::InStep(unsigned device) const {
    const auto report = LastReport(device);
    return report && report->InStep();
}

}  // namespace trovana
