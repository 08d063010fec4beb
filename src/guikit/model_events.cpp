#include "guikit/model_events.h"

#include <QThread>

#include "comm/serial_comm.h"
#include "guikit/thread_calls.h"

namespace trovana {

ModelEvents::ModelEvents(QObject* parent) : QObject(parent), calls_(new ThreadCalls(this)) {
    qRegisterMetaType<SyncReport>();
    qRegisterMetaType<SyncProgress>();
    qRegisterMetaType<VehicleStateRecord>();
    qRegisterMetaType<SimulatedVehicleRecord>();
    qRegisterMetaType<IkbStateRecord>();
    qRegisterMetaType<ModuleStateRecord>();
    qRegisterMetaType<SideReadReply>();
}

void ModelEvents::UpdateAllViews(int hint, const void* object) {
    const bool fromDocument = object != nullptr;
    if (QThread::currentThread() != thread()) {
        calls_->Post([this, hint, fromDocument] { Deliver(hint, fromDocument); });
        return;
    }
    Deliver(hint, fromDocument);
}

void ModelEvents::Deliver(int hint, bool fromDocument) {
    // The hint numbers end here.
    if (hint == kHintProjectOpened) {
        Q_EMIT projectOpened();
        return;
    }
    if (hint == kHintConsole) {
        if (fromDocument)
            Q_EMIT consoleLine();
        else
            Q_EMIT consoleCleared();
        return;
    }
    if (hint & kHintTableViews) Q_EMIT tablesChanged((hint >> 8) & 0xFF);
    if (hint & kHintLayoutView) Q_EMIT layoutModelRefreshed(0);
}

void ModelEvents::Dispatch(const UiMessage& m) {
    switch (m.id) {
        case Msg::PortOpen:
            Q_EMIT connectionUp();
            break;
        case Msg::ConnectionDown:
            Q_EMIT connectionDown();
            break;
        case Msg::Refresh:
            if (const auto r = RefreshFromMessage(m)) {
                const int device = static_cast<int>(r->device);
                if (r->rebuildLayout) Q_EMIT layoutRebuildWanted(device);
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
