/*
 * Serves one of three lists of texts to a Qt table view straight from a sheet that it references
 * but does not own. Whoever changes the sheet has to call RowChanged or Reset afterwards, since
 * the model can't notice the change itself. Yellow marks and the highlighted row are kept here,
 * beside the sheet, and reach the view as bits of one item value. Reset drops both because row
 * numbers may mean other rows afterwards.
 */
#include "views/anlage_tabelle_model.h"

#include "guikit/list_ctrl_basis.h"
#include "guikit/qt_text.h"

namespace trovana {

namespace {

// One record serves all three lists: the segment list reads from slot 0, the couplings take 17 to
// 19 and the power modules 20 to 22.
constexpr size_t kHeaderSlots = 23;

QString Header(size_t slot) {
    return ModuleRecordText("GetHeaderTextTabAnlSeg", kHeaderSlots, slot);
}

}  // namespace

AnlageTabelleModel::AnlageTabelleModel(LayoutList list, const LayoutSheet& sheet, QObject* parent)
    : QAbstractTableModel(parent), list_(list), sheet_(sheet) {
    SetHeaders();
}

void AnlageTabelleModel::SetHeaders() {
    QStringList headers;
    QStringList tips;
    switch (list_) {
        case LayoutList::Segments:
            for (size_t c = 0; c < kSegmentColumns; ++c) {
                headers << Header(c);
                tips << ModuleRecordText("GetHeaderTooltipTextTabAnlSeg", kSegmentColumns, c);
            }
            break;
        case LayoutList::Couplings:
            // Three of the six headings are fixed texts, the same in each language; their order
            // has to match the column order of the sheet.
            headers << Header(17) << Header(18) << QStringLiteral("Seg<-")
                    << QStringLiteral("->Vok") << QStringLiteral("Seg") << Header(19);
            for (size_t c = 0; c < kSideColumns; ++c)
                tips << ModuleRecordText("GetHeaderTooltipTextTabIkb", kSideColumns, c);
            break;
        case LayoutList::PowerModules:
            headers << Header(20) << Header(21) << Header(22) << QStringLiteral("Type")
                    << QStringLiteral("Seg") << QStringLiteral("Para");
            for (size_t c = 0; c < kSideColumns; ++c)
                tips << ModuleRecordText("GetHeaderTooltipTextTabLstMod", kSideColumns, c);
            break;
    }
    headers_ = headers;
    tooltips_ = tips;
    // The view has to be told, because a change of language replaces the headings without a model
    // reset.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, static_cast<int>(headers_.size()) - 1);
}

int AnlageTabelleModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    switch (list_) {
        case LayoutList::Segments:
            return static_cast<int>(sheet_.segments.size());
        case LayoutList::Couplings:
            return kIkbCouplings;
        case LayoutList::PowerModules:
            return kPowerModules;
    }
    return 0;
}

int AnlageTabelleModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return list_ == LayoutList::Segments ? kSegmentColumns : kSideColumns;
}

// Indexes the sheet without a range check, so row and column must already be valid; data() makes
// sure of that with checkIndex.
const std::string& AnlageTabelleModel::Cell(int r, int c) const {
    const auto row = static_cast<size_t>(r);
    const auto col = static_cast<size_t>(c);
    switch (list_) {
        case LayoutList::Segments:
            return sheet_.segments[row][col];
        case LayoutList::Couplings:
            return sheet_.couplings[row][col];
        case LayoutList::PowerModules:
            break;
    }
    return sheet_.modules[row][col];
}

QVariant AnlageTabelleModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int r = index.row();
    const int c = index.column();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::AccessibleTextRole:
            return FromCp1252(Cell(r, c));
        case kItemValueRole: {
            uint value = 0;
            // The two bits are independent: a row can be marked and highlighted at once.
            if (marks_.contains(r)) value |= kItemYellow;
            if (r == highlighted_) value |= kItemHighlighted;
            return value;
        }
        case Qt::TextAlignmentRole: {
            // The first four segment columns, or the first column of a side list, are
            // left-aligned; the others are centred.
            const int leftColumns = list_ == LayoutList::Segments ? 4 : 1;
            return QVariant::fromValue(Qt::Alignment(
                (c < leftColumns ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter));
        }
        default:
            return {};
    }
}

QVariant AnlageTabelleModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= headers_.size()) return {};
    if (role == Qt::DisplayRole) return headers_[section];
    if (role == Qt::ToolTipRole && section < tooltips_.size()) return tooltips_[section];
    return {};
}

Qt::ItemFlags AnlageTabelleModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Each cell counts as editable here; which columns really open an editor is decided by the
    // list's ColumnEditable.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void AnlageTabelleModel::Reset() {
    beginResetModel();
    marks_.clear();
    // Cleared by hand, because the selection model drops its current index on a reset without
    // emitting currentChanged.
    highlighted_ = -1;
    endResetModel();
}

void AnlageTabelleModel::RowChanged(int r) {
    if (r < 0 || r >= rowCount()) return;
    Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1));
}

void AnlageTabelleModel::SetMarks(const std::vector<int>& rows) {
    std::set<int> next(rows.begin(), rows.end());
    if (next == marks_) return;
    // Rows that lose a mark need a repaint as much as rows that gain one: going from {2, 5} to {5,
    // 7} repaints 2, 5 and 7.
    std::set<int> touched = marks_;
    touched.insert(next.begin(), next.end());
    marks_ = std::move(next);
    for (int r : touched)
        RowChanged(r);
}

void AnlageTabelleModel::SetHighlightedRow(int row) {
    if (row == highlighted_) return;
    const int before = highlighted_;
    highlighted_ = row;
    // Either row may be -1 for none; RowChanged ignores it.
    RowChanged(before);
    RowChanged(row);
}

}  // namespace trovana
