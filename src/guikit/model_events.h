#pragma once
// The one bridge between the core's notifications and the widgets: the document's view updates
// and the communication thread's window messages, after the operator session has taken its part
// of them, become typed signals delivered on the user-interface thread. A view, a dialog and the
// main window connect to the signals they need and refill from a fresh snapshot; none of them
// decodes message parameters.

#include <QObject>

#include "comm/operator_session.h"
#include "comm/side_read.h"
#include "comm/state_records.h"
#include "comm/sync_progress.h"
#include "comm/ui_port.h"
#include "model/doc_sinks.h"

namespace trovana {

class ThreadCalls;

class ModelEvents final : public QObject, public ViewUpdater {
    Q_OBJECT
  public:
    explicit ModelEvents(QObject* parent = nullptr);

    // ViewUpdater, from any thread: updates of another thread are queued to this one.
    void UpdateViews(ViewUpdate what) override;
    // A window message of the thread, already on this object's thread (the session hands it
    // on); a refresh is about the device it names.
    void Dispatch(const UiMessage& message);
    // The connection status changed (the session's announcement, on this object's thread).
    void StatusChanged(ConnectionStatus status);
    // A synchronisation report, from any thread.
    void Report(const SyncReport& report);
    // A synchronisation run's progress, from any thread.
    void Progress(const SyncProgress& progress);

    // Sent by the shell at the moments only it knows.
    void ProjectOpened() { Q_EMIT projectOpened(); }
    void ProjectClosed() { Q_EMIT projectClosed(); }
    void ConsoleCleared() { Q_EMIT consoleCleared(); }
    void TablesChanged(int device) { Q_EMIT tablesChanged(device); }

  Q_SIGNALS:
    // A console line written through the document.
    void consoleLine();
    void consoleCleared();
    // The stored tables of device N changed (0: those of every device).
    void tablesChanged(int device);
    // The communication thread stored tables for device N (a parallel run names each device
    // it serves): the views refill and keep the device they show.
    void tablesStored(int device);
    // The communication thread stored new checksums of device N's tables.
    void deviceChecksumsChanged(int device);
    // The layout edit model of device N was rebuilt or corrected.
    void layoutModelRefreshed(int device);
    // The thread received device N's parameter table: its layout is to be built again;
    // `layoutArrived`: layout data of the device came with it.
    void layoutRebuildWanted(int device, bool layoutArrived);
    void projectOpened();
    void projectClosed();
    // The thread opened its port or socket, and the connection ended.
    void connectionUp();
    void connectionDown();
    // The connection status is now this: ONLINE, OFFLINE or NOT CONNECTED.
    void connectionStatus(trovana::ConnectionStatus status);
    // The thread switched the simulation off: these simulation entries are no longer sent.
    void simulationStopped(std::vector<int64_t> entries);
    // A window of ours asked for a command (1: the connection, 2: the upload release).
    void externalCommand(int which);
    void syncReport(trovana::SyncReport report);
    void syncProgress(trovana::SyncProgress progress);
    void vehicleState(trovana::VehicleStateRecord record);
    void simulatedVehicleState(trovana::SimulatedVehicleRecord record);
    void ikbState(trovana::IkbStateRecord record);
    void moduleState(trovana::ModuleStateRecord record);
    // A table read into a side copy, or the end of such a read (for the comparison).
    void sideReadReply(trovana::SideReadReply reply);

  private:
    void Deliver(ViewUpdate what);

    ThreadCalls* calls_;  // a child: hands the other threads' calls to this one
};

}  // namespace trovana

Q_DECLARE_METATYPE(trovana::ConnectionStatus)
Q_DECLARE_METATYPE(trovana::SyncReport)
Q_DECLARE_METATYPE(trovana::SyncProgress)
Q_DECLARE_METATYPE(trovana::VehicleStateRecord)
Q_DECLARE_METATYPE(trovana::SimulatedVehicleRecord)
Q_DECLARE_METATYPE(trovana::IkbStateRecord)
Q_DECLARE_METATYPE(trovana::ModuleStateRecord)
Q_DECLARE_METATYPE(trovana::SideReadReply)
