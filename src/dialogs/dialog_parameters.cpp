#include "dialogs/dialog_parameters.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
    const int widths[] = {30, 140, 80, 70, 130, 53, 82};
    for (int c = 0; c < 7; ++c)
        setColumnWidth(c, widths[c]);
    for (int c : {kColNumber, kColMode, kColType, kColRelease})
        SetColumnEditable(c, false);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { ClickCell(index.row(), index.column()); });
    connect(this, &CListCtrlBasis::choiceMade, this, &CListCtrlGlobalParam::Chosen);
    RefreshAll();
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
        item->setEditable(c == kColName || c == kColLength || c == kColHeader);
        if (c == kColRelease) {
            if (row.Grey()) {
                item->setData(QVariant(), Qt::CheckStateRole);
            } else {
                item->setData(row.release ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
            }
        }
    }
}

void CListCtrlGlobalParam::ClickCell(int r, int column) {
    if (r < 0 || r >= kSettingsRows) return;
    SettingsRow& row = form_.rows[static_cast<size_t>(r)];
    const bool fixed = !RowCellEditable(r);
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
            ChooseAtCursor(entries, PreselectedModeChoice(row.modeValue));
            break;
        }
        case kColType:
            if (!fixed) {
                QStringList entries;
                for (int t = 0; t <= kLastOfferedType; ++t)
                    entries << TypeText(static_cast<unsigned>(t));
                ChooseAtCursor(entries, std::min<int>(row.type, kLastOfferedType));
            }
            break;
        case kColRelease:
            row.release = !row.release;
            RefreshRow(r);
            break;
        default:
            break;
    }
}

void CListCtrlGlobalParam::Chosen(int r, int column, int entry) {
    if (r < 0 || r >= kSettingsRows || entry < 0) return;
    SettingsRow& row = form_.rows[static_cast<size_t>(r)];
    if (column == kColMode) ChooseRowMode(row, entry);
    if (column == kColType && entry <= kLastOfferedType) row.type = static_cast<uint8_t>(entry);
    RefreshRow(r);
}

void CListCtrlGlobalParam::CommitText(const QModelIndex& index, const QString& text) {
    const int r = index.row();
    if (r < 0 || r >= kSettingsRows) return;
    SettingsRow& row = form_.rows[static_cast<size_t>(r)];
    const std::string typed = ToCp1252Lossy(text);
    switch (index.column()) {
        case kColName:
            row.name = typed;
            break;
        case kColLength:
            row.length = LimitRowLength(r, typed);
            break;
        case kColHeader:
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
        languageAtOpen_ = m.glob.language;
    }

    auto* top = MakeOwned<QVBoxLayout>(this);
    auto* group = MakeOwned<QGroupBox>(this, QStringLiteral("Projekt Parameter"));
    // Choices on the left, numbers on the right: the dialog stays short at large fonts.
    auto* columns = MakeOwned<QHBoxLayout>(group);
    auto fieldsOwned = std::make_unique<QFormLayout>();
    auto numbersOwned = std::make_unique<QFormLayout>();
    QFormLayout* fields = fieldsOwned.get();
    QFormLayout* numbers = numbersOwned.get();
    columns->addLayout(fieldsOwned.release(), 3);
    columns->addLayout(numbersOwned.release(), 2);
    const auto edit = [&](const QString& label, const std::string& text, int maxLength) {
        auto* field = MakeOwned<QLineEdit>(group, Cp(text));
        if (maxLength > 0) field->setMaxLength(maxLength);
        numbers->addRow(label, field);
        return field;
    };
    const auto list = [&](const QString& label, const QStringList& entries) {
        auto* box = MakeOwned<QComboBox>(group);
        box->addItems(entries);
        fields->addRow(label, box);
        return box;
    };
    nameField = MakeOwned<QLineEdit>(group, Cp(form_.projectName));
    fields->addRow(QStringLiteral("Projekt Name :"), nameField);
    languageList = list(
        QStringLiteral("Sprache :"),
        {QStringLiteral("Deutsch"), QStringLiteral("English"), QStringLiteral("Fran\u00e7ais")});
    positionBitsList = list(QStringLiteral("Anz. PosBits vom Fz. :"), {});
    for (unsigned bits = 18; bits <= 22; ++bits)
        positionBitsList->addItem(Cp(PositionBitsText(bits)));
    commList =
        list(QStringLiteral("Kommunikation :"), {QStringLiteral("COM"), QStringLiteral("TCP/IP")});
    parityList = list(QStringLiteral("Protokoll :"),
                      {QStringLiteral("OddParity"), QStringLiteral("MasterBit")});
    ikbButton = MakeOwned<QPushButton>(group, QStringLiteral("Ikb Adressen"));
    fields->addRow(QString(), ikbButton);
    minDeviceField = edit(QStringLiteral("Min. Vok Nummer :"), form_.minDevice, 0);
    maxDeviceField = edit(QStringLiteral("Max. Vok Nummer :"), form_.maxDevice, 2);
    maxNumberField = edit(QStringLiteral("Max Fz Nummer :"), form_.maxVehicleNumber, 3);
    maxTypeField = edit(QStringLiteral("Max Fz-Typ :"), form_.maxVehicleType, 2);
    minLengthField = edit(QStringLiteral("Min Fz-L\u00e4nge :"), form_.minVehicleLength, 4);
    top->addWidget(group);

    top->addWidget(MakeOwned<QLabel>(this, QStringLiteral("Tabellen Konfiguration :")));
    list_ = MakeOwned<CListCtrlGlobalParam>(this, form_);
    list_->setShowGrid(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setMinimumSize(620, 200);
    top->addWidget(list_, 1);
    top->addWidget(MakeOwnedOkCancel());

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
}

QDialogButtonBox* CDialogParameters::MakeOwnedOkCancel() {
    return MakeOkCancelBox(this);
}

QString CDialogParameters::ProjectName() const {
    return Cp(form_.projectName);
}

void CDialogParameters::EditIkbAddresses() {
    CIpOptionsDlg dialog(ui_, doc_.ikbAddresses, port_, this);
    if (dialog.exec() == QDialog::Accepted) port_ = dialog.Port();
}

void CDialogParameters::ApplyCommRule() {
    const bool udp = commList->currentIndex() == 1;
    parityList->setEnabled(!udp);
    ikbButton->setEnabled(udp);
}

void CDialogParameters::LanguageChosen(int index) {
    if (index < 0) return;
    if (LanguageSwitch* language = doc_.GetLanguageSwitch())
        (void)language->LoadLanguage(static_cast<unsigned>(index));
    if (form_.newProject) RenameDefaultTables(form_, LoadedDefaultTableNames());
    list_->RefreshAll();
    if (ViewUpdater* views = doc_.GetViewUpdater())
        views->UpdateAllViews(kHintProjectOpened, nullptr);
}

void CDialogParameters::ReadFields() {
    list_->CloseCellEditor();
    form_.projectName = ToCp1252Lossy(nameField->text());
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

void CDialogParameters::accept() {
    ReadFields();
    const SettingsNumbers numbers = ValidateSettingsNumbers(form_);
    for (int index : numbers.warnings)
        (void)ui_.Ask(Warning(index), Warning(11), MsgIcon::None, MsgButtons::Ok);
    LanguageSwitch* language = doc_.GetLanguageSwitch();
    if (language && language->CurrentLanguage() != form_.language)
        (void)language->LoadLanguage(form_.language);
    bool changed = false;
    {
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
        // The folder keeps the previous name: a project renamed in place would not open again.
        // Yes leaves making the project under the new name to the opener.
        keepName = true;
    }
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
            views->UpdateAllViews(kHintProjectOpened, nullptr);
    }
    QDialog::reject();
}

}  // namespace trovana
