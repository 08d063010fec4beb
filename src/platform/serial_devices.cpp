#include "platform/serial_devices.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace trovana::platform {

namespace fs = std::filesystem;

namespace {

// A small attribute file of /sys (its first 256 bytes), blanks around it removed; empty when
// the file is missing.
std::string ReadAttribute(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return {};
    char buffer[256];
    // A short file sets the stream's fail state here, yet gcount still tells how many bytes
    // arrived.
    in.read(buffer, sizeof buffer);
    std::string text(buffer, static_cast<size_t>(in.gcount()));
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    return std::string(first, text.end());
}

std::string UsbDescription(const fs::path& sysRoot, const std::string& name) {
    // The USB device two levels above the tty's interface names maker and product.
    std::error_code ec;
    // The class entry is a symbolic link; resolving it gives the real device path, whose parents
    // can then be climbed by text alone.
    const fs::path dev = fs::canonical(sysRoot / "class" / "tty" / name / "device", ec);
    if (ec) return {};
    // The root is its own parent, so the loop must stop there.
    for (fs::path p = dev; !p.empty() && p != p.root_path(); p = p.parent_path()) {
        const std::string product = ReadAttribute(p / "product");
        if (!product.empty()) {
            const std::string maker = ReadAttribute(p / "manufacturer");
            return maker.empty() ? product : maker + ' ' + product;
        }
    }
    return {};
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// A ttyS node is a real port only when the kernel gives it a port type.
bool RealTtyS(const std::string& name, const fs::path& sysRoot) {
    const std::string type = ReadAttribute(sysRoot / "class" / "tty" / name / "type");
    return !type.empty() && type != "0";
}

}  // namespace

std::vector<SerialAdapter> SerialAdaptersById(const fs::path& devRoot) {
    std::error_code ec;
    std::vector<std::string> links;
    for (const auto& entry : fs::directory_iterator(devRoot / "serial" / "by-id", ec))
        links.push_back(entry.path().filename().string());
    std::sort(links.begin(), links.end());
    std::vector<SerialAdapter> out;
    for (const auto& l : links) {
        const fs::path link = devRoot / "serial" / "by-id" / l;
        const fs::path target = fs::canonical(link, ec);
        out.push_back({link.string(), ec ? std::string() : target.string()});
    }
    return out;
}

bool SerialPortPresent(const fs::path& node, const fs::path& sysRoot) {
    std::error_code ec;
    const fs::path real = fs::canonical(node, ec);
    if (ec) return false;
    const std::string name = real.filename().string();
    return !StartsWith(name, "ttyS") || RealTtyS(name, sysRoot);
}

std::vector<SerialDevice> PresentSerialDevices(const fs::path& devRoot, const fs::path& sysRoot) {
    std::vector<SerialDevice> out;
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(devRoot, ec)) {
        const std::string name = entry.path().filename().string();
        if (StartsWith(name, "ttyUSB") || StartsWith(name, "ttyACM")) {
            names.push_back(name);
        } else if (StartsWith(name, "ttyS")) {
            if (RealTtyS(name, sysRoot)) names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    for (const auto& n : names)
        out.push_back({(devRoot / n).string(), UsbDescription(sysRoot, n)});
    for (const SerialAdapter& a : SerialAdaptersById(devRoot))
        out.push_back({a.path, fs::path(a.node).filename().string()});
    return out;
}

}  // namespace trovana::platform
