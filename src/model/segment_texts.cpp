/*
 * Holds description records in order of insertion and searches them linearly, the first match
 * winning. The sets of the devices sit in a second list that owns them, and Find hands out a plain
 * pointer to one of them.
 */
#include "model/segment_texts.h"

namespace trovana {

void CAnlTabSegmTextObj::Put(const CSegmentTextRecord& record) {
    for (const auto& r : records_) {
        if (r.key == record.key) return;
    }
    records_.push_back(record);
}

void CAnlTabSegmTextObj::Append(CSegmentTextRecord record) {
    // Longer text is cut here to 99 characters; Put stores its record as given.
    if (record.text.size() > kSegmentTextMax) record.text.resize(kSegmentTextMax);
    records_.push_back(std::move(record));
}

std::string CAnlTabSegmTextObj::TextOf(int32_t positionPoint) const {
    for (const auto& r : records_) {
        if (r.key == positionPoint) return r.text;
    }
    return {};
}

std::string CAnlTabSegmTextObj::TextAt(int64_t index) const {
    if (index < 0 || index >= static_cast<int64_t>(records_.size())) return {};
    return records_[static_cast<size_t>(index)].text;
}

CAnlTabSegmTextObj* CAnlTabSegmTextAyObj::Find(int device) {
    for (auto& s : sets_) {
        if (s->Device() == device) return s.get();
    }
    return nullptr;
}

const CAnlTabSegmTextObj* CAnlTabSegmTextAyObj::Find(int device) const {
    for (const auto& s : sets_) {
        if (s->Device() == device) return s.get();
    }
    return nullptr;
}

void CAnlTabSegmTextAyObj::Replace(std::unique_ptr<CAnlTabSegmTextObj> set) {
    for (auto& s : sets_) {
        if (s->Device() == set->Device()) {
            // The assignment destroys the old set, so a pointer that Find returned for this device
            // must not be used afterwards.
            s = std::move(set);
            return;
        }
    }
    sets_.push_back(std::move(set));
}

}  // namespace trovana
