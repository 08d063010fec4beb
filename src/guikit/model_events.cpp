#include "guikit/model_events.h"

#include <QThread>

#include "comm/serial_comm.h"
#include "comm/sim_list.h"
#include "guikit/thread_calls.h"

namespace trovana {

ModelEvents::ModelEvents(QObject* parent) : QObject(parent), calls_(new ThreadCalls(this)) {
    qRegisterMetaType<ConnectionStatus>();
    qRegisterMetaType<SyncReport>();
    qRegisterMetaType<SyncProgress>();
    qRegisterMetaType<VehicleStateRecord>();
    qRegisterMetaType<SimulatedVehicleRecord>();
    qRegisterMetaType<IkbStateRecord>();
    qRegisterMetaType<ModuleStateRecord>();
    qRegisterMetaType<SideReadReply>();
}

void ModelEvents::UpdateViews(ViewUpdate what) {
    if (QThread::currentThread() != thread()) {
        calls_->Post([this, what] { Deliver(what); });
        return;
    }
    Deliver(what);
}

void ModelEvents::Deliver(ViewUpdate what) {
    switch (what) {
        case ViewUpdate::ConsoleLine:
            Q_EMIT consoleLine();
            break;
        case ViewUpdate::ProjectReloaded:
            Q_EMIT projectOpened();
            break;
        case ViewUpdate::LayoutCorrected:
            Q_EMIT layoutModelRefreshed(0);
            break;
    }
}

void ModelEvents::StatusChanged(ConnectionStatus status) {
    Q_EMIT connectionStatus(status);
}

void ModelEvents::Dispatch(const UiMessage& m) {
    switch (m.id) {
        case Msg::PortOpen:
            Q_EMIT connectionUp();
            break;
        case Msg::ConnectionDown:
            Q_EMIT connectionDown();
            break;
        case Msg::SimulationOff:
            Q_EMIT simulationStopped(SimEntryIdsFromBytes(m.record));
            break;
        case Msg::ExternalCommand1:
            Q_EMIT externalCommand(1);
            break;
        case Msg::ExternalCommand2:
            Q_EMIT externalCommand(2);
            break;
        case Msg::Refresh:
            if (const auto r = RefreshFromMessage(m)) {
                const int device = static_cast<int>(r->device);
                if (r->rebuildLayout) Q_EMIT layoutRebuildWanted(device, r->layoutArrived);
                if (r->views) Q_EMIT tablesStored(device);
                if (r->deviceChecksums) Q_EMIT deviceChecksumsChanged(device);
            }
            break;
        case Msg::VehicleState:
            if (m.first == kSimulatedVehicleState) {
                if (m.record.size() != kVehicleStateBytes) break;
                SimulatedVehicleRecord r;
                r.entry = m.second;
                std::copy(m.record.begin(), m.record.end(), r.bytes.begin());
                Q_EMIT simulatedVehicleState(r);
            } else if (const auto r = RecordFromMessage<VehicleStateRecord>(m)) {
                Q_EMIT vehicleState(*r);
            }
            break;
        case Msg::IkbState:
            if (const auto r = RecordFromMessage<IkbStateRecord>(m)) Q_EMIT ikbState(*r);
            break;
        case Msg::ModuleState:
            if (const auto r = RecordFromMessage<ModuleStateRecord>(m)) Q_EMIT moduleState(*r);
            break;
        case Msg::SideReadTable:
        case Msg::SideReadDone:
            if (const auto r = SideReadReplyFromMessage(m)) Q_EMIT sideReadReply(*r);
            break;
        default:
            break;
    }
}

void ModelEvents::Report(const SyncReport& report) {
    calls_->Post([this, report] { Q_EMIT syncReport(report); });
}

void ModelEvents::Progress(const SyncProgress& progress) {
    calls_->Post([this, progress] { Q_EMIT syncProgress(progress); });
}

}  // namespace trovana
