#pragma once
// The desktop program against trovana-sim over loopback UDP, for the tests that go the whole
// road: a copy of the demo plant whose devices 1..3 sit on 127.0.0.(base + n) at a free port,
// and the program with the real communication thread (or a fake one).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QtTest>

#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/main_frame.h"
#include "app/storage_project_files.h"
#include "app/trovana_app.h"
#include "comm/comm_handle.h"
#include "process.h"
#include "scripted_dialogs_ui.h"
#include "test_support.h"
#include "views/console_view.h"

namespace trovana::testing {

struct LoopbackPlant {
    DemoCopy copy;
    uint8_t base;
    uint16_t port;
    SimProcess sim;

    // Devices 1..3 on 127.0.0.(base + n) at a port free just now.
    explicit LoopbackPlant(uint8_t base_) : base(base_), port(FreeUdpPort()) { WriteAddresses(); }

    // Starts the simulator on the plant; what it said goes to the test's log when it fails
    // (why it could not bind goes to standard error). A port that another program took
    // meanwhile gives way to another free one.
    bool Start() {
        using namespace std::chrono_literals;
        for (int attempt = 0; attempt < 3 && port != 0; ++attempt) {
            if (attempt > 0) {
                sim.Stop();
                port = FreeUdpPort();
                WriteAddresses();
            }
            if (sim.Start({"--project", copy.Main(), "--udp", "--port", std::to_string(port),
                           "--seconds", "120"},
                          10s))
                return true;
        }
        for (const std::string& line : sim.StartLines())
            qWarning("%s", line.c_str());
        return false;
    }
    // A control command's answer; empty when none came.
    std::string Ask(const std::string& command) { return sim.Command(command).value_or(""); }
    // The device's count of requests of one kind ("simulated", "login-soft", ...; see the
    // simulator's "requests" command), or of every kind with an empty `kind`; -1 when the
    // simulator does not say. An answer that came too late for an earlier question is skipped.
    long Requests(int device, const std::string& kind = "") {
        using namespace std::chrono_literals;
        const std::string head = "OK device " + std::to_string(device) + " requests";
        std::optional<std::string> line = sim.Command(
            "requests " + std::to_string(device) + (kind.empty() ? "" : " " + kind), 5s);
        for (int late = 0; line && late < 4; ++late, line = sim.ReadLine(5s)) {
            if (!line->starts_with(head)) continue;
            std::istringstream words(line->substr(head.size()));
            std::string name;
            long count = 0, sum = 0;
            int kinds = 0;
            while (words >> name >> count) {
                if (!kind.empty() && name != kind) break;
                sum += count;
                ++kinds;
            }
            if (kind.empty() ? kinds > 1 : kinds == 1) return sum;
        }
        return -1;
    }
    // Waits, at most `within` ms, until the device has been asked `more` requests of any kind
    // beyond `since` (a count of Requests(device)); false when it was not.
    bool AskedBeyond(int device, long since, long more, int within = 20000) {
        return since >= 0 &&
               QTest::qWaitFor([&] { return Requests(device) >= since + more; }, within);
    }
    // A counted "nothing more came": the count of `kind` stays where it is while the device
    // answers `more` requests of every kind, after `more` requests for one that was under way.
    bool RequestsStopped(int device, const std::string& kind, long more = 20) {
        if (!AskedBeyond(device, Requests(device), more)) return false;
        const long settled = Requests(device, kind);
        return settled >= 0 && AskedBeyond(device, Requests(device), more) &&
               Requests(device, kind) == settled;
    }
    // The plant's address file: its port, devices 1..3 on 127.0.0.(base + n).
    void WriteAddresses() {
        std::string ip = "#\r\n\r\n0:[" + std::to_string(port) + "]\r\n";
        for (int d = 1; d <= 75; ++d) {
            const uint32_t a = d <= 3 ? (127u | uint32_t(base + d) << 24) : 0u;
            ip += std::to_string(d) + ":[" + std::to_string(static_cast<int32_t>(a)) + "]\r\n";
        }
        WriteFileBytes(copy.Path() / "Demo.vok" / "IpConfig.tab", ip);
    }
    // The device's bytes of a table, hexadecimal ("01 02 ..."); empty when it has none.
    std::string Table(int device, int table) {
        const std::string line =
            Ask("table " + std::to_string(device) + " " + std::to_string(table));
        const size_t at = line.find(": ");
        return at == std::string::npos ? std::string() : line.substr(at + 2);
    }
};

// The program's real communication thread, with a short pause between UDP requests.
inline CommFactory RealComm() {
    using namespace std::chrono_literals;
    return [](SharedState& shared, ConsoleChannel& console, const AppSettings&) {
        return std::make_unique<ThreadCommHandle>(shared, console, [] {
            CommConfig c;
            c.timing.requestPause = 2ms;
            return c;
        });
    };
}

// The program on the project files of the disk, in German with settings of its own, answered by
// a scripted person of type `Ui`; with `withComm` it has the real communication thread.
template <typename Ui>
struct ScriptedProgram {
    Ui ui;
    StorageProjectFiles files;
    std::unique_ptr<CTrovana3App> app;

    explicit ScriptedProgram(bool withComm = true) {
        ClearSettings();
        AppSettings().PutSetting("Language", "0");
        AppOptions options;
        options.programDir = GuiBuildDir();
        options.ui = &ui;
        options.files = &files;
        options.maximised = false;
        if (withComm) options.makeComm = RealComm();
        app = std::make_unique<CTrovana3App>(options);
        if (!app->InitInstance()) qFatal("no start");
    }
    CMainFrame& Frame() { return *app->MainFrame(); }
    CTrovana3Doc& Doc() { return app->Doc(); }
    ConnectionStatus Status() { return app->Session().Status(); }
};

struct LoopbackProgram {
    ScriptedDialogsUi ui;
    StorageProjectFiles storage;
    FakeFiles fakeFiles;
    std::unique_ptr<CTrovana3App> app;

    // With `fake` the project files are FakeFiles' devices 1..3 and the thread is `fake`.
    explicit LoopbackProgram(CommHandle* fake = nullptr) {
        using namespace std::chrono_literals;
        ClearSettings();
        AppSettings().PutSetting("Language", "0");
        AppOptions options;
        options.programDir = GuiBuildDir();
        options.ui = &ui;
        options.maximised = false;
        if (fake) {
            options.files = &fakeFiles;
            options.comm = fake;
        } else {
            options.files = &storage;
            options.makeComm = RealComm();
        }
        app = std::make_unique<CTrovana3App>(options);
        if (!app->InitInstance()) qFatal("no start");
    }
    CMainFrame& Frame() { return *app->MainFrame(); }
    ConnectionStatus Status() { return app->Session().Status(); }
    QString Console() { return Frame().Console()->toPlainText(); }
    // Opens the project and selects device 2 (F7).
    bool OpenOnDevice2(const std::string& main) {
        if (!Frame().Project().OpenProjectFile(main)) return false;
        ui.base.devices = {2};
        Frame().OnCommand(kCmdSelectDevice);
        return app->Shared().selectedDevice.load() == 2;
    }
};

}  // namespace trovana::testing
