/*
 * Keeps an editable copy of the 64 event parameters and applies clicks and presets to it without
 * touching the project. The constructor marks codes without a name, and Accept turns the copy back
 * into values to store and tells whether they differ from the project's.
 */
#include "comm/log_param_rows.h"

#include <initializer_list>

namespace trovana {

std::optional<uint8_t> LogParamValueOfColumn(int column) {
    switch (column) {
        case kLogParamColumnOff:
            return kLogParamOff;
        case kLogParamColumnOn:
            return kLogParamOn;
        case kLogParamColumnRepeat:
            return kLogParamRepeat;
        default:
            return std::nullopt;
    }
}

LogParamRows::LogParamRows(const LogParamValues& project,
                           const std::array<std::string, kLogParamRows>& names)
    : values_(project), names_(names) {
    for (size_t code = 0; code < kLogParamRows; ++code) {
        if (!HasEvent(code)) values_[code] = kLogParamNoEvent;
    }
}

bool LogParamRows::Click(size_t code, int column) {
    // The range is tested first because Changeable indexes the array unchecked.
    if (code >= kLogParamRows || !Changeable(code)) return false;
    const auto value = LogParamValueOfColumn(column);
    // A stored 0x05 is shown as off, yet a click on the off column still replaces it with 0x01 and
    // returns true.
    if (!value || values_[code] == *value) return false;
    values_[code] = *value;
    return true;
}

// The first three presets also overwrite the no-event marker, after which Changeable accepts those
// rows. The others switch on their own codes and leave the rest as they were.
void LogParamRows::Apply(LogParamPreset preset) {
    const auto set = [this](std::initializer_list<size_t> codes) {
        for (size_t code : codes)
            values_[code] = kLogParamOn;
    };
    switch (preset) {
        case LogParamPreset::AllOff:
            values_.fill(kLogParamOff);
            break;
        case LogParamPreset::AllOn:
            values_.fill(kLogParamOn);
            break;
        case LogParamPreset::AllRepeat:
            values_.fill(kLogParamRepeat);
            break;
        case LogParamPreset::AcyclicOn:
            set({6, 7, 8, 35, 36, 37});
            break;
        case LogParamPreset::CyclicOn:
            set({3, 4, 5, 32, 33, 34});
            break;
        case LogParamPreset::PlcAcyclicOn:
            set({6, 7, 8});
            break;
        case LogParamPreset::VehicleAcyclicOn:
            set({35, 36, 37});
            break;
    }
}

int LogParamRows::MarkedColumn(uint8_t value) {
    if (value == kLogParamOn) return kLogParamColumnOn;
    if (value == kLogParamRepeat) return kLogParamColumnRepeat;
    return kLogParamColumnOff;
}

LogParamRows::Result LogParamRows::Accept(const LogParamValues& project) const {
    Result r;
    for (size_t code = 0; code < kLogParamRows; ++code) {
        // The marker 0xFF is stored as 0x01, so a project holding 0x00 for a code without an event
        // is reported as changed.
        r.values[code] = values_[code] == kLogParamNoEvent ? kLogParamOff : values_[code];
        if (r.values[code] != project[code]) r.changed = true;
    }
    return r;
}

}  // namespace trovana
