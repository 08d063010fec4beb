#include "comm/serial_comm.h"

#include "comm/evaluate_reply.h"
#include "comm/parallel_sync.h"
#include "comm/plant_watch.h"
#include "comm/request_builder.h"
#include "comm/side_read.h"
#include "comm/sync_run.h"
#include "comm/udp_socket.h"
#include "text/format.h"

namespace trovana {

using std::chrono::milliseconds;

namespace {

// While no device is selected a UDP connection has nothing to send; it waits for orders.
constexpr milliseconds kIdleWait{50};
constexpr const char* kDefaultSerialPort = "COM1";

// The thread messages that switch an online view on or off.
struct ViewSwitch {
    Msg id;
    ViewKind kind;
    bool on;
};
constexpr ViewSwitch kViewSwitches[] = {
    {Msg::VehicleViewByNumber, ViewKind::VehicleByNumber, true},
    {Msg::VehicleViewByIndex, ViewKind::VehicleByIndex, true},
    {Msg::VehicleViewOff, ViewKind::VehicleByNumber, false},
    {Msg::ModuleViewOn, ViewKind::Module, true},
    {Msg::ModuleViewOff, ViewKind::Module, false},
    {Msg::IkbViewOn, ViewKind::Ikb, true},
    {Msg::IkbViewOff, ViewKind::Ikb, false},
};

}  // namespace

// The connection's UDP socket (or the transport given instead) and the thread's waits, for the
// link to a device.
class UdpLinkIo final : public LinkIo {
  public:
    UdpLinkIo(CUDPSocket& socket, LinkIo* transport, ThreadClock& clock, CTrovana3Doc& doc,
              ThreadQueue& queue, const std::atomic<bool>& quit, std::atomic<uint64_t>& requests)
        : socket_(socket),
          transport_(transport),
          clock_(clock),
          doc_(doc),
          queue_(queue),
          quit_(quit),
          requests_(requests) {}
    uint32_t AddressOf(unsigned device) override {
        if (transport_) return transport_->AddressOf(device);
        return doc_.ikbAddresses.LookupAddress(static_cast<int32_t>(device));
    }
    bool Send(uint32_t address, const CTelegram& telegram) override {
        if (transport_) return transport_->Send(address, telegram);
        return socket_.SendDatagram(address, doc_.udpPort.load(), telegram);
    }
    bool Receive(CTelegram& telegram, milliseconds wait) override {
        if (transport_) return transport_->Receive(telegram, wait);
        return socket_.ReceiveReply(telegram, static_cast<int>(wait.count()));
    }
    void Pause(milliseconds time) override { clock_.Sleep(queue_, time, quit_); }
    void Counted() override {
        ++requests_;
        if (transport_) transport_->Counted();
    }

  private:
    CUDPSocket& socket_;
    LinkIo* transport_;
    ThreadClock& clock_;
    CTrovana3Doc& doc_;
    ThreadQueue& queue_;
    const std::atomic<bool>& quit_;
    std::atomic<uint64_t>& requests_;
};

class CSerialComm::Worker : public SimulationSink,
                            public CommLink,
                            public SideReadLink,
                            public ParallelHost {
  public:
    Worker(CSerialComm& owner, bool udp)
        : o_(owner),
          s_(owner.console_),
          clock_(owner.config_.udpTransport.clock ? *owner.config_.udpTransport.clock : realClock_),
          datagrams_(owner.config_.udpTransport.datagrams ? *owner.config_.udpTransport.datagrams
                                                          : udp_),
          io_(udp_, owner.config_.udpTransport.link, clock_, owner.doc_, owner.queue_, owner.quit_,
              owner.requests_),
          link_(io_, owner.config_.timing, owner.shared_.udpLinkCounter) {
        s_.udp = udp;
    }

    void Run();

    // SimulationSink: the state answering the simulated vehicle at the rotation position.
    void SimulatedVehicleState(std::span<const uint8_t, kVehicleStateBytes> state) override;

    // CommLink, for the synchronisation run.
    bool Exchange() override {
        // A synchronisation run takes the place of the normal loop, which updates the status after
        // each pass, so the update has to happen here.
        const bool replied = UdpExchange();
        UpdateConnectionStatus();
        return replied;
    }
    bool DispatchForRun() override {
        // The result of Dispatch is not used, because it is also false for a further SyncRun
        // order, and that one has to wait for the present run, not end it.
        Dispatch();
        return !Quit() && !restarted_;
    }
    bool StopRequested() const override { return syncStopRequest_; }
    // ParallelHost: a restart does not end work over several devices, only the stop does.
    bool DispatchForParallel() override {
        Dispatch();
        return !Quit();
    }

    // SideReadLink, for reading tables into a side copy.
    bool ExchangeWith(unsigned device) override;
    bool GoOn() override { return Dispatch(); }

  private:
    void Print(const std::string& text) {
        if (o_.console_) o_.console_->AppendConsoleText(text, kColourCurrent, true);
    }
    void PostToUi(Msg id, int64_t first = 0, int64_t second = 0, std::vector<uint8_t> record = {}) {
        if (o_.ui_) o_.ui_->Post(UiMessage{id, first, second, std::move(record)});
    }
    bool Quit() const { return o_.quit_.load(); }
    unsigned Selected() const { return SelectedDevice(o_.shared_); }
    BuilderContext Builder() {
        return BuilderContext{o_.doc_, o_.shared_, s_, o_.console_, o_.ui_, o_.config_.onReport};
    }

    bool Open();
    void EnterLoop();
    bool Dispatch();
    // false when the current pass must not go on.
    bool Handle(ThreadMessage& m);
    void SerialPass();
    void UdpPass();
    bool UdpExchange();
    // The selected device has no IKB address; the console says so once.
    void NoAddress(unsigned device);
    void Evaluate();
    void UpdateConnectionStatus();
    // Tells the user interface when the status differs from the one it was last told.
    void TellStatus();
    void RunSync(std::vector<uint8_t> devices);
    void RunParallelWork(ParallelWork work, const std::vector<uint8_t>& devices);
    void SweepPlant();
    void Finish();

    CSerialComm& o_;
    CommSession s_;
    CSerialIO serial_;
    CUDPSocket udp_;
    ThreadClock realClock_;
    ThreadClock& clock_;
    DatagramLink& datagrams_;
    UdpLinkIo io_;
    DeviceLink link_;
    std::string portName_;
    bool syncStopRequest_ = false;
    bool restarted_ = false;
    ConnectionStatus toldStatus_ = ConnectionStatus::NotConnected;
    bool syncRunPending_ = false;
    bool syncRunParallel_ = false;
    bool sweepPending_ = false;
    bool sweepStop_ = false;
    // The device whose missing address the console has told of; 0: none.
    unsigned noAddressDevice_ = 0;
    std::vector<uint8_t> pendingDevices_;
    std::vector<SideReadRequest> sideReads_;
};

void CSerialComm::Worker::SimulatedVehicleState(
    std::span<const uint8_t, kVehicleStateBytes> state) {
    // The builder's call of Next left the rotation on the vehicle it sent. Orders handled between
    // request and reply can change the list, so an entry with id 0 is passed over.
    const SimEntry& e = s_.simList.At(s_.simList.Position());
    if (e.id == 0) return;
    PostToUi(Msg::VehicleState, kSimulatedVehicleState, e.id,
             std::vector<uint8_t>(state.begin(), state.end()));
}

bool CSerialComm::Worker::Open() {
    if (!s_.udp) {
        portName_ = o_.config_.serialPort.empty() ? kDefaultSerialPort : o_.config_.serialPort;
        serial_.SetStopFlag(&o_.quit_);
        serial_.SetTiming(o_.config_.serialTiming);
        if (!serial_.Open(portName_, o_.config_.portMap, o_.console_)) {
            if (!serial_.OpenError().empty()) Print(serial_.OpenError());
            Print("Invalid serial port!");
            Print(
                "Please change your configuration or check if another application is using "
                "the port");
            Print(FormatText("Serial Communication aborted on %s", {portName_}));
            PostToUi(Msg::ConnectionDown);
            return false;
        }
        PostToUi(Msg::PortOpen);
        Print(FormatText("Serial Communication started on %s", {portName_}));
        return true;
    }
    const CommConfig::Transport& given = o_.config_.udpTransport;
    if (given.link || given.datagrams) {
        PostToUi(Msg::PortOpen);
        return true;
    }
    udp_.SetConsole(o_.console_);
    udp_.SetCheckSourcePort(o_.config_.udpCheckSourcePort);
    std::string error;
    if (const auto port = ProjectUdpPort(o_.doc_.udpPort.load(), error)) {
        udp_.Open(*port, o_.config_.udpBindAddress, FirstDeviceAddress(o_.doc_.ikbAddresses),
                  DeviceAddresses(o_.doc_.ikbAddresses));
        error = udp_.OpenError();
    }
    if (!udp_.IsOpen() && udp_.NoSocket()) {
        // The system gives no UDP socket at all: the program's message for a network library
        // that cannot be started, and no UDP connection starts.
        Print("No Winsock DLL found !!!");
        Print(error);
        PostToUi(Msg::ConnectionDown);
        return false;
    }
    if (!udp_.IsOpen()) {
        if (!error.empty()) Print(error);
        if (o_.config_.udpOpenFailureEnds) {
            PostToUi(Msg::ConnectionDown);
            return false;
        }
    }
    // Without a socket every send fails and the status drops to OFFLINE.
    PostToUi(Msg::PortOpen);
    return true;
}

void CSerialComm::Worker::EnterLoop() {
    const bool simulating = s_.simulation;
    s_.ResetViews();
    // The simulation window shows the vehicles of the list as no longer sent; entries it gave
    // after them are still in the queue and stay on.
    if (simulating) PostToUi(Msg::SimulationOff, 0, 0, SimEntryIdBytes(s_.simList));
    s_.running = true;
    s_.disconnectRequested = false;
}

void CSerialComm::Worker::Run() {
    s_.ResetPolling();
    s_.reportRequest = true;
    s_.state.plainTableReceived = s_.state.paramTableReceived = s_.state.tableWritten = false;
    s_.state.layoutTableReceived = false;
    s_.log.Reset();
    o_.shared_.deviceLogMode = 0;
    toldStatus_ = o_.shared_.connection.load();
    if (!Open()) return;
    EnterLoop();
    if (s_.udp && !o_.config_.keepInStep.empty()) {
        RunParallelWork(ParallelWork::KeepInStep, o_.config_.keepInStep);
        Finish();
        return;
    }
    while (!Quit()) {
        if (!Dispatch()) continue;
        if (syncRunPending_) {
            syncRunPending_ = false;
            RunSync(std::move(pendingDevices_));
            continue;
        }
        if (sweepPending_) {
            SweepPlant();
            continue;
        }
        if (!sideReads_.empty()) {
            const SideReadRequest request = std::move(sideReads_.front());
            sideReads_.erase(sideReads_.begin());
            RunSideRead(s_, *this, o_.ui_, request);
            continue;
        }
        if (!s_.running || o_.config_.sideReadsOnly) {
            clock_.WaitForMessage(o_.queue_, kIdleWait, o_.quit_);
            continue;
        }
        if (s_.udp) {
            UdpPass();
        } else {
            SerialPass();
        }
        if (Quit()) break;
        UpdateConnectionStatus();
    }
    Finish();
}

void CSerialComm::Worker::Finish() {
    // Orders given before the stop still count where they cannot start anything new: a log
    // stop posted just before the connection's stop writes its STOP line.
    while (auto m = o_.queue_.TryPop()) {
        // The end message is the limit. Other orders found before it, such as SimAdd or SyncRun,
        // are discarded.
        if (m->id == Msg::EndSerial || m->id == Msg::EndUdp) break;
        if (m->id == Msg::LogOn || m->id == Msg::LogOff) Handle(*m);
    }
    const unsigned selected = Selected();
    if (!s_.udp) s_.log.CloseWithStopLine(selected);
    if (s_.udp) {
        udp_.Close();
        // With the socket closed no IKB module can be reached any more.
        o_.shared_.udpLinkCounter = 0;
    }
    for (const SideReadRequest& r : sideReads_)
        AbandonSideRead(o_.ui_, r);
    sideReads_.clear();
    if (o_.printStopped_) Print("Communication Stopped");
    if (!s_.udp) serial_.Close();
    // Posted last, so whoever reacts to it finds the port or socket already closed.
    PostToUi(Msg::ConnectionDown);
}

bool CSerialComm::Worker::Dispatch() {
    bool goOn = true;
    // The queue is emptied even after an order returned false, so a later order is not held back
    // by an earlier one. A stop breaks off at once and leaves the rest to Finish.
    while (auto m = o_.queue_.TryPop()) {
        if (!Handle(*m)) goOn = false;
        if (Quit()) return false;
    }
    return goOn && !Quit();
}

bool CSerialComm::Worker::Handle(ThreadMessage& m) {
    for (const ViewSwitch& v : kViewSwitches) {
        if (v.id != m.id) continue;
        s_.state.views.Switch(v.kind, v.on, m.first, m.second);
        return true;
    }
    switch (m.id) {
        case Msg::EndSerial:
        case Msg::EndUdp:
            return false;  // the quit flag is already set
        case Msg::DeviceSelected:
            // The restart continues the same loop with fresh poll state.
            s_.ResetPolling();
            s_.reportRequest = true;
            s_.log.CloseWithStopLine(Selected());
            // The console tells of a device without address once: a pass between the choice
            // and this message may have told of it already.
            if (noAddressDevice_ != Selected()) noAddressDevice_ = 0;
            EnterLoop();
            restarted_ = true;
            return false;
        case Msg::LogOn: {
            std::filesystem::path projectDir;
            {
                auto model = o_.doc_.LockModel();
                projectDir = model.location().projectDir;
            }
            s_.log.Start(static_cast<int>(m.first), m.second != 0, Selected(),
                         DeviceLogPath(projectDir));
            o_.shared_.deviceLogMode = static_cast<uint8_t>(s_.log.Mode());
            return true;
        }
        case Msg::LogOff:
            s_.log.Stop(Selected());
            o_.shared_.deviceLogMode = static_cast<uint8_t>(s_.log.Mode());
            return true;
        case Msg::SimAdd: {
            std::array<uint8_t, kSimRecordBytes> record{};
            std::copy_n(m.bytes.begin(), std::min(m.bytes.size(), record.size()), record.begin());
            s_.simList.Add(m.second, record);
            s_.simulation = true;
            return true;
        }
        case Msg::SimRemove:
            s_.simList.Remove(m.second);
            return true;
        case Msg::SimUpdate:
            s_.simList.Clear();
            s_.simulation = false;
            return true;
        case Msg::SyncRun:
            if (!s_.udp) return true;  // the run works over UDP only; the pass goes on
            // A run never nests: one asked for during a run follows it.
            syncStopRequest_ = false;
            syncRunParallel_ = m.first == kSyncRunParallel;
            pendingDevices_ = std::move(m.bytes);
            syncRunPending_ = true;
            return false;
        case Msg::SyncStop:
            syncStopRequest_ = true;
            return true;
        case Msg::PlantSweep:
            sweepPending_ = o_.config_.plant != nullptr;
            sweepStop_ = false;
            return false;
        case Msg::PlantSweepStop:
            sweepStop_ = true;
            return true;
        case Msg::SideRead:
            // Read between two passes, in the order asked for.
            if (auto r = SideReadFromMessage(m)) sideReads_.push_back(std::move(*r));
            return true;
        default:
            return true;
    }
}

void CSerialComm::Worker::Evaluate() {
    ReplyContext ctx{o_.doc_, o_.shared_, s_.state, o_.console_, o_.ui_, &s_.log, this};
    EvaluateReply(ctx, s_.telegram);
}

void CSerialComm::Worker::SerialPass() {
    auto builder = Builder();
    if (BuildNextRequest(builder)) {
        uint8_t protocol = 0;
        {
            auto m = o_.doc_.LockModel();
            protocol = m.glob().protocol;
        }
        serial_.SendRequest(s_.telegram, protocol);
        ++o_.requests_;
        if (s_.state.connectionCounter > 0) --s_.state.connectionCounter;
        if (!Dispatch()) return;
        if (serial_.ReceiveReply(s_.telegram) == CSerialIO::kReplyOk) {
            s_.state.connectionCounter = kLinkBudget;
            if (!Dispatch()) return;
            Evaluate();
            clock_.Sleep(o_.queue_, o_.config_.timing.afterReplyPause, o_.quit_);
        }
    }
    Dispatch();
}

void CSerialComm::Worker::NoAddress(unsigned device) {
    // Nothing can reach a device without an address: neither it nor its IKB module counts as
    // connected, whatever the last device answered.
    s_.state.connectionCounter = 0;
    o_.shared_.udpLinkCounter = 0;
    if (noAddressDevice_ == device) return;
    noAddressDevice_ = device;
    Print(FormatText("Vok %d has no IKB address: nothing is sent to it", {device}));
}

bool CSerialComm::Worker::UdpExchange() {
    const unsigned device = Selected();
    if (o_.doc_.ikbAddresses.LookupAddress(static_cast<int32_t>(device)) == 0) {
        NoAddress(device);
    } else {
        noAddressDevice_ = 0;
    }
    // The connection counter is the evaluation's to restore: a presence reply or one from an
    // address no device has keeps only the IKB link alive.
    return link_.Exchange(device, s_.telegram, s_.state.connectionCounter, [this] {
        Dispatch();
        if (Quit()) return false;
        Evaluate();
        return true;
    }) == LinkOutcome::Replied;
}

void CSerialComm::Worker::UdpPass() {
    if (Selected() == 0) {
        clock_.WaitForMessage(o_.queue_, kIdleWait, o_.quit_);
        return;
    }
    auto builder = Builder();
    if (BuildNextRequest(builder)) UdpExchange();
}

bool CSerialComm::Worker::ExchangeWith(unsigned device) {
    if (s_.udp) {
        // Nothing is evaluated: the reply itself tells that the device is there.
        return link_.Exchange(device, s_.telegram, s_.state.connectionCounter, [this] {
            s_.state.connectionCounter = kLinkBudget;
            return true;
        }) == LinkOutcome::Replied;
    }
    ++o_.requests_;
    uint8_t protocol = 0;
    {
        auto m = o_.doc_.LockModel();
        protocol = m.glob().protocol;
    }
    serial_.SendRequest(s_.telegram, protocol);
    if (serial_.ReceiveReply(s_.telegram) != CSerialIO::kReplyOk) return false;
    s_.state.connectionCounter = kLinkBudget;
    clock_.Sleep(o_.queue_, o_.config_.timing.afterReplyPause, o_.quit_);
    return true;
}

void CSerialComm::Worker::UpdateConnectionStatus() {
    link_.UpdateStatus(s_.state.connectionCounter, o_.shared_.connection);
    TellStatus();
}

void CSerialComm::Worker::TellStatus() {
    const ConnectionStatus now = o_.shared_.connection.load();
    if (now == toldStatus_) return;
    toldStatus_ = now;
    PostToUi(Msg::StatusChanged, static_cast<int64_t>(now));
}

void CSerialComm::Worker::RunSync(std::vector<uint8_t> devices) {
    // A restart also ends the run when the dispatch after a reply took it.
    restarted_ = false;
    if (syncRunParallel_) {
        s_.running = false;
        RunParallelWork(ParallelWork::PushTables, devices);
    } else {
        SyncRunContext ctx{o_.doc_, o_.shared_, s_, o_.console_, *this, o_.config_.onProgress};
        RunSynchronisation(ctx, devices);
    }
    // Sets running again after parallel work, which cleared it. It also resets the views, so those
    // that were on before the run have to be switched on anew.
    if (!Quit()) EnterLoop();
}

void CSerialComm::Worker::RunParallelWork(ParallelWork work, const std::vector<uint8_t>& devices) {
    ParallelContext ctx{o_.doc_, o_.shared_, datagrams_, *this, o_.console_, o_.ui_,
                        o_.config_.timing, o_.config_.onReport,
                        // Each device's flip of its status comes with a progress step.
                        [this](const SyncProgress& p) {
                            TellStatus();
                            if (o_.config_.onProgress) o_.config_.onProgress(p);
                        },
                        &o_.requests_};
    RunParallel(ctx, work, devices);
    TellStatus();
}

void CSerialComm::Worker::SweepPlant() {
    // The sweep takes the one socket or bus: the selected device's work waits until it ends.
    sweepPending_ = false;
    PlantWatchRun run{*o_.config_.plant, o_.shared_, PlantDevices(o_.doc_)};
    const auto goOn = [this] { return Dispatch() && !sweepStop_; };
    if (s_.udp) {
        PlantSweepContext ctx{o_.doc_, udp_, o_.config_.timing, {}, goOn, &o_.requests_, {}};
        SweepIntoWatch(run, &ctx, nullptr);
    } else {
        SerialSweepContext ctx{o_.doc_,       serial_, {}, goOn, o_.config_.timing.afterReplyPause,
                               &o_.requests_, {}};
        SweepIntoWatch(run, nullptr, &ctx);
    }
    // The loop goes on where it paused: its views and simulated vehicles stay as they were.
}

CSerialComm::CSerialComm(CTrovana3Doc& doc, SharedState& shared, UiPort* ui, Console* console)
    : doc_(doc), shared_(shared), ui_(ui), console_(console) {}

CSerialComm::~CSerialComm() {
    // The thread has to be joined while the members it uses still exist; destroying a joinable
    // std::thread would also terminate the program.
    Stop(false);
}

void CSerialComm::SetConfig(CommConfig config) {
    // The worker reads the configuration without a lock, so set it before Start or after Stop.
    config_ = std::move(config);
}

bool CSerialComm::Start(bool udp) {
    // A connection that ended by itself, for example after a failed open, leaves the thread
    // joinable, so Start returns false until Stop has been called. The flags below are set before
    // the thread exists, so the worker cannot see those of the previous connection.
    if (thread_.joinable()) return false;
    quit_ = false;
    printStopped_ = true;
    requests_ = 0;
    udp_ = udp;
    running_ = true;
    thread_ = std::thread([this, udp] {
        Worker worker(*this, udp);
        worker.Run();
        running_ = false;
    });
    return true;
}

void CSerialComm::Post(ThreadMessage message) {
    // Dropped when there is no connection, so an order does not wait for one started later.
    if (!thread_.joinable()) return;
    queue_.Post(std::move(message));
}

void CSerialComm::Stop(bool printStopped) {
    if (!thread_.joinable()) return;
    // Stored before the stop flag, because Finish reads it once the stop is seen. The flag in turn
    // comes before the message, so a worker woken by the message finds it set. The join rules out
    // calling this from the worker's own thread, for instance from an onReport observer.
    printStopped_ = printStopped;
    quit_ = true;
    queue_.Post(ThreadMessage{udp_ ? Msg::EndUdp : Msg::EndSerial, 0, 0, {}});
    thread_.join();
    // Nothing of the old connection may reach the next one.
    while (queue_.TryPop()) {
    }
}

}  // namespace trovana
