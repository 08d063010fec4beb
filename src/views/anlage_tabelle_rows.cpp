// The layout view's edits: committed cells, the related rows, the flags dialog, row insertion
// and deletion, copy and paste, the context menu and values dropped from the calculator.
#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "guikit/qt_text.h"
#include "model/document.h"
#include "model/layout_edit.h"
#include "model/table_status.h"
#include "views/anlage_tabelle_list.h"
#include "views/anlage_tabelle_model.h"
#include "views/anlage_tabelle_view.h"

namespace trovana {

namespace {

LayoutPart PartOf(LayoutList list) {
    switch (list) {
        case LayoutList::Segments:
            return LayoutPart::Segments;
        case LayoutList::Couplings:
            return LayoutPart::Couplings;
        case LayoutList::PowerModules:
            break;
    }
    return LayoutPart::PowerModules;
}

}  // namespace

void CAnlageTabelleView::ShowCommit(const CellCommit& commit) {
    if (commit.warning)
        (void)host_->Ask(ModuleText("GetWarningText", *commit.warning), QString(), MsgIcon::Stop,
                         MsgButtons::Ok);
    if (commit.beginEndError) {
        doc_.AddConsoleLine(
            FormatText("Warning: Segment:%d Begin/End Error", {*commit.beginEndError}), kColourRed);
        List(LayoutList::Segments)->setFocus(Qt::OtherFocusReason);
    }
    // The cell shows what its field keeps; once, the console says that it is not what was typed.
    if (commit.reduced)
        doc_.AddConsoleLine(FormatText("Warning: %s stored as %s",
                                       {commit.reduced->first, commit.reduced->second}),
                            kColourRed);
}

void CAnlageTabelleView::CellCommitted(LayoutList list, int row, int column, const QString& text) {
    Changed(PartOf(list));
    std::string value = ToCp1252Lossy(text);
    if (list == LayoutList::Segments) {
        CellCommit commit;
        {
            auto m = doc_.LockModel();
            commit = CommitSegmentCell(sheet_, m.layoutEdit(), row, column, std::move(value));
        }
        ShowCommit(commit);
    } else {
        ShowCommit(CommitSideCell(sheet_, list, row, column, std::move(value)));
    }
    Model(list)->RowChanged(row);
    CouplingLengthsFollow();
    GiveSegmentTexts();
}

void CAnlageTabelleView::CouplingLengthsFollow() {
    std::array<std::string, kIkbCouplings> before;
    for (size_t i = 0; i < before.size(); ++i)
        before[i] = sheet_.couplings[i][kIkbColLength];
    {
        auto m = doc_.LockModel();
        RecomputeCouplingLengths(m, sheet_);
    }
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != sheet_.couplings[i][kIkbColLength])
            Model(LayoutList::Couplings)->RowChanged(static_cast<int>(i));
}

void CAnlageTabelleView::CursorMoved(LayoutList list, int row) {
    // One move in any list updates the marks of all three. The marks are indexed by the value of
    // LayoutList, so the order of that enumeration matters here.
    const RelatedRows related = RelatedTo(sheet_, list, row);
    for (LayoutList which : {LayoutList::Segments, LayoutList::Couplings, LayoutList::PowerModules})
        Model(which)->SetMarks(related.marks[static_cast<size_t>(which)]);
    if (list == LayoutList::Segments) GiveSegmentTexts();
}

void CAnlageTabelleView::FlagsClicked(int row) {
    // The row comes from a signal, so it is checked before it indexes the sheet.
    if (row < 0 || row >= static_cast<int>(sheet_.segments.size())) return;
    const QString before = FromCp1252(sheet_.segments[static_cast<size_t>(row)][kColFlags]);
    const QString after = host_->EditFlags(before, this);
    if (after == before) return;
    // A changed value is an edit like a typed one, and asks for the same access.
    if (host_->CheckAccess(kAccessLevelAdmin) == 0) return;
    CellCommitted(LayoutList::Segments, row, kColFlags, after);
}

void CAnlageTabelleView::DeleteRows() {
    RowOperation(false);
}

void CAnlageTabelleView::InsertRows() {
    RowOperation(true);
}

void CAnlageTabelleView::RowOperation(bool insert) {
    if (!filledOnce_ || host_->CheckAccess(kAccessLevelAdmin) == 0) return;
    const auto [first, count] = List(LayoutList::Segments)->SelectedRows();
    if (first < 0 || count <= 0) return;
    const int s = first + 1;
    const int d = ListDevice();
    for (int step = 0; step < count; ++step) {
        if (step == 0 && AskQuestion("GetTextAddDelSegmentAnlView", insert ? 1 : 0,
                                     MsgIcon::Question) != MsgAnswer::Yes)
            break;
        if (insert) {
            auto m = doc_.LockModel();
            InsertSheetRow(sheet_, m.layoutEdit(), s);
        } else {
            RemoveSheetRow(sheet_, s);
        }
        WriteListsToEdit();
        const bool neighbours =
            step == count - 1 &&
            AskQuestion("GetTextAddDelSegmentAnlView", 2, MsgIcon::Question) == MsgAnswer::Yes;
        state_.MarkStructureChanged();
        okButton_->setEnabled(true);
        SegmentRenumbering result;
        {
            auto m = doc_.LockModel();
            result =
                insert ? InsertSegment(m, s, d, neighbours) : DeleteSegment(m, s, d, neighbours);
        }
        ShowNeighbourErrors(doc_, result.errors);
        if (result.redraw || result.referencesChanged)
            Fill(false);
        else
            ResetModels();
        GiveSegmentTexts();
    }
    if (AskQuestion("GetTextAddDelSegmentAnlView", 3, MsgIcon::Question) == MsgAnswer::Yes) {
        RenumberPositionPoints(sheet_, s);
        Model(LayoutList::Segments)->Reset();
    }
    List(LayoutList::Segments)->PlaceCursor(first, kColPosPkt);
}

void CAnlageTabelleView::CopyRows() {
    if (!filledOnce_ || host_->CheckAccess(kAccessLevelAdmin) == 0) return;
    const auto [first, count] = List(LayoutList::Segments)->SelectedRows();
    if (first < 0) return;
    auto rows = CopySegmentRows(sheet_, first, first + count - 1);
    auto m = doc_.LockModel();
    m.segmentClipboard() = std::move(rows);
}

void CAnlageTabelleView::PasteRows() {
    if (!filledOnce_ || host_->CheckAccess(kAccessLevelAdmin) == 0) return;
    const int cursor = List(LayoutList::Segments)->CursorRow();
    if (cursor < 0) return;
    int written = 0;
    {
        auto m = doc_.LockModel();
        written = PasteSegmentRows(sheet_, m.layoutEdit(), cursor, m.segmentClipboard());
    }
    if (written == 0) return;
    Changed(LayoutPart::Segments);
    Model(LayoutList::Segments)->Reset();
    CouplingLengthsFollow();
    List(LayoutList::Segments)->PlaceCursor(cursor, kColPosPkt);
}

void CAnlageTabelleView::BeginAfterPrevious(bool sameLength) {
    if (!filledOnce_ || host_->CheckAccess(kAccessLevelAdmin) == 0) return;
    const int row = List(LayoutList::Segments)->CursorRow();
    if (row < 0) return;
    CellCommit commit;
    {
        auto m = doc_.LockModel();
        commit = trovana::BeginAfterPrevious(sheet_, m.layoutEdit(), row, sameLength);
    }
    ShowCommit(commit);
    Changed(LayoutPart::Segments);
    Model(LayoutList::Segments)->RowChanged(row);
    CouplingLengthsFollow();
}

std::unique_ptr<QMenu> CAnlageTabelleView::BuildContextMenu() {
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("ContextMenu"));
    const bool beginColumn = List(LayoutList::Segments)->CursorColumn() == kColBegin;
    bool clipboard = false;
    {
        auto m = doc_.LockModel();
        clipboard = !m.segmentClipboard().empty();
    }
    const auto add = [&menu](int id, const QString& text, bool enabled) {
        QAction* a = menu->addAction(text);
        a->setData(id);
        a->setEnabled(enabled);
    };
    add(kMenuBeginAfterPrevious, QStringLiteral("Vorheriges Seg. Ende + &1"), beginColumn);
    add(kMenuBeginSameLength, QStringLiteral("Vorheriges Seg + 1. &Gleiche Seg. Länge"),
        beginColumn);
    menu->addSeparator();
    add(kMenuDeleteSegment, QStringLiteral("Segment &löschen"), true);
    add(kMenuInsertSegment, QStringLiteral("Segment &hinzufügen"), true);
    menu->addSeparator();
    add(kMenuCopySegments, QStringLiteral("Segment(e) &kopieren"), true);
    add(kMenuPasteSegments, QStringLiteral("Segment(e) &einfügen"), clipboard);
    return menu;
}

// Makes no access check of its own; each command called here does that itself.
void CAnlageTabelleView::RunMenuCommand(int id) {
    switch (id) {
        case kMenuBeginAfterPrevious:
            BeginAfterPrevious(false);
            break;
        case kMenuBeginSameLength:
            BeginAfterPrevious(true);
            break;
        case kMenuDeleteSegment:
            DeleteRows();
            break;
        case kMenuInsertSegment:
            InsertRows();
            break;
        case kMenuCopySegments:
            CopyRows();
            break;
        case kMenuPasteSegments:
            PasteRows();
            break;
        default:
            break;
    }
}

void CAnlageTabelleView::DropValue(int row, int column, const QString& text) {
    if (!filledOnce_ || host_->CheckAccess(kAccessLevelAdmin) == 0) return;
    if (column != kColBegin && column != kColEnd) {
        (void)host_->Ask(ModuleText("GetWarningText", 8), QString(), MsgIcon::Stop, MsgButtons::Ok);
        return;
    }
    CListTabelleAnlage* list = List(LayoutList::Segments);
    list->PlaceCursor(row, column);
    CellCommit commit;
    bool dropped = false;
    {
        auto m = doc_.LockModel();
        dropped = DropOnCell(sheet_, m.layoutEdit(), row, column, ToCp1252Lossy(text), commit);
    }
    if (!dropped) return;
    ShowCommit(commit);
    Changed(LayoutPart::Segments);
    Model(LayoutList::Segments)->RowChanged(row);
    CouplingLengthsFollow();
    list->setFocus(Qt::OtherFocusReason);
}

}  // namespace trovana
