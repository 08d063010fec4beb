#include "views/table_status_view.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <memory>

#include "comm/operator_session.h"
#include "guikit/beside_or_below_layout.h"
#include "guikit/model_events.h"
#include "guikit/qt_owned.h"
#include "guikit/qt_text.h"
#include "guikit/upload_edit_question.h"
#include "model/document.h"
#include "model/mode_choice.h"
#include "storage/project.h"
#include "views/table_status_list.h"
#include "views/table_status_model.h"

namespace trovana {

namespace {

constexpr size_t kStatusTextSlots = 12;
constexpr size_t kHeaderTextSlots = 23;
// Indexed by column; the lists with five columns use only the first five widths.
constexpr std::array<int, kStatusColumns> kColumnWidths{30, 180, 80, 80, 80, 80, 80};
constexpr std::array<StatusList, 3> kLists{StatusList::Global, StatusList::Device,
                                           StatusList::VehicleType};

QString StatusText(size_t slot) {
    return ModuleRecordText("GetStaticTextTabStatusView", kStatusTextSlots, slot);
}

QString VokNrText() {
    return ModuleText("GetStaticVokNr");
}

// What the definition of a table says, copied under the lock.
struct Definition {
    uint8_t type = 0;
    unsigned byteCount = 0;
    unsigned headerBytes = 0;
    bool autoSyncUp = false;
    // The strictest default: a table number out of range yields an empty definition that asks for
    // administrator access.
    int accessLevel = kAccessLevelAdmin;
};

Definition DefinitionOf(CTrovana3Doc& doc, unsigned t) {
    auto m = doc.LockModel();
    Definition d;
    if (t >= kDeviceTables) return d;
    d.type = EffectiveTableType(m.glob(), t);
    d.byteCount = m.glob().tables[t].byteCount;
    d.headerBytes = m.glob().tables[t].headerBytes;
    d.autoSyncUp = m.glob().tables[t].autoSyncUp != 0;
    d.accessLevel = TableAccessLevel(m.glob(), t);
    return d;
}

// A layout inside another one, which owns it.
template <typename Layout, typename Outer>
Layout* AddInnerLayout(Outer* outer) {
    auto inner = std::make_unique<Layout>();
    Layout* raw = inner.get();
    outer->addLayout(inner.release());
    return raw;
}

}  // namespace

CTabelleStatus::CTabelleStatus(CTrovana3Doc& doc, OperatorSession& session, ModelEvents& events,
                               std::unique_ptr<TableStatusHost> host, QWidget* parent)
    : QWidget(parent), doc_(doc), session_(session), events_(events), host_(std::move(host)) {
    setObjectName(QStringLiteral("CTabelleStatus"));
    BuildLists();
    BuildButtons();
    // The lists keep their column widths; the buttons stand beside them where the pane is wide
    // enough and below them otherwise.
    auto* lists = MakeOwned<QWidget>(this);
    auto* layout = MakeOwned<QGridLayout>(lists);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Parts(StatusList::Global).group, 0, 0, 2, 1);
    layout->addWidget(Parts(StatusList::Device).group, 0, 1);
    layout->addWidget(Parts(StatusList::VehicleType).group, 1, 1);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(2, 1);
    auto* sidePanel = MakeOwned<QWidget>(this);
    sidePanel->setObjectName(QStringLiteral("statusSidePanel"));
    auto* buttons = MakeOwned<QVBoxLayout>(sidePanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : {static_cast<QWidget*>(editButton_), static_cast<QWidget*>(copyButton_),
                       static_cast<QWidget*>(pasteButton_), static_cast<QWidget*>(compareButton_),
                       static_cast<QWidget*>(copiedGroup_)})
        buttons->addWidget(w);
    buttons->addStretch(1);
    buttons->addWidget(helpButton_);
    MakeOwned<BesideOrBelowLayout>(this, lists, sidePanel);

    connect(&events_, &ModelEvents::tablesChanged, this,
            [this](int device) { OnUpdate(true, device); });
    connect(&events_, &ModelEvents::tablesStored, this,
            [this](int) { OnUpdate(true, static_cast<int>(shownDevice_)); });
    connect(&events_, &ModelEvents::projectOpened, this, [this] { OnUpdate(false, 0); });
    connect(&events_, &ModelEvents::deviceChecksumsChanged, this,
            [this](int device) { RefreshChecksums(device); });
    // Each visit's test may find the releases changed: the differing rows say anew what
    // becomes of them.
    connect(&events_, &ModelEvents::syncReport, this, [this](const SyncReport& report) {
        RefreshChecksums(static_cast<int>(report.device));
    });
    // Nothing selected and nothing copied before the first update.
    editButton_->setEnabled(false);
    copyButton_->setEnabled(false);
    pasteButton_->setEnabled(false);
    compareButton_->setEnabled(false);
    copiedGroup_->setEnabled(false);
    SetLabels();
}

CTabelleStatus::~CTabelleStatus() = default;

void CTabelleStatus::BuildLists() {
    for (StatusList which : kLists) {
        ListParts& p = Parts(which);
        p.group = MakeOwned<QGroupBox>(this);
        auto* box = MakeOwned<QVBoxLayout>(p.group);
        if (which == StatusList::Device) {
            auto* row = AddInnerLayout<QHBoxLayout>(box);
            deviceLabel_ = MakeOwned<QLabel>(p.group);
            deviceChoice_ = MakeOwned<QComboBox>(p.group);
            deviceChoice_->setObjectName(QStringLiteral("deviceChoice"));
            row->addWidget(deviceLabel_);
            row->addWidget(deviceChoice_);
            row->addStretch(1);
        } else if (which == StatusList::VehicleType) {
            auto* row = AddInnerLayout<QHBoxLayout>(box);
            vehicleTypeLabel_ = MakeOwned<QLabel>(p.group);
            vehicleTypeChoice_ = MakeOwned<QComboBox>(p.group);
            vehicleTypeChoice_->setObjectName(QStringLiteral("vehicleTypeChoice"));
            row->addWidget(vehicleTypeLabel_);
            row->addWidget(vehicleTypeChoice_);
            row->addStretch(1);
        }
        // The enum value serves as the list's kind, its object name and, in List() and Model(),
        // the index into lists_.
        p.list = MakeOwned<CListControlType1>(p.group, static_cast<int>(which));
        p.model = MakeOwned<TableStatusModel>(p.list, which);
        p.list->setModel(p.model);
        p.list->setObjectName(QStringLiteral("statusList%1").arg(static_cast<int>(which)));
        for (int c = 0; c < p.model->columnCount(); ++c)
            p.list->setColumnWidth(c, kColumnWidths[static_cast<size_t>(c)]);
        const int rows = p.model->rowCount();
        // High enough for the header, every row and both frame edges, so no row needs vertical
        // scrolling. The row count is fixed by the model, so this is worked out once.
        p.list->setMinimumHeight(p.list->horizontalHeader()->sizeHint().height() +
                                 rows * p.list->verticalHeader()->defaultSectionSize() +
                                 2 * p.list->frameWidth());
        p.list->setMinimumWidth(p.list->horizontalHeader()->length() + 2 * p.list->frameWidth() +
                                p.list->verticalScrollBar()->sizeHint().width());
        box->addWidget(p.list, 1);
        auto* values = AddInnerLayout<QGridLayout>(box);
        p.typeLabel = MakeOwned<QLabel>(p.group);
        p.typeValue = MakeOwned<QLabel>(p.group);
        p.lengthLabel = MakeOwned<QLabel>(p.group);
        p.lengthValue = MakeOwned<QLabel>(p.group);
        values->addWidget(p.typeLabel, 0, 0);
        values->addWidget(p.typeValue, 0, 1);
        values->addWidget(p.lengthLabel, 1, 0);
        values->addWidget(p.lengthValue, 1, 1);
        values->setColumnStretch(1, 1);

        // Connected after setModel, which gives the list a new selection model. An invalid index
        // means that the list has no current cell; it is skipped so that selection_ keeps naming a
        // real row.
        connect(p.list->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, which](const QModelIndex& current) {
                    if (current.isValid()) RowChosen(which, current.row());
                });
        connect(p.list, &QAbstractItemView::clicked, this, [this, which](const QModelIndex& i) {
            if (i.column() == kStatusColumnMode) ModeCellClicked(which, i.row());
        });
        connect(p.list, &QAbstractItemView::doubleClicked, this,
                [this, which](const QModelIndex& i) {
                    // A double click on the cell that is already current raises no currentChanged,
                    // so the row is chosen again here before its table is opened.
                    RowChosen(which, i.row());
                    OpenSelectedTable();
                });
        connect(p.list, &CListCtrlBasis::choiceMade, this,
                [this, which](int row, int, int entry) { ModeChosen(which, row, entry); });
        connect(p.list, &CListControlType1::copyKey, this, [this] { CopySelectedTable(); });
        connect(p.list, &CListControlType1::pasteKey, this, [this] { PasteOntoSelectedTable(); });
    }
    // activated fires for the user's choices only. Filling a box or setting its index from code
    // therefore does not start another refill.
    connect(deviceChoice_, &QComboBox::activated, this, [this] { DeviceChosen(); });
    connect(vehicleTypeChoice_, &QComboBox::activated, this, [this] { FillVehicleTypeList(); });
    deviceChoice_->installEventFilter(this);
    vehicleTypeChoice_->installEventFilter(this);
}

void CTabelleStatus::BuildButtons() {
    editButton_ = MakeOwned<QPushButton>(this);
    editButton_->setObjectName(QStringLiteral("editTable"));
    copyButton_ = MakeOwned<QPushButton>(this);
    copyButton_->setObjectName(QStringLiteral("copyTable"));
    pasteButton_ = MakeOwned<QPushButton>(this);
    pasteButton_->setObjectName(QStringLiteral("pasteTable"));
    helpButton_ = MakeOwned<QPushButton>(this);
    helpButton_->setObjectName(QStringLiteral("help"));
    compareButton_ = MakeOwned<QPushButton>(this);
    compareButton_->setObjectName(QStringLiteral("compareTable"));
    compareButton_->setText(QStringLiteral("Vergleichen"));
    compareButton_->setToolTip(
        QStringLiteral("Die Werte der Tabelle in PC und Vok nebeneinander, die abweichenden "
                       "markiert"));
    copiedGroup_ = MakeOwned<QGroupBox>(this);
    copiedGroup_->setObjectName(QStringLiteral("copiedTable"));
    auto* grid = MakeOwned<QGridLayout>(copiedGroup_);
    for (size_t i = 0; i < copiedLabels_.size(); ++i) {
        copiedLabels_[i] = MakeOwned<QLabel>(copiedGroup_);
        copiedValues_[i] = MakeOwned<QLabel>(copiedGroup_);
        copiedValues_[i]->setObjectName(QStringLiteral("copiedValue%1").arg(i));
        grid->addWidget(copiedLabels_[i], static_cast<int>(i), 0);
        grid->addWidget(copiedValues_[i], static_cast<int>(i), 1);
    }
    connect(editButton_, &QPushButton::clicked, this, [this] { OpenSelectedTable(); });
    connect(copyButton_, &QPushButton::clicked, this, [this] { CopySelectedTable(); });
    connect(pasteButton_, &QPushButton::clicked, this, [this] { PasteOntoSelectedTable(); });
    connect(helpButton_, &QPushButton::clicked, this, [this] { host_->ShowHelp(); });
    connect(compareButton_, &QPushButton::clicked, this, [this] { CompareSelectedTable(); });
}

CListControlType1* CTabelleStatus::List(StatusList list) const {
    return lists_[static_cast<size_t>(list)].list;
}

TableStatusModel* CTabelleStatus::Model(StatusList list) const {
    return lists_[static_cast<size_t>(list)].model;
}

// An empty box counts as 0, the value that also stands for no device.
int CTabelleStatus::ChoiceValue(const QComboBox* box) const {
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

void CTabelleStatus::ChooseEntry(QComboBox* box, int value) {
    const int index = box->findData(value);
    // Falls back to the first entry, or to no entry in an empty box. With entries 1 to 3 and a
    // value of 5, findData gives -1 and entry 1 is shown.
    box->setCurrentIndex(index >= 0 ? index : (box->count() > 0 ? 0 : -1));
}

void CTabelleStatus::OnUpdate(bool refill, int device) {
    vehicleType_ = static_cast<unsigned>(ChoiceValue(vehicleTypeChoice_));
    SetLabels();
    FillVehicleTypeChoice();
    if (!refill) return;
    FillDeviceChoice();
    unsigned shown = static_cast<unsigned>(device);
    if (shown == 0) {
        const unsigned selected = session_.SelectedDevice();
        int highest = 0;
        {
            auto m = doc_.LockModel();
            highest = m.glob().DeviceLoopMax();
        }
        shown = selected >= 1 && static_cast<int>(selected) <= highest ? selected : 0;
    }
    FillLists(shown);
}

// Looks up every text anew, so each update also picks up texts that have changed since the last
// one.
void CTabelleStatus::SetLabels() {
    for (StatusList which : kLists) {
        // The titles are in slots 0 to 2, in the order of the list values; the remaining slots
        // serve the labels and buttons below.
        Parts(which).group->setTitle(StatusText(static_cast<size_t>(which)));
        Parts(which).list->setAccessibleName(StatusText(static_cast<size_t>(which)));
    }
    vehicleTypeLabel_->setText(StatusText(3));
    editButton_->setText(StatusText(4));
    helpButton_->setText(StatusText(5));
    copyButton_->setText(StatusText(6));
    pasteButton_->setText(StatusText(7));
    copiedLabels_[0]->setText(StatusText(8));
    copiedLabels_[1]->setText(VokNrText());
    copiedLabels_[2]->setText(StatusText(9));
    for (StatusList which : kLists) {
        Parts(which).typeLabel->setText(StatusText(10));
        Parts(which).lengthLabel->setText(StatusText(11));
        Parts(which).model->SetFirstHeader(
            ModuleRecordText("GetHeaderTextTabAnlSeg", kHeaderTextSlots, 0));
    }
    // Names the session's selected device, which can differ from shownDevice_ when an event has
    // filled the lists for another one.
    deviceLabel_->setText(QStringLiteral("%1 %2").arg(VokNrText()).arg(session_.SelectedDevice()));
}

void CTabelleStatus::FillVehicleTypeChoice() {
    int highest = 0;
    {
        auto m = doc_.LockModel();
        highest = m.glob().VehicleTypeLoopMax();
    }
    filling_ = true;
    vehicleTypeChoice_->clear();
    for (int f = 0; f <= highest; ++f)
        vehicleTypeChoice_->addItem(QString::number(f), f);
    vehicleTypeChoice_->setCurrentIndex(0);
    filling_ = false;
}

void CTabelleStatus::FillDeviceChoice() {
    int lowest = 1;
    int highest = 0;
    {
        auto m = doc_.LockModel();
        lowest = m.glob().minDevice;
        highest = m.glob().DeviceLoopMax();
    }
    filling_ = true;
    deviceChoice_->clear();
    for (int d = lowest; d <= highest; ++d)
        deviceChoice_->addItem(QString::number(d), d);
    ChooseEntry(deviceChoice_, static_cast<int>(session_.SelectedDevice()));
    filling_ = false;
}

void CTabelleStatus::FillLists(unsigned device) {
    shownDevice_ = device;
    shownVehicleType_ = vehicleType_;
    std::array<std::vector<TableStatusRow>, 3> rows;
    StandingNotes notes;
    {
        auto m = doc_.LockModel();
        for (StatusList which : kLists)
            rows[static_cast<size_t>(which)] = TableStatusRows(
                m, which, device, which == StatusList::VehicleType ? vehicleType_ : 0);
        notes = StandingNotesOf(m, session_.Shared(), device);
    }
    for (StatusList which : kLists)
        Parts(which).model->Refill(std::move(rows[static_cast<size_t>(which)]), notes);
    CompareButtonForSelection();
    ChooseEntry(deviceChoice_, static_cast<int>(device));
    ChooseEntry(vehicleTypeChoice_, static_cast<int>(vehicleType_));
}

void CTabelleStatus::FillVehicleTypeList() {
    shownVehicleType_ = static_cast<unsigned>(ChoiceValue(vehicleTypeChoice_));
    std::vector<TableStatusRow> rows;
    StandingNotes notes;
    {
        auto m = doc_.LockModel();
        rows = TableStatusRows(m, StatusList::VehicleType, shownDevice_, shownVehicleType_);
        notes = StandingNotesOf(m, session_.Shared(), shownDevice_);
    }
    Parts(StatusList::VehicleType).model->Refill(std::move(rows), notes);
    CompareButtonForSelection();
}

void CTabelleStatus::RefreshChecksums(int device) {
    if (static_cast<unsigned>(device) != shownDevice_) return;
    std::array<std::vector<TableStatusRow>, 3> rows;
    StandingNotes notes;
    {
        auto m = doc_.LockModel();
        for (StatusList which : kLists) {
            rows[static_cast<size_t>(which)] = TableStatusRows(
                m, which, shownDevice_, which == StatusList::VehicleType ? shownVehicleType_ : 0);
        }
        notes = StandingNotesOf(m, session_.Shared(), shownDevice_);
    }
    for (StatusList which : kLists)
        Parts(which).model->Refill(std::move(rows[static_cast<size_t>(which)]), notes);
    CompareButtonForSelection();
}

void CTabelleStatus::RowChosen(StatusList which, int row) {
    // There is one selection across the three lists, so the cursors of the other two are cleared.
    // They then report no valid current cell, which the connection in BuildLists ignores.
    selection_ = {true, which, row};
    for (StatusList other : kLists) {
        if (other != which) Parts(other).list->ClearCursor();
    }
    ButtonsForSelection();
    // The table number follows from the list and row alone, so type and length also appear for a
    // row showing "-".
    const Definition d = DefinitionOf(doc_, StatusRowTable(which, row));
    Parts(which).typeValue->setText(ModuleText("GetTableTypeText", d.type));
    Parts(which).lengthValue->setText(QString::number(d.byteCount));
}

void CTabelleStatus::ButtonsForSelection() {
    editButton_->setEnabled(selection_.any);
    copyButton_->setEnabled(selection_.any);
    // Pasting needs a target and a source; a catalogue number of 0 means that nothing has been
    // copied yet.
    pasteButton_->setEnabled(selection_.any && copied_.catalogue != 0);
    CompareButtonForSelection();
}

// Comparing makes sense only with a device on display, a stored table in the selected row and
// differing checksums. The row is checked against the count before Row(), which does not check it.
void CTabelleStatus::CompareButtonForSelection() {
    bool differs = false;
    if (selection_.any && shownDevice_ != 0 &&
        selection_.row < Parts(selection_.list).model->rowCount()) {
        const TableStatusRow& row = Parts(selection_.list).model->Row(selection_.row);
        differs = row.catalogue != 0 && row.checksumsDiffer;
    }
    compareButton_->setEnabled(differs);
}

void CTabelleStatus::CompareSelectedTable() {
    if (!selection_.any || shownDevice_ == 0) return;
    if (selection_.row >= Parts(selection_.list).model->rowCount()) return;
    const TableStatusRow& row = Parts(selection_.list).model->Row(selection_.row);
    // The same conditions as for the button, tested again against the rows as they are now.
    if (row.catalogue == 0 || !row.checksumsDiffer) return;
    host_->CompareTable(row.catalogue, shownDevice_);
    FocusSelectedList();
}

void CTabelleStatus::ModeCellClicked(StatusList which, int row) {
    const unsigned t = StatusRowTable(which, row);
    const Definition d = DefinitionOf(doc_, t);
    // A table with autoSyncUp set has no mode to choose, so the click ends before any password is
    // asked for.
    if (d.autoSyncUp) return;
    if (host_->CheckAccess(d.accessLevel) == 0) return;
    CListControlType1* list = Parts(which).list;
    list->SetCursor(row, kStatusColumnMode);
    // Read after the access check, which may have kept a dialog open, so the preselected entry
    // fits the current row. The user's choice arrives later in ModeChosen through choiceMade.
    const uint32_t item = Parts(which).model->Row(row).itemValue;
    list->ChooseAtCursor({}, PreselectedModeChoice(item));
}

void CTabelleStatus::ModeChosen(StatusList which, int row, int entry) {
    // entry is used as an index into kModeChoices below, so a value outside it, such as -1, is
    // dropped.
    if (entry < 0 || entry >= static_cast<int>(kModeChoices.size())) return;
    const ModeChoice& choice = kModeChoices[static_cast<size_t>(entry)];
    bool changed = false;
    {
        auto m = doc_.LockModel();
        const unsigned type = which == StatusList::VehicleType ? shownVehicleType_ : 0;
        changed = ApplyModeChoice(m, which, row, session_.SelectedDevice(), type, choice.value);
    }
    // Without a change in the model the cell keeps its old text. Otherwise only the Mode cell is
    // rewritten, without reading the rows again.
    if (!changed) return;
    TableStatusModel* model = Parts(which).model;
    model->setData(model->index(row, kStatusColumnMode), QString::fromLatin1(choice.text),
                   Qt::EditRole);
}

void CTabelleStatus::DeviceChosen() {
    if (filling_) return;
    const int chosen = ChoiceValue(deviceChoice_);
    const auto device = static_cast<uint8_t>(chosen);
    // A choice made here is not a device selection: no console line, no message to the thread,
    // and the status bar keeps its indicator.
    session_.ChooseDeviceQuietly(device);
    FillLists(device);
    (void)WriteVehicleLimits(doc_, device);
}

// Checks the selected table's definition, then opens the editor, asks how to proceed or says why
// it cannot be opened.
void CTabelleStatus::OpenSelectedTable() {
    if (!selection_.any) return;
    const TableStatusRow& row = Parts(selection_.list).model->Row(selection_.row);
    // A "-" row names no stored table: there is nothing to open.
    const uint16_t n = row.catalogue;
    if (n == 0) return;
    // n and d are copies. They still describe the table opened here if a refill replaces the row
    // while a dialog or the editor is open.
    const Definition d = DefinitionOf(doc_, row.table);
    switch (CheckTableOpening(d.type, d.byteCount, d.headerBytes)) {
        case OpenCheck::Undefined:
            host_->Ask(ModuleText("GetTextErrorAllgTable", 0), QStringLiteral("Error"),
                       MsgIcon::Exclamation, MsgButtons::Ok);
            // The only outcome that leaves early: the others, a cancelled question included, go on
            // to the checksum and the event below.
            return;
        case OpenCheck::AskHexadecimal:
            switch (host_->Ask(ModuleText("GetTextErrorAllgTable", 4), QString(), MsgIcon::Question,
                               MsgButtons::YesNoCancel)) {
                case MsgAnswer::Yes:
                    host_->EditTable(n, d.type);
                    break;
                // No leads to the layout view instead, which needs a selected device; without one
                // nothing opens, just as with Cancel.
                case MsgAnswer::No:
                    if (session_.SelectedDevice() != 0) host_->ShowLayoutView();
                    break;
                default:
                    break;
            }
            break;
        case OpenCheck::LengthNotEven:
            host_->Ask(FormatModuleText("GetTextErrorAllgTable", 2, {d.byteCount}), QString(),
                       MsgIcon::Exclamation, MsgButtons::Ok);
            break;
        case OpenCheck::LengthNotByThree:
            host_->Ask(FormatModuleText("GetTextErrorAllgTable", 3, {d.byteCount}), QString(),
                       MsgIcon::Exclamation, MsgButtons::Ok);
            break;
        case OpenCheck::HeaderNotFitting:
            host_->Ask(ModuleText("GetTextErrorAllgTable", 5), QString(), MsgIcon::Exclamation,
                       MsgButtons::Ok);
            break;
        case OpenCheck::Open:
            host_->EditTable(n, d.type);
            break;
    }
    // The checksum is renewed before the event, so that lists filled because of it read the new
    // value.
    doc_.RecalcPcCrc(n, false);
    events_.TablesChanged(ChoiceValue(deviceChoice_));
}

// Remembers where the table is, not its contents: PasteTable gets the model and these numbers, so
// changes made to the source before pasting are pasted too.
void CTabelleStatus::CopySelectedTable() {
    if (!selection_.any) return;
    if (host_->CheckAccess(kAccessLevelAdmin) == 0) return;
    // Fetched after the access check, during which the rows may have been refilled.
    const TableStatusRow& row = Parts(selection_.list).model->Row(selection_.row);
    if (row.catalogue != 0) {
        const bool perDevice = selection_.list != StatusList::Global;
        copied_.catalogue = row.catalogue;
        copied_.table = row.table;
        // Numbers that do not apply are set to 0, so nothing remains of an earlier copy: a global
        // table gets device 0 and type 0, a device table its device and type 0.
        copied_.device = perDevice ? shownDevice_ : 0;
        copied_.vehicleType = selection_.list == StatusList::VehicleType ? shownVehicleType_ : 0;
        ShowCopied();
    }
    FocusSelectedList();
}

void CTabelleStatus::ShowCopied() {
    copiedGroup_->setEnabled(true);
    const unsigned t = copied_.table;
    copiedValues_[0]->setText(QString::number(t));
    // Tables 1 to 20 show no device. Table 20 gives "--", table 21 the number of the device it was
    // copied from.
    copiedValues_[1]->setText(t == 0 || t > 20 ? QString::number(copied_.device)
                                               : QStringLiteral("--"));
    copiedValues_[2]->setText(t >= kFirstVehicleTypeTable ? QString::number(copied_.vehicleType)
                                                          : QStringLiteral("--"));
    // copied_ now names a source, so the paste button can be enabled for the current selection.
    ButtonsForSelection();
}

void CTabelleStatus::PasteOntoSelectedTable() {
    if (!selection_.any || copied_.catalogue == 0) return;
    if (host_->CheckAccess(kAccessLevelAdmin) == 0) return;
    // A copy: the question below lets the list refill.
    const TableStatusRow row = Parts(selection_.list).model->Row(selection_.row);
    PasteResult result = PasteResult::NoTable;
    {
        auto m = doc_.LockModel();
        result = CheckPaste(m, copied_, row.catalogue, row.table);
    }
    // Under the upload release the device's copy would replace the pasted one: asked first;
    // cancelled, the stored table stays as it is.
    if (result == PasteResult::Copied && !MayCommitEdit(&session_, *host_, {row.catalogue})) {
        FocusSelectedList();
        return;
    }
    if (result == PasteResult::Copied) {
        auto m = doc_.LockModel();
        result = PasteTable(m, copied_, row.catalogue, row.table);
    }
    switch (result) {
        case PasteResult::TypesDiffer:
            host_->Ask(ModuleText("GetTextErrorCopyTable", 0), QString(), MsgIcon::Exclamation,
                       MsgButtons::Ok);
            break;
        case PasteResult::LengthsDiffer:
            host_->Ask(ModuleText("GetTextErrorCopyTable", 1), QString(), MsgIcon::Exclamation,
                       MsgButtons::Ok);
            break;
        case PasteResult::Copied:
            events_.TablesChanged(ChoiceValue(deviceChoice_));
            break;
        case PasteResult::NoTable:
        case PasteResult::SameTable:
            break;
    }
    FocusSelectedList();
}

// Returns the keyboard to the list after a button or dialog, so that its copy and paste keys work
// on at the selected row.
void CTabelleStatus::FocusSelectedList() {
    if (selection_.any) Parts(selection_.list).list->setFocus(Qt::OtherFocusReason);
}

// Moving the focus to one of the choice boxes disables edit, copy and paste until a row is chosen
// again. The event is only observed and still reaches the box.
bool CTabelleStatus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn &&
        (watched == deviceChoice_ || watched == vehicleTypeChoice_)) {
        editButton_->setEnabled(false);
        copyButton_->setEnabled(false);
        // With nothing copied the button is already disabled, as ButtonsForSelection enables it
        // only when there is a source.
        if (copied_.catalogue != 0) pasteButton_->setEnabled(false);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace trovana
