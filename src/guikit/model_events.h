#pragma once
// The one bridge between the core's notifications and the widgets: the document's update
// hints and the communication thread's window messages become typed signals, delivered on the
// user-interface thread. A view connects to the signals it needs and refills from a fresh
// snapshot; no view decodes hint bits or message parameters.

#include <QObject>

#include "comm/operator_session.h"
#include "comm/side_read.h"
#include "comm/state_records.h"
#include "comm/sync_progress.h"
#include "model/doc_sinks.h"
#include "comm/ui_port.h"

namespace trovana {

class ThreadCalls;

class ModelEvents final : public QObject, public ViewUpdater {
    Q_OBJECT
  public:
    explicit ModelEvents(QObject* parent = nullptr);

    // ViewUpdater, from any thread: hints of another thread are queued to this one.
    void UpdateAllViews(int hint, const void* object) override;
    // A window message of the thread, already on this object's thread; a refresh is about the
    // device it names.
    void Dispatch(const UiMessage& message);
    // A synchronisation report, from any thread.
    void Report(const SyncReport& report);
    // A synchronisation run's progress, from any thread.
    void Progress(const SyncProgress& progress);

    // Sent by the shell at the moments only it knows.
    void ProjectOpened() { Q_EMIT projectOpened(); }
    void ProjectClosed() { Q_EMIT projectClosed(); }
    void ProjectRenamed() { Q_EMIT projectRenamed(); }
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
    // The thread received device N's parameter table: its layout is to be built again.
    void layoutRebuildWanted(int device);
    void projectOpened();
    void projectClosed();
    void projectRenamed();
    void connectionUp();
    void connectionDown();
    void syncReport(trovana::SyncReport report);
    void syncProgress(trovana::SyncProgress progress);
    void vehicleState(trovana::VehicleStateRecord record);
    void simulatedVehicleState(trovana::SimulatedVehicleRecord record);
    void ikbState(trovana::IkbStateRecord record);
    void moduleState(trovana::ModuleStateRecord record);
    // A table read into a side copy, or the end of such a read (for the comparison).
    void sideReadReply(trovana::SideReadReply reply);

  private:
    void Deliver(int hint, bool fromDocument);

    ThreadCalls* calls_;  // a child: hands the other threads' calls to this one
};

}  // namespace trovana

Q_DECLARE_METATYPE(trovana::SyncReport)
Q_DECLARE_METATYPE(trovana::SyncProgress)
Q_DECLARE_METATYPE(trovana::VehicleStateRecord)
Q_DECLARE_METATYPE(trovana::SimulatedVehicleRecord)
Q_DECLARE_METATYPE(trovana::IkbStateRecord)
Q_DECLARE_METATYPE(trovana::ModuleStateRecord)
Q_DECLARE_METATYPE(trovana::SideReadReply)
