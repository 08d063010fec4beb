#include "dialogs/dialog_parameters.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <memory>

#include "dialogs/ip_options_dlg.h"
#include "guikit/ok_cancel_box.h"
#include "guikit/qt_owned.h"
#include "guikit/qt_text.h"
#include "model/document.h"
#include "model/mode_choice.h"

namespace trovana {
namespace {

constexpr int kSettingsListKind = 4;
constexpr int kLastOfferedType = 11;
// Slots 0 to 22 cover all labels: the constants below name the dialog's own texts, the seven
// column headings use 12 to 18, and the constructor passes the field labels' slots 2 to 9, 20 and
// 21 as plain numbers.
constexpr size_t kLabelSlots = 23;
// The label slots of the dialog's own texts.
constexpr size_t kSlotCaption = 0;
constexpr size_t kSlotGroup = 1;
constexpr size_t kSlotTables = 10;
constexpr size_t kSlotCancel = 11;
constexpr size_t kSlotFirstHeader = 12;
constexpr size_t kSlotHelp = 19;
constexpr size_t kSlotIkbButton = 22;

QString LabelText(size_t slot) {
    return ModuleRecordText("GetStaticTextGlobParamDlg", kLabelSlots, slot);
}

// Refuses what a name may not hold where it is typed (the core's list of characters).
class NameValidator final : public QValidator {
  public:
    using QValidator::QValidator;
    // Invalid makes the line edit refuse the keystroke. A character that Windows-1252 cannot
    // represent is refused too, since names are stored in that code page.
    State validate(QString& input, int&) const override {
        const auto bytes = ToCp1252(input);
        if (!bytes) return Invalid;
        for (char c : *bytes)
            if (IsRefusedNameCharacter(c)) return Invalid;
        return Acceptable;
    }
};

QString TypeText(unsigned type) {
    return ModuleText("GetTableTypeText", type);
}

QString Warning(int index) {
    return ModuleText("GetParamDlgWarningText", static_cast<uint32_t>(index));
}

QString Cp(const std::string& s) {
    return FromCp1252(s);
}

}  // namespace

// The names come in the language loaded at the time of the call, so a language change requires
// calling this again.
DefaultTableNames LoadedDefaultTableNames() {
    DefaultTableNames names;
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = ToCp1252Lossy(ModuleRecordText("GetDefaultTableName", names.size(), i));
    return names;
}

CListCtrlGlobalParam::CListCtrlGlobalParam(ProjectSettingsForm& form, QWidget* parent)
    : CListCtrlBasis(kSettingsListKind, parent), form_(form), model_(kSettingsRows, 7) {
    model_.setHorizontalHeaderLabels(
        {"Nr.", "Name", "Mode", "AnzBytes", "TabellenTyp", "Header", "Freigabe"});
    setModel(&model_);
    FitColumns();
    for (int c : {kColNumber, kColMode, kColType, kColRelease})
        SetColumnEditable(c, false);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { ClickCell(index.row(), index.column()); });
    // A double click on a cell whose first click opened nothing opens it too.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!CellEditor()) ClickCell(index.row(), index.column());
    });
    connect(this, &CListCtrlBasis::choiceMade, this, &CListCtrlGlobalParam::Chosen);
    RefreshAll();
}

void CListCtrlGlobalParam::keyPressEvent(QKeyEvent* event) {
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (plain && CursorRow() >= 0) {
                ClickCell(CursorRow(), CursorColumn());
                event->accept();
                return;
            }
            break;
        default:
            break;
    }
    CListCtrlBasis::keyPressEvent(event);
}

void CListCtrlGlobalParam::RelabelHeaders() {
    // Column 0 takes slot 12 and column 6 takes slot 18. The widths are fitted again afterwards
    // because translated headings may be longer.
    for (int c = 0; c < 7; ++c)
        model_.setHeaderData(c, Qt::Horizontal,
                             LabelText(kSlotFirstHeader + static_cast<size_t>(c)));
    FitColumns();
}

void CListCtrlGlobalParam::FitColumns() {
    // The widths are those of the list at the classic small font; a larger font widens them, and
    // a heading is never cut.
    const int widths[] = {30, 140, 80, 70, 130, 53, 82};
    const QFontMetrics cells(font());
    const QFontMetrics heads(horizontalHeader()->font());
    // An average character width of 6 pixels is the basis: 9 pixels give 1.5 and widen the name
    // column from 140 to 210. A narrower font stays at 1.0, so columns never shrink below the base
    // widths.
    const double scale = std::max(1.0, cells.averageCharWidth() / 6.0);
    for (int c = 0; c < 7; ++c) {
        const QString head = model_.headerData(c, Qt::Horizontal).toString();
        setColumnWidth(c, std::max(static_cast<int>(widths[c] * scale),
                                   heads.horizontalAdvance(head) + 2 * heads.averageCharWidth()));
    }
}

QWidget* CListCtrlGlobalParam::CreateCellEditor(QWidget* parent, const QModelIndex& index,
                                                const EditorRequest& request) {
    QWidget* editor = CListCtrlBasis::CreateCellEditor(parent, index, request);
    if (index.column() == kColName) {
        // Only the name column restricts what can be typed. The validator belongs to the field and
        // is deleted with it. Length and header are limited later, in CommitText.
        if (auto* field = qobject_cast<QLineEdit*>(editor))
            field->setValidator(MakeOwned<NameValidator>(field));
    }
    return editor;
}

void CListCtrlGlobalParam::RefreshAll() {
    for (int r = 0; r < kSettingsRows; ++r)
        RefreshRow(r);
}

void CListCtrlGlobalParam::RefreshRow(int r) {
    const SettingsRow& row = form_.rows[static_cast<size_t>(r)];
    uint32_t value = row.modeValue | static_cast<uint32_t>(row.type) << 16;
    if (row.Grey()) value |= kItemGreyText;
    if (row.release) value |= 0x800;
    const QString texts[] = {QString::number(r + 1),
                             Cp(row.name),
                             Cp(row.modeText),
                             QString::number(row.length),
                             TypeText(row.type),
                             QString::number(row.headerBytes),
                             QString()};
    for (int c = 0; c < 7; ++c) {
        // The model makes the item on first use.
        QStandardItem* item = model_.itemFromIndex(model_.index(r, c));
        item->setText(texts[c]);
        item->setData(value, kItemValueRole);
        // The list opens the editors itself (edit field or selector) where its cells allow one.
        item->setEditable(c == kColName || c == kColLength || c == kColHeader || c == kColMode ||
                          (c == kColType && RowCellEditable(r)));
        if (c == kColRelease) {
            if (row.Grey()) {
                item->setData(QVariant(), Qt::CheckStateRole);
            } else {
                item->setData(row.release ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
            }
        }
    }
}

// Decides what a click does by column. In a fixed row length, header and type are locked, while
// name and mode can still be changed. Clicks outside the settings rows are ignored.
void CListCtrlGlobalParam::ClickCell(int r, int column) {
    if (r < 0 || r >= kSettingsRows) return;
    SettingsRow& row = form_.rows[static_cast<size_t>(r)];
    const bool fixed = !RowCellEditable(r);
    // The cursor has to be moved first: EditCursorCell and ChooseAtCursor are given no position
    // and work on the cursor's cell.
    SetCursor(r, column);
    switch (column) {
        case kColName:
            EditCursorCell();
            break;
        case kColLength:
        case kColHeader:
            if (!fixed) EditCursorCell();
            break;
        case kColMode: {
            QStringList entries;
            for (const ModeChoice& c : kModeChoices)
                entries << c.text;
            // The index in this list is the index in kModeChoices, and Chosen receives it as
            // entry.
            ChooseAtCursor(entries, PreselectedModeChoice(row.modeValue));
            break;
        }
        case kColType:
            if (!fixed) {
                QStringList entries;
                for (int t = 0; t <= kLastOfferedType; ++t)
                    entries << TypeText(static_cast<unsigned>(t));
                // Entry numbers equal type numbers because the list starts at 0. A row with a
                // higher type, such as 14, is preselected at 11; its stored type changes only if
                // an entry is chosen.
                ChooseAtCursor(entries, std::min<int>(row.type, kLastOfferedType));
            }
            break;
        case kColRelease:
            // Release needs no editor: the click flips the value in the form and redraws the row.
            row.release = !row.release;
            RefreshRow(r);
            break;
        default:
            break;
    }
}

// Receives the entry picked in a list that ClickCell opened. A negative entry leaves the row as it
// was.
void CListCtrlGlobalParam::Chosen(int r, int column, int entry) {
    if (r < 0 || r >= kSettingsRows || entry < 0) return;
    SettingsRow& row = form_.rows[static_cast<size_t>(r)];
    if (column == kColMode) ChooseRowMode(row, entry);
    if (column == kColType && entry <= kLastOfferedType) row.type = static_cast<uint8_t>(entry);
    RefreshRow(r);
}

// Stores the text of a finished cell edit in the form after limiting it. The row is then redrawn,
// so the cell shows the value actually kept and not what was typed.
void CListCtrlGlobalParam::CommitText(const QModelIndex& index, const QString& text) {
    const int r = index.row();
    if (r < 0 || r >= kSettingsRows) return;
    SettingsRow& row = form_.rows[static_cast<size_t>(r)];
    const std::string typed = ToCp1252Lossy(text);
    switch (index.column()) {
        case kColName:
            // Also what was pasted into the field past its check.
            row.name = WithoutRefusedNameCharacters(typed);
            break;
        case kColLength:
            row.length = LimitRowLength(r, typed);
            break;
        case kColHeader:
            // The header limit depends on the row's current length, so the order in which the two
            // cells are edited matters.
            row.headerBytes = LimitRowHeader(typed, row.length);
            break;
        default:
            return;
    }
    RefreshRow(r);
}

CDialogParameters::CDialogParameters(CTrovana3Doc& doc, MessageAsker& ui, bool newProject,
                                     QWidget* parent)
    : QDialog(parent), doc_(doc), ui_(ui), port_(doc.udpPort.load()) {
    setWindowTitle(QStringLiteral("Projekt Einstellungen"));
    LanguageSwitch* language = doc_.GetLanguageSwitch();
    const unsigned current = language ? language->CurrentLanguage() : 0;
    if (newProject) {
        form_ = NewProjectForm(LoadedDefaultTableNames(), current);
        languageAtOpen_ = current;
    } else {
        auto m = doc_.LockModel();
        form_ = ReadProjectSettings(m, current);
        languageAtOpen_ = m.glob().language;
    }

    auto* top = MakeOwned<QVBoxLayout>(this);
    auto* group = MakeOwned<QGroupBox>(this, QStringLiteral("Projekt Parameter"));
    group_ = group;
    // Choices on the left, numbers on the right: the dialog stays short at large fonts.
    auto* columns = MakeOwned<QHBoxLayout>(group);
    auto fieldsOwned = std::make_unique<QFormLayout>();
    auto numbersOwned = std::make_unique<QFormLayout>();
    QFormLayout* fields = fieldsOwned.get();
    QFormLayout* numbers = numbersOwned.get();
    columns->addLayout(fieldsOwned.release(), 3);
    columns->addLayout(numbersOwned.release(), 2);
    const auto labelled = [&](QFormLayout* form, const QString& label, QWidget* field,
                              size_t slot) {
        auto* shown = MakeOwned<QLabel>(group, label);
        shown->setBuddy(field);
        form->addRow(shown, field);
        labelled_.emplace_back(shown, slot);
        // The field tells the accessibility bus what it is for.
        field->setAccessibleName(label);
    };
    const auto edit = [&](const QString& label, const std::string& text, int maxLength,
                          size_t slot) {
        auto* field = MakeOwned<QLineEdit>(group, Cp(text));
        if (maxLength > 0) field->setMaxLength(maxLength);
        field->installEventFilter(this);
        labelled(numbers, label, field, slot);
        return field;
    };
    const auto list = [&](const QString& label, const QStringList& entries, size_t slot) {
        auto* box = MakeOwned<QComboBox>(group);
        box->addItems(entries);
        labelled(fields, label, box, slot);
        return box;
    };
    nameField = MakeOwned<QLineEdit>(group, Cp(form_.projectName));
    nameField->setValidator(MakeOwned<NameValidator>(nameField));
    nameField->installEventFilter(this);
    labelled(fields, QStringLiteral("Projekt Name :"), nameField, 2);
    languageList = list(
        QStringLiteral("Sprache :"),
        {QStringLiteral("Deutsch"), QStringLiteral("English"), QStringLiteral("Fran\u00e7ais")}, 5);
    positionBitsList = list(QStringLiteral("Anz. PosBits vom Fz. :"), {}, 4);
    for (unsigned bits = 18; bits <= 22; ++bits)
        positionBitsList->addItem(Cp(PositionBitsText(bits)));
    commList = list(QStringLiteral("Kommunikation :"),
                    {QStringLiteral("COM"), QStringLiteral("TCP/IP")}, 21);
    parityList = list(QStringLiteral("Protokoll :"),
                      {QStringLiteral("OddParity"), QStringLiteral("MasterBit")}, 3);
    ikbButton = MakeOwned<QPushButton>(group, QStringLiteral("Ikb Adressen"));
    ikbButton->setAutoDefault(false);
    fields->addRow(QString(), ikbButton);
    minDeviceField = edit(QStringLiteral("Min. Vok Nummer :"), form_.minDevice, 0, 20);
    maxDeviceField = edit(QStringLiteral("Max. Vok Nummer :"), form_.maxDevice, 2, 6);
    maxNumberField = edit(QStringLiteral("Max Fz Nummer :"), form_.maxVehicleNumber, 3, 7);
    maxTypeField = edit(QStringLiteral("Max Fz-Typ :"), form_.maxVehicleType, 2, 8);
    minLengthField = edit(QStringLiteral("Min Fz-L\u00e4nge :"), form_.minVehicleLength, 4, 9);
    top->addWidget(group);

    tableLabel_ = MakeOwned<QLabel>(this, QStringLiteral("Tabellen Konfiguration :"));
    top->addWidget(tableLabel_);
    list_ = MakeOwned<CListCtrlGlobalParam>(this, form_);
    list_->setShowGrid(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Every column in view, and a dozen rows, at any font size.
    list_->setMinimumSize(
        std::max(620, list_->horizontalHeader()->length() +
                          list_->verticalScrollBar()->sizeHint().width() + 2 * list_->frameWidth()),
        std::max(200, list_->verticalHeader()->defaultSectionSize() * 12 +
                          list_->horizontalHeader()->sizeHint().height()));
    list_->setAccessibleName(QStringLiteral("Tabellen Konfiguration"));
    tableLabel_->setBuddy(list_);
    top->addWidget(list_, 1);
    top->addWidget(MakeOwnedButtons());

    languageList->setCurrentIndex(static_cast<int>(std::min(form_.language, 2U)));
    if (form_.positionBitsIndex >= 0) {
        positionBitsList->setCurrentIndex(form_.positionBitsIndex);
    } else {
        positionBitsList->setCurrentIndex(-1);
        positionBitsList->setEnabled(false);
    }
    commList->setCurrentIndex(form_.commType == kCommUdp ? 1 : 0);
    parityList->setCurrentIndex(form_.protocol != 0 ? 1 : 0);
    ApplyCommRule();
    connect(commList, &QComboBox::currentIndexChanged, this, [this](int) { ApplyCommRule(); });
    connect(ikbButton, &QPushButton::clicked, this, &CDialogParameters::EditIkbAddresses);
    connect(languageList, &QComboBox::currentIndexChanged, this,
            &CDialogParameters::LanguageChosen);
    connect(maxDeviceField, &QLineEdit::editingFinished, this, [this] {
        maxDeviceField->setText(Cp(LimitMaxDeviceField(ToCp1252Lossy(maxDeviceField->text()))));
    });
    connect(maxTypeField, &QLineEdit::editingFinished, this, [this] {
        maxTypeField->setText(Cp(LimitMaxVehicleTypeField(ToCp1252Lossy(maxTypeField->text()))));
    });
    auto* f1 = MakeOwned<QShortcut>(this, QKeySequence(Qt::Key_F1));
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, &CDialogParameters::ShowHelp);
    LanguageSwitch* now = doc_.GetLanguageSwitch();
    if (now && now->CurrentLanguage() != 0) Relabel();
}

// Adds a help button to the usual OK and Cancel and remembers the buttons that Relabel has to
// translate. Cancel is found by its role, so its position and text do not matter.
QDialogButtonBox* CDialogParameters::MakeOwnedButtons() {
    auto* buttons = MakeOkCancelBox(this);
    for (QAbstractButton* b : buttons->buttons())
        if (buttons->buttonRole(b) == QDialogButtonBox::RejectRole)
            cancelButton_ = qobject_cast<QPushButton*>(b);
    helpButton_ = buttons->addButton(QStringLiteral("Hilfe"), QDialogButtonBox::HelpRole);
    helpButton_->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &CDialogParameters::ShowHelp);
    return buttons;
}

void CDialogParameters::ShowHelp() {
    if (help_) help_(kHelpContextProjectSettings);
}

// Replaces the visible texts with those of the loaded language. The new language therefore has to
// be loaded before this is called.
void CDialogParameters::Relabel() {
    setWindowTitle(LabelText(kSlotCaption));
    group_->setTitle(LabelText(kSlotGroup));
    tableLabel_->setText(LabelText(kSlotTables));
    if (cancelButton_) cancelButton_->setText(LabelText(kSlotCancel));
    helpButton_->setText(LabelText(kSlotHelp));
    ikbButton->setText(LabelText(kSlotIkbButton));
    for (const auto& [label, slot] : labelled_) {
        if (auto* shown = qobject_cast<QLabel*>(label)) {
            shown->setText(LabelText(slot));
            if (QWidget* field = shown->buddy()) field->setAccessibleName(shown->text());
        }
    }
    list_->RelabelHeaders();
}

// Makes Enter finish the current field instead of closing the dialog. Moving the focus away
// triggers editingFinished, which applies the field's limits, and returning true keeps the key
// from reaching the default button. Other keys and events go to the base class.
bool CDialogParameters::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (auto* field = qobject_cast<QLineEdit*>(watched); field && field->hasFocus()) {
                setFocus(Qt::OtherFocusReason);
                // Without a focus of its own the dialog would leave it in the field.
                if (field->hasFocus()) field->clearFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString CDialogParameters::ProjectName() const {
    return Cp(form_.projectName);
}

void CDialogParameters::EditIkbAddresses() {
    CIpOptionsDlg dialog(ui_, doc_.ikbAddresses, port_, this);
    // The port is kept in the dialog for now; accept stores it in the document, so cancelling the
    // settings leaves the document's port unchanged.
    if (dialog.exec() == QDialog::Accepted) port_ = dialog.Port();
}

// The protocol choice applies only to the serial connection and the address button only to TCP/IP,
// which is entry 1. The disabled setting keeps its value and is still read by ReadFields.
void CDialogParameters::ApplyCommRule() {
    const bool udp = commList->currentIndex() == 1;
    parityList->setEnabled(!udp);
    ikbButton->setEnabled(udp);
}

void CDialogParameters::LanguageChosen(int index) {
    if (index < 0) return;
    if (LanguageSwitch* language = doc_.GetLanguageSwitch())
        (void)language->LoadLanguage(static_cast<unsigned>(index));
    Relabel();
    if (form_.newProject) RenameDefaultTables(form_, LoadedDefaultTableNames());
    list_->RefreshAll();
    if (ViewUpdater* views = doc_.GetViewUpdater()) views->UpdateViews(ViewUpdate::ProjectReloaded);
}

void CDialogParameters::ReadFields() {
    list_->CloseCellEditor();
    std::string previous = form_.projectName;
    if (!form_.newProject) {
        auto m = doc_.LockModel();
        previous = m.location().projectName;
    }
    form_.projectName = AcceptedProjectName(ToCp1252Lossy(nameField->text()), previous);
    form_.language = static_cast<unsigned>(std::max(languageList->currentIndex(), 0));
    form_.positionBitsIndex = positionBitsList->currentIndex();
    form_.commType = commList->currentIndex() == 1 ? kCommUdp : kCommSerial;
    form_.protocol = parityList->currentIndex() == 1 ? kProtocolMasterBit : kProtocolOddParity;
    form_.minDevice = ToCp1252Lossy(minDeviceField->text());
    form_.maxDevice = ToCp1252Lossy(maxDeviceField->text());
    form_.maxVehicleNumber = ToCp1252Lossy(maxNumberField->text());
    form_.maxVehicleType = ToCp1252Lossy(maxTypeField->text());
    form_.minVehicleLength = ToCp1252Lossy(minLengthField->text());
}

// Reads the widgets, shows the warnings, settles language and project name, and then writes
// everything to the document in one locked step. Neither a warning nor the answer No stops the
// process: the dialog closes as accepted in either case, and createNew_ records whether a new
// project was requested.
void CDialogParameters::accept() {
    ReadFields();
    const SettingsNumbers numbers = ValidateSettingsNumbers(form_);
    // The warnings only inform; the validated numbers are applied afterwards without giving the
    // user another turn at the fields.
    for (int index : numbers.warnings)
        (void)ui_.Ask(Warning(index), Warning(11), MsgIcon::None, MsgButtons::Ok);
    LanguageSwitch* language = doc_.GetLanguageSwitch();
    if (language && language->CurrentLanguage() != form_.language)
        (void)language->LoadLanguage(form_.language);
    bool changed = false;
    {
        // The name is checked in a locked block of its own, because the question that may follow
        // waits for the user and must not hold the document.
        auto m = doc_.LockModel();
        changed = ProjectNameChanged(m, form_);
    }
    bool keepName = false;
    if (changed) {
        const MsgAnswer a =
            ui_.Ask(QStringLiteral("Der Projektname wurde geaendert ...") +
                        QStringLiteral("\nSoll ein neues Projekt angelegt werden ?"),
                    QString(), MsgIcon::Question, MsgButtons::YesNo);
        createNew_ = a == MsgAnswer::Yes;
        // No keeps the previous name: the project folder is named after it, and a project
        // renamed in place would not open again. Yes takes the new name; the opener then copies
        // the project to a folder of that name (and puts the old name back when it does not).
        keepName = !createNew_;
    }
    // The current language is asked for again because it may just have been changed; if loading
    // failed, this still tells which one is in use.
    const unsigned current = language ? language->CurrentLanguage() : form_.language;
    {
        auto m = doc_.LockModel();
        applied_ = ApplyProjectSettings(m, form_, numbers, keepName, current);
    }
    doc_.udpPort.store(port_);
    QDialog::accept();
}

void CDialogParameters::reject() {
    LanguageSwitch* language = doc_.GetLanguageSwitch();
    const int shown = languageList->currentIndex();
    if (language && languageAtOpen_ != kLanguageNotSet && shown >= 0 &&
        static_cast<unsigned>(shown) != languageAtOpen_) {
        (void)language->LoadLanguage(languageAtOpen_);
        if (ViewUpdater* views = doc_.GetViewUpdater(); views && doc_.TablesCreated())
            views->UpdateViews(ViewUpdate::ProjectReloaded);
    }
    QDialog::reject();
}

}  // namespace trovana
