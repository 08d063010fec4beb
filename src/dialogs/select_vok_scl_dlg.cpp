#include "dialogs/select_vok_scl_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <vector>

#include "guikit/ok_cancel_box.h"
#include "guikit/qt_owned.h"

namespace trovana {

ExportSelection MakeExportSelection(std::span<const int> rows, int lowest, int highest) {
    // With rows {0, 2}, lowest 1 and highest 5 the result starts with 1, 3 and the other 73
    // entries stay 255.
    ExportSelection out;
    out.fill(kExportListEnd);
    // A negative highest is raised to 0 first, because cast to size_t it would become a huge
    // limit.
    const size_t count =
        std::min({rows.size(), out.size(), static_cast<size_t>(std::max(highest, 0))});
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<uint32_t>(rows[i] + lowest);
    return out;
}

CSelectVokSclDlg::CSelectVokSclDlg(bool offerFilePerDevice, int lowest, int highest,
                                   QWidget* parent)
    : QDialog(parent), lowest_(lowest), highest_(highest) {
    setWindowTitle(QStringLiteral("VOK auswählen"));
    auto* column = MakeOwned<QVBoxLayout>(this);
    list_ = MakeOwned<QListWidget>(this);
    // A click toggles an entry.
    list_->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int d = lowest; d <= highest; ++d)
        list_->addItem(QStringLiteral("Vok %1").arg(d));
    column->addWidget(list_);

    auto row = std::make_unique<QHBoxLayout>();
    auto* all = MakeOwned<QPushButton>(this, QStringLiteral("Alles auswählen"));
    auto* none = MakeOwned<QPushButton>(this, QStringLiteral("Auswählen rückgängig"));
    all->setAutoDefault(false);
    none->setAutoDefault(false);
    connect(all, &QPushButton::clicked, this, &CSelectVokSclDlg::SelectAll);
    connect(none, &QPushButton::clicked, this, &CSelectVokSclDlg::DeselectAll);
    row->addWidget(all);
    row->addWidget(none);
    column->addLayout(row.release());

    filePerDeviceBox_ =
        MakeOwned<QCheckBox>(this, QStringLiteral("Für jeden Vok, eine Datei erstellen"));
    filePerDeviceBox_->setEnabled(offerFilePerDevice);
    filePerDeviceBox_->setChecked(offerFilePerDevice);
    column->addWidget(filePerDeviceBox_);
    QDialogButtonBox* box = MakeOkCancelBox(this);
    column->addWidget(box);
    devices_.fill(kExportListEnd);
    // With no device chosen there is nothing to export: OK waits for a choice.
    QAbstractButton* ok = nullptr;
    for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) ok = b;
    if (ok == nullptr) return;
    ok->setEnabled(false);
    connect(list_, &QListWidget::itemSelectionChanged, ok,
            [this, ok] { ok->setEnabled(!list_->selectedItems().isEmpty()); });
}

void CSelectVokSclDlg::SelectRange(bool selected) {
    // Rows 0 to the highest device number: with a lowest device above 0 that is every row.
    const int last = std::min(highest_, list_->count() - 1);
    // An empty list gives last = -1, and the loop does nothing.
    for (int row = 0; row <= last; ++row)
        list_->item(row)->setSelected(selected);
}

void CSelectVokSclDlg::SelectAll() {
    SelectRange(true);
}

void CSelectVokSclDlg::DeselectAll() {
    SelectRange(false);
}

void CSelectVokSclDlg::accept() {
    filePerDevice_ = filePerDeviceBox_->isChecked();
    std::vector<int> rows;
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->isSelected()) rows.push_back(row);
    if (rows.empty()) return;
    devices_ = MakeExportSelection(rows, lowest_, highest_);
    QDialog::accept();
}

}  // namespace trovana
