#pragma once
// The job marks of a table: Download, Upload and Blocked, and the retries its transfer has
// left. The step machine reads and writes them through JobMarks only. The connection keeps them
// on the project's tables themselves (they are stored with the project); the parallel work
// keeps each device's marks of the shared tables in that device's own place, so that the
// project's tables never carry another device's marks.

#include <cstdint>

#include "model/catalogue.h"
#include "model/tab_prj.h"

namespace trovana {

inline constexpr uint8_t kJobBits = kModeDownload | kModeUpload | kModeBlocked;
inline constexpr uint8_t kTransferBits = kModeDownload | kModeUpload;

class JobMarks {
  public:
    virtual ~JobMarks() = default;
    // Table n's mode bits as the step machine sees them: the table's own with these job marks.
    virtual uint8_t Mode(unsigned n, const CTabPrj& tab) const = 0;
    // Sets (`on`) or clears the job bits `bits` of table n.
    virtual void Mark(unsigned n, CTabPrj& tab, uint8_t bits, bool on) = 0;
    virtual uint8_t Retries(unsigned n, const CTabPrj& tab) const = 0;
    virtual void SetRetries(unsigned n, CTabPrj& tab, uint8_t retries) = 0;

    bool Has(unsigned n, const CTabPrj& tab, uint8_t bits) const {
        return (Mode(n, tab) & bits) != 0;
    }
};

// The marks stored on the project's tables: those of the connection.
class TableMarks final : public JobMarks {
  public:
    uint8_t Mode(unsigned, const CTabPrj& tab) const override { return tab.mode; }
    void Mark(unsigned, CTabPrj& tab, uint8_t bits, bool on) override;
    uint8_t Retries(unsigned, const CTabPrj& tab) const override { return tab.retryCounter; }
    void SetRetries(unsigned, CTabPrj& tab, uint8_t retries) override {
        tab.retryCounter = retries;
    }
};

// The project's own marks (stateless, shared by every caller).
JobMarks& ProjectMarks();

// Applies `on` to the job bits `bits` of a mode.
constexpr uint8_t WithBits(uint8_t mode, uint8_t bits, bool on) {
    return static_cast<uint8_t>(on ? (mode | bits) : (mode & ~bits));
}

}  // namespace trovana
