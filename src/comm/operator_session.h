#pragma once
// The operator session: what a person does with an open project and its devices, whichever
// shell they use. It owns the values shared with the communication thread and the handle on
// that thread, and holds the rules of the commands: the three exclusive releases with their
// console lines, the device selection and its limits, the resets around opening a project,
// starting and stopping the connection by the project's communication type, and whether a
// device's tables are in step. The main window and trovana-cli are two shells over it.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "comm/comm_handle.h"
#include "comm/plant_watch.h"
#include "comm/shared_state.h"
#include "comm/sync_progress.h"
#include "comm/ui_port.h"
#include "model/user_interface.h"

namespace trovana {

class CTrovana3Doc;
class ModelAccess;

// The device numbers the selection allows, bounded to the numbers there are.
struct DeviceRange {
    int lowest = 0;
    int highest = 0;
    bool Holds(int device) const { return device >= lowest && device <= highest; }
};

// The project's lowest to highest device number, bounded whatever a file said.
DeviceRange ProjectDeviceRange(ModelAccess& m);

class OperatorSession {
  public:
    OperatorSession(CTrovana3Doc& doc, std::unique_ptr<CommHandle> comm);
    ~OperatorSession();
    OperatorSession(const OperatorSession&) = delete;
    OperatorSession& operator=(const OperatorSession&) = delete;

    // The shells read the shared values; they change them only through the operations below.
    const SharedState& Shared() const { return shared_; }
    // The values as the communication thread is made with them (and tests set up a state).
    SharedState& ThreadShared() { return shared_; }
    // Null when this program has no communication thread.
    CommHandle* Comm() const { return comm_; }
    void SetComm(std::unique_ptr<CommHandle> comm);
    // A handle owned elsewhere (tests); it must outlive the session's use of it.
    void UseComm(CommHandle* comm);
    // Where the thread's window messages go (the shell's message port).
    void SetUiPort(UiPort* port) { port_ = port; }
    // The shell's own transport, instead of the project's communication type (the CLI's
    // --udp / --serial); nullopt: by the project.
    void SetTransport(std::optional<bool> udp) { transport_ = udp; }
    // Called on the communication thread after the session has recorded each report.
    void SetReportObserver(std::function<void(const SyncReport&)> observer);
    // Called on the communication thread at each step of a synchronisation run.
    void SetProgressObserver(SyncProgressObserver observer);
    // Called on the shell's thread as a connection starts, before its thread takes a message:
    // what the shell gave the previous thread went with it.
    void SetConnectionStartObserver(std::function<void()> observer) {
        startObserver_ = std::move(observer);
    }
    // Where the thread's window messages go after the session has taken its part (the shell's
    // typed bridge); on the shell's thread.
    void SetMessageSink(std::function<void(const UiMessage&)> sink) { sink_ = std::move(sink); }
    // Called on the shell's thread whenever the connection status changes, by the thread's
    // report or by the session's own start and stop.
    void SetStatusObserver(std::function<void(ConnectionStatus)> observer) {
        statusObserver_ = std::move(observer);
    }
    // The run's progress, from the thread: passed on to the observer.
    void Progress(const SyncProgress& progress);

    // --- Releases. Each switch writes its console lines; at most one release is on. -------
    // `confirm` is asked before the download release goes on; null: the command confirms.
    void SwitchDownloadRelease(const std::function<bool()>& confirm);
    void SwitchUploadRelease();
    void SwitchAutosyncRelease();
    // The release that is on, as the status bar names it: "Download-Freigabe",
    // "Upload-Freigabe", "Autosync-Freigabe", or "" with none.
    std::string ActiveReleaseText() const;

    // --- Edits of stored tables under the releases ------------------------------------------
    // The upload release is on and its synchronisation would take one of these stored tables
    // (catalogue numbers) back from the selected device: a commit of an edit of them asks the
    // person first whether the edit is kept.
    bool EditNeedsUploadQuestion(const std::vector<unsigned>& catalogues);
    // The person keeps the edit: the upload release goes off with its usual console line, and
    // no upload already marked for these tables replaces it.
    void KeepEditOverUpload(const std::vector<unsigned>& catalogues);

    // --- Device selection ------------------------------------------------------------------
    DeviceRange SelectableDevices();
    // The chosen device kept inside the range; the limit's message goes through `ui`.
    int LimitDevice(int chosen, UserInterface& ui);
    // Selects the device: shared value, the project's selection, releases off, console line;
    // a running connection restarts its polling with it.
    void SelectDevice(int device);
    unsigned SelectedDevice() const { return shared_.selectedDevice.load(); }

    // The status pane's choice on the status view: the device whose lists it shows becomes the
    // selected one, quietly (no console line, no message to the thread, releases kept).
    void ChooseDeviceQuietly(uint8_t device);

    // --- Device log ------------------------------------------------------------------------
    // Starts the device's event log on the running connection: a new file or appended to, the
    // records shown as they come or not; writes "Logging VokLog.log START".
    void StartDeviceLog(bool newFile, bool visualise);
    // Writes "Logging VokLog.log STOP" and stops the log.
    void StopDeviceLog();
    // The log was started on this connection and not stopped since; a connection that ends,
    // starts again or restarts its polling ends it.
    bool DeviceLogOn() const { return deviceLogOn_; }

    // --- Synchronisation run, log parameters, vehicle commands ------------------------------
    // Releases off, then the run over these devices (none: nothing is asked of the thread).
    void StartSyncRun(const std::vector<uint8_t>& devices, bool parallel);
    void StopSyncRun();
    // The thread sends the project's log parameters to the selected device, or reads them.
    void SendLogParameters();
    void ReadLogParameters();
    enum class VehicleCommand { LoginSoft, LoginHard, LogoutSoft, LogoutHard };
    // The thread sends it once with its next online work.
    void SendVehicleCommand(VehicleCommand command, uint16_t vehicle);
    // The thread asks to end a UDP connection after its report.
    void SetAutoDisconnect(bool on) { shared_.autoDisconnect = on; }

    // --- Project and connection ------------------------------------------------------------
    // Stops and joins the thread: before a project is opened, created or closed.
    void BeforeProjectChange() { StopConnection(); }
    // The resets after a project was opened or created, then the connection starts.
    void AfterProjectOpened();
    // Starts the connection by transport (stopping an old one first); false when none started.
    bool StartConnection();
    void StopConnection();
    // OFFLINE: the status shown before any project opened.
    void OfflineAtStart();
    // The status as last announced on the shell's thread.
    ConnectionStatus Status() const { return announced_; }
    bool ConnectionRunning() const { return comm_ && comm_->Running(); }
    // The connection goes over UDP: by the shell's transport or the project's type.
    bool UsesUdp();
    // The connection button: off when it runs, else on (with a project). Upload and download
    // releases end either way.
    void SwitchConnection();
    // Stop and start again (a new serial port), when a project is open.
    void RestartConnection();
    // The session's part of the thread's window messages (connection status, the automatic
    // disconnection). Runs on the shell's thread.
    void OnThreadMessage(const UiMessage& message);
    // Posts to the thread when it runs.
    void Post(ThreadMessage message);
    // The device log was used on the running connection: its step takes the turn of the
    // online views and the simulated vehicles, which get no records until the next connection.
    bool DeviceLogHoldsOnlineRecords() const {
        return ConnectionRunning() && shared_.deviceLogMode.load() != 0;
    }

    // --- In step ---------------------------------------------------------------------------
    // The last synchronisation report of the device since the connection started.
    std::optional<SyncReport> LastReport(unsigned device) const;
    // The device's last report found nothing to do and nothing left differing.
    bool InStep(unsigned device) const;
    // What is known of every device of the plant (comm/plant_watch.h).
    PlantWatch& Plant() { return plant_; }

  private:
    void Line(uint32_t index);
    // Tells the observer when the shared status differs from the one last announced.
    void AnnounceStatus();
    void SetStatus(ConnectionStatus status);
    void Record(const SyncReport& report);

    CTrovana3Doc& doc_;
    SharedState shared_;
    std::unique_ptr<CommHandle> ownedComm_;
    CommHandle* comm_ = nullptr;
    UiPort* port_ = nullptr;
    std::optional<bool> transport_;

    mutable std::mutex reportMutex_;
    std::map<unsigned, SyncReport> reports_;
    std::function<void(const SyncReport&)> observer_;
    SyncProgressObserver progressObserver_;
    std::function<void()> startObserver_;
    PlantWatch plant_;
    std::function<void(const UiMessage&)> sink_;
    std::function<void(ConnectionStatus)> statusObserver_;
    ConnectionStatus announced_ = ConnectionStatus::NotConnected;
    bool deviceLogOn_ = false;
};

}  // namespace trovana
