#include "dialogs/param_tab_detail.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "dialogs/param_tab_detail_list.h"
#include "dialogs/param_value_model.h"
#include "guikit/message_asker.h"
#include "guikit/model_events.h"
#include "guikit/ok_cancel_box.h"
#include "guikit/qt_owned.h"
#include "guikit/qt_text.h"
#include "guikit/upload_edit_question.h"
#include "model/document.h"
#include "model/table_status.h"
#include "model/value_codec.h"
#include "storage/value_description_file.h"
#include "text/format.h"
#include "text/text_source.h"

namespace trovana {

namespace {

constexpr size_t kEditTextSlots = 29;
constexpr QSize kDefaultSize(420, 560);

// The order fixes three things: the index into labels_, the grid cell (kVehicleType is 3, so row
// 1, column 1) and the entry in the slots array of SetPlainTexts().
enum Label { kIndex, kLength, kDevice, kVehicleType, kType, kHeader, kLabelCount };

// These two types open in hexadecimal, and MayWrite() asks no question for them.
bool ShownOnly(uint8_t type) {
    return type == kTypeLayout || type == kTypeParamTable;
}

// Formatting happens on the cp1252 bytes, because arguments such as table_.name are in that
// encoding; the finished text is converted once.
QString FormatEditText(size_t slot, std::initializer_list<FmtArg> args) {
    return FromCp1252(
        FormatText(Texts().RecordText("GetAllgTabEditText", kEditTextSlots, slot), args));
}

QStringList ToQStrings(const std::vector<std::string>& texts) {
    QStringList out;
    for (const std::string& t : texts)
        out << FromCp1252(t);
    return out;
}

}  // namespace

CParamTabDetail::CParamTabDetail(CTrovana3Doc& doc, ModelEvents* events, MessageAsker& ask,
                                 std::function<int(int)> checkAccess, uint8_t type,
                                 unsigned catalogue, QWidget* parent, OperatorSession* session)
    : QDialog(parent),
      doc_(doc),
      session_(session),
      ask_(ask),
      checkAccess_(std::move(checkAccess)),
      type_(type),
      catalogue_(catalogue) {
    setObjectName(QStringLiteral("CParamTabDetail"));
    values_ = MakeOwned<ParamValueModel>(this);
    BuildLayout();
    SetPlainTexts();
    if (events) {
        connect(events, &ModelEvents::tablesChanged, this, [this] { NoticeChange(); });
        connect(events, &ModelEvents::tablesStored, this, [this] { NoticeChange(); });
        // The table goes with its project.
        connect(events, &ModelEvents::projectClosed, this, &QDialog::reject);
    }
    Open();
}

CParamTabDetail::~CParamTabDetail() = default;

QString CParamTabDetail::EditText(size_t slot) const {
    return ModuleRecordText("GetAllgTabEditText", kEditTextSlots, slot);
}

void CParamTabDetail::BuildLayout() {
    auto* layout = MakeOwned<QVBoxLayout>(this);
    auto top = std::make_unique<QHBoxLayout>();
    tableGroup_ = MakeOwned<QGroupBox>(this);
    auto* grid = MakeOwned<QGridLayout>(tableGroup_);
    for (int i = 0; i < kLabelCount; ++i) {
        labels_.push_back(MakeOwned<QLabel>(tableGroup_));
        labels_.back()->setObjectName(QStringLiteral("label%1").arg(i));
        grid->addWidget(labels_.back(), i / 2, i % 2);
    }
    top->addWidget(tableGroup_, 1);
    modeGroup_ = MakeOwned<QGroupBox>(this);
    auto* modes = MakeOwned<QVBoxLayout>(modeGroup_);
    decimal_ = MakeOwned<QRadioButton>(modeGroup_);
    hex_ = MakeOwned<QRadioButton>(modeGroup_);
    modes->addWidget(decimal_);
    modes->addWidget(hex_);
    top->addWidget(modeGroup_);
    layout->addLayout(top.release());

    changedNotice_ = MakeOwned<QLabel>(this);
    changedNotice_->setObjectName(QStringLiteral("changedNotice"));
    changedNotice_->setWordWrap(true);
    changedNotice_->setForegroundRole(QPalette::BrightText);
    changedNotice_->setAutoFillBackground(true);
    changedNotice_->setBackgroundRole(QPalette::Highlight);
    changedNotice_->hide();
    layout->addWidget(changedNotice_);

    list_ = MakeOwned<CParamTabDetailList>(this, *values_, checkAccess_);
    list_->setObjectName(QStringLiteral("values"));
    list_->horizontalHeader()->setMinimumSectionSize(1);
    list_->setColumnWidth(kParamColumnRow, 1);
    list_->setColumnWidth(kParamColumnDescription, 245);
    list_->setColumnWidth(kParamColumnValue, 110);
    list_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(list_, 1);

    QDialogButtonBox* box = MakeOkCancelBox(this);
    for (QAbstractButton* b : box->buttons()) {
        if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) ok_ = qobject_cast<QPushButton*>(b);
        if (box->buttonRole(b) == QDialogButtonBox::RejectRole)
            cancel_ = qobject_cast<QPushButton*>(b);
    }
    // As an action it stands between OK and "Abbrechen" in the usual button order.
    apply_ = box->addButton(QString(), QDialogButtonBox::ActionRole);
    box->setCenterButtons(true);
    layout->addWidget(box);

    connect(apply_, &QPushButton::clicked, this, [this] { Apply(); });
    connect(hex_, &QRadioButton::toggled, this, [this](bool on) { SwitchMode(on); });
    connect(list_, &CParamTabDetailList::committed, this, [this] { descriptionsChanged_ = true; });
    // A committed value shows what is stored; a reduction that changed the number is told once.
    list_->SetValueKeeper([this](const QString& typed) {
        if (ShownOnly(type_)) return typed;
        const std::string text = ToCp1252Lossy(typed);
        const std::string stored = StoredValueText(type_, text, hexMode_);
        const auto number = [this](const std::string& t) {
            return hexMode_ ? int64_t{ReadHexText(t)} : int64_t{ReadDecimalText(t)};
        };
        if (number(text) != number(stored))
            doc_.AddConsoleLine(FormatText("Warning: %s stored as %s", {text, stored}), kColourRed);
        return FromCp1252(stored);
    });
    connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        list_->SetCursor(index.row(), index.column());
        list_->EditWithAccess();
    });
}

void CParamTabDetail::SetPlainTexts() {
    ok_->setText(EditText(18));
    cancel_->setText(EditText(16));
    apply_->setText(EditText(17));
    modeGroup_->setTitle(EditText(19));
    decimal_->setText(EditText(14));
    hex_->setText(EditText(15));
    tableGroup_->setTitle(EditText(20));
    const std::array<size_t, kLabelCount> slots{21, 22, 23, 24, 12, 25};
    for (int i = 0; i < kLabelCount; ++i)
        labels_[static_cast<size_t>(i)]->setText(EditText(slots[static_cast<size_t>(i)]));
    values_->SetHeaders({QString(), EditText(27), EditText(28)});
    decimal_->setChecked(true);
}

void CParamTabDetail::Open() {
    {
        auto m = doc_.LockModel();
        table_ = OpenTableForEditing(m, catalogue_, type_);
    }
    switch (table_.result) {
        // For an invalid or missing table no rows are filled in; accept() then just closes and
        // Apply() does nothing.
        case EditorOpenResult::InvalidNumber:
            ask_.Ask(EditText(0), QString(), MsgIcon::Exclamation, MsgButtons::Ok);
            return;
        case EditorOpenResult::Missing:
            ask_.Ask(EditText(1), QString(), MsgIcon::Exclamation, MsgButtons::Ok);
            return;
        case EditorOpenResult::ResizeFailed:
            ask_.Ask(EditText(2), QString(), MsgIcon::Exclamation, MsgButtons::Ok);
            Fill();
            RestoreGeometry();
            return;
        case EditorOpenResult::Resized:
            ask_.Ask(EditText(3), QString(), MsgIcon::Exclamation, MsgButtons::Ok);
            break;
        case EditorOpenResult::Ready:
            break;
    }
    SetLabels();
    // The mode is settled before Fill(), so that the texts are made in it once. Checking hex_
    // already runs SwitchMode() through its signal; hexMode_ is set as well, since a button whose
    // state does not change sends none.
    const bool hex = ShownOnly(type_);
    hex_->setChecked(hex);
    decimal_->setChecked(!hex);
    hexMode_ = hex;
    Fill();
    RestoreGeometry();
}

void CParamTabDetail::SetLabels() {
    const CatalogueKey& k = table_.key;
    tableGroup_->setTitle(FormatEditText(4, {table_.name, catalogue_}));
    setWindowTitle(QStringLiteral("%1 [%2]").arg(EditText(13), FromCp1252(table_.name)));
    labels_[kIndex]->setText(FormatEditText(5, {k.table}));
    labels_[kLength]->setText(FormatEditText(6, {table_.byteCount}));
    labels_[kDevice]->setText(k.device == 0 ? EditText(8) : FormatEditText(7, {k.device}));
    // A vehicle type of 0 gets the text of slot 10 only below kFirstVehicleTypeTable; from that
    // table number on, 0 is shown as a number.
    labels_[kVehicleType]->setText(k.vehicleType == 0 && k.table < kFirstVehicleTypeTable
                                       ? EditText(10)
                                       : FormatEditText(9, {k.vehicleType}));
    const QString typeName = type_ >= 2 && type_ <= 11 ? ModuleText("GetTableTypeText", type_)
                                                       : QStringLiteral("Unkown");
    labels_[kType]->setText(EditText(12) + typeName);
    labels_[kHeader]->setText(FormatEditText(11, {table_.headerBytes}));
}

void CParamTabDetail::Fill() {
    // The layout block is shown in hexadecimal whatever the mode.
    const bool hex = type_ == kTypeLayout || hexMode_;
    // Qualified, because the member function of the same name would hide the free one.
    const QStringList values = ToQStrings(trovana::ValueTexts(type_, table_.shown, hex));
    // The descriptions may be missing or fewer than the values. With two descriptions for four
    // values, rows 2 and 3 show "2:" and "3:".
    const auto read = ReadValueDescriptions(table_.projectDir, table_.key, type_);
    QStringList descriptions;
    for (int i = 0; i < values.size(); ++i) {
        const auto row = static_cast<size_t>(i);
        descriptions << (read && row < read->size() ? FromCp1252((*read)[row])
                                                    : QStringLiteral("%1:").arg(i));
    }
    values_->Reset(descriptions, values);
}

// Converts the texts in the rows, not the stored bytes, so values typed but not yet written
// survive the switch.
void CParamTabDetail::SwitchMode(bool hex) {
    // A second conversion of the same texts would read hexadecimal as decimal, or the reverse.
    if (hex == hexMode_) return;
    hexMode_ = hex;
    QStringList values = values_->Values();
    for (QString& v : values) {
        // The first empty value ends the conversion; it and the rows after it stay as they are.
        if (v.isEmpty()) break;
        const std::string text = v.toStdString();
        v = QString::fromStdString(hex ? DecimalToHexText(type_, text)
                                       : HexToDecimalText(type_, text));
    }
    values_->SetValues(values);
}

bool CParamTabDetail::Hexadecimal() const {
    return hexMode_;
}

QStringList CParamTabDetail::LabelTexts() const {
    QStringList out;
    for (const QLabel* l : labels_)
        out << l->text();
    return out;
}

void CParamTabDetail::RestoreGeometry() {
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const EditorGeometry& g = table_.geometry;
    if (g.Empty()) {
        resize(kDefaultSize.boundedTo(available.size()));
        const QRect around = parentWidget() ? parentWidget()->geometry() : available;
        move(around.center() - rect().center());
        return;
    }
    // A window remembered on a larger or another screen is kept on this one.
    QRect r(g.left, g.top, g.width, g.height);
    // Size before position: with a window wider than the screen the upper bound of clamp() would
    // fall below the lower one, which is undefined.
    r.setSize(r.size().boundedTo(available.size()));
    // right() is left + width - 1, hence the + 1. On a screen from 0 to 1919, a window 600 wide
    // and remembered at 2000 moves to 1320.
    r.moveLeft(std::clamp(r.left(), available.left(), available.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), available.top(), available.bottom() - r.height() + 1));
    setGeometry(r);
}

std::vector<std::string> CParamTabDetail::ValueTexts() const {
    std::vector<std::string> out;
    for (const QString& v : values_->Values())
        out.push_back(ToCp1252Lossy(v));
    return out;
}

// The handler is not told which table changed, so the bytes are compared; a change in another
// table shows no notice.
void CParamTabDetail::NoticeChange() {
    if (table_.result == EditorOpenResult::InvalidNumber ||
        table_.result == EditorOpenResult::Missing)
        return;
    std::vector<uint8_t> now;
    {
        auto m = doc_.LockModel();
        now = StoredTableData(m, catalogue_);
    }
    if (now == table_.stored) return;
    changedNotice_->setText(
        tr("Die Tabelle wurde geändert, während sie hier offen ist (vom Vok gelesen). "
           "OK und Übernehmen fragen, ob diese Werte sie überschreiben sollen."));
    changedNotice_->show();
}

bool CParamTabDetail::MayWrite() {
    if (ShownOnly(type_)) return true;
    std::vector<uint8_t> now;
    {
        auto m = doc_.LockModel();
        now = StoredTableData(m, catalogue_);
    }
    if (now == table_.stored) return true;
    const MsgAnswer a = ask_.Ask(tr("Die Tabelle wurde geändert, während sie hier offen war "
                                    "(vom Vok gelesen).\nSollen die Werte dieses Fensters sie "
                                    "überschreiben ?"),
                                 QString(), MsgIcon::Question, MsgButtons::YesNo);
    if (a == MsgAnswer::Yes) return true;
    ShowStored(now);
    return false;
}

void CParamTabDetail::ShowStored(const std::vector<uint8_t>& now) {
    // The stored values replace the ones shown; the descriptions stay as typed.
    table_.stored = now;
    table_.shown = now;
    const QStringList values = ToQStrings(trovana::ValueTexts(type_, now, hexMode_));
    if (values.size() == values_->rowCount())
        values_->SetValues(values);
    else
        Fill();
    changedNotice_->hide();
}

bool CParamTabDetail::KeepsEditUnderUpload() {
    if (ShownOnly(type_)) return true;
    std::vector<uint8_t> edited = table_.stored;
    WriteValueTexts(type_, ValueTexts(), hexMode_, edited);
    if (edited == table_.stored) return true;
    if (MayCommitEdit(session_, ask_, {catalogue_})) return true;
    std::vector<uint8_t> now;
    {
        auto m = doc_.LockModel();
        now = StoredTableData(m, catalogue_);
    }
    ShowStored(now);
    return false;
}

void CParamTabDetail::SaveDescriptions() {
    std::vector<std::string> texts;
    for (const QString& d : values_->Descriptions()) {
        // The file gets the descriptions up to the first empty one: of "a", "", "c" just "a" is
        // written.
        if (d.isEmpty()) break;
        texts.push_back(ToCp1252Lossy(d));
    }
    // A file that cannot be written is left as it was; the editor goes on.
    (void)WriteValueDescriptions(table_.projectDir, table_.key, type_,
                                 static_cast<unsigned>(table_.stored.size()), texts);
}

bool CParamTabDetail::WriteBack() {
    if (!MayWrite() || !KeepsEditUnderUpload()) return false;
    auto m = doc_.LockModel();
    if (!StoreEditorValues(m, catalogue_, type_, ValueTexts(), hexMode_)) return false;
    table_.stored = StoredTableData(m, catalogue_);
    return true;
}

void CParamTabDetail::accept() {
    if (table_.result == EditorOpenResult::InvalidNumber ||
        table_.result == EditorOpenResult::Missing) {
        QDialog::accept();
        return;
    }
    int level = kAccessLevelAdmin;
    {
        auto m = doc_.LockModel();
        level = TableAccessLevel(m.glob(), table_.key.table);
    }
    if (checkAccess_(level) == 0) {
        QDialog::reject();
        return;
    }
    list_->CloseCellEditor();
    if (descriptionsChanged_) SaveDescriptions();
    if (!WriteBack()) return;
    {
        const QRect g = geometry();
        auto m = doc_.LockModel();
        StoreEditorGeometry(m, catalogue_, {g.left(), g.top(), g.width(), g.height()});
    }
    QDialog::accept();
}

void CParamTabDetail::Apply() {
    if (table_.result == EditorOpenResult::InvalidNumber ||
        table_.result == EditorOpenResult::Missing)
        return;
    int level = kAccessLevelAdmin;
    {
        auto m = doc_.LockModel();
        level = TableAccessLevel(m.glob(), table_.key.table);
    }
    if (checkAccess_(level) == 0) return;
    list_->CloseCellEditor();
    if (descriptionsChanged_) SaveDescriptions();
    if (WriteBack()) changedNotice_->hide();
}

}  // namespace trovana
