/*
 * Decides whether a protected command may run, asking for a password only when no earlier grant is
 * still in force. A correct password sets a flag and starts a single-shot timer whose timeout
 * clears it again; administrator and user access each have such a pair. While no administrator
 * password is set, both levels are open. Changing the passwords passes through the same
 * administrator check, and the settings are written only once both new values are ready.
 */
#include "app/access_control.h"

#include <climits>
#include <optional>

#include "app/frame_ui.h"
#include "app/password_hash.h"
#include "guikit/qt_text.h"

namespace trovana {

namespace {
// Says which password is asked for, and for what.
QString PasswordPrompt(bool acceptUser, const QString& command) {
    const QString what = acceptUser ? QStringLiteral(
                                          "Administrator-Passwort oder Passwort der "
                                          "eingeschränkten Administratorenrechte")
                                    : QStringLiteral("Administrator-Passwort");
    if (command.isEmpty()) return what + QLatin1Char(':');
    return QStringLiteral("%1 für \u201E%2\u201C:").arg(what, command);
}
}  // namespace

int AccessTimerPeriod(uint32_t minutes) {
    // The product is formed in 64 bits because it can exceed an int: 35791 minutes give 2147460000
    // ms and fit, 35792 give 2147520000 and are capped at INT_MAX.
    const int64_t ms = static_cast<int64_t>(minutes) * 60000;
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

AccessControl::AccessControl(DocSettings& settings, FrameUi& ui, QObject* parent)
    : QObject(parent), settings_(settings), ui_(ui) {
    adminTimer_.setSingleShot(true);
    userTimer_.setSingleShot(true);
    connect(&adminTimer_, &QTimer::timeout, this, [this] { adminAccess_ = false; });
    connect(&userTimer_, &QTimer::timeout, this, [this] { userAccess_ = false; });
}

void AccessControl::GrantAdmin() {
    // With zero minutes the timer fires as soon as the event loop runs again, so such a grant
    // hardly outlasts the command it was given for.
    adminTimer_.start(AccessTimerPeriod(settings_.adminMinutes));
    adminAccess_ = true;
}

void AccessControl::GrantUser() {
    userTimer_.start(AccessTimerPeriod(settings_.userMinutes));
    userAccess_ = true;
}

void AccessControl::ShowWrongPassword() {
    ui_.Ask(ModuleText("GetTextErrorPassword", 0), QStringLiteral("Error"), MsgIcon::Stop,
            MsgButtons::Ok);
}

// The administrator password is tried first and grants administrator access even where the user
// password would do. A cancelled prompt returns false without the error message.
bool AccessControl::GrantByPassword(bool acceptUser, const QString& command) {
    const auto typed = ui_.AskPassword(PasswordPrompt(acceptUser, command));
    if (!typed) return false;
    if (PasswordMatches(settings_.adminPassword, *typed)) {
        GrantAdmin();
        return true;
    }
    if (acceptUser && PasswordMatches(settings_.userPassword, *typed)) {
        GrantUser();
        return true;
    }
    ShowWrongPassword();
    return false;
}

// Returns 1 for allowed and 0 for refused. An unknown level is refused before anything else is
// looked at, and a running administrator grant also covers the user level.
int AccessControl::CheckAccess(int level, const QString& command) {
    if (level != kAccessUser && level != kAccessAdmin) return 0;
    if (!PasswordSet(settings_.adminPassword)) return 1;
    if (adminAccess_) return 1;
    if (level == kAccessAdmin) return GrantByPassword(false, command) ? 1 : 0;
    // Without a user password the user level can only be opened with the administrator password,
    // so the prompt names just that one.
    if (!PasswordSet(settings_.userPassword)) return GrantByPassword(false, command) ? 1 : 0;
    if (userAccess_) return 1;
    return GrantByPassword(true, command) ? 1 : 0;
}

bool AccessControl::RunPasswordSettings(const QString& command) {
    PasswordOptions options;
    if (PasswordSet(settings_.adminPassword)) {
        if (CheckAccess(kAccessAdmin, command) == 0) return false;
        options.adminMinutes = settings_.adminMinutes;
        options.userMinutes = settings_.userMinutes;
        options.adminSet = true;
        options.userSet = PasswordSet(settings_.userPassword);
    }
    if (!ui_.RunPasswordOptions(options)) return false;

    // Turns the choice made in the dialog into the value to store. An empty hash for a non-empty
    // password counts as a failure and yields nullopt.
    auto resolve = [](const std::string& stored, PasswordOptions::Change change,
                      const std::string& typed) -> std::optional<std::string> {
        switch (change) {
            case PasswordOptions::Change::Keep:
                return stored;
            case PasswordOptions::Change::Clear:
                return std::string();
            case PasswordOptions::Change::New: {
                std::string hashed = HashPassword(typed);
                if (hashed.empty() && !typed.empty()) return std::nullopt;
                return hashed;
            }
        }
        return stored;
    };
    // Both values are worked out before any setting is touched, so a failure in one leaves
    // passwords and minutes as they were.
    const auto admin = resolve(settings_.adminPassword, options.admin, options.newAdmin);
    const auto user = resolve(settings_.userPassword, options.user, options.newUser);
    if (!admin || !user) {
        // Never store a password silently as "none".
        ui_.Ask(QStringLiteral("Das Passwort konnte nicht gespeichert werden."),
                QStringLiteral("Error"), MsgIcon::Stop, MsgButtons::Ok);
        return false;
    }
    // New minutes apply from the next grant; a timer already running keeps its period.
    settings_.adminMinutes = options.adminMinutes;
    settings_.adminPassword = *admin;
    settings_.userMinutes = options.userMinutes;
    settings_.userPassword = *user;
    return true;
}

}  // namespace trovana
