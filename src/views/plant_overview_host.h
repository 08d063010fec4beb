#pragma once
// What the plant overview asks of the window around it.

#include <vector>

namespace trovana {

class PlantOverviewHost {
  public:
    virtual ~PlantOverviewHost() = default;
    // Selects the device as the device selection does and shows its table status view.
    virtual void SelectDevice(unsigned device) = 0;
    // Opens the synchronisation dialog with these devices chosen.
    virtual void Synchronise(const std::vector<unsigned>& devices) = 0;
};

}  // namespace trovana
