#include "dialogs/com_port_select.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <system_error>

#include "app/app_settings.h"
#include "app/qt_owned.h"

namespace trovana {

namespace fs = std::filesystem;

namespace {
constexpr int kComEntries = 75;

QString ReadLine(const fs::path& p) {
    QFile f(QString::fromStdString(p.string()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.read(256)).trimmed();
}

QString UsbDescription(const fs::path& sysRoot, const std::string& name) {
    // The USB device two levels above the tty's interface names maker and product.
    std::error_code ec;
    const fs::path dev = fs::canonical(sysRoot / "class" / "tty" / name / "device", ec);
    if (ec) return {};
    for (fs::path p = dev; !p.empty() && p != p.root_path(); p = p.parent_path()) {
        const QString product = ReadLine(p / "product");
        if (!product.isEmpty()) {
            const QString maker = ReadLine(p / "manufacturer");
            return maker.isEmpty() ? product : maker + QLatin1Char(' ') + product;
        }
    }
    return {};
}
}  // namespace

std::vector<SerialDevice> PresentSerialDevices(const fs::path& devRoot, const fs::path& sysRoot) {
    std::vector<SerialDevice> out;
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(devRoot, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0) {
            names.push_back(name);
        } else if (name.rfind("ttyS", 0) == 0) {
            // Every ttyS node exists; only those with a port type are real ports.
            const QString type = ReadLine(sysRoot / "class" / "tty" / name / "type");
            if (!type.isEmpty() && type != QLatin1String("0")) names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    for (const auto& n : names)
        out.push_back({QString::fromStdString((devRoot / n).string()), UsbDescription(sysRoot, n)});
    std::vector<std::string> links;
    for (const auto& entry : fs::directory_iterator(devRoot / "serial" / "by-id", ec))
        links.push_back(entry.path().filename().string());
    std::sort(links.begin(), links.end());
    for (const auto& l : links) {
        const fs::path link = devRoot / "serial" / "by-id" / l;
        const fs::path target = fs::canonical(link, ec);
        out.push_back({QString::fromStdString(link.string()),
                       ec ? QString() : QString::fromStdString(target.filename().string())});
    }
    return out;
}

int ComEntryForName(const QString& name) {
    const long p = AtolLike(name.mid(3).toStdString());
    return p >= 1 && p <= kComEntries ? static_cast<int>(p - 1) : -1;
}

CComPortSelect::CComPortSelect(const QString& portName, std::vector<SerialDevice> devices,
                               std::function<QString(const QString&)> resolve, QWidget* parent)
    : QDialog(parent), devices_(std::move(devices)), resolve_(std::move(resolve)) {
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
    for (const auto& d : devices_)
        box_->addItem(d.description.isEmpty()
                          ? d.path
                          : d.path + QStringLiteral("  (") + d.description + QLatin1Char(')'));
    layout->addWidget(box_);
    device_ = MakeOwned<QLabel>(this);
    device_->setObjectName(QStringLiteral("deviceNode"));
    layout->addWidget(device_);

    int preset = ComEntryForName(portName);
    for (size_t i = 0; preset < 0 && i < devices_.size(); ++i) {
        if (devices_[i].path == portName) preset = kComEntries + static_cast<int>(i);
    }
    box_->setCurrentIndex(preset);
    if (preset < 0) box_->setEditText(portName);

    auto* buttons = MakeOwned<QDialogButtonBox>(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(box_, &QComboBox::currentIndexChanged, this, [this] { ShowDevice(); });
    connect(box_, &QComboBox::editTextChanged, this, [this] { ShowDevice(); });
    ShowDevice();
}

void CComPortSelect::ShowDevice() {
    const int index = box_->currentIndex();
    if (index < 0 || box_->currentText() != box_->itemText(index)) {
        device_->clear();
        return;
    }
    const QString node = index < kComEntries
                             ? resolve_(box_->itemText(index))
                             : devices_[static_cast<size_t>(index - kComEntries)].path;
    const bool present = QFile::exists(node);
    device_->setText(node + (present ? QString() : QStringLiteral("  (nicht vorhanden)")));
}

void CComPortSelect::accept() {
    // Only the list's selection counts; a text typed into the box is never read.
    const int index = box_->currentIndex();
    const bool chosen = index >= 0 && box_->currentText() == box_->itemText(index);
    if (chosen && index >= kComEntries) {
        number_ = 0;
        result_ = devices_[static_cast<size_t>(index - kComEntries)].path;
    } else {
        number_ = chosen ? static_cast<uint8_t>(index + 1) : 0;
        result_ = QStringLiteral("COM%1").arg(number_);
    }
    QDialog::accept();
}

}  // namespace trovana
