// Request/reply round trips against trovana-sim over loopback UDP and over a pseudo-terminal,
// without the serial pauses (and once with them), with the CPU time both sides spend per request
// and the simulator's CPU use while idle.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "comm/serial_io.h"
#include "comm/udp_socket.h"
#include "model/ikb_addr_list.h"
#include "platform/module_loader.h"

extern char** environ;

namespace {

using namespace trovana;

// The simulator as a child, its stdout read until "ready".
class Sim {
  public:
    // Blocks until the child reports ready or closes its output. Lines printed before that are
    // kept, because the serial benchmark takes the name of its port from the first of them.
    explicit Sim(std::vector<std::string> args) {
        int out[2];
        // Without a pipe nothing is started: pid_ stays -1 and out_ null, so Ok() is false and the
        // destructor has nothing to do.
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string program =
            (platform::ExecutableDir().parent_path() / "trovana-sim").string();
        // The program name goes in before the pointers are collected, since inserting into the
        // vector moves the strings.
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to give up its copy of the write end. Otherwise fgets would never see the
        // end of the output if the child died before it was ready.
        close(out[1]);
        out_ = fdopen(out[0], "r");
        char line[256];
        while (out_ && std::fgets(line, sizeof line, out_)) {
            std::string l(line);
            // fgets keeps the newline, which would spoil both the comparison and a port name.
            if (!l.empty() && l.back() == '\n') l.pop_back();
            if (l == "trovana-sim: ready") break;
            lines_.push_back(l);
        }
    }
    // The child is ended and reaped before the read end is closed, so it does not lose its output
    // pipe while still running.
    ~Sim() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (out_) std::fclose(out_);
    }
    bool Ok() const { return pid_ > 0 && out_ != nullptr; }
    const std::vector<std::string>& Lines() const { return lines_; }

    // CPU time the simulator has used so far, in microseconds.
    double CpuMicros() const {
        // The first number in schedstat is the time on the CPU in nanoseconds, much finer than
        // clock ticks; stat is read only when this yields no number.
        std::ifstream sched("/proc/" + std::to_string(pid_) + "/schedstat");
        double ns = 0;
        if (sched >> ns) return ns / 1000.0;
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string s((std::istreambuf_iterator<char>(stat)), {});
        // The second field of stat is the command name in brackets and may itself hold spaces, so
        // counting starts behind the last bracket, at field 3.
        std::istringstream fields(s.substr(s.rfind(')') + 2));
        std::string f;
        double ticks = 0;
        for (int i = 3; fields >> f && i <= 15; ++i) {
            // Fields 14 and 15 are the user and system time in ticks. At 100 ticks per second, a
            // sum of 3 becomes 30000 microseconds.
            if (i == 14 || i == 15) ticks += std::stod(f);
        }
        return ticks * 1e6 / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

  private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
    std::vector<std::string> lines_;
};

// simStart is read just before the timed loop, which keeps the simulator's start out of the cost
// per request.
void Report(benchmark::State& state, const Sim& sim, double simStart) {
    const double n = static_cast<double>(state.iterations());
    state.counters["sim_cpu_us_per_req"] = (sim.CpuMicros() - simStart) / n;
    // A rate counter is divided by the measured time: 10000 round trips in 2 s show as 5000 per
    // second.
    state.counters["round_trips"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
}

void BM_UdpRoundTrip(benchmark::State& state) {
    Sim sim({"--devices", "1", "--udp", "--address-base", "127.0.0.150", "--port", "23001"});
    if (!sim.Ok()) return state.SkipWithError("trovana-sim did not start");
    CUDPSocket udp;
    if (udp.Open(23001, "127.0.0.150", 0) != 1) return state.SkipWithError("bind failed");
    const uint32_t device = IpFromOctets(127, 0, 0, 151);
    CTelegram t;
    BuildRequest(t, 1, 0x8E, {});  // the checksum block: 68 data bytes back
    const double simStart = sim.CpuMicros();
    for (auto _ : state) {
        if (!udp.SendDatagram(device, 23001, t) || !udp.ReceiveReply(t, 250)) {
            return state.SkipWithError("no reply");
        }
    }
    Report(state, sim, simStart);
}
// Most of a round trip is spent waiting, so wall time is the figure that counts and the one that
// fills the two seconds.
BENCHMARK(BM_UdpRoundTrip)->UseRealTime()->MinTime(2.0);

void SerialRoundTrips(benchmark::State& state, bool pauses) {
    Sim sim({"--devices", "1", "--serial"});
    // The check for an empty list protects the call of front() below.
    if (!sim.Ok() || sim.Lines().empty()) return state.SkipWithError("trovana-sim did not start");
    CSerialIO io;
    if (!io.Open(sim.Lines().front())) return state.SkipWithError(io.OpenError().c_str());
    // Zero for both values removes the prescribed waiting, leaving the cost of the code and the
    // pseudo-terminal; otherwise the default timing of CSerialIO stays.
    if (!pauses) {
        SerialTiming timing;
        timing.pause = std::chrono::microseconds(0);
        timing.byteTime = std::chrono::microseconds(0);
        io.SetTiming(timing);
    }
    CTelegram t;
    const double simStart = sim.CpuMicros();
    for (auto _ : state) {
        // ReceiveReply is given the same telegram, so the request is built anew for every round.
        BuildRequest(t, 1, 0x8E, {});
        io.SendRequest(t, 1);
        if (io.ReceiveReply(t) != CSerialIO::kReplyOk) return state.SkipWithError("no reply");
    }
    Report(state, sim, simStart);
}

void BM_SerialRoundTripNoPauses(benchmark::State& state) {
    SerialRoundTrips(state, false);
}
BENCHMARK(BM_SerialRoundTripNoPauses)->UseRealTime()->MinTime(2.0);

// With the three 1 ms pauses and the byte-time floor of the address byte: about 3.4 ms of the
// figure are prescribed.
void BM_SerialRoundTripWithPauses(benchmark::State& state) {
    SerialRoundTrips(state, true);
}
BENCHMARK(BM_SerialRoundTripWithPauses)->UseRealTime()->MinTime(2.0);

// The simulator waiting for requests: its CPU time over two idle seconds.
void BM_SimulatorIdle(benchmark::State& state) {
    Sim sim({"--devices", "1-75", "--udp", "--serial", "--address-base", "127.0.0.160", "--port",
             "23002"});
    if (!sim.Ok()) return state.SkipWithError("trovana-sim did not start");
    double used = 0;
    for (auto _ : state) {
        const double start = sim.CpuMicros();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        used += sim.CpuMicros() - start;
    }
    // Each iteration sleeps two seconds, so 500 microseconds used in one iteration are reported as
    // 250 per second.
    state.counters["sim_cpu_us_per_s"] = used / 2.0 / static_cast<double>(state.iterations());
}
// One iteration is fixed, as each costs two seconds of sleep.
BENCHMARK(BM_SimulatorIdle)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
