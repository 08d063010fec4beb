#include "views/anlage_tabelle_view.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QVBoxLayout>

#include "comm/operator_session.h"
#include "guikit/beside_or_below_layout.h"
#include "guikit/model_events.h"
#include "guikit/qt_owned.h"
#include "guikit/qt_text.h"
#include "guikit/upload_edit_question.h"
#include "model/document.h"
#include "model/layout_check.h"
#include "model/layout_edit.h"
#include "model/table_status.h"
#include "storage/layout_edit_load.h"
#include "views/anlage_tabelle_list.h"
#include "views/anlage_tabelle_model.h"
#include "views/edit_calculator.h"

namespace trovana {

namespace {

// SetLabels uses slots 0 to 2 for the value fields, 3 for the power module list, 4 for the help
// button and 5 for the calculator.
constexpr size_t kLabelSlots = 6;
constexpr std::array<LayoutList, 3> kLists{LayoutList::Segments, LayoutList::Couplings,
                                           LayoutList::PowerModules};
constexpr std::array<int, kSegmentColumns> kSegmentWidths{32, 50, 60, 60, 30, 25, 25, 25, 25,
                                                          25, 35, 30, 30, 30, 30, 90, 82};
constexpr std::array<int, kSideColumns> kIkbWidths{32, 40, 40, 40, 40, 57};
constexpr std::array<int, kSideColumns> kModuleWidths{35, 50, 50, 40, 40, 40};

QString LabelText(size_t slot) {
    return ModuleRecordText("GetStaticTextAnlView", kLabelSlots, slot);
}

}  // namespace

CAnlageTabelleView::CAnlageTabelleView(CTrovana3Doc& doc, OperatorSession& session,
                                       ModelEvents& events, std::unique_ptr<AnlageTabelleHost> host,
                                       QWidget* parent)
    : QWidget(parent), doc_(doc), session_(session), events_(events), host_(std::move(host)) {
    setObjectName(QStringLiteral("CAnlageTabelleView"));
    BuildLists();
    BuildFields();
    // The lists keep their column widths; the value fields, buttons and calculator stand
    // beside them where the pane is wide enough and below them otherwise.
    auto* lists = MakeOwned<QWidget>(this);
    auto* layout = MakeOwned<QGridLayout>(lists);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(listLabels_[0], 0, 0);
    layout->addWidget(lists_[0], 1, 0, 4, 1);
    layout->addWidget(listLabels_[1], 0, 1);
    layout->addWidget(lists_[1], 1, 1);
    layout->addWidget(listLabels_[2], 2, 1);
    layout->addWidget(lists_[2], 3, 1);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);
    layout->setRowStretch(3, 1);
    // The value fields with the buttons, and the calculator: side by side where the panel is
    // wide (below the lists), one above the other where it is narrow (beside them).
    auto* sidePanel = MakeOwned<QWidget>(this);
    sidePanel->setObjectName(QStringLiteral("layoutSidePanel"));
    auto* fieldsPanel = MakeOwned<QWidget>(sidePanel);
    auto* side = MakeOwned<QVBoxLayout>(fieldsPanel);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(deviceGroup_);
    auto buttons = std::make_unique<QHBoxLayout>();
    buttons->addWidget(testButton_);
    buttons->addWidget(helpButton_);
    buttons->addWidget(okButton_);
    side->addLayout(buttons.release());
    side->addStretch(1);
    fieldsPanel->setMaximumWidth(320);
    auto* sideLayout = MakeOwned<BesideOrBelowLayout>(sidePanel, fieldsPanel, calculator_);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    MakeOwned<BesideOrBelowLayout>(this, lists, sidePanel);

    connect(&events_, &ModelEvents::projectOpened, this, [this] { SetLabels(); });
    // Nothing of a closed project stays in the lists or counts as unapplied.
    connect(&events_, &ModelEvents::projectClosed, this, [this] {
        DiscardChanges();
        sheet_ = LayoutSheet{};
        ResetModels();
        filledOnce_ = false;
        shownDevice_ = 0;
        for (QLineEdit* field : fields_)
            field->clear();
    });
    // The test completed the edit model (dummy rows) right after it took the lists: the lists
    // show it, and edits not yet applied stay marked as such.
    connect(&events_, &ModelEvents::layoutModelRefreshed, this, [this](int) {
        if (filledOnce_) Fill(!state_.HasUnappliedChanges());
    });
    okButton_->setEnabled(false);
    SetLabels();
}

CAnlageTabelleView::~CAnlageTabelleView() {
    // The lists still ask their models while the widget base hides them, after the sheet the
    // models show is gone: they let go of their models first.
    for (CListTabelleAnlage* list : lists_)
        if (list) list->setModel(nullptr);
}

// Creates each list with its model and connects both to the view. The position in lists_, models_
// and listLabels_ is the value of LayoutList, which is also the kind the list gets.
void CAnlageTabelleView::BuildLists() {
    for (LayoutList which : kLists) {
        const auto i = static_cast<size_t>(which);
        auto* list = MakeOwned<CListTabelleAnlage>(this, static_cast<int>(i));
        // The model keeps a reference to sheet_, so later code assigns new contents to that member
        // and then resets the models.
        auto* model = MakeOwned<AnlageTabelleModel>(list, which, sheet_);
        list->setModel(model);
        list->setObjectName(QStringLiteral("layoutList%1").arg(i));
        // The list asks through this callback before it opens an editor; commands on whole rows
        // make the same check in their own methods.
        list->SetAccessCheck([this] { return host_->CheckAccess(kAccessLevelAdmin) != 0; });
        lists_[i] = list;
        models_[i] = model;
        listLabels_[i] = MakeOwned<QLabel>(this);
        listLabels_[i]->setBuddy(list);
        connect(list, &CListTabelleAnlage::cellCommitted, this,
                [this, which](int r, int c, const QString& t) { CellCommitted(which, r, c, t); });
        connect(list, &CListTabelleAnlage::cursorRowChanged, this,
                [this, which](int r) { CursorMoved(which, r); });
        // Connected after setModel, because setModel gives the list a new selection model and a
        // connection to an earlier one would stay silent.
        connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, list, model](const QModelIndex& current) {
                    // On a read-only column the whole row is highlighted, since no single cell can
                    // be edited there; -1 takes the highlight away.
                    const bool whole = current.isValid() && !list->ColumnEditable(current.column());
                    model->SetHighlightedRow(whole ? current.row() : -1);
                });
    }
    CListTabelleAnlage* segments = List(LayoutList::Segments);
    for (int c = 0; c < kSegmentColumns; ++c)
        segments->setColumnWidth(c, kSegmentWidths[static_cast<size_t>(c)]);
    // The row number and the length can't be typed into; cursor moves to the side skip these
    // columns.
    for (int c : {0, kSegColLength})
        segments->SetColumnEditable(c, false);
    segments->SetHexColumn(kColFlags);
    for (int c = 0; c < kSideColumns; ++c) {
        List(LayoutList::Couplings)->setColumnWidth(c, kIkbWidths[static_cast<size_t>(c)]);
        List(LayoutList::PowerModules)->setColumnWidth(c, kModuleWidths[static_cast<size_t>(c)]);
    }
    List(LayoutList::Couplings)->SetColumnEditable(0, false);
    List(LayoutList::Couplings)->SetColumnEditable(5, false);
    List(LayoutList::PowerModules)->SetColumnEditable(0, false);
    List(LayoutList::PowerModules)->SetColumnEditable(kModColPlantAddress, false);
    List(LayoutList::PowerModules)->SetHexColumn(3);
    List(LayoutList::PowerModules)->SetHexColumn(5);
    // Enough room for the columns and a useful number of rows; the splitter gives the rest.
    for (size_t i = 0; i < lists_.size(); ++i) {
        CListTabelleAnlage* list = lists_[i];
        const int rows = i == 0 ? 16 : 7;
        list->setMinimumWidth(list->horizontalHeader()->length() + 2 * list->frameWidth() +
                              list->verticalScrollBar()->sizeHint().width());
        list->setMinimumHeight(list->horizontalHeader()->sizeHint().height() +
                               rows * list->verticalHeader()->defaultSectionSize() +
                               2 * list->frameWidth());
    }

    // Only the segment list is connected to the row commands. The side lists emit copyKey and
    // pasteKey too, but nothing here listens to them.
    connect(segments, &CListTabelleAnlage::insertKey, this, [this] { InsertRows(); });
    connect(segments, &CListTabelleAnlage::deleteKey, this, [this] { DeleteRows(); });
    connect(segments, &CListTabelleAnlage::copyKey, this, [this] { CopyRows(); });
    connect(segments, &CListTabelleAnlage::pasteKey, this, [this] { PasteRows(); });
    connect(segments, &CListTabelleAnlage::flagsCellClicked, this,
            [this](int r) { FlagsClicked(r); });
    connect(segments, &CListTabelleAnlage::valueDropped, this,
            [this](int r, int c, const QString& t) { DropValue(r, c, t); });
    connect(segments, &CListTabelleAnlage::contextMenuAt, this, [this](int, int, QPoint global) {
        const auto menu = BuildContextMenu();
        // exec() returns null when the menu is dismissed. The chosen action belongs to the menu,
        // so the menu has to live until the id has been read.
        if (const QAction* chosen = menu->exec(global)) RunMenuCommand(chosen->data().toInt());
    });
}

void CAnlageTabelleView::BuildFields() {
    deviceGroup_ = MakeOwned<QGroupBox>(this);
    deviceGroup_->setObjectName(QStringLiteral("deviceGroup"));
    auto* grid = MakeOwned<QGridLayout>(deviceGroup_);
    // The order has to follow ValueField, since eventFilter turns the index into that type;
    // SetLabels relies on the same order.
    static constexpr const char* kNames[] = {"powerModuleOffset", "firstIkbAddress", "typeCode"};
    for (size_t i = 0; i < fields_.size(); ++i) {
        fieldLabels_[i] = MakeOwned<QLabel>(deviceGroup_);
        fields_[i] = MakeOwned<QLineEdit>(deviceGroup_);
        fields_[i]->setObjectName(QString::fromLatin1(kNames[i]));
        fieldLabels_[i]->setBuddy(fields_[i]);
        // Entering and leaving a field are noticed through its focus events in eventFilter; no
        // text signal is connected.
        fields_[i]->installEventFilter(this);
        fields_[i]->setMaximumWidth(90);
        grid->addWidget(fieldLabels_[i], static_cast<int>(i), 0);
        grid->addWidget(fields_[i], static_cast<int>(i), 1);
    }
    // Digits only; the empty text is allowed as well.
    Field(ValueField::TypeCode)
        ->setValidator(MakeOwned<QRegularExpressionValidator>(
            Field(ValueField::TypeCode), QRegularExpression(QStringLiteral("[0-9]*"))));
    testButton_ = MakeOwned<QPushButton>(this, QStringLiteral("Test"));
    testButton_->setObjectName(QStringLiteral("test"));
    helpButton_ = MakeOwned<QPushButton>(this);
    helpButton_->setObjectName(QStringLiteral("help"));
    okButton_ = MakeOwned<QPushButton>(this, QStringLiteral("OK"));
    okButton_->setObjectName(QStringLiteral("apply"));
    // In a dialog an auto-default button would react to Return, which the lists use to move the
    // cursor.
    for (QPushButton* b : {testButton_, helpButton_, okButton_})
        b->setAutoDefault(false);
    calculator_ = MakeOwned<CCalculatorGroup>(this);
    calculator_->setMaximumWidth(320);
    deviceGroup_->setMaximumWidth(320);
    connect(testButton_, &QPushButton::clicked, this, [this] { RunTest(); });
    connect(helpButton_, &QPushButton::clicked, this, [this] { host_->ShowHelp(); });
    connect(okButton_, &QPushButton::clicked, this, [this] { (void)ApplyChanges(true); });
}

// Called at construction, when a project opens and after each Fill, so the texts follow the
// language and the title follows the selected device.
void CAnlageTabelleView::SetLabels() {
    const LanguageSwitch* language = doc_.GetLanguageSwitch();
    // Without a language switch the German texts are used.
    const bool german = language == nullptr || language->CurrentLanguage() == 0;
    listLabels_[0]->setText(QStringLiteral("Segment"));
    listLabels_[1]->setText(QStringLiteral("Ikb"));
    if (german) {
        fieldLabels_[0]->setText(QStringLiteral("Offset Leistungsmodul :"));
        fieldLabels_[1]->setText(QStringLiteral("Adr. 1. IKB-Modul :"));
        fieldLabels_[2]->setText(QStringLiteral("Vok Typ Code :"));
        listLabels_[2]->setText(QStringLiteral("Leistungsmodul"));
        helpButton_->setText(QStringLiteral("Hilfe"));
        calculator_->setTitle(QStringLiteral("Taschenrechner"));
    } else {
        for (size_t i = 0; i < fieldLabels_.size(); ++i)
            fieldLabels_[i]->setText(LabelText(i));
        listLabels_[2]->setText(LabelText(3));
        helpButton_->setText(LabelText(4));
        calculator_->setTitle(LabelText(5));
    }
    for (size_t i = 0; i < lists_.size(); ++i) {
        // The models read their headings from the text module again, as the language may have
        // changed since.
        models_[i]->SetHeaders();
        // Taken from the label, so this has to come after the label texts are set.
        lists_[i]->setAccessibleName(listLabels_[i]->text());
    }
    for (size_t i = 0; i < fields_.size(); ++i)
        fields_[i]->setAccessibleName(fieldLabels_[i]->text());
    // The title shows the selected device, or 0 when the selection is out of range; the lists may
    // still belong to shownDevice_.
    const int d = DeviceInRange();
    deviceGroup_->setTitle(QStringLiteral("%1 %2").arg(ModuleText("GetStaticVokNr")).arg(d));
}

int CAnlageTabelleView::DeviceInRange() const {
    const unsigned selected = session_.SelectedDevice();
    int highest = 0;
    {
        auto m = doc_.LockModel();
        highest = m.glob().DeviceLoopMax();
    }
    return selected >= 1 && static_cast<int>(selected) <= highest ? static_cast<int>(selected) : 0;
}

int CAnlageTabelleView::ListDevice() const {
    int highest = 0;
    {
        auto m = doc_.LockModel();
        highest = m.glob().DeviceLoopMax();
    }
    const int d = static_cast<int>(shownDevice_);
    return d >= 1 && d <= highest ? d : 0;
}

void CAnlageTabelleView::Rebuild(unsigned device) {
    int highest = 0;
    {
        auto m = doc_.LockModel();
        highest = m.glob().DeviceLoopMax();
    }
    const unsigned d = static_cast<int>(device) <= highest ? device : 0;
    if (filledOnce_ && state_.HasUnappliedChanges()) {
        // The edits of the device shown stay; another device was chosen after the question.
        if (d == shownDevice_) return;
        DiscardChanges();
    }
    LoadLayoutEdit(doc_, static_cast<int>(d));
    Fill(true);
}

void CAnlageTabelleView::DeviceLayoutArrived(unsigned device, bool newData) {
    if (!state_.RequestRefill()) {
        if (!newData) return;
        const std::string line = ToCp1252Lossy(
            QStringLiteral("Anlagentabelle Vok:%1: neue Daten vom Vok, nicht übernommene "
                           "Änderungen bleiben erhalten")
                .arg(shownDevice_));
        doc_.AddConsoleLine(line);
        return;
    }
    Rebuild(device);
}

void CAnlageTabelleView::DiscardChanges() {
    (void)state_.Settled();
    // The button is enabled only while there is something to apply, so it changes together with
    // the state.
    okButton_->setEnabled(false);
}

void CAnlageTabelleView::Fill(bool listsFilled) {
    LayoutSheet next;
    {
        auto m = doc_.LockModel();
        shownDevice_ = m.layoutEdit().device;
        next = SheetFromEdit(m, m.layoutEdit(), shownDevice_);
    }
    sheet_ = std::move(next);
    ResetModels();
    if (listsFilled) state_.Filled();
    filledOnce_ = true;
    okButton_->setEnabled(state_.StructureChanged() || !listsFilled);
    Field(ValueField::FirstIkb)->setText(FromCp1252(sheet_.firstIkbAddress));
    Field(ValueField::Offset)->setText(FromCp1252(sheet_.powerModuleOffset));
    Field(ValueField::TypeCode)->setText(FromCp1252(sheet_.typeCode));
    SetLabels();
}

void CAnlageTabelleView::ResetModels() {
    for (AnlageTabelleModel* model : models_)
        model->Reset();
}

void CAnlageTabelleView::WriteListsToEdit() {
    GiveSegmentTexts();
    auto m = doc_.LockModel();
    GiveSheetToEdit(sheet_, m.layoutEdit());
}

void CAnlageTabelleView::GiveSegmentTexts() {
    // Before the first fill there is neither a sheet nor a device that the texts could belong to.
    if (!filledOnce_) return;
    // The rows belong to the device they were filled for.
    const std::vector<SegmentListRow> rows = DescriptionRows(sheet_);
    auto m = doc_.LockModel();
    RebuildSegmentTexts(m, static_cast<int>(shownDevice_), rows);
}

void CAnlageTabelleView::Changed(LayoutPart part) {
    state_.MarkModified(part);
    okButton_->setEnabled(true);
}

// Tests the lists as they stand, unapplied edits included, without storing anything in the device
// tables. The refresh signal afterwards brings completed rows back into the lists.
void CAnlageTabelleView::RunTest() {
    WriteListsToEdit();
    (void)TestLayout(doc_, ListDevice());
}

MsgAnswer CAnlageTabelleView::AskQuestion(const char* exportName, uint32_t index, MsgIcon icon) {
    return host_->Ask(ModuleText(exportName, index), QString(), icon, MsgButtons::YesNo);
}

bool CAnlageTabelleView::ApplyChanges(bool ask) {
    if (DeviceInRange() == 0) return false;
    // The lists go to the device they were filled for, even when another one was selected
    // meanwhile while the view was not shown.
    const int d = ListDevice();
    if (d == 0) return false;
    if (ask &&
        AskQuestion("GetTextMessageBoxesAnlTabView", 0, MsgIcon::Exclamation) != MsgAnswer::Yes)
        return true;
    std::vector<unsigned> tables;
    {
        auto m = doc_.LockModel();
        tables = LayoutStoreTables(m, d);
    }
    if (!MayCommitEdit(&session_, *host_, tables)) {
        // Cancelled under the upload release: the lists show the stored layout again.
        DiscardChanges();
        LoadLayoutEdit(doc_, d);
        Fill(true);
        return true;
    }
    const LayoutViewState::Flags before = state_.BeginApply();
    WriteListsToEdit();
    const uint16_t findings = TestLayout(doc_, d);
    if (findings != 0 && ask &&
        AskQuestion("GetTextMessageBoxesAnlTabView", 1, MsgIcon::Stop) == MsgAnswer::Yes) {
        // Cancelled: the edits stay unapplied and marked as such, the lock with them.
        state_.RestoreAfterCancel(before);
        return false;
    }
    StoreLayoutEdit(doc_, d);
    okButton_->setEnabled(false);
    events_.TablesChanged(d);
    if (state_.Settled()) {
        // Layout data that arrived meanwhile was held back; the device tables now hold the
        // applied edits, which the lists show again.
        LoadLayoutEdit(doc_, d);
        Fill(true);
    }
    return true;
}

bool CAnlageTabelleView::eventFilter(QObject* watched, QEvent* event) {
    for (size_t i = 0; i < fields_.size(); ++i) {
        // Focus events of other watched objects match no field and just pass through.
        if (watched != fields_[i]) continue;
        if (event->type() == QEvent::FocusIn) ValueFieldEntered(static_cast<ValueField>(i));
        if (event->type() == QEvent::FocusOut) ValueFieldLeft(static_cast<ValueField>(i));
    }
    // The event is not consumed; the field still needs it for its cursor and its own focus
    // handling.
    return QWidget::eventFilter(watched, event);
}

void CAnlageTabelleView::ValueFieldEntered(ValueField field) {
    const auto i = static_cast<size_t>(field);
    // Keeps the text found on entry; ValueFieldLeft compares with it and falls back on it when
    // access is refused.
    remembered_[i] = ToCp1252Lossy(fields_[i]->text());
}

void CAnlageTabelleView::ValueFieldLeft(ValueField field) {
    const auto i = static_cast<size_t>(field);
    QLineEdit* edit = fields_[i];
    const std::string text = ToCp1252Lossy(edit->text());
    if (remembered_[i].empty()) remembered_[i] = text;
    // Just passing through a field is no edit and asks for no access.
    if (text == remembered_[i]) return;
    if (host_->CheckAccess(kAccessLevelAdmin) == 0) {
        // Without access the old text returns, and neither the sheet nor the state has been
        // touched yet.
        edit->setText(FromCp1252(remembered_[i]));
        return;
    }
    Changed(LayoutPart::ValueFields);
    switch (field) {
        case ValueField::Offset:
            sheet_.powerModuleOffset = text;
            // Gets the old offset as an argument, since the sheet already holds the new one.
            OffsetChanged(sheet_, remembered_[i]);
            // The power module list is reset because its texts may have changed with the offset.
            Model(LayoutList::PowerModules)->Reset();
            break;
        case ValueField::TypeCode:
            sheet_.typeCode = text;
            // When the limit changed the value, the field shows the limited one from the sheet and
            // not what was typed.
            if (LimitTypeCode(sheet_)) edit->setText(FromCp1252(sheet_.typeCode));
            break;
        case ValueField::FirstIkb:
            sheet_.firstIkbAddress = text;
            break;
    }
    // Read from the field and not from the typed text, so a limited type code is what the next
    // comparison starts from.
    remembered_[i] = ToCp1252Lossy(edit->text());
}

}  // namespace trovana
