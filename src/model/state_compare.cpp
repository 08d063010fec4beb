#include "model/state_compare.h"

#include <algorithm>
#include <optional>

namespace trovana {

namespace {

bool Holds(ModelAccess& m, uint16_t n) {
    const CTabPrj* tab = m.Table(n);
    return tab != nullptr && (tab->mode != 0 || tab->HasData());
}

}  // namespace

std::vector<StateComparisonBlock> CompareProjectStates(ModelAccess& a, ModelAccess& b,
                                                       std::span<const unsigned> devices,
                                                       const std::string& missingInB) {
    std::vector<StateComparisonBlock> blocks(1);
    // A device of neither project is no part of the comparison (the store holds tables for
    // every possible device).
    const auto inProject = [](ModelAccess& m, unsigned device) {
        const int lowest = m.glob().minDevice < 1 ? 1 : m.glob().minDevice;
        return static_cast<int>(device) >= lowest &&
               static_cast<int>(device) <= m.glob().DeviceLoopMax();
    };
    const auto blockOf = [&](unsigned device) -> StateComparisonBlock* {
        if (device == 0) return &blocks.front();
        if (!inProject(a, device) && !inProject(b, device)) return nullptr;
        if (!devices.empty() && std::find(devices.begin(), devices.end(), device) == devices.end())
            return nullptr;
        auto it = std::find_if(blocks.begin() + 1, blocks.end(),
                               [&](const StateComparisonBlock& s) { return s.device == device; });
        if (it != blocks.end()) return &*it;
        blocks.push_back({device, {}});
        return &blocks.back();
    };
    for (unsigned n = 1; n <= static_cast<unsigned>(kCatalogueSize); ++n) {
        const auto number = static_cast<uint16_t>(n);
        const bool inA = Holds(a, number);
        const bool inB = Holds(b, number);
        if (!inA && !inB) continue;
        StateComparisonBlock* block = blockOf(SplitCatalogueNumber(number).device);
        if (block == nullptr) continue;
        std::optional<std::vector<uint8_t>> other;
        if (const CTabPrj* tab = b.Table(number); tab != nullptr && inB) {
            const auto data = tab->Data();
            other.emplace(data.begin(), data.end());
        }
        TableComparison c = CompareWithProject(a, number, other, missingInB);
        // A table of the other state alone keeps the other state's name.
        if (!inA && c.key.table < kDeviceTables) c.name = b.glob().tables[c.key.table].name;
        block->tables.push_back(std::move(c));
    }
    std::sort(blocks.begin() + 1, blocks.end(),
              [](const StateComparisonBlock& x, const StateComparisonBlock& y) {
                  return x.device < y.device;
              });
    return blocks;
}

}  // namespace trovana
