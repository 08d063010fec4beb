#include "comm/parallel_sync.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "comm/deliveries.h"
#include "comm/evaluate_reply.h"
#include "comm/request_builder.h"
#include "comm/sync_run.h"
#include "comm/sync_standing.h"
#include "comm/udp_socket.h"
#include "model/job_marks.h"
#include "text/format.h"

namespace trovana {

namespace {

using Clock = std::chrono::steady_clock;

// A pass that builds nothing is followed at once by the next one, as in the connection's loop;
// a visit of a device in step walks the whole catalogue that way before its next request.
constexpr int kBuildTries = 4 * (kCatalogueSize + 20);
// The longest the work waits without looking at the thread's queue.
constexpr std::chrono::milliseconds kDispatchPeriod{50};
// The checksum a device reports for a table changed inside it.
constexpr uint16_t kChangedInDevice = 0xAAAA;
// The retry budget of a freshly read table's write-back.
constexpr uint8_t kWriteBackBudget = 3;

// A device's job marks of one shared table.
struct KeptMarks {
    uint8_t bits = 0;
    uint8_t retry = 0;
};

struct Lane {
    explicit Lane(Console* console) : session(console) {}

    // Done is reached only by PushTables; under KeepInStep a lane alternates between Ready and
    // Waiting until the host ends the work.
    enum class Phase : uint8_t { Ready, Waiting, Done };

    unsigned device = 0;
    SharedState shared;  // the values its step machine reads: this device selected
    CommSession session;
    Phase phase = Phase::Ready;
    Clock::time_point due{};  // Ready: the next request; Waiting: the end of the reply wait
    uint32_t sentTo = 0;
    // The device's job marks of the shared tables, by their place in the engine's list.
    std::vector<KeptMarks> marks;
    // Told by the step machine during a build, completed once the lock is released.
    std::optional<SyncReport> report;
    SyncProgress progress;
    bool reported = false;
    // The synchronisation run: its presence check, its tables and the write in flight.
    bool present = false;
    std::vector<unsigned> tables;
    size_t next = 0;
    unsigned writing = 0;
    uint8_t writeFunction = 0;
    // The request whose reply wait ended without a reply, while its reply may still come.
    uint8_t missedFunction = 0;
    // A table was to be written and was not.
    bool leftDiffering = false;
};

// A shared table that one or more devices report changed inside them. The changed copies are
// read first, while no other device's transfer of the table goes on; the project keeps its own
// copy until every changed copy is read. Equal copies then become the project's and go to every
// device; different copies are a conflict: the project and every device keep what they hold.
struct Claim {
    bool active = false;
    bool conflict = false;
    std::vector<uint8_t> original;
    uint16_t originalCrc = kNoChecksum;
    std::vector<const Lane*> sources;  // in the order they reported the change
    std::map<const Lane*, std::vector<uint8_t>> copies;
    bool IsSource(const Lane& lane) const {
        return std::find(sources.begin(), sources.end(), &lane) != sources.end();
    }
};

class Engine {
  public:
    Engine(ParallelContext& c, ParallelWork work) : c_(c), work_(work) {}
    void Run(const std::vector<uint8_t>& devices);

  private:
    void Setup(const std::vector<uint8_t>& devices);
    void Advance(Lane& lane, Clock::time_point now);
    bool BuildKeepInStep(Lane& lane);
    bool BuildPushTables(Lane& lane);
    void Send(Lane& lane, Clock::time_point now);
    void Route(const DatagramLink::Incoming& in, Clock::time_point now);
    void Replied(Lane& lane, Clock::time_point now);
    void NoReply(Lane& lane, Clock::time_point now);
    void Status(Lane& lane);
    void CompleteReport(Lane& lane);
    // The end of a run that writes the tables: the devices not reached or left differing.
    void Outcome(const std::vector<uint8_t>& devices, SyncProgress& end);
    void Tell(const SyncProgress& p) const {
        if (c_.onProgress) c_.onProgress(p);
    }
    void Print(const std::string& text) const {
        if (c_.console) c_.console->AppendConsoleText(text, kColourCurrent, true);
    }
    // The job marks a lane's step machine works with: its own of the shared tables, the
    // project's of every other table but another lane's device's, whose transfers it does not
    // see (each device is served by its own lane only). A table held for a claim shows no
    // marks and keeps none beyond the one use (`hideHeld`: not even as used, so that the step
    // machine leaves it alone).
    class LaneMarks;
    // The claims on the shared tables changed inside the devices.
    bool Held(size_t table, const Lane& lane) const;
    void SetMarks(Lane& lane, size_t table, KeptMarks marks);
    // Table n's place in the list of shared tables; -1: not shared.
    int SharedIndex(unsigned n) const { return n < sharedIndex_.size() ? sharedIndex_[n] : -1; }
    void NoteChanged(ModelAccess& m, Lane& lane, unsigned list);
    std::vector<size_t> AwaitedReads(ModelAccess& m, const Lane& lane) const;
    void TakeCopies(ModelAccess& m, Lane& lane, const std::vector<size_t>& awaited);
    void Resolve(ModelAccess& m);
    bool MarkConflicts(DeviceStanding& standing, const Lane& lane) const;
    std::optional<uint16_t> DeviceChecksum(ModelAccess& m, const Lane& lane, size_t table) const;

    ParallelContext& c_;
    ParallelWork work_;
    std::vector<std::unique_ptr<Lane>> lanes_;
    std::vector<unsigned> sharedTables_;
    std::vector<int> sharedIndex_;  // by catalogue number
    // By catalogue number: the device of a table that belongs to a device with a lane, else 0.
    std::vector<uint8_t> laneDevice_;
    std::vector<Claim> claims_;
    uint32_t port_ = 0;
    bool stopped_ = false;
};

class Engine::LaneMarks final : public JobMarks {
  public:
    LaneMarks(const Engine& e, Lane& lane, bool hideHeld) : e_(e), lane_(lane), hide_(hideHeld) {}

    uint8_t Mode(unsigned n, const CTabPrj& tab) const override {
        const int i = e_.SharedIndex(n);
        if (i < 0) {
            const bool other = n < e_.laneDevice_.size() && e_.laneDevice_[n] != 0 &&
                               e_.laneDevice_[n] != lane_.device;
            return other ? static_cast<uint8_t>(tab.mode & ~kTransferBits) : tab.mode;
        }
        const bool held = e_.Held(static_cast<size_t>(i), lane_);
        const KeptMarks k = held ? Scratch(static_cast<size_t>(i)) : lane_.marks[i];
        auto mode = static_cast<uint8_t>((tab.mode & ~kJobBits) | k.bits);
        if (held && hide_) mode = static_cast<uint8_t>(mode & ~kModeUsed);
        return mode;
    }
    void Mark(unsigned n, CTabPrj& tab, uint8_t bits, bool on) override {
        bits = static_cast<uint8_t>(bits & kJobBits);
        if (KeptMarks* k = Kept(n)) {
            k->bits = WithBits(k->bits, bits, on);
        } else {
            tab.mode = WithBits(tab.mode, bits, on);
        }
    }
    uint8_t Retries(unsigned n, const CTabPrj& tab) const override {
        const int i = e_.SharedIndex(n);
        if (i < 0) return tab.retryCounter;
        return e_.Held(static_cast<size_t>(i), lane_) ? Scratch(static_cast<size_t>(i)).retry
                                                      : lane_.marks[i].retry;
    }
    void SetRetries(unsigned n, CTabPrj& tab, uint8_t retries) override {
        if (KeptMarks* k = Kept(n)) {
            k->retry = retries;
        } else {
            tab.retryCounter = retries;
        }
    }

  private:
    // The marks of a shared table: the lane's, or for a held table those of this use alone.
    KeptMarks* Kept(unsigned n) {
        const int i = e_.SharedIndex(n);
        if (i < 0) return nullptr;
        if (e_.Held(static_cast<size_t>(i), lane_)) return &scratch_[static_cast<size_t>(i)];
        return &lane_.marks[i];
    }
    KeptMarks Scratch(size_t i) const {
        const auto at = scratch_.find(i);
        return at == scratch_.end() ? KeptMarks{} : at->second;
    }

    const Engine& e_;
    Lane& lane_;
    bool hide_;
    std::map<size_t, KeptMarks> scratch_;
};

void Engine::Setup(const std::vector<uint8_t>& devices) {
    auto m = c_.doc.LockModel();
    const auto lowest = static_cast<unsigned>(m.glob().minDevice);
    const auto highest = static_cast<unsigned>(m.glob().DeviceLoopMax());
    sharedIndex_.assign(kCatalogueSize + 1, -1);
    if (work_ == ParallelWork::KeepInStep) {
        // Only a used table takes job marks.
        for (unsigned n = 1; n <= kCatalogueSize; ++n) {
            const CTabPrj* tab = m.Table(n);
            if (SplitCatalogueNumber(n).device == 0 && tab != nullptr && (tab->mode & kModeUsed)) {
                sharedIndex_[n] = static_cast<int>(sharedTables_.size());
                sharedTables_.push_back(n);
            }
        }
    }
    claims_.resize(sharedTables_.size());
    laneDevice_.assign(kCatalogueSize + 1, 0);
    size_t index = 0;
    for (uint8_t device : devices) {
        ++index;
        if (device < lowest || device > highest || device == 0) continue;
        auto lane = std::make_unique<Lane>(c_.console);
        lane->device = device;
        lane->shared.selectedDevice = device;
        lane->shared.connection = ConnectionStatus::Offline;
        lane->session.udp = true;
        lane->session.running = true;
        lane->session.reportRequest = true;
        lane->session.ResetPolling();
        for (size_t i = 0; i < sharedTables_.size(); ++i) {
            const CTabPrj* tab = m.Table(sharedTables_[i]);
            // Each device starts from the project's own marks.
            lane->marks.push_back(
                KeptMarks{static_cast<uint8_t>(tab->mode & kJobBits), tab->retryCounter});
        }
        for (unsigned n = 1; n <= kCatalogueSize; ++n) {
            if (SplitCatalogueNumber(n).device == device) laneDevice_[n] = device;
        }
        lane->progress.device = device;
        lane->progress.deviceIndex = index;
        lane->progress.deviceCount = devices.size();
        lanes_.push_back(std::move(lane));
    }
    std::string error;
    port_ = ProjectUdpPort(c_.doc.udpPort.load(), error).value_or(0);
}

bool Engine::BuildKeepInStep(Lane& lane) {
    LaneMarks marks(*this, lane, true);
    BuilderContext b{c_.doc,     lane.shared, lane.session,
                     c_.console, c_.ui,       [&lane](const SyncReport& r) { lane.report = r; },
                     &marks};
    Deliveries later;
    bool built = false;
    {
        auto m = c_.doc.LockModel();
        for (int i = 0; i < kBuildTries && !built; ++i)
            built = BuildNextRequest(m, b, later);
    }
    later.Deliver();
    if (lane.report) CompleteReport(lane);
    return built;
}

bool Engine::Held(size_t table, const Lane& lane) const {
    const Claim& claim = claims_[table];
    if (claim.conflict) return true;
    if (!claim.active) return false;
    // Only a changed copy not read yet moves while the claim is open.
    return !claim.IsSource(lane) || claim.copies.count(&lane) > 0;
}

void Engine::SetMarks(Lane& lane, size_t table, KeptMarks marks) {
    lane.marks[table] = marks;
}

std::optional<uint16_t> Engine::DeviceChecksum(ModelAccess& m, const Lane& lane,
                                               size_t table) const {
    const CVokPrj* vok = m.Vok(lane.device);
    if (vok == nullptr) return std::nullopt;
    const CatalogueKey k = SplitCatalogueNumber(sharedTables_[table]);
    if (!IsVehicleTypeTable(k.table)) return vok->deviceCrc[k.table];
    if (k.vehicleType > m.glob().VehicleTypeLoopMax()) return std::nullopt;
    return vok->VehicleTypeCrc(k.table, k.vehicleType);
}

// A device reports a shared table changed inside it: under a release that takes a device's
// copy, its copy is claimed. A device that is still to receive the table's write does not
// claim it (the write comes first, as the synchronisation test decides). Only the tables of
// the checksum list just read are looked at (list 0: the checksum block; 29..32: the vehicle
// types of that table); the others' checksums may be older.
void Engine::NoteChanged(ModelAccess& m, Lane& lane, unsigned list) {
    if (!lane.shared.uploadRelease.load() && !lane.shared.autosyncRelease.load()) return;
    for (size_t i = 0; i < sharedTables_.size(); ++i) {
        const unsigned t = SplitCatalogueNumber(sharedTables_[i]).table;
        if ((IsVehicleTypeTable(t) ? t : 0u) != list) continue;
        Claim& claim = claims_[i];
        if (claim.conflict) continue;
        const bool changed = DeviceChecksum(m, lane, i) == kChangedInDevice;
        if (claim.IsSource(lane)) {
            // A change the device no longer reports before its copy was read is not claimed.
            if (changed || claim.copies.count(&lane) > 0) continue;
            claim.sources.erase(std::find(claim.sources.begin(), claim.sources.end(), &lane));
            if (claim.sources.empty()) claim = Claim{};
            continue;
        }
        if (!changed || (lane.marks[i].bits & kModeDownload)) continue;
        const CTabPrj* tab = m.Table(sharedTables_[i]);
        if (tab == nullptr) continue;
        if (!claim.active) {
            claim.active = true;
            claim.original.assign(tab->Data().begin(), tab->Data().end());
            claim.originalCrc = tab->pcCrc;
            // The other devices' transfers of the table wait for the claim's end.
            for (auto& other : lanes_) {
                if (other.get() != &lane) SetMarks(*other, i, KeptMarks{});
            }
        }
        claim.sources.push_back(&lane);
    }
}

// The claimed tables the lane is reading just now.
std::vector<size_t> Engine::AwaitedReads(ModelAccess& m, const Lane& lane) const {
    std::vector<size_t> out;
    for (size_t i = 0; i < sharedTables_.size(); ++i) {
        const Claim& claim = claims_[i];
        if (!claim.active || !claim.IsSource(lane) || claim.copies.count(&lane) > 0) continue;
        if (m.Table(sharedTables_[i]) != nullptr && (lane.marks[i].bits & kModeUpload))
            out.push_back(i);
    }
    return out;
}

void PutBytes(ModelAccess& m, unsigned n, CTabPrj& tab, const std::vector<uint8_t>& bytes) {
    if (tab.SetTableLength(static_cast<int>(bytes.size()), m.TableClass(n)) == bytes.size())
        std::copy(bytes.begin(), bytes.end(), tab.Data().begin());
}

// A changed copy that was read is kept aside; the project keeps its own copy until the claim
// ends, and the read is not written back on its own.
void Engine::TakeCopies(ModelAccess& m, Lane& lane, const std::vector<size_t>& awaited) {
    std::vector<std::pair<size_t, std::vector<uint8_t>>> taken;
    for (size_t i : awaited) {
        const unsigned n = sharedTables_[i];
        CTabPrj* tab = m.Table(n);
        // Read just now: the read took the Upload mark and left the write-back's.
        const uint8_t bits = lane.marks[i].bits;
        if (tab == nullptr || (bits & kModeUpload) || !(bits & kModeDownload)) continue;
        taken.emplace_back(i, std::vector<uint8_t>(tab->Data().begin(), tab->Data().end()));
        PutBytes(m, n, *tab, claims_[i].original);
        tab->pcCrc = claims_[i].originalCrc;
    }
    if (taken.empty()) return;
    m.Doc().RefillCrcStore(m);
    for (auto& [i, bytes] : taken) {
        SetMarks(lane, i, KeptMarks{});
        claims_[i].copies[&lane] = std::move(bytes);
    }
}

// A claim ends once every changed copy is read and every device has told its checksums (or
// does not answer): a device that reports the table changed later would otherwise lose its copy.
void Engine::Resolve(ModelAccess& m) {
    const bool allTold = std::all_of(lanes_.begin(), lanes_.end(), [](const auto& l) {
        return l->reported || l->progress.offline;
    });
    if (!allTold) return;
    for (size_t i = 0; i < sharedTables_.size(); ++i) {
        Claim& claim = claims_[i];
        if (!claim.active || claim.conflict || claim.copies.size() < claim.sources.size()) continue;
        const std::vector<uint8_t>& first = claim.copies.begin()->second;
        const bool agree = std::all_of(claim.copies.begin(), claim.copies.end(),
                                       [&first](const auto& c) { return c.second == first; });
        const unsigned n = sharedTables_[i];
        if (!agree) {
            claim.conflict = true;
            const CatalogueKey k = SplitCatalogueNumber(n);
            std::string who;
            for (size_t s = 0; s < claim.sources.size(); ++s) {
                if (s > 0) who += s + 1 == claim.sources.size() ? " and " : ", ";
                who += FormatText("Vok %d", {claim.sources[s]->device});
            }
            const std::string table = IsVehicleTypeTable(k.table)
                                          ? FormatText("Index %d tr.[%d]", {k.table, k.vehicleType})
                                          : FormatText("Index %d", {k.table});
            Print(table + ": changed differently in " + who + ": nothing taken, nothing written");
            // Their next visits report the conflict.
            for (auto& lane : lanes_) {
                if (claim.IsSource(*lane)) lane->session.reportRequest = true;
            }
            continue;
        }
        CTabPrj* tab = m.Table(n);
        if (tab == nullptr) continue;
        PutBytes(m, n, *tab, first);
        tab->pcCrc = CTrovana3Doc::ComputeTableCrc(*tab);
        m.Doc().RefillCrcStore(m);
        m.Doc().SetModified();
        claim = Claim{};
        // The copy goes to every device, those that changed it included.
        for (auto& lane : lanes_)
            SetMarks(*lane, i, KeptMarks{kModeDownload, kWriteBackBudget});
    }
}

bool Engine::MarkConflicts(DeviceStanding& standing, const Lane& lane) const {
    bool any = false;
    for (DifferingTable& t : standing.tables) {
        const auto at = std::find(sharedTables_.begin(), sharedTables_.end(), t.catalogue);
        if (at == sharedTables_.end()) continue;
        const Claim& claim = claims_[static_cast<size_t>(at - sharedTables_.begin())];
        if (claim.conflict && claim.IsSource(lane)) {
            t.standing = TableStanding::Conflict;
            any = true;
        }
    }
    return any;
}

void Engine::CompleteReport(Lane& lane) {
    SyncReport report = *lane.report;
    lane.report.reset();
    DeviceStanding standing;
    {
        auto m = c_.doc.LockModel();
        standing = StandingOf(m, lane.shared, lane.device, LaneMarks(*this, lane, false));
    }
    // A conflict, or a claim still open (its table is hidden from the step machine and goes to
    // every device at its end), keeps the device out of step.
    const bool open = std::any_of(claims_.begin(), claims_.end(),
                                  [](const Claim& c) { return c.active && !c.conflict; });
    if (MarkConflicts(standing, lane) || open) report.differences = true;

    SyncProgress& p = lane.progress;
    // The tables still to be transferred; those the releases leave are not counted.
    const size_t differing = standing.Count(TableStanding::Pending);
    if (!lane.reported) p.tablesToDo = differing;
    lane.reported = true;
    p.tablesToDo = std::max(p.tablesToDo, p.tablesDone + differing);
    p.tablesDone = p.tablesToDo - std::min(p.tablesToDo, differing);
    p.table = -1;
    p.standing = std::make_shared<const DeviceStanding>(std::move(standing));
    Tell(p);
    p.standing.reset();
    if (c_.onReport) c_.onReport(report);
}

bool Engine::BuildPushTables(Lane& lane) {
    if (!lane.present) {
        BuildRequest(lane.session.telegram, static_cast<uint8_t>(lane.device), kFnReadCrcList, {});
        lane.writing = 0;
        return true;
    }
    while (lane.next < lane.tables.size()) {
        const unsigned n = lane.tables[lane.next++];
        if (c_.host.StopRequested()) {
            Print(HoldOnLine(lane.device, SplitCatalogueNumber(n).table));
            stopped_ = true;
            lane.phase = Lane::Phase::Done;
            return false;
        }
        auto m = c_.doc.LockModel();
        if (PrepareRunWrite(m, c_.shared, lane.session, lane.device, n)) {
            lane.writing = n;
            lane.writeFunction = lane.session.telegram.function;
            return true;
        }
        // A differing table that cannot be sent stays differing.
        if (DifferingRunTables(m, lane.device, {n}) > 0) lane.leftDiffering = true;
    }
    lane.phase = Lane::Phase::Done;
    return false;
}

void Engine::Advance(Lane& lane, Clock::time_point now) {
    // Copied before each build, so a release switched on or off takes effect with the lane's next
    // request.
    lane.shared.downloadRelease = c_.shared.downloadRelease.load();
    lane.shared.uploadRelease = c_.shared.uploadRelease.load();
    lane.shared.autosyncRelease = c_.shared.autosyncRelease.load();
    const bool built =
        work_ == ParallelWork::KeepInStep ? BuildKeepInStep(lane) : BuildPushTables(lane);
    if (lane.phase == Lane::Phase::Done) return;
    if (built) {
        Send(lane, now);
    } else {
        // Without this pause a lane with nothing to send would be due again at once and the loop
        // would spin.
        lane.due = now + c_.timing.requestPause;
    }
}

void Engine::Send(Lane& lane, Clock::time_point now) {
    const uint32_t address = c_.doc.ikbAddresses.LookupAddress(static_cast<int32_t>(lane.device));
    if (address == 0 || !c_.link.SendDatagram(address, port_, lane.session.telegram)) {
        lane.phase = Lane::Phase::Ready;
        lane.due = now + PauseAfter(c_.timing, LinkOutcome::NotSent);
        if (work_ == ParallelWork::PushTables && !lane.present) {
            Print(FormatText("Vok %d is not online", {lane.device}));
            lane.phase = Lane::Phase::Done;
        }
        Status(lane);
        return;
    }
    if (c_.requests) ++*c_.requests;
    CountRequest(lane.session.state.connectionCounter, c_.shared.udpLinkCounter);
    lane.sentTo = address;
    lane.phase = Lane::Phase::Waiting;
    lane.due = now + c_.timing.replyWait;
}

void Engine::Route(const DatagramLink::Incoming& in, Clock::time_point now) {
    if (in.size < 4) return;
    if (c_.link.CheckSourcePort() && in.port != port_) return;
    const uint8_t named = in.bytes[1];
    for (auto& lane : lanes_) {
        if (lane->sentTo != in.address || lane->session.telegram.address != named) continue;
        // A reply after its wait: to a request the lane no longer waits for, or to the one
        // before the request it waits for now.
        const uint8_t fn = in.size > 3 ? in.bytes[3] : 0;
        if (lane->phase != Lane::Phase::Waiting ||
            (lane->missedFunction != 0 && fn == lane->missedFunction &&
             fn != lane->session.telegram.function)) {
            if (lane->phase != Lane::Phase::Done) {
                ++lane->progress.lateReplies;
                Tell(lane->progress);
            }
            continue;
        }
        if (!ParseUdpReply(lane->session.telegram, {in.bytes.data(), in.size}, in.truncated))
            return;
        Replied(*lane, now);
        return;
    }
}

void Engine::Replied(Lane& lane, Clock::time_point now) {
    lane.missedFunction = 0;
    CountReply(c_.shared.udpLinkCounter);
    // The run that writes the tables keeps no marks of its own.
    LaneMarks marks(*this, lane, true);
    const bool own = work_ == ParallelWork::KeepInStep;
    ReplyContext rc{c_.doc,  lane.shared, lane.session.state,    c_.console, c_.ui,
                    nullptr, nullptr,     own ? &marks : nullptr};
    Deliveries later;
    {
        auto m = c_.doc.LockModel();
        std::vector<size_t> awaited;
        if (own) awaited = AwaitedReads(m, lane);
        EvaluateReply(m, rc, lane.session.telegram, later);
        if (own) {
            TakeCopies(m, lane, awaited);
            // Only a checksum list just read tells what the device holds now.
            const auto data = lane.session.telegram.ReplyData();
            if (lane.session.telegram.replyFunction == kFnReadCrcList && !data.empty())
                NoteChanged(m, lane, data[0]);
            Resolve(m);
        }
    }
    later.Deliver();
    if (work_ == ParallelWork::PushTables) {
        SyncProgress& p = lane.progress;
        if (!lane.present) {
            lane.present = true;
            auto m = c_.doc.LockModel();
            lane.tables = RunTables(m, lane.device);
            p.tablesToDo = DifferingRunTables(m, lane.device, lane.tables);
        } else if (RunWriteAccepted(lane.session.telegram, lane.writeFunction, lane.device)) {
            RecordRunWrite(c_.doc, c_.console, lane.device, lane.writing);
            p.table = SplitCatalogueNumber(lane.writing).table;
            ++p.tablesDone;
        } else if (lane.writing != 0) {
            lane.leftDiffering = true;
        }
        lane.writing = 0;
        Tell(p);
    } else {
        // A write the device took: that table is done.
        const uint8_t fn = lane.session.telegram.function;
        const bool write =
            fn == kFnWriteParam || (fn > kFnWriteTableBase && fn <= kFnWriteTableBase + 32);
        if (write && lane.session.telegram.replyFunction == fn &&
            ReplyStatusWord(lane.session.telegram.ReplyData()) == 0) {
            SyncProgress& p = lane.progress;
            p.table = fn == kFnWriteParam ? 0 : fn - kFnWriteTableBase;
            if (p.tablesDone < p.tablesToDo) ++p.tablesDone;
            Tell(p);
        }
    }
    lane.phase = Lane::Phase::Ready;
    lane.due = now + PauseAfter(c_.timing, LinkOutcome::Replied);
    Status(lane);
}

void Engine::NoReply(Lane& lane, Clock::time_point now) {
    lane.missedFunction = lane.session.telegram.function;
    lane.phase = Lane::Phase::Ready;
    lane.due = now + PauseAfter(c_.timing, LinkOutcome::NoReply);
    if (work_ == ParallelWork::PushTables) {
        if (!lane.present) {
            Print(FormatText("Vok %d is not online", {lane.device}));
            lane.phase = Lane::Phase::Done;
        }
        if (lane.writing != 0) lane.leftDiffering = true;
        lane.writing = 0;
    }
    Status(lane);
    // A device that has never answered stays OFFLINE without a change of its status.
    if (lane.session.state.connectionCounter == 0 && !lane.progress.offline &&
        lane.phase != Lane::Phase::Done) {
        lane.progress.offline = true;
        lane.progress.table = -1;
        Tell(lane.progress);
    }
    if (work_ == ParallelWork::KeepInStep) {
        auto m = c_.doc.LockModel();
        Resolve(m);
    }
}

void Engine::Status(Lane& lane) {
    if (!FlipConnection(lane.session.state.connectionCounter, lane.shared.connection)) return;
    const ConnectionStatus next = lane.shared.connection.load();
    if (lane.phase != Lane::Phase::Done) lane.due += c_.timing.statusPause;
    const bool any = std::any_of(lanes_.begin(), lanes_.end(), [](const auto& l) {
        return l->shared.connection.load() == ConnectionStatus::Online;
    });
    c_.shared.connection = any ? ConnectionStatus::Online : ConnectionStatus::Offline;
    lane.progress.offline = next == ConnectionStatus::Offline;
    lane.progress.table = -1;
    Tell(lane.progress);
}

void Engine::Outcome(const std::vector<uint8_t>& devices, SyncProgress& end) {
    for (uint8_t device : devices) {
        const auto lane = std::find_if(lanes_.begin(), lanes_.end(),
                                       [device](const auto& l) { return l->device == device; });
        if (lane == lanes_.end() || !(*lane)->present) {
            end.notReached.push_back(device);
            continue;
        }
        if ((*lane)->leftDiffering) end.notInStep.push_back(device);
    }
}

void Engine::Run(const std::vector<uint8_t>& devices) {
    Setup(devices);
    const Clock::time_point start = c_.link.Now();
    for (auto& lane : lanes_)
        lane->due = start;
    DatagramLink::Incoming in;
    while (c_.host.DispatchForParallel()) {
        const bool allDone = std::all_of(lanes_.begin(), lanes_.end(), [](const auto& l) {
            return l->phase == Lane::Phase::Done;
        });
        if (allDone && work_ == ParallelWork::PushTables) break;
        // A reply that came in time counts even when the work looks at it late.
        while (c_.link.ReceiveAny(c_.link.Now(), in) == DatagramLink::Arrival::Datagram)
            Route(in, c_.link.Now());
        Clock::time_point now = c_.link.Now();
        for (auto& lane : lanes_) {
            if (lane->phase == Lane::Phase::Waiting && lane->due <= now) NoReply(*lane, now);
        }
        for (auto& lane : lanes_) {
            if (lane->phase == Lane::Phase::Ready && lane->due <= now) Advance(*lane, now);
        }
        now = c_.link.Now();
        Clock::time_point until = now + kDispatchPeriod;
        for (const auto& lane : lanes_) {
            if (lane->phase != Lane::Phase::Done) until = std::min(until, lane->due);
        }
        if (until <= now) continue;
        c_.link.ReceiveUntil(
            until, in,
            [this](const DatagramLink::Incoming& d, Clock::time_point at) { Route(d, at); });
    }
    if (work_ == ParallelWork::PushTables &&
        std::any_of(lanes_.begin(), lanes_.end(),
                    [](const auto& l) { return l->phase != Lane::Phase::Done; })) {
        stopped_ = true;
    }
    SyncProgress end;
    end.deviceCount = devices.size();
    end.finished = true;
    end.stopped = stopped_;
    if (work_ == ParallelWork::PushTables) Outcome(devices, end);
    Tell(end);
}

}  // namespace

// Blocks the calling thread until the work ends; the report and progress observers are called on
// that thread.
void RunParallel(ParallelContext& context, ParallelWork work, const std::vector<uint8_t>& devices) {
    Engine(context, work).Run(devices);
}

}  // namespace trovana
