#include "platform/serial_devices.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test_support.h"

namespace trovana::platform {
namespace {

namespace fs = std::filesystem;
using trovana::testing::TempDir;

TEST(SerialDevices, ListsRealPortsUsbAdaptersAndTheirLinks) {
    TempDir tmp;
    const fs::path dev = tmp.Path() / "dev", sys = tmp.Path() / "sys";
    fs::create_directories(dev / "serial" / "by-id");
    // tty1 is a virtual console, not a serial port, and must not appear. Ordinary files are enough
    // as device nodes here.
    for (const char* n : {"ttyS0", "ttyS1", "ttyUSB0", "ttyACM0", "tty1"})
        std::ofstream(dev / n).put('x');
    auto write = [](const fs::path& p, const char* text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text << "\n";
    };
    // Type 4 makes ttyS0 a port that exists; type 0 marks ttyS1 as one without hardware, which is
    // left out.
    write(sys / "class/tty/ttyS0/type", "4");
    write(sys / "class/tty/ttyS1/type", "0");
    // The USB device above the tty's interface names it.
    write(sys / "devices/usb1/1-1/product", "FT232R USB UART");
    write(sys / "devices/usb1/1-1/manufacturer", "FTDI");
    // The product file lies two levels above the ttyUSB0 folder, so the search has to climb from
    // the device link past the interface 1-1:1.0.
    fs::create_directories(sys / "devices/usb1/1-1/1-1:1.0/ttyUSB0");
    fs::create_directories(sys / "class/tty/ttyUSB0");
    fs::create_directory_symlink(sys / "devices/usb1/1-1/1-1:1.0/ttyUSB0",
                                 sys / "class/tty/ttyUSB0/device");
    fs::create_symlink(dev / "ttyUSB0", dev / "serial/by-id/usb-FTDI_FT232R-if00-port0");

    const auto found = PresentSerialDevices(dev, sys);
    std::vector<std::string> paths, descriptions;
    for (const auto& d : found) {
        paths.push_back(fs::path(d.path).lexically_relative(dev).string());
        descriptions.push_back(d.description);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"ttyACM0", "ttyS0", "ttyUSB0",
                                               "serial/by-id/usb-FTDI_FT232R-if00-port0"}));
    ASSERT_EQ(descriptions.size(), 4u);
    EXPECT_EQ(descriptions[2], "FTDI FT232R USB UART");
    // The by-id link comes after the ports and is described by the node it leads to.
    EXPECT_EQ(descriptions[3], "ttyUSB0");
}

// What the port choice shows beside a name: the adapters with the node each leads to, and
// whether a port stands behind a node.
TEST(SerialDevices, AdaptersByIdAndWhetherAPortIsThere) {
    TempDir tmp;
    const fs::path dev = tmp.Path() / "dev", sys = tmp.Path() / "sys";
    fs::create_directories(dev / "serial" / "by-id");
    for (const char* n : {"ttyS0", "ttyS1", "ttyUSB0"})
        std::ofstream(dev / n).put('x');
    for (const auto& [n, type] : {std::pair{"ttyS0", "4"}, std::pair{"ttyS1", "0"}}) {
        fs::create_directories(sys / "class/tty" / n);
        std::ofstream(sys / "class/tty" / n / "type") << type << "\n";
    }
    fs::create_symlink(dev / "ttyUSB0", dev / "serial/by-id/usb-B-port0");
    fs::create_symlink(dev / "ttyUSB7", dev / "serial/by-id/usb-A-port0");  // unplugged

    const auto adapters = SerialAdaptersById(dev);
    ASSERT_EQ(adapters.size(), 2u);
    EXPECT_EQ(adapters[0].path, (dev / "serial/by-id/usb-A-port0").string());
    EXPECT_EQ(adapters[0].node, "");
    EXPECT_EQ(adapters[1].node, fs::canonical(dev / "ttyUSB0").string());

    const std::pair<const char*, bool> nodes[] = {
        {"ttyS0", true},
        {"ttyS1", false},
        {"ttyS2", false},
        {"ttyUSB0", true},
        {"ttyUSB1", false},
        {"serial/by-id/usb-B-port0", true},
        {"serial/by-id/usb-A-port0", false},
    };
    for (const auto& [node, present] : nodes)
        EXPECT_EQ(SerialPortPresent(dev / node, sys), present) << node;
}

}  // namespace
}  // namespace trovana::platform
