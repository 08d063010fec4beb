/*
 * Holds the bytes of one stored table and fits their length to the table class. SetTableLength
 * decides the size, ResizeKeepingPrefix and ReleaseTableData change the block and raise the
 * generation, and Row gives views into the block that a later change of size invalidates.
 */
#include "model/tab_prj.h"

#include "model/catalogue.h"

#include <algorithm>

namespace trovana {

std::span<const uint8_t> CTabPrj::Row(int r) const {
    const size_t begin = static_cast<size_t>(r) * kLayoutRowBytes;
    // A negative r wraps begin to a huge value, but the test on r rejects it first. Row 14 starts
    // at byte 224 and needs all 240 bytes.
    if (r < 0 || r >= kRowsPerBlock || begin + kLayoutRowBytes > data_.size()) return {};
    return std::span<const uint8_t>(data_).subspan(begin, kLayoutRowBytes);
}

std::span<uint8_t> CTabPrj::Row(int r) {
    const size_t begin = static_cast<size_t>(r) * kLayoutRowBytes;
    if (r < 0 || r >= kRowsPerBlock || begin + kLayoutRowBytes > data_.size()) return {};
    return std::span<uint8_t>(data_).subspan(begin, kLayoutRowBytes);
}

void CTabPrj::ResizeKeepingPrefix(size_t size) {
    // An equal size leaves the block and the generation untouched, so existing spans stay valid.
    if (size == data_.size()) return;
    std::vector<uint8_t> fresh(size, 0);
    const size_t keep = std::min(size, data_.size());
    std::copy_n(data_.begin(), keep, fresh.begin());
    data_.swap(fresh);
    ++generation_;
}

uint8_t CTabPrj::SetTableLength(int length, int tableClass) {
    // The parameter and layout classes ignore length and get 188 or 240 bytes; both fit the
    // uint8_t result.
    switch (tableClass) {
        case kClassParam:
            ResizeKeepingPrefix(kParamTableBytes);
            return kParamTableBytes;
        case kClassLayout:
            storageKind = 2;
            ResizeKeepingPrefix(kRowsPerBlock * kLayoutRowBytes);
            return static_cast<uint8_t>(kRowsPerBlock * kLayoutRowBytes);
        case kClassPlain:
        case kClassDevicePlain:
            if (tableClass == kClassDevicePlain) storageKind = 3;
            if (tableClass == kClassPlain) storageKind = 0;
            if (length <= 0) {
                ReleaseTableData(tableClass);
                return 0;
            }
            if (length > 255) return 0;
            ResizeKeepingPrefix(static_cast<size_t>(length));
            return static_cast<uint8_t>(length);
        default:
            return 0;
    }
}

void CTabPrj::ReleaseTableData(int) {
    if (!data_.empty()) ++generation_;
    data_.clear();
    data_.shrink_to_fit();
}

std::string ModeTextFor(uint8_t mode, uint32_t autoSyncUp) {
    if (mode == 0) return "Not used";
    std::string text;
    // Later tests overwrite earlier ones, so Used, Download and Upload together read "Upload",
    // while Blocked hides the transfer direction.
    if (mode & kModeUsed) text = "Used";
    if (mode & kModeBlocked) {
        text = "Blocked";
    } else {
        if (mode & kModeAutosync) text = "Autosync";
        if (mode & kModeDownload) text = "Download";
        if (mode & kModeUpload) text = "Upload";
        if (autoSyncUp) text = "Autosync/Up";
    }
    return text;
}

std::string CTabPrj::ModeText() const {
    return ModeTextFor(mode, autoSyncUp);
}

}  // namespace trovana
