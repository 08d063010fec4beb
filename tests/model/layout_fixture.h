#pragma once
// A small project in memory for the layout tests: devices 1..maxDevice with consistent
// parameter tables, N layout blocks of type 1, a collecting console and scripted answers.

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "model/console.h"
#include "model/document.h"
#include "model/param_tab.h"
#include "scripted_ui.h"

namespace trovana::testing {

struct DeviceRow {
    uint16_t posPkt = 0;
    uint32_t begin = 0;
    uint32_t end = 0;
    uint8_t flags = 0;
    uint8_t p1 = 0, p2 = 0, n1 = 0, n2 = 0;
};

class LayoutProject {
  public:
    // blocks: 4..7 layout blocks of type 1 (tables 21 .. 20 + blocks); N is derived.
    explicit LayoutProject(int maxDevice = 3, int blocks = 4);

    // The 16 device bytes of segment s of device d, positionally (block 21 + (s - 1) / 15).
    std::span<uint8_t> Row(int d, int s);
    void SetRow(int d, int s, const DeviceRow& row);
    CPARAM_TAB_VOK Param(int d);
    // Non-empty console lines since the last Clear.
    std::vector<std::string> Lines() const;

    CollectingConsole console;
    ScriptedUi ui;
    CTrovana3Doc doc;
};

}  // namespace trovana::testing
