#pragma once
// Segment descriptions: free texts of layout rows, kept per device and found by position point.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace trovana {

inline constexpr size_t kSegmentTextMax = 99;  // a 100-character field, zero-terminated

struct CSegmentTextRecord {
    std::string text;  // at most 99 characters (Windows-1252)
    int32_t key = 0;   // position point number; 0 or below: the row holds no segment
    int32_t row = 0;   // 1-based row of the layout table view
    int32_t begin = 0;
    int32_t end = 0;
    bool operator==(const CSegmentTextRecord&) const = default;
};

// The descriptions of one device (CAnlTabSegmTextObj).
class CAnlTabSegmTextObj {
  public:
    explicit CAnlTabSegmTextObj(int16_t device) : device_(device) {}
    int16_t Device() const { return device_; }
    const std::vector<CSegmentTextRecord>& Records() const { return records_; }
    // Appends a copy unless a record with that key exists already.
    void Put(const CSegmentTextRecord& record);
    // Appends without looking for the key (the file reader).
    void Append(CSegmentTextRecord record);
    void Clear() { records_.clear(); }
    // Text of the first record with key p; "" when there is none.
    std::string TextOf(int32_t positionPoint) const;
    // Text of the record at index i (0-based); "" outside.
    std::string TextAt(int64_t index) const;

  private:
    int16_t device_;
    std::vector<CSegmentTextRecord> records_;
};

// The document's list of description sets, at most one per device (CAnlTabSegmTextAyObj).
class CAnlTabSegmTextAyObj {
  public:
    CAnlTabSegmTextObj* Find(int device);
    const CAnlTabSegmTextObj* Find(int device) const;
    // Puts a set in place of the one held for its device, or appends it.
    void Replace(std::unique_ptr<CAnlTabSegmTextObj> set);
    void ClearAll() { sets_.clear(); }
    const std::vector<std::unique_ptr<CAnlTabSegmTextObj>>& Sets() const { return sets_; }

  private:
    std::vector<std::unique_ptr<CAnlTabSegmTextObj>> sets_;
};

}  // namespace trovana
