// The access levels: CheckAccess through its scenarios and its prompt, the timers that end a
// grant, the stored form of the passwords and the password settings.
#include <QtTest>
#include <climits>

#include "app/access_control.h"
#include "app/password_hash.h"
#include "dialogs/password_options_dlg.h"
#include "gui_test_support.h"

using namespace trovana;
using trovana::testing::ScriptedUi;

namespace {
// Filled once by initTestCase, which Qt Test runs before the other slots. Hashing the same text
// again gives another string, so tests that compare stored values have to use these copies.
std::string g_admin;  // stored forms of "Admin1" and "user"
std::string g_user;
}  // namespace

// Each test builds its own settings, ScriptedUi and AccessControl, so no grant carries over from
// one test to the next. The settings and the ui are declared before the AccessControl that works
// on them, so they are destroyed after it.
class AccessTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() {
        QVERIFY(trovana::testing::LoadGerman());
        g_admin = HashPassword("Admin1");
        g_user = HashPassword("user");
        // rfind with position 0 only looks at the start of the string, so this is a prefix test.
        QVERIFY(g_admin.rfind("$argon2id$", 0) == 0);
        QVERIFY(g_admin != HashPassword("Admin1"));  // salted
    }

    void storedForm() {
        QVERIFY(PasswordMatches(g_admin, "Admin1"));
        QVERIFY(!PasswordMatches(g_admin, "admin1"));  // exact, case-sensitive
        QVERIFY(!PasswordMatches(g_admin, ""));
        // An empty stored form means "no password". The next check makes sure that typing nothing
        // does not match it either.
        QVERIFY(HashPassword("").empty());
        QVERIFY(!PasswordMatches("", ""));
        // A value in any other form is set but never matches, not even its own text.
        QVERIFY(PasswordSet("Admin1"));
        QVERIFY(!PasswordMatches("Admin1", "Admin1"));
        // The right prefix with an undecodable rest has to come back as a plain mismatch.
        QVERIFY(!PasswordMatches("$argon2id$garbage", "Admin1"));
    }

    // One row is one CheckAccess call from a given starting state. The level is a plain number, 1
    // for the administrator and 0 for the user level, so that rows can also pass values that are
    // no level at all.
    void checkAccess_data() {
        QTest::addColumn<QString>("admin");  // "", "set" or a foreign stored value
        QTest::addColumn<bool>("userSet");
        QTest::addColumn<QString>("granted");  // "", "admin" or "user"
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("typed");  // "<cancel>" or the text
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("prompts");
        QTest::addColumn<QString>("grantedAfter");
        QTest::addColumn<bool>("wrongPassword");

        // The parameters follow the column order. Result and prompts are neighbours of the same
        // type, so swapping them in a row would compile and pass Qt's column type check.
        auto r = [](const char* n, const char* admin, bool user, const char* granted, int level,
                    const char* typed, int result, int prompts, const char* after, bool wrong) {
            QTest::newRow(n) << QString(admin) << user << QString(granted) << level
                             << QString(typed) << result << prompts << QString(after) << wrong;
        };
        r("no admin password, level 1", "", false, "", 1, "", 1, 0, "", false);
        // Without an administrator password the call is let through with no prompt, and no grant
        // is recorded either.
        r("only the user password protects nothing", "", true, "", 0, "", 1, 0, "", false);
        r("admin level, admin password", "set", true, "", 1, "Admin1", 1, 1, "admin", false);
        r("admin level, user password refused", "set", true, "", 1, "user", 0, 1, "", true);
        // A cancel is refused like a wrong password, but without the error message.
        r("admin level, cancel", "set", true, "", 1, "<cancel>", 0, 1, "", false);
        // The typed password decides which grant is given, not the requested level: the
        // administrator password at user level starts the administrator grant.
        r("user level, admin password", "set", true, "", 0, "Admin1", 1, 1, "admin", false);
        r("user level, user password", "set", true, "", 0, "user", 1, 1, "user", false);
        r("user level, wrong password", "set", true, "", 0, "nope", 0, 1, "", true);
        r("user level, cancel", "set", true, "", 0, "<cancel>", 0, 1, "", false);
        r("only admin set: admin password", "set", false, "", 0, "Admin1", 1, 1, "admin", false);
        r("only admin set: user text refused", "set", false, "", 0, "user", 0, 1, "", true);
        r("admin granted, level 1", "set", true, "admin", 1, "", 1, 0, "admin", false);
        r("admin granted, level 0", "set", true, "admin", 0, "", 1, 0, "admin", false);
        r("user granted, level 0", "set", true, "user", 0, "", 1, 0, "user", false);
        // A user grant does not cover the administrator level, so one prompt follows and the
        // administrator grant is added.
        r("user granted, level 1 asks again", "set", true, "user", 1, "Admin1", 1, 1, "admin",
          false);
        // The foreign value counts as a set password, so it prompts, yet even its own text is
        // refused. A damaged entry therefore locks the command instead of opening it.
        r("foreign stored value never matches", "Admin1", false, "", 1, "Admin1", 0, 1, "", true);
        // An unknown level is refused before any prompt; the scripted answer stays unused.
        r("unknown level", "set", true, "", 2, "Admin1", 0, 0, "", false);
        // Level 1 passes without a password, level 5 does not, so the level has to be checked
        // before the missing password lets the call through.
        r("unknown level without password", "", false, "", 5, "", 0, 0, "", false);
    }

    void checkAccess() {
        QFETCH(QString, admin);
        QFETCH(bool, userSet);
        QFETCH(QString, granted);
        QFETCH(int, level);
        QFETCH(QString, typed);
        QFETCH(int, result);
        QFETCH(int, prompts);
        QFETCH(QString, grantedAfter);
        QFETCH(bool, wrongPassword);

        DocSettings settings;
        settings.adminPassword = admin == "set" ? g_admin : admin.toStdString();
        settings.userPassword = userSet ? g_user : "";
        ScriptedUi ui;
        AccessControl access(settings, ui);
        // The starting grant is earned through a real prompt, so its timer is running too when the
        // tested call is made.
        if (granted == "admin") {
            ui.passwords.push_back("Admin1");
            QCOMPARE(access.CheckAccess(kAccessAdmin), 1);
        } else if (granted == "user") {
            ui.passwords.push_back("user");
            QCOMPARE(access.CheckAccess(kAccessUser), 1);
            QVERIFY(!access.AdminGranted());
        }
        // Forget the prompt of the set-up. Otherwise "user granted, level 1 asks again" would
        // count 2 prompts instead of 1.
        ui.passwordPrompts = 0;
        ui.asked.clear();
        // nullopt plays the cancelled prompt. An empty text queues no answer, which fits the rows
        // that expect no prompt.
        if (typed == "<cancel>")
            ui.passwords.push_back(std::nullopt);
        else if (!typed.isEmpty())
            ui.passwords.push_back(typed.toStdString());

        QCOMPARE(access.CheckAccess(level), result);
        QCOMPARE(ui.passwordPrompts, prompts);
        // The administrator grant and its timer have to agree in every row; the user pair is
        // checked only where a user grant is expected.
        QCOMPARE(access.AdminGranted(), grantedAfter == "admin");
        QCOMPARE(access.AdminTimerActive(), grantedAfter == "admin");
        if (grantedAfter == "user") QVERIFY(access.UserGranted() && access.UserTimerActive());
        if (wrongPassword) {
            QCOMPARE(ui.asked.size(), size_t{1});
            QCOMPARE(ui.asked[0].text, QStringLiteral("Falsches Passwort !"));
            QCOMPARE(ui.asked[0].caption, QStringLiteral("Error"));
            QCOMPARE(ui.asked[0].icon, MsgIcon::Stop);
        } else {
            QVERIFY(ui.asked.empty());
        }
    }

    // The prompt names the password it takes and the command it is for.
    void promptSaysWhatItAsksFor() {
        DocSettings settings;
        settings.adminPassword = g_admin;
        settings.userPassword = g_user;
        ScriptedUi ui;
        AccessControl access(settings, ui);
        // All three prompts are cancelled on purpose: a grant from one call would let the next
        // pass without a prompt, and its text would be missing from the list.
        ui.passwords = {std::nullopt, std::nullopt, std::nullopt};
        QCOMPARE(access.CheckAccess(kAccessAdmin, "Projekt speichern"), 0);
        QCOMPARE(access.CheckAccess(kAccessUser, "Tabelle bearbeiten"), 0);
        QCOMPARE(access.CheckAccess(kAccessUser), 0);
        QCOMPARE(ui.passwordPromptTexts,
                 (QStringList{"Administrator-Passwort für „Projekt speichern“:",
                              "Administrator-Passwort oder Passwort der eingeschränkten "
                              "Administratorenrechte für „Tabelle bearbeiten“:",
                              "Administrator-Passwort oder Passwort der eingeschränkten "
                              "Administratorenrechte:"}));
    }

    // The timers fire only while the event loop runs. QTRY_VERIFY runs it while polling, whereas
    // the plain checks before it do not, so a grant of 0 minutes is still seen as active there.
    void grantsEndWithTheirTimers() {
        DocSettings settings;
        settings.adminPassword = g_admin;
        settings.userPassword = g_user;
        settings.adminMinutes = 15;
        settings.userMinutes = 0;  // ends at the next timer tick
        ScriptedUi ui;
        AccessControl access(settings, ui);
        ui.passwords = {"user"};
        QCOMPARE(access.CheckAccess(kAccessUser), 1);
        QVERIFY(access.UserGranted());
        QTRY_VERIFY(!access.UserGranted());
        QVERIFY(!access.UserTimerActive());

        // Changed after the AccessControl was built: the minutes are taken from the settings when
        // the grant starts.
        settings.adminMinutes = 0;
        ui.passwords = {"Admin1"};
        QCOMPARE(access.CheckAccess(kAccessAdmin), 1);
        QTRY_VERIFY(!access.AdminGranted());
        // The next guarded command asks again.
        ui.passwordPrompts = 0;
        ui.passwords = {"Admin1"};
        QCOMPARE(access.CheckAccess(kAccessAdmin), 1);
        QCOMPARE(ui.passwordPrompts, 1);
    }

    // Minutes become milliseconds, limited to INT_MAX (2147483647). 35791 * 60000 = 2147460000
    // still fits, 35792 * 60000 = 2147520000 does not. For the largest stored value a 32-bit
    // product would wrap to -60000 when read as an int.
    void timerPeriodIsClamped_data() {
        QTest::addColumn<uint>("minutes");
        QTest::addColumn<int>("ms");
        QTest::newRow("0") << 0u << 0;
        QTest::newRow("15") << 15u << 900000;
        QTest::newRow("largest that fits") << 35791u << 2147460000;
        QTest::newRow("first that overflows 32 bits") << 35792u << INT_MAX;
        QTest::newRow("largest stored") << 4294967295u << INT_MAX;
    }
    void timerPeriodIsClamped() {
        QFETCH(uint, minutes);
        QFETCH(int, ms);
        QCOMPARE(AccessTimerPeriod(minutes), ms);
    }

    // The clamped period is almost 25 days. The short wait runs the event loop, so a period that
    // had wrapped to zero or below would show up as a lost grant.
    void hugeTimeStillGrants() {
        DocSettings settings;
        settings.adminPassword = g_admin;
        settings.adminMinutes = 4294967295u;
        ScriptedUi ui;
        AccessControl access(settings, ui);
        ui.passwords = {"Admin1"};
        QCOMPARE(access.CheckAccess(kAccessAdmin), 1);
        QTest::qWait(20);
        QVERIFY(access.AdminGranted());
    }

    // The stored 40 and 50 minutes differ from the expected presets of 15, which shows that they
    // are ignored while no administrator password is set.
    void passwordSettingsWithoutAdminPassword() {
        DocSettings settings;
        settings.adminMinutes = 40;
        settings.userMinutes = 50;
        ScriptedUi ui;
        AccessControl access(settings, ui);
        PasswordOptions chosen;
        chosen.adminMinutes = 20;
        chosen.userMinutes = 30;
        chosen.admin = PasswordOptions::Change::New;
        chosen.newAdmin = "Neu";
        chosen.user = PasswordOptions::Change::Keep;
        ui.passwordOptions = {chosen};
        QVERIFY(access.RunPasswordSettings());
        QCOMPARE(ui.passwordPrompts, 0);
        // Without an administrator password the dialog opens with 15 minutes and empty fields.
        QCOMPARE(ui.passwordPresets[0].adminMinutes, 15u);
        QCOMPARE(ui.passwordPresets[0].userMinutes, 15u);
        QVERIFY(!ui.passwordPresets[0].adminSet);
        QCOMPARE(settings.adminMinutes, 20u);
        QCOMPARE(settings.userMinutes, 30u);
        // The dialog hands over plain text and the settings receive its hash. The salt rules out
        // comparing with a fresh hash, so the check goes through PasswordMatches.
        QVERIFY(PasswordMatches(settings.adminPassword, "Neu"));
        QVERIFY(settings.userPassword.empty());
    }

    void passwordSettingsNeedTheAdminPassword() {
        DocSettings settings;
        settings.adminPassword = g_admin;
        settings.userPassword = g_user;
        settings.adminMinutes = 40;
        settings.userMinutes = 50;
        ScriptedUi ui;
        AccessControl access(settings, ui);
        // A wrong password ends the call before the dialog opens, so no preset is recorded and
        // index 0 further down belongs to the second run.
        ui.passwords = {"wrong"};
        QVERIFY(!access.RunPasswordSettings());
        QVERIFY(ui.passwordPresets.empty());

        PasswordOptions chosen;
        chosen.adminMinutes = 40;
        chosen.userMinutes = 50;
        chosen.admin = PasswordOptions::Change::Keep;
        chosen.user = PasswordOptions::Change::Clear;
        ui.passwords = {"Admin1"};
        ui.passwordOptions = {chosen};
        QVERIFY(access.RunPasswordSettings());
        QCOMPARE(ui.passwordPresets[0].adminMinutes, 40u);
        QVERIFY(ui.passwordPresets[0].adminSet && ui.passwordPresets[0].userSet);
        // Keep leaves the stored string itself untouched; hashing the same password again would
        // give another salt and fail here.
        QCOMPARE(settings.adminPassword, g_admin);
        QVERIFY(settings.userPassword.empty());
        // Changing the passwords does not end a running grant.
        QVERIFY(access.AdminGranted());
    }

    // The time columns are texts because the check parses what the fields contain. The expected
    // error is stored as an int, which needs no meta-type registration for the enum.
    void optionsCheck_data() {
        QTest::addColumn<bool>("adminFilled");
        QTest::addColumn<bool>("userFilled");
        QTest::addColumn<QString>("adminTime");
        QTest::addColumn<QString>("userTime");
        QTest::addColumn<int>("error");
        using E = PasswordOptionsError;
        // A user password alone is refused here because CheckAccess would ignore it without an
        // administrator password.
        QTest::newRow("user without admin") << false << true << "15"
                                            << "15" << int(E::UserWithoutAdmin);
        QTest::newRow("both") << true << true << "15"
                              << "15" << int(E::None);
        // Both lowest accepted times: 1 minute for the administrator, 0 for the user.
        QTest::newRow("none") << false << false << "1"
                              << "0" << int(E::None);
        // The administrator time has to lie in 1..1000. This row and the next two test just
        // outside and on the limits; a text that is no number gives the same error.
        QTest::newRow("admin 0") << true << false << "0"
                                 << "15" << int(E::AdminTimeRange);
        QTest::newRow("admin 1001") << true << false << "1001"
                                    << "15" << int(E::AdminTimeRange);
        QTest::newRow("admin 1000") << true << false << "1000"
                                    << "15" << int(E::None);
        QTest::newRow("admin text") << true << false << "x"
                                    << "15" << int(E::AdminTimeRange);
        // The user time has no upper limit of 1000; it only has to be an unsigned number.
        QTest::newRow("user huge") << true << false << "15"
                                   << "99999" << int(E::None);
        QTest::newRow("user negative") << true << false << "15"
                                       << "-1" << int(E::UserTimeNotUnsigned);
        QTest::newRow("user text") << true << false << "15"
                                   << "abc" << int(E::UserTimeNotUnsigned);
    }
    void optionsCheck() {
        QFETCH(bool, adminFilled);
        QFETCH(bool, userFilled);
        QFETCH(QString, adminTime);
        QFETCH(QString, userTime);
        QFETCH(int, error);
        uint32_t a = 0, u = 0;
        QCOMPARE(int(CheckPasswordOptions(adminFilled, userFilled, adminTime, userTime, a, u)),
                 error);
        // The parsed times are compared only on success; after an error the test expects nothing
        // of them.
        if (error == int(PasswordOptionsError::None)) {
            QCOMPARE(a, adminTime.toUInt());
            QCOMPARE(u, userTime.toUInt());
        }
    }
};

// Supplies main with the application object that the timers and the event loop need. The moc
// output is included after it because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(AccessTest)
#include "access_test.moc"
