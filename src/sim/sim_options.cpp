#include "sim/sim_options.h"

#include <charconv>

#include "platform/udp_socket.h"
#include "sim/sim_plant.h"

namespace trovana::sim {

namespace {

// The whole text must be one number that fits T: for a uint16_t, "80x" fails because a character
// is left over and "70000" because it is out of range. Leading blanks and a plus sign are refused
// too, as from_chars takes neither.
template <typename T>
std::optional<T> ParseNumber(const std::string& s) {
    T v{};
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

const char* Usage() {
    return "trovana-sim stands in for the Vok devices and their IKB modules.\n"
           "\n"
           "  trovana-sim --project MAIN --udp [--port P] [--devices LIST]\n"
           "  trovana-sim --devices LIST --udp [--address-base A] [--port P]\n"
           "  trovana-sim (--project MAIN | --devices LIST) --serial\n"
           "  trovana-sim control [ADDR:]PORT COMMAND...   one control command to a running\n"
           "                     simulator (see --control); prints its answer\n"
           "\n"
           "  --project MAIN     the devices of a project, preloaded with its tables, each on the\n"
           "                     IP address of the project's IKB address list\n"
           "  --devices LIST     devices, e.g. 1-3,5 (with --project: only these)\n"
           "  --udp              answer over UDP, device N on its own address at port P\n"
           "  --serial           all devices on one pseudo-terminal; the first line printed is\n"
           "                     its path\n"
           "  --port P           UDP port (default: the project's, else 10001); 0: one the\n"
           "                     system has free, the same for every device (the lines\n"
           "                     \"device N on ADDR:PORT\" name it)\n"
           "  --keep-free ADDR   the port must be free on ADDR too, where the PC side binds\n"
           "                     (it ends at once otherwise; with --port 0 it takes another)\n"
           "  --address-base A   without a project: device N on A + N; \"127.0.0.\" puts N on\n"
           "                     127.0.0.N, the default 127.0.0.10 on 127.0.0.(10+N)\n"
           "                     (clear of 127.0.0.1, where the PC side binds).\n"
           "  --control [ADDR:]PORT  take control commands as UDP datagrams (default address\n"
           "                     127.0.0.1; port 0: a free one, named in the line \"control\n"
           "                     commands on ADDR:PORT\"); each is answered with a datagram\n"
           "  --stdin            take control commands from standard input, one a line\n"
           "  --seconds S        end after S seconds (default: until SIGINT or SIGTERM)\n"
           "  --position-bits B  the vehicles' position bits, 18..22, in the raw position of the\n"
           "                     vehicle state (default: the project's, else 18)\n"
           "  --verbose          a line on standard output for every request received:\n"
           "                     \"request device N KIND: CODE DATA...\"\n"
           "\n"
           "  A device address and port can be held by one simulator only: a second one that\n"
           "  asks for it ends at once with exit code 2 and names the address and port.\n";
}

std::optional<uint32_t> ParseAddressBase(const std::string& text) {
    std::string full = text;
    if (!full.empty() && full.back() == '.') full += '0';
    const auto a = platform::ParseIpv4(full);
    if (!a) return std::nullopt;
    return a;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    auto fail = [&error](std::string message) {
        error = std::move(message);
        return std::optional<Options>();
    };
    Options o;
    o.addressBase = *ParseAddressBase(kDefaultAddressBase);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--udp") {
            o.udp = true;
        } else if (a == "--serial") {
            o.serial = true;
        } else if (a == "--stdin") {
            o.stdinCommands = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--position-bits") {
            const auto v = value();
            const auto b = v ? ParseNumber<unsigned>(*v) : std::nullopt;
            if (!b || *b < 18 || *b > 22) return fail("--position-bits needs 18..22");
            o.positionBits = *b;
        } else if (a == "--project") {
            const auto v = value();
            if (!v) return fail("--project needs the main project file");
            o.project = *v;
        } else if (a == "--devices") {
            const auto v = value();
            o.devices = v ? ParseDeviceList(*v) : std::nullopt;
            if (!o.devices) return fail("--devices needs a list like 1-3,5 (1..75)");
        } else if (a == "--port") {
            const auto v = value();
            const auto p = v ? ParseNumber<uint16_t>(*v) : std::nullopt;
            if (!p) return fail("--port needs a port 0..65535");
            o.port = *p;
        } else if (a == "--keep-free") {
            const auto v = value();
            const auto address = v ? platform::ParseIpv4(*v) : std::nullopt;
            if (!address) return fail("--keep-free needs an address like 127.0.0.1");
            o.keepFree.push_back(*address);
        } else if (a == "--address-base") {
            const auto v = value();
            const auto b = v ? ParseAddressBase(*v) : std::nullopt;
            if (!b) return fail("--address-base needs an address like 127.0.0.10");
            o.addressBase = *b;
        } else if (a == "--control") {
            const auto v = value();
            if (!v) return fail("--control needs [ADDR:]PORT");
            o.control = *v;
        } else if (a == "--seconds") {
            const auto v = value();
            const auto s = v ? ParseNumber<double>(*v) : std::nullopt;
            if (!s || *s <= 0) return fail("--seconds needs a positive number");
            o.seconds = *s;
        } else {
            return fail("unknown option " + a);
        }
    }
    if (o.help) return o;
    if (!o.udp && !o.serial) return fail("say --udp or --serial (or both)");
    if (o.project.empty() && !o.devices) {
        return fail("say which devices: --project MAIN or --devices LIST");
    }
    if (o.project.empty() && o.udp) {
        const unsigned last = o.addressBase >> 24;
        if (last + o.devices->back() > 254) {
            return fail("--address-base leaves no address for device " +
                        std::to_string(o.devices->back()));
        }
    }
    return o;
}

}  // namespace trovana::sim
