#pragma once
// The per-user settings store: groups "Settings" and "SplitterWnd" of the INI file
// "Quarnel software/Trovana3.ini" in the user's configuration folder.

#include <QString>
#include <memory>
#include <optional>

#include "comm/serial_port_name.h"
#include "guikit/pane_sizes.h"
#include "model/document.h"

class QSettings;

namespace trovana {

inline constexpr int kDefaultLanguage = 1;

class AppSettings {
  public:
    AppSettings();
    ~AppSettings();
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    // The string value of an entry of "Settings"; "0" when absent.
    QString GetSetting(const QString& entry) const;
    // Writes an entry of "Settings" at once.
    void PutSetting(const QString& entry, const QString& value);

    bool ReadAutodisconnect() const;
    // "UdpCheckSourcePort": replies only from the port the request went to, unless it is "0".
    bool ReadUdpCheckSourcePort() const;
    int ReadLanguage() const;
    // The language as stored; nullopt before any end of the program has written one.
    std::optional<int> ReadStoredLanguage() const;
    void ReadDocSettings(DocSettings& settings) const;
    // The end-of-program write, in the order the entries are written.
    void WriteDocSettings(const DocSettings& settings, int language);
    PaneSizes ReadPanes(int splitter) const;
    void WritePanes(int splitter, const PaneSizes& sizes);

    // The section "SerialPortMap": logical serial port names to device nodes.
    SerialPortMap ReadSerialPortMap() const;
    // The device node of a serial port name: the entry of "SerialPortMap" when there is one.
    QString SerialDevice(const QString& name) const;

    QString FileName() const;

  private:
    QString ReadString(const QString& key, const QString& fallback) const;
    uint32_t ReadUInt(const QString& key, uint32_t fallback) const;

    std::unique_ptr<QSettings> store_;
};

}  // namespace trovana
