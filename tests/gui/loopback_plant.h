#pragma once
// The desktop program against trovana-sim over loopback UDP, for the tests that go the whole
// road: a copy of the demo plant whose devices 1..3 sit on 127.0.0.(base + n) at a free port
// (or one of a test's own range), and the program with the real communication thread (or a
// fake one).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QtTest>

#include <chrono>
#include <memory>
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

// The first port of [first, first + count) that is free on loopback just now.
inline uint16_t PortInRange(uint16_t first, uint16_t count) {
    for (uint16_t p = first; p < first + count; ++p) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return 0;
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sa.sin_port = htons(p);
        const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        ::close(fd);
        if (free) return p;
    }
    return 0;
}

struct LoopbackPlant {
    DemoCopy copy;
    uint16_t port;
    SimProcess sim;

    // Devices 1..3 on 127.0.0.(base + n) at `port` (0: none could be had).
    LoopbackPlant(uint8_t base, uint16_t port_) : port(port_) {
        std::string ip = "#\r\n\r\n0:[" + std::to_string(port) + "]\r\n";
        for (int d = 1; d <= 75; ++d) {
            const uint32_t a = d <= 3 ? (127u | uint32_t(base + d) << 24) : 0u;
            ip += std::to_string(d) + ":[" + std::to_string(static_cast<int32_t>(a)) + "]\r\n";
        }
        WriteFileBytes(copy.Path() / "Demo.vok" / "IpConfig.tab", ip);
    }
    // At a port the system has free just now.
    explicit LoopbackPlant(uint8_t base) : LoopbackPlant(base, FreeUdpPort()) {}
    // At the first free port of [firstPort, firstPort + ports).
    LoopbackPlant(uint8_t base, uint16_t firstPort, uint16_t ports)
        : LoopbackPlant(base, PortInRange(firstPort, ports)) {}

    // Starts the simulator on the plant; what it said goes to the test's log when it fails.
    bool Start() {
        using namespace std::chrono_literals;
        if (port != 0 && sim.Start({"--project", copy.Main(), "--udp", "--port",
                                    std::to_string(port), "--seconds", "120"},
                                   10s))
            return true;
        for (const std::string& line : sim.StartLines())
            qWarning("%s", line.c_str());
        return false;
    }
    // A control command's answer; empty when none came.
    std::string Ask(const std::string& command) { return sim.Command(command).value_or(""); }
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
    ConnectionStatus Status() { return app->Shared().connection.load(); }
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
    ConnectionStatus Status() { return app->Shared().connection.load(); }
    QString Console() { return Frame().Console()->toPlainText(); }
    // Opens the project and selects device 2 (F7).
    bool OpenOnDevice2(const std::string& main) {
        if (!Frame().OpenProjectFile(main)) return false;
        ui.base.devices = {2};
        Frame().OnCommand(kCmdSelectDevice);
        return app->Shared().selectedDevice.load() == 2;
    }
};

}  // namespace trovana::testing
