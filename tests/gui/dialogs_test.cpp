// The main window's dialogs and small widgets: device and port selection, the password dialogs,
// their fit at a large font, the splitter, the progress bar, the About dialog and the help
// window.
#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBrowser>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <vector>

#include "comm/serial_port_name.h"
#include "dialogs/about_dlg.h"
#include "dialogs/com_port_select.h"
#include "dialogs/password_dlg.h"
#include "dialogs/password_options_dlg.h"
#include "dialogs/vok_anwahl.h"
#include "gui_test_support.h"
#include "guikit/caption_width.h"
#include "guikit/ok_cancel_box.h"
#include "views/help_window.h"
#include "views/progress_bar.h"
#include "views/splitter_wnd.h"

using namespace trovana;
using trovana::testing::ScriptedUi;
namespace fs = std::filesystem;

class DialogsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test runs this slot first and skips the others if it fails. The German captions compared
    // below depend on the texts loaded here.
    void initTestCase() { QVERIFY(trovana::testing::LoadGerman()); }

    // The rows fix a reading of at most two digits: 123 gives 12, and fourteen nines give 99
    // instead of overflowing an int. Reading stops at the first other character, so 3x gives 3.
    // Text without a leading number gives 0, just as empty text does, while a minus sign is kept.
    void typedDeviceNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("7") << "7" << 7;
        QTest::newRow("75") << "75" << 75;
        QTest::newRow("123 reads as 12") << "123" << 12;
        QTest::newRow("3x") << "3x" << 3;
        QTest::newRow("blank and 5") << " 5" << 5;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("text") << "abc" << 0;
        QTest::newRow("negative") << "-3" << -3;
        QTest::newRow("huge") << "99999999999999" << 99;
    }
    void typedDeviceNumber() {
        QFETCH(QString, text);
        QFETCH(int, number);
        QCOMPARE(ReadTypedDeviceNumber(text), number);
    }

    void deviceSelection() {
        CVokAnwahl d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Vok Adresse"));
        // Range and preset come before Prepare(), which fills the box from them: 1 to 20 gives 20
        // rows, with number 1 in row 0.
        d.SetRange(1, 20);
        d.SetDevice(5);
        d.Prepare();
        QCOMPARE(d.Box()->count(), 20);
        QCOMPARE(d.Box()->itemText(0), QStringLiteral("1"));
        QCOMPARE(d.Box()->currentText(), QStringLiteral("5"));
        // 25 lies outside 1 to 20, so accept() leaves the device at 5.
        d.Box()->setEditText("25");
        d.accept();
        QCOMPARE(d.Device(), 5);
        // 123 is cut to 12 by the two-digit reading and is then within the range, so it is taken.
        d.Box()->setEditText("123");
        d.accept();
        QCOMPARE(d.Device(), 12);
        d.Box()->setCurrentIndex(16);
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user,
        // so the signal is sent by hand. Row 16 is device 17 because the range starts at 1, and
        // the device changes without another accept().
        Q_EMIT d.Box()->activated(16);
        QCOMPARE(d.Device(), 17);

        CVokAnwahl below;
        below.SetRange(1, 20);
        // A preset below the range matches no row. The box then stays without a selection, and
        // accepting it keeps the 0 instead of moving to the first device.
        below.SetDevice(0);
        below.Prepare();
        QCOMPARE(below.Box()->currentIndex(), -1);
        below.accept();
        QCOMPARE(below.Device(), 0);
    }

    // F7, then one Enter: the preset device is chosen.
    void oneEnterAcceptsThePresetDevice() {
        CVokAnwahl d;
        d.SetRange(1, 3);
        d.SetDevice(2);
        int enters = 0;
        QTimer press;
        press.setInterval(20);
        // exec() blocks, so the keys must come from a timer that fires inside its event loop.
        // Ticks before the dialog is visible are ignored.
        connect(&press, &QTimer::timeout, &d, [&] {
            if (!d.isVisible()) return;
            // If two Enters have not closed the dialog, it is rejected. exec() then returns and
            // the test fails instead of hanging.
            if (enters == 2) {
                d.reject();
                return;
            }
            ++enters;
            // The key goes to the widget that has the focus, as a real one would. The line edit
            // stands in when no widget has it, for example because the window was not activated.
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : d.Box()->lineEdit(), Qt::Key_Return);
        });
        press.start();
        QCOMPARE(d.exec(), int(QDialog::Accepted));
        // Exactly one Enter proves that the first was not used up by the combo box.
        QCOMPARE(enters, 1);
        QCOMPARE(d.Device(), 2);
    }

    // COMn maps to row n - 1 for n from 1 to 75, so COM75 is row 74. Everything else gives -1:
    // COM76 and COM0 lie just outside, COM has no number, and a device path is not a COM name.
    void comEntry_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("entry");
        QTest::newRow("COM3") << "COM3" << 2;
        QTest::newRow("COM75") << "COM75" << 74;
        QTest::newRow("COM76") << "COM76" << -1;
        QTest::newRow("COM") << "COM" << -1;
        QTest::newRow("COM0") << "COM0" << -1;
        QTest::newRow("path") << "/dev/ttyUSB0" << -1;
    }
    void comEntry() {
        QFETCH(QString, name);
        QFETCH(int, entry);
        QCOMPARE(ComEntryForName(name), entry);
    }

    // Each name says which device it opens and whether that is there; an adapter says the name
    // it is mapped to, and one mapped to none cannot be chosen. Chosen by keys.
    void portSelection() {
        const std::string a = "/dev/serial/by-id/usb-FTDI_A-if00-port0";
        const std::string b = "/dev/serial/by-id/usb-Other_B-if00-port0";
        const SerialPortMap map{{"COM3", a}, {"COM5", "/dev/ttyUSB1"}};
        const QStringList present{"/dev/ttyS0", QString::fromStdString(a)};
        SerialPortView view{
            [&](const QString& n) {
                return QString::fromStdString(ResolveSerialPortName(n.toStdString(), map));
            },
            [&](const QString& node) { return present.contains(node); },
            {{a, "/dev/ttyUSB0"}, {b, "/dev/ttyUSB1"}},
        };
        CComPortSelect d("COM3", view);
        QCOMPARE(d.windowTitle(), QStringLiteral("Wähle COM Port"));
        const auto row = [&](int r) {
            QStringList texts;
            for (int c = 0; c < 3; ++c)
                texts << d.Entries().item(r, c)->text();
            return texts;
        };
        QCOMPARE(d.Box()->count(), 77);
        QCOMPARE(row(0), (QStringList{"COM1", "/dev/ttyS0", "vorhanden"}));
        QCOMPARE(row(1), (QStringList{"COM2", "/dev/ttyS1", "nicht vorhanden"}));
        QCOMPARE(row(2), (QStringList{"COM3", QString::fromStdString(a), "vorhanden"}));
        QCOMPARE(row(74), (QStringList{"COM75", "/dev/ttyS74", "nicht vorhanden"}));
        QCOMPARE(row(75), (QStringList{"COM3", QString::fromStdString(a), "vorhanden"}));
        // Mapped through the node the link leads to.
        QCOMPARE(row(76), (QStringList{"COM5", QString::fromStdString(b), "nicht vorhanden"}));

        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(d.width() >= CaptionWidth(d));
        QCOMPARE(d.Box()->currentIndex(), 2);
        const auto* node = d.findChild<QLabel*>("deviceNode");
        QCOMPARE(node->text(), QString::fromStdString(a));
        QTest::keyClick(d.Box(), Qt::Key_Down);
        QCOMPARE(node->text(), QStringLiteral("/dev/ttyS3  (nicht vorhanden)"));
        QTest::keyClick(d.Box()->lineEdit(), Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.PortName(), QStringLiteral("COM4"));
        QCOMPARE(d.PortNumber(), 4);

        // A typed entry's name (in any case) chooses that entry; a text of one's own, a path too,
        // is never read.
        const struct {
            const char* typed;
            const char* chosen;
        } typings[] = {{"COM12", "COM12"}, {"com12", "COM12"}, {"/dev/pts/4", "COM0"}};
        for (const auto& t : typings) {
            CComPortSelect own("COM3", view);
            own.show();
            QTest::keyClick(own.Box()->lineEdit(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(own.Box()->lineEdit(), t.typed);
            QTest::keyClick(own.Box()->lineEdit(), Qt::Key_Return);
            QCOMPARE(own.result(), int(QDialog::Accepted));
            QCOMPARE(own.PortName(), QString::fromLatin1(t.chosen));
        }

        // An adapter chooses the name mapped to it; past it the unmapped one is not reached.
        view.adapters = {{a, "/dev/ttyUSB0"}, {b, "/dev/ttyUSB9"}};
        CComPortSelect last("COM75", view);
        QCOMPARE(last.Entries().item(76, 0)->text(), QStringLiteral("nicht zugeordnet"));
        last.show();
        QTest::keyClick(last.Box(), Qt::Key_Down);
        QTest::keyClick(last.Box(), Qt::Key_Down);
        QCOMPARE(last.Box()->currentIndex(), 75);
        QCOMPARE(last.Box()->currentText(), QStringLiteral("COM3"));
        QTest::keyClick(last.Box()->lineEdit(), Qt::Key_Return);
        QCOMPARE(last.PortName(), QStringLiteral("COM3"));

        CComPortSelect none("COM", view);
        QCOMPARE(none.Box()->currentIndex(), -1);
        none.accept();
        QCOMPARE(none.PortName(), QStringLiteral("COM0"));
    }

    void okCancelBox() {
        // Every dialog that ends with OK and Cancel shows the same box.
        ScriptedUi ui;
        CPasswordDlg password;
        CNewPasswortDlg newPassword(ui);
        CPasswordOptionsDlg options(ui, PasswordOptions{});
        CComPortSelect port("COM1", {});
        for (QDialog* d : {static_cast<QDialog*>(&password), static_cast<QDialog*>(&newPassword),
                           static_cast<QDialog*>(&options), static_cast<QDialog*>(&port)}) {
            const auto* box = d->findChild<QDialogButtonBox*>();
            QVERIFY2(box, qPrintable(d->objectName()));
            QStringList texts;
            for (const auto* b : box->buttons())
                texts << b->text();
            QCOMPARE(texts, (QStringList{"OK", "Abbrechen"}));
            QVERIFY(qobject_cast<QPushButton*>(box->buttons().at(0))->isDefault());
        }
        QDialog plain;
        QDialogButtonBox* box = MakeOkCancelBox(&plain);
        QCOMPARE(box->parent(), &plain);
        box->buttons().at(0)->click();
        QCOMPARE(plain.result(), int(QDialog::Accepted));
        box->buttons().at(1)->click();
        QCOMPARE(plain.result(), int(QDialog::Rejected));
    }

    void passwordPrompt() {
        CPasswordDlg d(QStringLiteral("Administrator-Passwort für „Projekt speichern“:"));
        QCOMPARE(d.windowTitle(), QStringLiteral("Passwort eingeben:"));
        QCOMPARE(d.Prompt(), QStringLiteral("Administrator-Passwort für „Projekt speichern“:"));
        auto* field = d.findChild<QLineEdit*>("password");
        // The buddy ties the label to its field for keyboard focus, and the accessible description
        // repeats the prompt for screen readers.
        QCOMPARE(d.findChild<QLabel*>("prompt")->buddy(), field);
        QCOMPARE(field->accessibleDescription(), d.Prompt());
        // isVisibleTo() asks whether the label would show if the dialog did, so the dialog need
        // not be opened.
        QVERIFY(d.findChild<QLabel*>("prompt")->isVisibleTo(&d));
        QVERIFY(!CPasswordDlg().findChild<QLabel*>("prompt")->isVisibleTo(&d));
    }

    // At a large font every label, field and button of a dialog shows whole.
    void dialogsFitAtALargeFont() {
        const QFont before = QApplication::font();
        QFont large = before;
        large.setPointSize(14);
        QApplication::setFont(large);
        ScriptedUi ui;
        std::vector<std::unique_ptr<QDialog>> dialogs;
        dialogs.push_back(std::make_unique<CPasswordDlg>(
            QStringLiteral("Administrator-Passwort oder Passwort der eingeschränkten "
                           "Administratorenrechte für „Freigabe - Daten zum Vok senden“:")));
        dialogs.push_back(std::make_unique<CNewPasswortDlg>(ui));
        dialogs.push_back(std::make_unique<CPasswordOptionsDlg>(ui, PasswordOptions{}));
        dialogs.push_back(std::make_unique<CComPortSelect>("COM1", SerialPortView{}));
        dialogs.push_back(std::make_unique<CVokAnwahl>());
        dialogs.push_back(std::make_unique<CDialogAbout>());
        for (const auto& d : dialogs) {
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d.get()));
            for (QWidget* w : d->findChildren<QWidget*>()) {
                // A combo box sizes its own line edit.
                const bool part = qobject_cast<QComboBox*>(w->parentWidget()) != nullptr;
                const bool shown = qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) ||
                                   qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w);
                if (!w->isVisible() || part || !shown) continue;
                const QRect inDialog(w->mapTo(d.get(), QPoint()), w->size());
                const QString what =
                    d->objectName() + "/" + w->objectName() + " " + w->metaObject()->className();
                QVERIFY2(d->rect().contains(inDialog), qPrintable(what));
                QVERIFY2(w->width() >= w->minimumSizeHint().width(), qPrintable(what));
                QVERIFY2(w->height() >= w->minimumSizeHint().height(), qPrintable(what));
            }
            d->hide();
        }
        QApplication::setFont(before);
    }

    void newPassword() {
        ScriptedUi ui;
        CNewPasswortDlg d(ui);
        // The texts differ only in the case of one letter, so the comparison must be
        // case-sensitive.
        d.SetTexts("Geheim", "geheim");
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(ui.AskedTexts(), QStringList{"Fehler : unterschiedliche Passworte"});
        QCOMPARE(ui.asked[0].caption, QStringLiteral("Error"));
        // Two empty texts are equal and are accepted, which makes an empty password a valid
        // result. Only the mismatch is refused.
        d.SetTexts("", "");
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.Password(), QString());
    }

    void passwordOptionsDialog() {
        ScriptedUi ui;
        PasswordOptions preset;
        preset.adminSet = true;
        preset.userSet = false;
        CPasswordOptionsDlg d(ui, preset);
        QCOMPARE(d.findChild<QLineEdit*>("adminPassword")->echoMode(), QLineEdit::Password);
        // The preset gave no password text, only adminSet, so the field holds a filler showing
        // that a password exists.
        QVERIFY(!d.findChild<QLineEdit*>("adminPassword")->text().isEmpty());
        // The flag picks the role: true is the administrator, false the user. Removing the
        // administrator password while setting one for the user is refused with a message.
        d.ResetPassword(true);
        d.ChangePassword(false, "nur User");
        d.accept();
        QCOMPARE(ui.AskedTexts(), QStringList{"Bitte geben Sie das Admin Passwort ein"});
        QCOMPARE(d.result(), int(QDialog::Rejected));
        d.ChangePassword(true, "Chef");
        // A time of 0 minutes is refused with a second message, although the passwords are now
        // complete.
        d.SetTimes("0", "5");
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(ui.asked.size(), size_t{2});
        d.SetTimes("30", "5");
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        const PasswordOptions r = d.Result();
        // The later ChangePassword() replaces the earlier reset, so the result says New and not
        // removed.
        QCOMPARE(r.admin, PasswordOptions::Change::New);
        QCOMPARE(r.newAdmin, std::string("Chef"));
        QCOMPARE(r.user, PasswordOptions::Change::New);
        QCOMPARE(r.adminMinutes, 30u);
        QCOMPARE(r.userMinutes, 5u);
    }

    void splitter() {
        PaneSizes saved;
        QWidget window;
        window.resize(600, 500);
        auto* lower = new QLabel("unten");
        // The callback writes to saved, which is declared before the window and therefore outlives
        // the splitter even if an early return leaves its deletion to the window.
        auto* s = new ST_SplitterWnd(
            0, lower, [&saved](int, const PaneSizes& p) { saved = p; }, &window);
        s->resize(600, 500);
        for (int i = 0; i < 3; ++i)
            s->AddView(new QLabel(QString::number(i)));
        s->ShowView(2);
        // -1 moves on to the next view and wraps at the end: of three views, 2 goes to 0 and then
        // to 1.
        s->ShowView(-1);
        QCOMPARE(s->CurrentView(), 0);
        s->ShowView(-1);
        QCOMPARE(s->CurrentView(), 1);
        s->RestoreSizes(ParsePanes("-1 300 -1 150"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Polled, because the restored height takes effect only when the shown window has been
        // laid out.
        QTRY_COMPARE(s->sizes().value(0), 300);
        // Too small for both: the upper row gives way to the lower one's minimum, and takes its
        // kept height again when there is room.
        lower->setMinimumHeight(80);
        s->resize(600, 200);
        QCOMPARE(s->sizes().value(1), 80);
        // What the handle and the lower minimum leave over: with a handle 5 high, for example, 200
        // - 5 - 80 = 115.
        QCOMPARE(s->sizes().value(0), 200 - s->handleWidth() - 80);
        s->resize(600, 500);
        QCOMPARE(s->sizes().value(0), 300);
        delete s;
        // The callback has delivered the sizes by the time the destructor returns, and they hold
        // the upper height of 300, not the squeezed one.
        QCOMPARE(saved.size0, 300);
        QCOMPARE(saved.hiddenRow, -1);
    }

    void progressGeometry_data() {
        QTest::addColumn<int>("textWidth");
        QTest::addColumn<int>("share");
        QTest::addColumn<QRect>("rect");
        // Pane 0..399 by 0..19; a blank is 4 wide.
        QTest::newRow("full share") << 100 << 100 << QRect(QPoint(116, 2), QPoint(399, 17));
        // The bar starts at 100 + 4 * 4 = 116. Up to the right edge at 399 that is 283, half of it
        // rounded down is 141, and 116 + 141 = 257. Top and bottom keep 2 pixels from the pane's
        // edge.
        QTest::newRow("half share") << 100 << 50 << QRect(QPoint(116, 2), QPoint(257, 17));
        // The start at 516 lies beyond the pane. The right edge then stays at the start, so the
        // width never turns negative.
        QTest::newRow("text longer than the pane")
            << 500 << 100 << QRect(QPoint(516, 2), QPoint(516, 17));
    }
    void progressGeometry() {
        QFETCH(int, textWidth);
        QFETCH(int, share);
        QFETCH(QRect, rect);
        QCOMPARE(ProgressBarRect(QRect(0, 0, 400, 20), textWidth, 4, share), rect);
    }

    void progressBar() {
        QMainWindow window;
        window.resize(600, 300);
        window.statusBar();
        window.show();
        CProgressBar progress(window.statusBar(), [&window] { return window.width(); });
        progress.Create("Progress", 100, 3, true);
        QVERIFY(progress.Bar()->isVisible());
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Progress"));
        progress.SetText("50% complete");
        progress.Step();
        progress.Step();
        QCOMPARE(progress.Bar()->value(), 2);
        // The new text is longer than the one given to Create(), so the bar must have moved to
        // start behind it.
        QVERIFY(progress.Bar()->geometry().left() >
                window.statusBar()->fontMetrics().horizontalAdvance("50% complete"));
        // Besides the bar this also clears the status message.
        progress.Destroy();
        QVERIFY(!progress.Active());
        QCOMPARE(window.statusBar()->currentMessage(), QString());
    }

    void aboutDialog() {
        CDialogAbout about;
        about.show();
        QVERIFY(about.findChild<QLabel*>("programName")->text().contains("3.4.10"));
        auto* animation = about.findChild<RailAnimation*>();
        const int first = animation->Frame();
        // The frame advances only while events are processed, which the polling macro does as it
        // waits.
        QTRY_VERIFY(animation->Frame() != first);
    }

    void helpWindow() {
        QWidget owner;
        owner.setGeometry(100, 80, 900, 700);
        owner.show();
        HelpWindow help(&owner);
        const fs::path file = trovana::testing::GuiBuildDir() / "Help" / "TrovanaHelpDe.html";
        // The topic number becomes the fragment of the page address, so the page needs an anchor
        // of that name.
        QVERIFY(help.ShowHelp(file, 4098));
        QCOMPARE(help.Browser()->source().fragment(), QStringLiteral("4098"));
        QVERIFY(help.Browser()->toPlainText().contains("Tabellenstatus"));
        // A help file that does not exist is reported by the return value.
        QVERIFY(!help.ShowHelp(file.parent_path() / "TrovanaHelpFr.html", 0));
        // Over the window that opened it, wide enough for lines of text, closed with Escape.
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QVERIFY(owner.frameGeometry().contains(help.geometry().center()));
        QVERIFY(help.Browser()->width() >= 60 * help.Browser()->fontMetrics().averageCharWidth());
        help.activateWindow();
        // Qt delivers shortcuts only in the active window, so the test waits for activation before
        // it presses Escape.
        QVERIFY(QTest::qWaitForWindowActive(&help));
        QTest::keyClick(&help, Qt::Key_Escape);
        QVERIFY(!help.isVisible());
    }
};

// The macro supplies main() with a QApplication. The moc output is included afterwards because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
