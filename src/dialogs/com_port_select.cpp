/*
 * Lets the user pick a serial port from one combo box that holds the logical COM names first and
 * the present devices after them. An index below kComEntries therefore means a COM name, and a
 * higher one means devices_ at index minus kComEntries; the constructor, ShowDevice and accept all
 * rely on this order. ShowDevice shows the device node behind the selection, and accept turns the
 * selection into the result that PortName and PortNumber return.
 */
#include "dialogs/com_port_select.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

#include "comm/serial_port_name.h"
#include "guikit/atol_like.h"
#include "guikit/ok_cancel_box.h"
#include "guikit/qt_owned.h"

namespace trovana {

namespace {
constexpr int kComEntries = 75;

QString DefaultDeviceForName(const QString& name) {
    return QString::fromStdString(ResolveSerialPortName(name.toStdString(), {}));
}
}  // namespace

int ComEntryForName(const QString& name) {
    // The first three characters are dropped without being compared with "COM". "COM75" gives 75
    // and so entry 74; "COM76" is out of range and gives -1.
    const long p = AtolLike(name.mid(3).toStdString());
    return p >= 1 && p <= kComEntries ? static_cast<int>(p - 1) : -1;
}

CComPortSelect::CComPortSelect(const QString& portName, std::vector<platform::SerialDevice> devices,
                               std::function<QString(const QString&)> resolve, QWidget* parent)
    : QDialog(parent), devices_(std::move(devices)), resolve_(std::move(resolve)) {
    // Replacing a null callback here lets ShowDevice call resolve_ without a check.
    if (!resolve_) resolve_ = DefaultDeviceForName;
    setWindowTitle(QStringLiteral("Wähle COM Port"));
    setObjectName(QStringLiteral("CComPortSelect"));
    auto* layout = MakeOwned<QVBoxLayout>(this);
    box_ = MakeOwned<QComboBox>(this);
    box_->setObjectName(QStringLiteral("port"));
    box_->setAccessibleName(QStringLiteral("COM Port"));
    box_->setEditable(true);
    box_->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 1; i <= kComEntries; ++i)
        box_->addItem(QStringLiteral("COM%1").arg(i));
    for (const auto& d : devices_) {
        const QString path = QString::fromStdString(d.path);
        box_->addItem(d.description.empty()
                          ? path
                          : path + QStringLiteral("  (") + QString::fromStdString(d.description) +
                                QLatin1Char(')'));
    }
    layout->addWidget(box_);
    device_ = MakeOwned<QLabel>(this);
    device_->setObjectName(QStringLiteral("deviceNode"));
    layout->addWidget(device_);

    int preset = ComEntryForName(portName);
    // Device paths are tried only when the name gave no COM entry, and the first match ends the
    // loop. The second device gets index 75 + 1 = 76.
    for (size_t i = 0; preset < 0 && i < devices_.size(); ++i) {
        if (QString::fromStdString(devices_[i].path) == portName)
            preset = kComEntries + static_cast<int>(i);
    }
    box_->setCurrentIndex(preset);
    // A name that matches no entry stays visible as plain text with nothing selected.
    if (preset < 0) box_->setEditText(portName);

    layout->addWidget(MakeOkCancelBox(this));
    connect(box_, &QComboBox::currentIndexChanged, this, [this] { ShowDevice(); });
    // Typing can change the text while the index stays the same, so both signals are needed.
    connect(box_, &QComboBox::editTextChanged, this, [this] { ShowDevice(); });
    ShowDevice();
}

void CComPortSelect::ShowDevice() {
    const int index = box_->currentIndex();
    // In an editable box the index can outlive the text it stood for, so an entry counts as
    // selected only while the text still equals it.
    if (index < 0 || box_->currentText() != box_->itemText(index)) {
        device_->clear();
        return;
    }
    const QString node =
        index < kComEntries
            ? resolve_(box_->itemText(index))
            : QString::fromStdString(devices_[static_cast<size_t>(index - kComEntries)].path);
    const bool present = QFile::exists(node);
    device_->setText(node + (present ? QString() : QStringLiteral("  (nicht vorhanden)")));
}

void CComPortSelect::accept() {
    // Only the list's selection counts; a text typed into the box is never read.
    const int index = box_->currentIndex();
    const bool chosen = index >= 0 && box_->currentText() == box_->itemText(index);
    if (chosen && index >= kComEntries) {
        number_ = 0;
        // The path comes from devices_ because the entry's text may also carry the description.
        result_ = QString::fromStdString(devices_[static_cast<size_t>(index - kComEntries)].path);
    } else {
        // Entry 2 gives number 3 and "COM3"; no valid selection gives 0 and "COM0".
        number_ = chosen ? static_cast<uint8_t>(index + 1) : 0;
        result_ = QStringLiteral("COM%1").arg(number_);
    }
    QDialog::accept();
}

}  // namespace trovana
