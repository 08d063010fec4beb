#pragma once
// The two access levels: level 1 administrator, level 0 restricted administrator. A granted
// level lasts for its time in minutes, ended by its timer.

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>

#include "model/document.h"

namespace trovana {

class FrameUi;

inline constexpr int kAccessUser = 0;
inline constexpr int kAccessAdmin = 1;

// Minutes to a timer period in milliseconds, computed in 64 bits and clamped to what a timer
// takes.
int AccessTimerPeriod(uint32_t minutes);

class AccessControl : public QObject {
    Q_OBJECT
  public:
    AccessControl(DocSettings& settings, FrameUi& ui, QObject* parent = nullptr);

    // 1 when the caller may go on, 0 when it must stop. command: what the user asked for, named
    // in the password prompt (empty: none is named).
    int CheckAccess(int level, const QString& command = QString());
    bool AdminGranted() const { return adminAccess_; }
    bool UserGranted() const { return userAccess_; }
    bool AdminTimerActive() const { return adminTimer_.isActive(); }
    bool UserTimerActive() const { return userTimer_.isActive(); }

    // The password settings command: true when new settings were stored.
    bool RunPasswordSettings(const QString& command = QString());

  private:
    bool GrantByPassword(bool acceptUser, const QString& command);
    void GrantAdmin();
    void GrantUser();
    void ShowWrongPassword();

    DocSettings& settings_;
    FrameUi& ui_;
    bool adminAccess_ = false;
    bool userAccess_ = false;
    QTimer adminTimer_;
    QTimer userTimer_;
};

}  // namespace trovana
