#pragma once
// Shared by the storage tests: a fixed clock, a small project in memory, a scripted user
// interface and file-time helpers.

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "model/document.h"

#include "scripted_ui.h"
#include "test_support.h"

namespace trovana::testing {

// 18/12/2026 09:05:07 for every "#Saved:" line.
void UseFixedClock();

// A project "Plant" of devices 6 and 7 in "<parent>/Plant.vok" (created), main file
// "VokCfg.inf", device 7 selected: a 20-byte table 5, layout blocks, an AutoSync/Up vehicle-type
// table 30, parameter tables with IKB couplings, a device record, descriptions of device 7 and
// two IKB addresses. Checksums are computed; nothing is written.
void FillSmallProject(CTrovana3Doc& doc, const std::filesystem::path& parent);

bool HasLineContaining(const std::vector<std::string>& lines, std::string_view part);

}  // namespace trovana::testing
