#include "dialogs/com_port_select.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "comm/serial_port_name.h"
#include "guikit/atol_like.h"
#include "guikit/caption_width.h"
#include "guikit/ok_cancel_box.h"
#include "guikit/qt_owned.h"

namespace trovana {

namespace {
constexpr int kComEntries = 75;
constexpr int kNumberRole = Qt::UserRole;
constexpr int kPresentRole = Qt::UserRole + 1;

QString DefaultDeviceForName(const QString& name) {
    return QString::fromStdString(ResolveSerialPortName(name.toStdString(), {}));
}

bool PlatformPresent(const QString& node) {
    return platform::SerialPortPresent(node.toStdString());
}

QString ComName(int number) {
    return QStringLiteral("COM%1").arg(number);
}
}  // namespace

int ComEntryForName(const QString& name) {
    // The first three characters are dropped without being compared with "COM". "COM75" gives 75
    // and so entry 74; "COM76" is out of range and gives -1.
    const long p = AtolLike(name.mid(3).toStdString());
    return p >= 1 && p <= kComEntries ? static_cast<int>(p - 1) : -1;
}

CComPortSelect::CComPortSelect(const QString& portName, SerialPortView view, QWidget* parent)
    : QDialog(parent), entries_(MakeOwned<QStandardItemModel>(this, 0, 3)), view_(std::move(view)) {
    if (!view_.resolve) view_.resolve = DefaultDeviceForName;
    if (!view_.present) view_.present = PlatformPresent;
    setWindowTitle(QStringLiteral("Wähle COM Port"));
    setObjectName(QStringLiteral("CComPortSelect"));

    // Each name with the device it opens; each adapter with the name that opens it.
    std::vector<QString> nodes;
    for (int i = 1; i <= kComEntries; ++i) {
        nodes.push_back(view_.resolve(ComName(i)));
        AddRow(ComName(i), nodes.back(), !nodes.back().isEmpty() && view_.present(nodes.back()), i);
    }
    for (const platform::SerialAdapter& a : view_.adapters) {
        const QString path = QString::fromStdString(a.path);
        const QString node = QString::fromStdString(a.node);
        const auto mapped = std::find_if(nodes.begin(), nodes.end(), [&](const QString& n) {
            return n == path || (!node.isEmpty() && n == node);
        });
        const int number = mapped == nodes.end() ? 0 : static_cast<int>(mapped - nodes.begin()) + 1;
        AddRow(number != 0 ? ComName(number) : QStringLiteral("nicht zugeordnet"), path,
               view_.present(path), number);
    }

    auto* layout = MakeOwned<QVBoxLayout>(this);
    box_ = MakeOwned<QComboBox>(this);
    box_->setObjectName(QStringLiteral("port"));
    box_->setAccessibleName(QStringLiteral("COM Port"));
    box_->setEditable(true);
    box_->setInsertPolicy(QComboBox::NoInsert);
    box_->setModel(entries_);
    auto* list = MakeOwned<QTreeView>(box_);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setAllColumnsShowFocus(true);
    box_->setView(list);
    // The open list shows its three columns whole.
    int width = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < entries_->columnCount(); ++c) {
        int widest = 0;
        for (int r = 0; r < entries_->rowCount(); ++r)
            widest = std::max(widest,
                              list->fontMetrics().horizontalAdvance(entries_->item(r, c)->text()));
        list->setColumnWidth(c, widest + 4 * list->fontMetrics().averageCharWidth());
        width += list->columnWidth(c);
    }
    list->setMinimumWidth(width);
    layout->addWidget(box_);
    device_ = MakeOwned<QLabel>(this);
    device_->setObjectName(QStringLiteral("deviceNode"));
    layout->addWidget(device_);
    auto* hint = MakeOwned<QLabel>(
        this,
        QStringLiteral("Ein Adapter, ein Pseudo-Terminal oder ein anderer Pfad wird in den "
                       "Einstellungen unter [SerialPortMap] einem COM Port zugeordnet "
                       "(COM3=/dev/serial/by-id/...). Ein eingetippter Name, der kein Eintrag "
                       "der Liste ist, zählt nicht."));
    hint->setObjectName(QStringLiteral("hint"));
    hint->setWordWrap(true);
    layout->addWidget(hint);

    const int preset = ComEntryForName(portName);
    box_->setCurrentIndex(preset);
    if (preset < 0) box_->setEditText(portName);

    layout->addWidget(MakeOkCancelBox(this));
    KeepCaptionWhole(*this);
    connect(box_, &QComboBox::currentIndexChanged, this, [this] { ShowDevice(); });
    connect(box_, &QComboBox::editTextChanged, this, [this] { ShowDevice(); });
    ShowDevice();
}

void CComPortSelect::AddRow(const QString& name, const QString& device, bool present, int number) {
    QList<QStandardItem*> row{
        new QStandardItem(name),
        new QStandardItem(device.isEmpty() ? QStringLiteral("kein Gerät") : device),
        new QStandardItem(present ? QStringLiteral("vorhanden")
                                  : QStringLiteral("nicht vorhanden"))};
    row[0]->setData(number, kNumberRole);
    row[2]->setData(present, kPresentRole);
    // An adapter mapped to no name cannot be chosen: the settings map it first.
    for (QStandardItem* item : row) {
        item->setEditable(false);
        item->setEnabled(number != 0);
    }
    entries_->appendRow(row);
}

int CComPortSelect::EntryNumber(int index) const {
    return entries_->item(index, 0)->data(kNumberRole).toInt();
}

void CComPortSelect::ShowDevice() {
    const int index = box_->currentIndex();
    if (index < 0 || box_->currentText() != box_->itemText(index)) {
        device_->clear();
        return;
    }
    const QString node = entries_->item(index, 1)->text();
    const bool present = entries_->item(index, 2)->data(kPresentRole).toBool();
    device_->setText(node + (present ? QString() : QStringLiteral("  (nicht vorhanden)")));
}

void CComPortSelect::accept() {
    // Only the list's selection counts; a text typed into the box is never read (the box
    // itself makes a typed entry's exact name its selection).
    const int index = box_->currentIndex();
    const bool chosen = index >= 0 && box_->currentText() == box_->itemText(index);
    number_ = chosen ? EntryNumber(index) : 0;
    result_ = ComName(number_);
    QDialog::accept();
}

}  // namespace trovana
