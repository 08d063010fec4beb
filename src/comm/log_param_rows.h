#pragma once
// The rows of the device log parameter dialog: one per event code 0..63, each holding the
// code's log parameter (0 record, 0x80 record with repetition, any other value do not record).
// The dialog shows them and the buttons and clicks change them by these rules.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace trovana {

inline constexpr size_t kLogParamRows = 64;
inline constexpr uint8_t kLogParamOn = 0x00;
inline constexpr uint8_t kLogParamOff = 0x01;  // what the dialog writes for "Aus"
inline constexpr uint8_t kLogParamRepeat = 0x80;
inline constexpr uint8_t kLogParamNoEvent = 0xFF;  // a code without an event

// The dialog's columns: code, event name, then the three choices.
enum LogParamColumn : int {
    kLogParamColumnCode = 0,
    kLogParamColumnName = 1,
    kLogParamColumnOff = 2,
    kLogParamColumnOn = 3,
    kLogParamColumnRepeat = 4,
    kLogParamColumns = 5,
};

enum class LogParamPreset {
    AllOff,
    AllOn,
    AllRepeat,
    AcyclicOn,         // codes 6, 7, 8 and 35, 36, 37
    CyclicOn,          // codes 3, 4, 5 and 32, 33, 34
    PlcAcyclicOn,      // codes 6, 7, 8
    VehicleAcyclicOn,  // codes 35, 36, 37
};

using LogParamValues = std::array<uint8_t, kLogParamRows>;

class LogParamRows {
  public:
    // A code whose event name is empty holds kLogParamNoEvent and cannot be changed.
    LogParamRows(const LogParamValues& project,
                 const std::array<std::string, kLogParamRows>& names);

    const LogParamValues& Values() const { return values_; }
    uint8_t Value(size_t code) const { return values_[code]; }
    const std::string& Name(size_t code) const { return names_[code]; }
    bool HasEvent(size_t code) const { return !names_[code].empty(); }
    bool Changeable(size_t code) const { return values_[code] != kLogParamNoEvent; }

    // A click into a cell: the three choice columns of a changeable row set its value; true
    // when the value changed.
    bool Click(size_t code, int column);
    // "Alle ..." set every row, those without an event included.
    void Apply(LogParamPreset preset);

    // The choice column that shows the value as marked.
    static int MarkedColumn(uint8_t value);
    // Recorded events are shown in black, the others in red.
    static bool Recorded(uint8_t value) { return value == kLogParamOn || value == kLogParamRepeat; }

    // OK: a code without an event is stored as "Aus"; `changed` when any value differs from
    // the project's.
    struct Result {
        LogParamValues values{};
        bool changed = false;
    };
    Result Accept(const LogParamValues& project) const;

  private:
    LogParamValues values_{};
    std::array<std::string, kLogParamRows> names_;
};

// The value a choice column stands for; nullopt for the code and name columns.
std::optional<uint8_t> LogParamValueOfColumn(int column);

}  // namespace trovana
