/*
 * Translates between the packed 16-byte device row and the edit row, and writes single values into
 * the edit model by column number. The setters take wide integers and cut them to the field's
 * width without a range check, so a caller that must refuse a value has to do it beforehand. They
 * ignore an unknown row, entry or column silently.
 */
#include "model/layout_edit.h"

namespace trovana {

namespace {
// Goes through unsigned so that negative values wrap in a defined way: 300 becomes 44 and -1
// becomes 255.
uint8_t Low8(int64_t v) {
    return static_cast<uint8_t>(static_cast<uint64_t>(v) & 0xFF);
}
}  // namespace

// Sets only what the device row holds. The segment number and the source table and row are not
// part of the 16 bytes; BuildLayoutEdit adds them afterwards.
CANL_TAB EditRowFromDevice(std::span<const uint8_t> deviceRow) {
    // Bytes past the end of a short or empty span read as 0, so such a row gives zero fields
    // instead of an access outside the span.
    const auto at = [&](size_t i) -> uint32_t { return i < deviceRow.size() ? deviceRow[i] : 0; };
    CANL_TAB row;
    // Numbers of several bytes are stored with the high byte first: 0x01 0x2C is 300.
    row.posPkt = static_cast<uint16_t>(at(0) << 8 | at(1));
    row.flags = static_cast<uint8_t>(at(2));
    row.H = static_cast<uint8_t>(at(3));
    // Three speeds share byte 4: Vf in the low four bits, then Vh and Vd with two bits each. 0x97
    // gives Vf 7, Vh 1 and Vd 2.
    row.Vf = static_cast<uint8_t>(at(4) & 0x0F);
    row.Vh = static_cast<uint8_t>((at(4) >> 4) & 0x03);
    row.Vd = static_cast<uint8_t>((at(4) >> 6) & 0x03);
    // A is the low half of byte 5 and D the high half, so 0x3C gives A 12 and D 3.
    row.A = static_cast<uint8_t>(at(5) & 0x0F);
    row.D = static_cast<uint8_t>(at(5) >> 4);
    // Begin and end have three bytes each, so a value read here is at most 16777215.
    row.begin = at(6) << 16 | at(7) << 8 | at(8);
    row.end = at(9) << 16 | at(10) << 8 | at(11);
    row.P1 = static_cast<uint8_t>(at(12));
    row.P2 = static_cast<uint8_t>(at(13));
    row.N1 = static_cast<uint8_t>(at(14));
    row.N2 = static_cast<uint8_t>(at(15));
    return row;
}

void DeviceRowFromEdit(const CANL_TAB& row, std::span<uint8_t> deviceRow) {
    CANL_TAB_VOK dev(deviceRow);
    dev.SetPosPkt(row.posPkt);
    dev.SetFlags(row.flags);
    dev.SetH(row.H);
    // Vf, Vh and Vd are handed over together because they share one byte of the row; the same
    // holds for A and D in the next call.
    dev.SetSpeeds(row.Vf, row.Vh, row.Vd);
    dev.SetAD(row.A, row.D);
    dev.SetBegin(row.begin);
    dev.SetEnd(row.end);
    dev.SetLinks(row.P1, row.P2, row.N1, row.N2);
}

void SetLayoutField(CAnlageTabelleEdit& edit, int row, int column, int64_t value) {
    // Rows count from 1 here, whereas the entries of the two setters below count from 0.
    CANL_TAB* r = edit.Row(row);
    if (r == nullptr) return;
    const uint8_t b = Low8(value);
    switch (column) {
        case kColSegment:
            r->segment = b;
            break;
        case kColPosPkt:
            // Position point, begin and end are wider than a byte and must be taken from the full
            // value, not from b.
            r->posPkt = static_cast<uint16_t>(static_cast<uint64_t>(value));
            break;
        case kColBegin:
            r->begin = static_cast<uint32_t>(static_cast<uint64_t>(value));
            break;
        case kColEnd:
            r->end = static_cast<uint32_t>(static_cast<uint64_t>(value));
            break;
        case kColH:
            r->H = b;
            break;
        case kColD:
            r->D = b;
            break;
        case kColA:
            r->A = b;
            break;
        case kColVf:
            r->Vf = b;
            break;
        case kColVh:
            r->Vh = b;
            break;
        case kColVd:
            r->Vd = b;
            break;
        case kColFlags:
            r->flags = b;
            break;
        case kColP1:
            r->P1 = b;
            break;
        case kColP2:
            r->P2 = b;
            break;
        case kColN1:
            r->N1 = b;
            break;
        case kColN2:
            r->N2 = b;
            break;
        default:
            break;
    }
}

void SetPowerModuleField(CAnlageTabelleEdit& edit, int entry, int column, int64_t value) {
    // The check must come before the array access, since the entry is used directly as an index.
    if (entry < 0 || entry >= kPowerModules) return;
    CPAR_LSTMODUL& m = edit.param.modules[static_cast<size_t>(entry)];
    const uint8_t b = Low8(value);
    switch (column) {
        case 0:
            m.address = b;
            break;
        case 1:
            m.type = b;
            break;
        case 2:
            m.segment = b;
            break;
        case 3:
            m.param = b;
            break;
        default:
            break;
    }
}

// The column order 0 to 3 is that of the coupling cells after the running number; GiveSheetToEdit
// relies on it when it loops over the fields.
void SetCouplingField(CAnlageTabelleEdit& edit, int entry, int column, int64_t value) {
    if (entry < 0 || entry >= kIkbCouplings) return;
    CPAR_IKBKOPP& k = edit.param.couplings[static_cast<size_t>(entry)];
    const uint8_t b = Low8(value);
    switch (column) {
        case 0:
            k.address = b;
            break;
        case 1:
            k.localSegment = b;
            break;
        case 2:
            k.neighbourDevice = b;
            break;
        case 3:
            k.neighbourSegment = b;
            break;
        default:
            break;
    }
}

}  // namespace trovana
