#pragma once
// Serial port names: the settings keep the logical name ("COM1"); the device node follows from it.

#include <map>
#include <string>

namespace trovana {

// Logical name -> device, from the settings section "SerialPortMap" (COM3=/dev/serial/by-id/...).
using SerialPortMap = std::map<std::string, std::string>;

// The map's entry for the name (its letter case ignored) when there is one; a name or entry
// starting with "/" is a path as it stands; "COMn" is /dev/ttyS(n-1); any other name is taken
// from /dev. "" for a name that gives no device.
std::string ResolveSerialPortName(const std::string& name, const SerialPortMap& map);

}  // namespace trovana
