#include "dialogs/ip_options_dlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "dialogs/dialog_texts.h"
#include "guikit/ip_octet_keys.h"
#include "guikit/ok_cancel_box.h"
#include "guikit/qt_owned.h"
#include "guikit/qt_text.h"

namespace trovana {
namespace {

constexpr int kIpListKind = 5;
constexpr qint64 kLowestPort = 1;
constexpr qint64 kHighestPort = 65535;
constexpr qint64 kHighestOctet = 255;

}  // namespace

CIPAddrDlg::CIPAddrDlg(MessageAsker& ui, IkbRow preset, QWidget* parent)
    : QDialog(parent), ui_(ui), result_(preset) {
    setWindowTitle(QStringLiteral("IP Adresse"));
    auto* form = MakeOwned<QFormLayout>(this);
    device_ = MakeOwned<QLineEdit>(this, QString::number(preset.device));
    form->addRow(QStringLiteral("Vok Nr."), device_);
    auto octetsOwned = std::make_unique<QHBoxLayout>();
    for (size_t i = 0; i < octets_.size(); ++i) {
        octets_[i] = MakeOwned<QLineEdit>(this);
        octets_[i]->setValidator(MakeOwned<QIntValidator>(octets_[i], 0, kHighestOctet));
        octets_[i]->setMaxLength(3);
        // Three digits each, as the address control of the classic dialog shows them.
        octets_[i]->setMaximumWidth(
            octets_[i]->fontMetrics().horizontalAdvance(QStringLiteral("0000")) +
            4 * octets_[i]->fontMetrics().averageCharWidth());
        if (preset.address != 0)
            octets_[i]->setText(QString::number((preset.address >> (8 * i)) & 0xFF));
        octetsOwned->addWidget(octets_[i]);
    }
    form->addRow(QStringLiteral("IKB IP Adresse"), octetsOwned.release());
    MakeOwned<IpOctetKeys>(this, octets_);
    form->addRow(MakeOkCancelBox(this));
}

void CIPAddrDlg::accept() {
    const auto device = ParseInteger(device_->text());
    if (!device || *device < 1 || *device > 75) {
        (void)ui_.Ask(device ? RangeMessage(1, 75) : NotAnIntegerMessage(), QString(),
                      MsgIcon::Exclamation, MsgButtons::Ok);
        device_->setFocus();
        device_->selectAll();
        return;
    }
    uint32_t address = 0;
    for (size_t i = 0; i < octets_.size(); ++i) {
        // Empty fields count 0; the validator lets three digits through, so 256..999 are
        // refused here rather than stored as some other address.
        QLineEdit* field = octets_[i];
        const auto octet = field->text().trimmed().isEmpty() ? std::optional<qint64>(0)
                                                             : ParseInteger(field->text());
        if (!octet || *octet < 0 || *octet > kHighestOctet) {
            (void)ui_.Ask(RangeMessage(0, kHighestOctet), QString(), MsgIcon::Exclamation,
                          MsgButtons::Ok);
            field->setFocus();
            field->selectAll();
            return;
        }
        address |= static_cast<uint32_t>(*octet) << (8 * i);
    }
    result_ = {static_cast<int>(*device), address};
    QDialog::accept();
}

CIpOptionsDlg::CIpOptionsDlg(MessageAsker& ui, CIkbAddrList& list, uint32_t port, QWidget* parent)
    : QDialog(parent), ui_(ui), addresses_(list), port_(port), model_(0, 3) {
    setWindowTitle(QStringLiteral("Ikb Ip Adressen"));
    model_.setHorizontalHeaderLabels(
        {ModuleText("GetTextIpOptionsDlg", 0), ModuleText("GetTextIpOptionsDlg", 1), QString()});
    auto* layout = MakeOwned<QVBoxLayout>(this);
    list_ = MakeOwned<CListCtrlBasis>(this, kIpListKind);
    list_->setModel(&model_);
    for (int c = 0; c < 3; ++c)
        list_->SetColumnEditable(c, false);
    list_->setColumnWidth(0, 100);
    list_->setColumnWidth(1, 226);
    // Hidden but needed: Row() takes the address from this column and not from the readable text.
    list_->setColumnHidden(2, true);
    list_->setMinimumWidth(360);
    layout->addWidget(list_);
    for (int d = 1; d <= 75; ++d) {
        // Address 0 means the device has no entry, so the list starts with the used devices only,
        // in rising order.
        if (const uint32_t a = addresses_.LookupAddress(d); a != 0) {
            model_.insertRow(model_.rowCount());
            SetRow(model_.rowCount() - 1, {d, a});
        }
    }
    auto buttons = std::make_unique<QHBoxLayout>();
    auto* add = MakeOwned<QPushButton>(this, QStringLiteral("Hinzufügen"));
    auto* remove = MakeOwned<QPushButton>(this, QStringLiteral("Löschen"));
    auto* change = MakeOwned<QPushButton>(this, QStringLiteral("Ändern"));
    for (QPushButton* b : {add, remove, change}) {
        // Otherwise a focused button would become the default one, and Enter would press it
        // instead of OK.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons.release());
    auto portRow = std::make_unique<QHBoxLayout>();
    portRow->addWidget(MakeOwned<QLabel>(this, QStringLiteral("UDP Communication Port :")));
    portField_ = MakeOwned<QLineEdit>(this, QString::number(port));
    portRow->addWidget(portField_);
    layout->addLayout(portRow.release());
    auto* ok = MakeOwned<QPushButton>(this, QStringLiteral("OK"));
    ok->setDefault(true);
    layout->addWidget(ok, 0, Qt::AlignRight);

    // The default way to ask for an address, which SetAddressAsker can replace. An empty result
    // means cancelled, and the callers then leave the rows as they are.
    askAddress_ = [this](IkbRow preset) -> std::optional<IkbRow> {
        CIPAddrDlg dialog(ui_, preset, this);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.Result();
    };
    connect(add, &QPushButton::clicked, this, &CIpOptionsDlg::AddRow);
    connect(remove, &QPushButton::clicked, this, [this] { DeleteRow(list_->CursorRow()); });
    connect(ok, &QPushButton::clicked, this, &CIpOptionsDlg::accept);
    // DeleteRow gets its row from the list's cursor, so a click has to move the cursor first.
    connect(list_, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { list_->SetCursor(i.row(), i.column()); });
    connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        list_->SetCursor(i.row(), i.column());
        ChangeRow(i.row());
    });
}

void CIpOptionsDlg::SetRow(int row, IkbRow r) {
    // The address is stored as a signed number because Row() reads it with toInt, which yields 0
    // for anything above 2147483647. 0xC8000000 is kept as -939524096 and the cast in Row() turns
    // it back into the same bits.
    const QString texts[] = {QString::number(r.device), FromCp1252(IpToText(r.address)),
                             QString::number(static_cast<int32_t>(r.address))};
    for (int c = 0; c < 3; ++c) {
        // itemFromIndex creates the item when the cell has none yet, so SetRow also works on a row
        // just inserted.
        QStandardItem* item = model_.itemFromIndex(model_.index(row, c));
        item->setText(texts[c]);
        item->setTextAlignment(Qt::AlignCenter);
    }
}

IkbRow CIpOptionsDlg::Row(int row) const {
    return {model_.index(row, 0).data().toString().toInt(),
            static_cast<uint32_t>(model_.index(row, 2).data().toString().toInt())};
}

void CIpOptionsDlg::AddRow() {
    // The preset opens the dialog with device 0 and empty address fields. Device 0 is refused
    // there, so a number has to be entered.
    if (const auto r = askAddress_({0, 0})) {
        model_.insertRow(model_.rowCount());
        SetRow(model_.rowCount() - 1, *r);
    }
}

void CIpOptionsDlg::ChangeRow(int row) {
    // Row numbers come from clicks or the cursor, so one outside the model is ignored.
    if (row < 0 || row >= model_.rowCount()) return;
    if (const auto r = askAddress_(Row(row))) SetRow(row, *r);
}

void CIpOptionsDlg::DeleteRow(int row) {
    if (row < 0 || row >= model_.rowCount()) return;
    // At once: the removal stays even when the dialog is cancelled.
    addresses_.Remove(Row(row).device);
    // Last, because Row(row) above still needs the cells; after this the same number means the
    // next row.
    model_.removeRow(row);
}

void CIpOptionsDlg::accept() {
    for (int row = 0; row < model_.rowCount(); ++row) {
        const IkbRow r = Row(row);
        addresses_.StoreAddress(r.device, r.address);
    }
    const auto port = ParseInteger(portField_->text());
    // Text that is no number and a number out of range get different messages. Both keep the
    // dialog open, and port_ keeps its former value.
    if (!port || *port < kLowestPort || *port > kHighestPort) {
        (void)ui_.Ask(port ? RangeMessage(kLowestPort, kHighestPort) : NotAnUnsignedMessage(),
                      QString(), MsgIcon::Exclamation, MsgButtons::Ok);
        portField_->setFocus();
        portField_->selectAll();
        return;
    }
    port_ = static_cast<uint32_t>(*port);
    QDialog::accept();
}

}  // namespace trovana
