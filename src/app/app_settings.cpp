#include "app/app_settings.h"

#include <QSettings>
#include <QVariant>
#include <climits>
#include <cstdint>

#include "comm/serial_port_name.h"
#include "guikit/atol_like.h"
#include "guikit/qt_text.h"

namespace trovana {

SerialPortMap AppSettings::ReadSerialPortMap() const {
    SerialPortMap map;
    // Inside the group keys are relative, so ReadString finds an entry of "SerialPortMap" by its
    // bare key. The group must be closed before any other read, or "Settings/..." would be looked
    // up beneath it.
    store_->beginGroup(QStringLiteral("SerialPortMap"));
    for (const QString& key : store_->childKeys())
        map[key.toStdString()] = ReadString(key, QString()).toStdString();
    store_->endGroup();
    return map;
}

QString AppSettings::SerialDevice(const QString& name) const {
    return QString::fromStdString(ResolveSerialPortName(name.toStdString(), ReadSerialPortMap()));
}

AppSettings::AppSettings()
    : store_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                         QStringLiteral("Quarnel software"),
                                         QStringLiteral("Trovana3"))) {}

// Defined here, where QSettings is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
AppSettings::~AppSettings() = default;

QString AppSettings::FileName() const {
    return store_->fileName();
}

QString AppSettings::ReadString(const QString& key, const QString& fallback) const {
    const QVariant v = store_->value(key);
    if (!v.isValid()) return fallback;
    // An unquoted value with commas comes back as a list.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

// Accepts -2147483648 to 4294967295 and keeps negatives by their 32-bit pattern: "-1" becomes
// 4294967295, which ReadLanguage's cast turns back into -1. Text that is no whole number, or a
// number outside the range, gives the fallback.
uint32_t AppSettings::ReadUInt(const QString& key, uint32_t fallback) const {
    bool ok = false;
    const qlonglong v = ReadString(key, QString()).trimmed().toLongLong(&ok);
    if (!ok || v < INT_MIN || v > static_cast<qlonglong>(UINT32_MAX)) return fallback;
    return static_cast<uint32_t>(v);
}

QString AppSettings::GetSetting(const QString& entry) const {
    return ReadString(QStringLiteral("Settings/") + entry, QStringLiteral("0"));
}

void AppSettings::PutSetting(const QString& entry, const QString& value) {
    store_->setValue(QStringLiteral("Settings/") + entry, value);
    store_->sync();
}

bool AppSettings::ReadAutodisconnect() const {
    return AtolLike(GetSetting(QStringLiteral("Autodisconnect")).toStdString()) > 0;
}

// Only "0", with spaces around it ignored, turns the check off; an absent entry, an empty one or
// "00" leaves it on.
bool AppSettings::ReadUdpCheckSourcePort() const {
    return ReadString(QStringLiteral("Settings/UdpCheckSourcePort"), QStringLiteral("1"))
               .trimmed() != QStringLiteral("0");
}

int AppSettings::ReadLanguage() const {
    return static_cast<int>(ReadUInt(QStringLiteral("Settings/Language"), kDefaultLanguage));
}

// Tells an absent entry from a stored default, which ReadLanguage alone reports alike as 1. An
// entry that is present but not a number still yields 1, not nullopt.
std::optional<int> AppSettings::ReadStoredLanguage() const {
    if (!store_->contains(QStringLiteral("Settings/Language"))) return std::nullopt;
    return ReadLanguage();
}

void AppSettings::ReadDocSettings(DocSettings& s) const {
    s.serialPort = ToCp1252Lossy(ReadString(QStringLiteral("Settings/SerialPort"), "COM1"));
    for (int k = 0; k < 4; ++k) {
        const QString n = QString::number(k + 1);
        s.recent[static_cast<size_t>(k)].name =
            ToCp1252Lossy(ReadString(QStringLiteral("Settings/LastPrjName") + n, "..."));
        // The entry is the main project file's path.
        s.recent[static_cast<size_t>(k)].dir =
            ToPathBytes(ReadString(QStringLiteral("Settings/LastPrjDir") + n, QString()));
    }
    s.adminPassword = ReadString(QStringLiteral("Settings/PwdAdmin"), QString()).toStdString();
    s.userPassword = ReadString(QStringLiteral("Settings/PwdUser"), QString()).toStdString();
    s.adminMinutes = ReadUInt(QStringLiteral("Settings/TimAdmin"), 15);
    s.userMinutes = ReadUInt(QStringLiteral("Settings/TimUser"), 15);
    s.keepVersions = ReadUInt(QStringLiteral("Settings/KeepVersions"), 1) != 0;
}

void AppSettings::WriteDocSettings(const DocSettings& s, int language) {
    store_->setValue(QStringLiteral("Settings/SerialPort"), FromCp1252(s.serialPort));
    for (int k = 0; k < 4; ++k) {
        const QString n = QString::number(k + 1);
        store_->setValue(QStringLiteral("Settings/LastPrjName") + n,
                         FromCp1252(s.recent[static_cast<size_t>(k)].name));
    }
    for (int k = 0; k < 4; ++k) {
        const QString n = QString::number(k + 1);
        store_->setValue(QStringLiteral("Settings/LastPrjDir") + n,
                         FromPathBytes(s.recent[static_cast<size_t>(k)].dir));
    }
    store_->setValue(QStringLiteral("Settings/Language"), language);
    store_->setValue(QStringLiteral("Settings/PwdAdmin"), QString::fromStdString(s.adminPassword));
    store_->setValue(QStringLiteral("Settings/PwdUser"), QString::fromStdString(s.userPassword));
    // Widened to signed 64 bits, so 4294967295 is written as a positive number that ReadUInt
    // accepts again.
    store_->setValue(QStringLiteral("Settings/TimAdmin"), static_cast<qlonglong>(s.adminMinutes));
    store_->setValue(QStringLiteral("Settings/TimUser"), static_cast<qlonglong>(s.userMinutes));
    store_->sync();
}

PaneSizes AppSettings::ReadPanes(int splitter) const {
    return ParsePanes(ReadString(QStringLiteral("SplitterWnd/Panes_%1").arg(splitter),
                                 QStringLiteral("-1 150 -1 150")));
}

void AppSettings::WritePanes(int splitter, const PaneSizes& sizes) {
    store_->setValue(QStringLiteral("SplitterWnd/Panes_%1").arg(splitter), FormatPanes(sizes));
    store_->sync();
}

}  // namespace trovana
