#include <string>
#include <vector>

#include "model/document.h"
#include "model/layout_edit.h"
#include "text/format.h"

namespace trovana {

namespace {

// Only NoTable leads to an error text. NotFound means that the neighbour has no coupling pointing
// at the old number, which is accepted silently.
enum class NeighbourResult { NotFound, Updated, NoTable };

// Points the neighbour's coupling back at our segment after it was renumbered.
NeighbourResult UpdateNeighbourCoupling(ModelAccess& m, int d, const CPAR_IKBKOPP& coupling,
                                        uint8_t oldLocal, uint8_t newLocal) {
    CTabPrj* tab = m.Table(CatalogueNumber(0, coupling.neighbourDevice, 0));
    if (tab == nullptr || !tab->HasData() || tab->Length() != kParamTableBytes) {
        return NeighbourResult::NoTable;
    }
    // Works on the neighbour's stored table, so SetCoupling changes project data and not only the
    // edit model.
    CPARAM_TAB_VOK image(tab->Data());
    for (int i = 0; i < kIkbCouplings; ++i) {
        CPAR_IKBKOPP theirs = image.Coupling(i);
        // An entry matches only if it names both our device and the old segment number, so the
        // caller has to pass the number from before the renumbering. The search ends at the first
        // match.
        if (theirs.neighbourDevice != d || theirs.neighbourSegment != oldLocal) continue;
        if (theirs.neighbourSegment != newLocal) {
            theirs.neighbourSegment = newLocal;
            image.SetCoupling(i, theirs);
            // Another device's table changed: the project must be saved. Its checksum is
            // recomputed by the save, which keeps the download to the device where it was.
            m.Doc().SetModified();
        }
        return NeighbourResult::Updated;
    }
    return NeighbourResult::NotFound;
}

// Names the local segment by its old number, the one it had before the row was removed or
// inserted.
std::string NeighbourErrorText(uint8_t oldLocal, const CPAR_IKBKOPP& coupling) {
    return FormatText("IKB-Kopplung Error: Seg %d -> Vok:%d Seg: %d",
                      {oldLocal, coupling.neighbourDevice, coupling.neighbourSegment});
}

// Shifts the segment numbers of rows s+1 .. usable-1 down by one row.
void ShiftSegmentNumbersDown(CAnlageTabelleEdit& edit, int s, int usable) {
    // Runs upwards so that each number is read before it is overwritten. An empty row's 0 moves
    // along with the others.
    for (int j = s + 1; j <= usable - 1 && j <= kMaxEditSegment; ++j)
        edit.Row(j - 1)->segment = edit.Row(j)->segment;
}

}  // namespace

SegmentRenumbering DeleteSegment(ModelAccess& m, CAnlageTabelleEdit& edit, int s, int d,
                                 bool updateNeighbours) {
    SegmentRenumbering result;
    CTrovana3Doc& doc = m.Doc();
    const int usable = m.glob().UsableSegmentCount();
    CANL_TAB* target = s >= 1 ? edit.Row(s) : nullptr;
    if (target == nullptr) return result;
    const bool wasEmpty = target->segment == 0;
    target->segment = 0;
    ShiftSegmentNumbersDown(edit, s, usable);
    if (wasEmpty) return result;

    for (int k = 0; k < kIkbCouplings; ++k) {
        CPAR_IKBKOPP& c = edit.param.couplings[static_cast<size_t>(k)];
        const uint8_t old = c.localSegment;
        if (old == s) {
            doc.AddConsoleLine(FormatText(
                "Warning: IKB-Kopplung %d LocalSegment %d Deleted: Set to 99", {k + 1, s}));
            c.localSegment = kDeletedSegment;
        } else if (old > s) {
            --c.localSegment;
        } else {
            continue;
        }
        result.redraw = true;
        if (updateNeighbours && c.neighbourDevice != 0 && c.neighbourSegment != 0 &&
            UpdateNeighbourCoupling(m, d, c, old, c.localSegment) == NeighbourResult::NoTable) {
            result.errors.push_back(NeighbourErrorText(old, c));
        }
    }
    for (int k = 0; k < kPowerModules; ++k) {
        CPAR_LSTMODUL& mod = edit.param.modules[static_cast<size_t>(k)];
        if (mod.segment == s) {
            doc.AddConsoleLine(FormatText(
                "Warning: Leistungsmodul %d LocalSegment %d Deleted: Set to 99", {k + 1, s}));
            mod.segment = kDeletedSegment;
            result.redraw = true;
        } else if (mod.segment > s) {
            --mod.segment;
            result.redraw = true;
        }
    }
    static constexpr const char* kLinkNames[] = {"Prev1", "Prev2", "Next1", "Next2"};
    for (int r = 1; r <= usable; ++r) {
        CANL_TAB& row = *edit.Row(r);
        uint8_t* links[] = {&row.P1, &row.P2, &row.N1, &row.N2};
        for (int i = 0; i < 4; ++i) {
            uint8_t& link = *links[i];
            if (link == s) {
                doc.AddConsoleLine(
                    FormatText("Warning: Segment %d %s Deleted: Set to 99", {r, kLinkNames[i]}));
                link = kDeletedSegment;
                result.redraw = true;
            } else if (link > s) {
                --link;
                result.redraw = true;
            }
        }
    }
    // Every reference a deletion changes also asks for a redraw.
    result.referencesChanged = result.redraw;
    return result;
}

SegmentRenumbering InsertSegment(ModelAccess& m, CAnlageTabelleEdit& edit, int s, int d,
                                 bool updateNeighbours) {
    SegmentRenumbering result;
    const int usable = m.glob().UsableSegmentCount();
    CANL_TAB* target = s >= 1 ? edit.Row(s) : nullptr;
    if (target == nullptr) return result;
    target->segment = 1;

    for (int k = 0; k < kIkbCouplings; ++k) {
        CPAR_IKBKOPP& c = edit.param.couplings[static_cast<size_t>(k)];
        const uint8_t old = c.localSegment;
        if (old < s) continue;
        ++c.localSegment;
        result.referencesChanged = true;
        if (!updateNeighbours || c.neighbourDevice == 0 || c.neighbourSegment == 0) continue;
        switch (UpdateNeighbourCoupling(m, d, c, old, c.localSegment)) {
            case NeighbourResult::Updated:
                result.redraw = true;
                break;
            case NeighbourResult::NoTable:
                result.errors.push_back(NeighbourErrorText(old, c));
                break;
            case NeighbourResult::NotFound:
                break;
        }
    }
    for (auto& mod : edit.param.modules) {
        if (mod.segment < s) continue;
        ++mod.segment;
        result.referencesChanged = true;
    }
    for (int r = 1; r <= usable; ++r) {
        CANL_TAB& row = *edit.Row(r);
        for (uint8_t* link : {&row.P1, &row.P2, &row.N1, &row.N2}) {
            if (*link < s) continue;
            ++*link;
            result.referencesChanged = true;
        }
    }
    return result;
}

SegmentRenumbering DeleteSegment(ModelAccess& m, int s, int d, bool updateNeighbours) {
    return DeleteSegment(m, m.layoutEdit(), s, d, updateNeighbours);
}

SegmentRenumbering InsertSegment(ModelAccess& m, int s, int d, bool updateNeighbours) {
    return InsertSegment(m, m.layoutEdit(), s, d, updateNeighbours);
}

// Call this without the model lock: a message box waits for the user, and the lock would be held
// for as long as it is open.
void ShowNeighbourErrors(CTrovana3Doc& doc, const std::vector<std::string>& errors) {
    for (const auto& text : errors) {
        if (UserInterface* ui = doc.GetUserInterface()) {
            ui->MessageBox(text, "", MsgIcon::Exclamation, MsgButtons::Ok);
        } else {
            doc.AddConsoleLine(text);
        }
    }
}

int DeleteSegment(CTrovana3Doc& doc, int s, int d, bool updateNeighbours) {
    SegmentRenumbering result;
    {
        auto m = doc.LockModel();
        result = DeleteSegment(m, s, d, updateNeighbours);
    }
    ShowNeighbourErrors(doc, result.errors);
    return result.redraw ? 1 : 0;
}

// Follows the same order as DeleteSegment: renumber under the lock, release it, then show the
// errors.
int InsertSegment(CTrovana3Doc& doc, int s, int d, bool updateNeighbours) {
    SegmentRenumbering result;
    {
        auto m = doc.LockModel();
        result = InsertSegment(m, s, d, updateNeighbours);
    }
    ShowNeighbourErrors(doc, result.errors);
    return result.redraw ? 1 : 0;
}

}  // namespace trovana
