// sync MAIN: brings the tables of one device in step, as the desktop program does with a
// release switched on; with --parallel, several devices at once. It ends as soon as nothing
// more can change under the release and then names what is still left.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>

#include "cli/commands.h"
#include "cli/connection.h"
#include "cli/device_option.h"
#include "cli/project_session.h"
#include "comm/sync_standing.h"
#include "storage/project.h"
#include "text/format.h"

namespace trovana::cli {

namespace {
using Clock = std::chrono::steady_clock;

// Progress on a terminal's stderr, one line rewritten in place; nothing when stderr is piped.
// Console lines clear it before they are written and it is drawn again after a complete one, so
// that no line is written onto it; while a console line is incomplete it waits.
class ProgressLine {
  public:
    ProgressLine() : on_(::isatty(STDERR_FILENO) == 1) {}
    ~ProgressLine() { End(); }
    void Show(const SyncProgress& p) {
        if (!on_ || p.finished || p.device == 0) return;
        std::string text =
            FormatText("Vok %d (%u of %u)", {p.device, p.deviceIndex, p.deviceCount});
        if (p.offline) {
            text += ": OFFLINE";
        } else if (p.tablesToDo > 0) {
            if (p.table >= 0) text += FormatText(": table %d", {p.table});
            text += FormatText(", %u of %u written", {p.tablesDone, p.tablesToDo});
        } else {
            text += ": reading checksums";
        }
        std::lock_guard lock(mutex_);
        text_ = std::move(text);
        if (!waiting_) Draw();
    }
    // Around each console write.
    void ConsoleWrite(bool before, bool lineEnd) {
        if (!on_) return;
        std::lock_guard lock(mutex_);
        if (before) {
            Clear();
            waiting_ = true;
        } else if (lineEnd) {
            waiting_ = false;
            if (!text_.empty()) Draw();
        }
    }
    void End() {
        std::lock_guard lock(mutex_);
        Clear();
        text_.clear();
    }

  private:
    void Draw() {
        std::fprintf(stderr, "\r%s\x1b[K", text_.c_str());
        std::fflush(stderr);
        shown_ = true;
    }
    void Clear() {
        if (shown_) {
            std::fputs("\r\x1b[K", stderr);
            std::fflush(stderr);
        }
        shown_ = false;
    }

    bool on_;
    bool shown_ = false;
    bool waiting_ = false;
    std::string text_;
    std::mutex mutex_;
};

struct Outcome {
    bool inStep = false;
    bool settled = false;  // nothing more can change
};

// What the command knows of each of its devices, told from the communication thread: a device
// is judged when its own report or status changes, from its own standing.
class Standings {
  public:
    // true when the device's judgement changed.
    bool Offline(unsigned device, bool offline) {
        std::lock_guard lock(mutex_);
        Device& d = devices_[device];
        const bool changed = d.offline != offline;
        d.offline = offline;
        return changed;
    }
    void Late(unsigned device, size_t replies) {
        std::lock_guard lock(mutex_);
        devices_[device].lateReplies = replies;
    }
    size_t LateReplies(unsigned device) const {
        std::lock_guard lock(mutex_);
        const auto it = devices_.find(device);
        return it != devices_.end() ? it->second.lateReplies : 0;
    }
    void Told(const DeviceStanding& standing) {
        std::lock_guard lock(mutex_);
        devices_[standing.device].standing = standing;
    }
    bool Reported(unsigned device, bool inStep) {
        std::lock_guard lock(mutex_);
        Device& d = devices_[device];
        const Outcome before = d.outcome;
        d.outcome = {inStep, inStep || (d.standing && d.standing->Settled())};
        return before.inStep != d.outcome.inStep || before.settled != d.outcome.settled;
    }
    bool IsOffline(unsigned device) const {
        std::lock_guard lock(mutex_);
        const auto it = devices_.find(device);
        return it != devices_.end() && it->second.offline;
    }
    Outcome OutcomeOf(unsigned device) const {
        std::lock_guard lock(mutex_);
        const auto it = devices_.find(device);
        return it != devices_.end() ? it->second.outcome : Outcome{};
    }
    std::optional<DeviceStanding> StandingOf(unsigned device) const {
        std::lock_guard lock(mutex_);
        const auto it = devices_.find(device);
        return it != devices_.end() ? it->second.standing : std::nullopt;
    }

  private:
    struct Device {
        bool offline = false;
        size_t lateReplies = 0;
        Outcome outcome;
        std::optional<DeviceStanding> standing;  // as of its last report
    };
    mutable std::mutex mutex_;
    std::map<unsigned, Device> devices_;
};

Outcome Judge(OperatorSession& session, CTrovana3Doc& doc, unsigned device) {
    const auto report = session.LastReport(device);
    if (!report) return {};  // its checksums have not been read yet
    if (report->InStep()) return {true, true};
    auto m = doc.LockModel();
    return {false, StandingOf(m, session.Shared(), device).Settled()};
}

// The last lines: every table of a device not in step, and why it is left.
void PrintLeft(OperatorSession& session, CTrovana3Doc& doc, Console& console, unsigned device,
               bool offline, const std::optional<DeviceStanding>& told, size_t lateReplies) {
    auto say = [&console](const std::string& line) {
        console.AppendConsoleText(line, kColourCurrent, true);
    };
    if (lateReplies > 0) {
        say(
            FormatText("Vok %d: not in step: the device does not answer in time (%u replies "
                       "came after the reply wait)",
                       {device, lateReplies}));
    } else if (offline) {
        say(FormatText("Vok %d: not in step: OFFLINE (the device does not answer)", {device}));
    }
    if (!session.LastReport(device)) {
        if (!offline)
            say(FormatText("Vok %d: not in step: no checksums read from the device", {device}));
        return;
    }
    DeviceStanding standing;
    if (told) {
        // Several devices at once: the standing the device's own lane told.
        standing = *told;
    } else {
        auto m = doc.LockModel();
        standing = StandingOf(m, session.Shared(), device);
    }
    for (const std::string& line : StandingLines(standing, session.Shared()))
        say(line);
}

// The devices of the command: --device N once, or with --parallel any number (in the order
// given, each once).
bool TakeSyncDevices(const Command& command, Args& args, bool parallel,
                     std::vector<uint32_t>& devices) {
    if (!parallel) return true;
    std::string error;
    if (!TakeDevices(args, devices, error)) {
        UsageError(command, error);
        return false;
    }
    std::vector<uint32_t> once;
    for (uint32_t d : devices) {
        if (std::find(once.begin(), once.end(), d) == once.end()) once.push_back(d);
    }
    devices = std::move(once);
    if (devices.empty()) {
        UsageError(command, "--parallel expects the devices: --device N...");
        return false;
    }
    return true;
}

}  // namespace

int RunSync(Args& args) {
    const Command& command = CommandNamed("sync");
    const bool parallel = args.TakeFlag("--parallel");
    std::vector<uint32_t> devices;
    if (!TakeSyncDevices(command, args, parallel, devices)) return kExitError;
    auto options = TakeConnectionOptions(command, args, 120);
    if (!options) return kExitError;
    const auto release = args.TakeValue("--release");
    const bool save = args.TakeFlag("--save");
    const bool force = args.TakeFlag("--force");
    const auto mainFile = MainFileArgument(command, args);
    if (!mainFile) return kExitError;
    if (release && *release != "download" && *release != "upload" && *release != "autosync") {
        return UsageError(command, "--release expects download, upload or autosync");
    }
    if (parallel && !options->udp) {
        return UsageError(command, "--parallel works over --udp only");
    }

    ProjectSession project(stdout);
    // A run that saves holds the project from its opening on.
    if (save) project.WriteProject(force);
    if (!project.Open(*mainFile)) return kExitError;
    CTrovana3Doc& doc = project.Doc();
    if (!parallel) {
        unsigned device = options->device;
        if (device == 0) {
            auto m = doc.LockModel();
            device = m.location().selectedDevice;
        }
        if (device == 0) {
            return UsageError(command, "the project selects no device: give --device N");
        }
        devices = {device};
    }
    if (!DevicesInProject(command, doc, devices)) return kExitError;
    if (parallel) {
        for (uint32_t d : devices)
            options->keepInStep.push_back(static_cast<uint8_t>(d));
    }

    // The same commands in the same order as a person gives them in the main window: the
    // project opens, the device is selected, the release switched on.
    CliConnection connection(doc, project.GetConsole(), *options);
    OperatorSession& session = connection.Session();
    ProgressLine progress;
    project.Stdout().SetWriteHook(
        [&progress](bool before, bool lineEnd) { progress.ConsoleWrite(before, lineEnd); });
    Standings standings;
    size_t soloToDo = 0;
    session.SetReportObserver([&](const SyncReport& r) {
        if (!parallel) {
            // Alone, the device's progress is told by its reports.
            DeviceStanding standing;
            {
                auto m = doc.LockModel();
                standing = StandingOf(m, session.Shared(), r.device);
            }
            const size_t pending = standing.Count(TableStanding::Pending);
            soloToDo = std::max(soloToDo, pending);
            const size_t toDo = soloToDo;
            SyncProgress p;
            p.device = r.device;
            p.deviceIndex = p.deviceCount = 1;
            p.tablesToDo = toDo;
            p.tablesDone = toDo - pending;
            progress.Show(p);
        }
        if (!parallel || standings.Reported(r.device, r.InStep())) connection.Wake();
    });
    session.SetProgressObserver([&](const SyncProgress& p) {
        if (p.standing) standings.Told(*p.standing);
        if (p.device != 0) standings.Late(p.device, p.lateReplies);
        const bool changed = p.device != 0 && standings.Offline(p.device, p.offline);
        progress.Show(p);
        if (changed || p.finished) connection.Wake();
    });
    CatchInterrupts();
    session.AfterProjectOpened();
    session.SelectDevice(session.LimitDevice(static_cast<int>(devices.front()), project.Ui()));
    if (!parallel) devices = {session.SelectedDevice()};
    // The option is the person's confirmation of the download release.
    if (release == "download") session.SwitchDownloadRelease(nullptr);
    if (release == "upload") session.SwitchUploadRelease();
    if (release == "autosync") session.SwitchAutosyncRelease();

    std::map<unsigned, Outcome> outcome;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(options->seconds));
    while (Clock::now() < end && !Interrupted() && session.ConnectionRunning()) {
        connection.Wait(std::chrono::milliseconds(100));
        size_t settled = 0, silent = 0;
        for (unsigned d : devices) {
            outcome[d] = parallel ? standings.OutcomeOf(d) : Judge(session, doc, d);
            if (outcome[d].settled) {
                ++settled;
            } else if (parallel && standings.IsOffline(d)) {
                ++silent;
            }
        }
        // A silent device does not hold up the others: once they are done, it is left.
        if (settled == devices.size() || (settled > 0 && settled + silent == devices.size())) break;
    }
    const bool portFailed = connection.OpenFailed();
    session.StopConnection();
    progress.End();
    project.Stdout().SetWriteHook(nullptr);
    session.SetProgressObserver(nullptr);
    session.SetReportObserver(nullptr);
    bool inStep = true;
    for (unsigned d : devices) {
        const bool ok = outcome[d].inStep || session.InStep(d);
        if (!ok) {
            PrintLeft(session, doc, project.GetConsole(), d, standings.IsOffline(d),
                      parallel ? standings.StandingOf(d) : std::nullopt, standings.LateReplies(d));
        }
        inStep = inStep && ok;
    }
    if (save && !project.SaveAfterSync(inStep)) return kExitError;
    if (portFailed && !inStep) return kExitError;
    return inStep ? kExitOk : kExitFindings;
}

}  // namespace trovana::cli
