/*
 * Holds the simulated devices and the faults laid on each. Answer takes a request and gives the
 * bytes to send; Command takes a line of text and gives the text to print. The two meet in
 * faults_: the commands silent, slow and bad write a device's entry, and Answer reads it and uses
 * up its count of spoilt replies. Both look devices up by number, so a device has to be added
 * before it can answer or be commanded. Delays and foreign senders are only noted in Outgoing, for
 * the caller to carry out.
 */
#include "sim/sim_plant.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace trovana::sim {

namespace {

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;)
        w.push_back(s);
    return w;
}

// Reads a decimal or 0x number and accepts it only when no character is left over and it lies in
// min..max. With 0..255, "0x1F" gives 31, while "256", "12a" and an empty text give nullopt. A
// bare "0x" is read as decimal and fails at the x.
std::optional<long> Number(const std::string& s, long min, long max) {
    long v = 0;
    int base = 10;
    const char* begin = s.data();
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        begin += 2;
    }
    const auto r = std::from_chars(begin, s.data() + s.size(), v, base);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < min || v > max) {
        return std::nullopt;
    }
    return v;
}

std::optional<BadReply> BadReplyNamed(const std::string& s) {
    static const std::pair<const char*, BadReply> names[] = {
        {"none", BadReply::None},     {"checksum", BadReply::Checksum},
        {"length", BadReply::Length}, {"short", BadReply::Short},
        {"noise", BadReply::Noise},   {"address", BadReply::Address},
        {"code", BadReply::Code},     {"foreign", BadReply::Foreign},
    };
    for (const auto& [name, kind] : names) {
        if (s == name) return kind;
    }
    return std::nullopt;
}

std::string Hex(const Bytes& b) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (uint8_t x : b) {
        if (!s.empty()) s += ' ';
        s += digits[x >> 4];
        s += digits[x & 15];
    }
    return s;
}

std::string Word16(uint16_t w) {
    // Each byte goes through Hex alone, since Hex puts a blank between bytes: 0x0A05 becomes
    // "0A05", not "0A 05".
    return Hex({static_cast<uint8_t>(w >> 8)}) + Hex({static_cast<uint8_t>(w)});
}

}  // namespace

// Expands comma-separated numbers and ranges into a sorted list without repeats: "5,1-3,2" gives
// 1, 2, 3, 5. A part outside 1..75 or one that runs backwards, such as "3-1", refuses the whole
// text. ParseOptions relies on the order when it takes back() as the highest device.
std::optional<std::vector<uint8_t>> ParseDeviceList(const std::string& text) {
    std::vector<uint8_t> out;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        const auto dash = part.find('-');
        const auto first = Number(part.substr(0, dash), 1, 75);
        const auto last = dash == std::string::npos ? first : Number(part.substr(dash + 1), 1, 75);
        if (!first || !last || *last < *first) return std::nullopt;
        for (long d = *first; d <= *last; ++d)
            out.push_back(static_cast<uint8_t>(d));
    }
    if (out.empty()) return std::nullopt;
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

const char* ControlHelp() {
    return "Commands (N is a device number or \"all\"):\n"
           "  status                   one line per device\n"
           "  silent N on|off          the device stops or resumes answering\n"
           "  slow N MS                the device answers MS milliseconds late (0: at once)\n"
           "  bad N KIND [COUNT]       spoil the next COUNT replies (default 1, 0: all until\n"
           "                           \"bad N none\"); KIND: none checksum length short noise\n"
           "                           address code foreign\n"
           "  change N T [F] [LEN]     change table T (vehicle type F, 0 for the other tables)\n"
           "                           in the device, to LEN bytes when given (at most 240,\n"
           "                           238 for tables 29..32, 188 for table 0); it then\n"
           "                           reports 0xAAAA for it until the PC writes it\n"
           "  crc N [LIST]             the checksum list (0 or 29..32) the device would send\n"
           "  table N T [F]            the bytes of a table, hexadecimal\n"
           "  log N K [B1 B2 B3 NODE]  queue a log record with event code K\n"
           "  drive N V SPEED [SEG]    vehicle V drives at SPEED mm/s (0..20000) along the\n"
           "                           segments of the device's layout blocks, from the\n"
           "                           beginning of segment SEG (default: on from where it\n"
           "                           is, else from the first segment); off a segment's end\n"
           "                           it goes on into the segment named by N1, else the\n"
           "                           next one, and after the last back to the first; it\n"
           "                           joins the poll list\n"
           "  stop-drive N V           vehicle V stops where it is\n"
           "  vehicle N V              where vehicle V is: segment, position, speed\n"
           "  requests N [KIND]        the requests the device received since the start, per\n"
           "                           kind (one line), or the count of one KIND: write-param\n"
           "                           select-list write-table login-hard login-soft\n"
           "                           logout-soft logout-hard read-param read-list\n"
           "                           read-table module ikb vehicle log log-param\n"
           "                           simulated other\n"
           "  help                     this text\n"
           "  quit                     end the simulator\n";
}

// Adding a number twice gives the device that is already there, with its state. The reference
// points at the object the unique_ptr owns, so it stays good when other devices are added.
SimDevice& SimPlant::Add(uint8_t number) {
    auto& d = devices_[number];
    if (!d) d = std::make_unique<SimDevice>(number);
    faults_[number];
    return *d;
}

SimDevice* SimPlant::Device(uint8_t number) {
    const auto it = devices_.find(number);
    return it == devices_.end() ? nullptr : it->second.get();
}

std::vector<uint8_t> SimPlant::Numbers() const {
    std::vector<uint8_t> n;
    for (const auto& [number, device] : devices_)
        n.push_back(number);
    return n;
}

// Gives nullopt when nothing is to be sent: for a broadcast, an unknown number, a silent device,
// or a request Handle does not answer. Counting comes before the silence check, so requests to a
// silent device still show up in its counts.
std::optional<Outgoing> SimPlant::Answer(const Request& request, bool bus) {
    if (request.address == 0) {
        // Every device carries out a broadcast; none answers it.
        for (auto& [number, device] : devices_) {
            // The fault entries play no part here, so a silent device carries out a broadcast as
            // well.
            device->Count(request);
            device->Handle(request);
        }
        return std::nullopt;
    }
    const uint8_t number = request.address;
    SimDevice* device = Device(number);
    if (device == nullptr) return std::nullopt;
    device->Count(request);
    Faults& f = faults_[number];
    // Silence returns ahead of Handle, so a write addressed to a silent device changes nothing in
    // it.
    if (f.silent) return std::nullopt;
    const std::optional<Reply> reply = device->Handle(request);
    if (!reply) return std::nullopt;
    // The kind is copied first, so the reply that uses up the count is still spoilt. With a count
    // of 2 the first reply takes it to 1, the second to 0 and clears f.bad, and the third goes out
    // whole. A count of 0 from the start skips the countdown and spoils replies until another bad
    // command.
    BadReply bad = f.bad;
    if (bad != BadReply::None && f.badCount > 0 && --f.badCount == 0) f.bad = BadReply::None;
    Outgoing out;
    out.foreign = bad == BadReply::Foreign;
    // A foreign reply differs only in its sender, so its bytes are encoded without a fault.
    out.bytes = EncodeReply(*reply, bus, out.foreign ? BadReply::None : bad);
    out.delayMs = f.delayMs;
    return out;
}

// An empty result tells DeviceCommand that there is no such device; "all" gives one too when no
// device has been added.
std::vector<uint8_t> SimPlant::Targets(const std::string& word) const {
    if (word == "all") return Numbers();
    const auto n = Number(word, 1, 75);
    if (!n || devices_.count(static_cast<uint8_t>(*n)) == 0) return {};
    return {static_cast<uint8_t>(*n)};
}

// Handles the words that name no device and passes the others to DeviceCommand. A blank line gets
// an empty answer. The quit command only sets quit_, so it still gets its answer.
std::string SimPlant::Command(const std::string& line) {
    const auto w = Words(line);
    if (w.empty()) return "";
    if (w[0] == "help") return ControlHelp();
    if (w[0] == "quit") {
        quit_ = true;
        return "OK quit\n";
    }
    if (w[0] == "status") {
        std::string s;
        for (auto& [number, device] : devices_) {
            const Faults& f = faults_[number];
            s += "device " + std::to_string(number) + ": vehicle type " +
                 std::to_string(device->CurrentVehicleType()) + ", " +
                 std::to_string(device->QueuedLogRecords()) + " log records" +
                 (f.silent ? ", silent" : "") +
                 (f.delayMs ? ", slow " + std::to_string(f.delayMs) + " ms" : "") +
                 (f.bad != BadReply::None ? ", bad replies" : "") + "\n";
        }
        return s.empty() ? "OK no devices\n" : s;
    }
    return DeviceCommand(w);
}

// Runs one command for each target. A branch is entered only when the word, the number of words
// and the ranges tested in its condition fit, which is why its body may dereference those values
// again. An ERR return inside the loop drops the lines gathered so far, while what earlier targets
// did stays done.
std::string SimPlant::DeviceCommand(const std::vector<std::string>& w) {
    if (w.size() < 2) return "ERR " + w[0] + ": which device?\n";
    const auto targets = Targets(w[1]);
    if (targets.empty()) return "ERR no device " + w[1] + "\n";
    const std::string& cmd = w[0];
    // A word that is not there and one out of range both give nullopt, so a condition tests an
    // argument with a single call.
    auto arg = [&](size_t i, long min, long max) -> std::optional<long> {
        return i < w.size() ? Number(w[i], min, max) : std::nullopt;
    };
    std::string out;
    for (uint8_t n : targets) {
        SimDevice& d = *Device(n);
        Faults& f = faults_[n];
        const std::string who = "device " + std::to_string(n);
        if (cmd == "silent" && w.size() == 3 && (w[2] == "on" || w[2] == "off")) {
            f.silent = w[2] == "on";
            out += "OK " + who + " silent " + w[2] + "\n";
        } else if (cmd == "slow" && arg(2, 0, 60000)) {
            f.delayMs = static_cast<int>(*arg(2, 0, 60000));
            out += "OK " + who + " answers after " + std::to_string(f.delayMs) + " ms\n";
        } else if (cmd == "bad" && w.size() >= 3 && BadReplyNamed(w[2]) &&
                   (w.size() == 3 || arg(3, 0, 1000000))) {
            f.bad = *BadReplyNamed(w[2]);
            // Without COUNT one reply is spoilt. A COUNT of 0 is stored as it is, and the
            // countdown in Answer leaves it alone.
            f.badCount = w.size() > 3 ? static_cast<int>(*arg(3, 0, 1000000)) : 1;
            out += "OK " + who + " bad " + w[2] + "\n";
        } else if (cmd == "change" && arg(2, 0, 32) && (w.size() == 3 || arg(3, 0, 50)) &&
                   (w.size() <= 4 || (w.size() == 5 && arg(4, 0, 240)))) {
            const auto t = static_cast<unsigned>(*arg(2, 0, 32));
            const auto v = w.size() > 3 ? static_cast<unsigned>(*arg(3, 0, 50)) : 0u;
            std::optional<size_t> length;
            if (w.size() > 4) length = static_cast<size_t>(*arg(4, 0, 240));
            // The message reads *length, so this relies on ChangeInDevice refusing only a change
            // that came with a length.
            if (!d.ChangeInDevice(t, v, length)) {
                return "ERR " + who + ": table " + std::to_string(t) + " cannot take " +
                       std::to_string(*length) + " bytes\n";
            }
            out += "OK " + who + " table " + std::to_string(t) + " changed in the device";
            out += length ? ", " + std::to_string(*length) + " bytes\n" : "\n";
        } else if (cmd == "crc" && (w.size() == 2 || arg(2, 0, 32))) {
            const auto list = static_cast<uint8_t>(w.size() > 2 ? *arg(2, 0, 32) : 0);
            const Bytes b = d.ChecksumList(list);
            std::string words;
            // The words start after the first two bytes, high byte first, so 0x12 0x34 prints as
            // 1234. Testing i + 1 keeps the last pair inside the data.
            for (size_t i = 2; i + 1 < b.size(); i += 2)
                words += " " + Word16(static_cast<uint16_t>(b[i] << 8 | b[i + 1]));
            out += "OK " + who + " list " + std::to_string(list) + ":" + words + "\n";
        } else if (cmd == "table" && arg(2, 0, 32) && (w.size() == 3 || arg(3, 0, 50))) {
            const auto t = static_cast<unsigned>(*arg(2, 0, 32));
            const auto v = w.size() > 3 ? static_cast<unsigned>(*arg(3, 0, 50)) : 0u;
            out += "OK " + who + " table " + std::to_string(t) + ": " + Hex(d.Table(t, v)) + "\n";
        } else if (cmd == "log" && arg(2, 0, 255) && (w.size() == 3 || w.size() == 7)) {
            // The three bytes and the node come together or not at all: three words leave them 0,
            // seven give all four.
            uint8_t b[3] = {0, 0, 0};
            long node = 0;
            if (w.size() == 7) {
                for (int i = 0; i < 3; ++i) {
                    const auto v = arg(3 + static_cast<size_t>(i), 0, 255);
                    if (!v) return "ERR log: bytes 0..255\n";
                    b[i] = static_cast<uint8_t>(*v);
                }
                const auto nv = arg(6, 0, 65535);
                if (!nv) return "ERR log: node 0..65535\n";
                node = *nv;
            }
            d.AddLogRecord(static_cast<uint8_t>(*arg(2, 0, 255)), b[0], b[1], b[2],
                           static_cast<uint16_t>(node));
            out += "OK " + who + " log record queued\n";
        } else if (cmd == "drive" && (w.size() == 4 || w.size() == 5) && arg(2, 1, 65535) &&
                   arg(3, 0, kMaxSpeed) && (w.size() == 4 || arg(4, 1, 255))) {
            const auto vehicle = static_cast<uint16_t>(*arg(2, 1, 65535));
            const auto speed = static_cast<uint32_t>(*arg(3, 0, kMaxSpeed));
            std::optional<unsigned> segment;
            if (w.size() == 5) segment = static_cast<unsigned>(*arg(4, 1, 255));
            // An empty text means the vehicle was accepted, so VehicleNow knows it when the answer
            // below asks for its segment.
            const std::string refused = d.Drive(vehicle, speed, segment);
            if (!refused.empty()) return "ERR " + who + ": " + refused + "\n";
            out += "OK " + who + " vehicle " + std::to_string(vehicle) + " drives at " +
                   std::to_string(speed) + " mm/s from segment " +
                   std::to_string(d.VehicleNow(vehicle)->segment) + "\n";
        } else if ((cmd == "stop-drive" || cmd == "vehicle") && w.size() == 3 && arg(2, 1, 65535)) {
            const auto vehicle = static_cast<uint16_t>(*arg(2, 1, 65535));
            const std::string which = "vehicle " + std::to_string(vehicle);
            if (cmd == "stop-drive" && !d.StopDriving(vehicle)) {
                return "ERR " + who + ": " + which + " does not drive\n";
            }
            // A successful stop-drive goes on into the vehicle report, so both commands end with
            // the same position line.
            const auto v = d.VehicleNow(vehicle);
            if (!v) return "ERR " + who + ": no " + which + "\n";
            out += "OK " + who + " " + which + (cmd == "stop-drive" ? " stopped" : "") +
                   " segment " + std::to_string(v->segment) + " position " +
                   std::to_string(v->position) + " speed " +
                   std::to_string(v->driving ? v->speed : 0) + "\n";
        } else if (cmd == "requests" && (w.size() == 2 || (w.size() == 3 && KindNamed(w[2])))) {
            const RequestCounts& counts = d.Counts();
            out += "OK " + who + " requests";
            for (size_t k = 0; k < kRequestKinds; ++k) {
                const auto kind = static_cast<RequestKind>(k);
                // With a KIND word the other kinds are skipped; without one they all go on the
                // same line.
                if (w.size() == 3 && kind != *KindNamed(w[2])) continue;
                out += std::string(" ") + KindName(kind) + " " + std::to_string(counts[k]);
            }
            out += "\n";
        } else {
            // Unknown words and known ones with arguments that do not fit both end here, but only
            // once a device was found: "foo" alone is asked for its device first.
            return "ERR cannot read \"" + cmd + "\"; \"help\" lists the commands\n";
        }
    }
    return out;
}

}  // namespace trovana::sim
