// The IKB address list dialog and its single address dialog, with scripted answers.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "dialogs/dialog_texts.h"
#include "dialogs/ip_options_dlg.h"
#include "dialogs/tcp_ip_config_dlg.h"
#include "gui_test_support.h"
#include "guikit/message_asker.h"
#include "when_modal.h"

using namespace trovana;
using namespace trovana::testing;

namespace {

// Answers Ok to everything and keeps only the texts, which is enough to see which range message a
// refused accept raised.
struct Asker final : MessageAsker {
    QStringList asked;
    MsgAnswer Ask(const QString& text, const QString&, MsgIcon, MsgButtons) override {
        asked << text;
        return MsgAnswer::Ok;
    }
};

// Keys as a person types them, each to the field that has the focus then: '\b' is Backspace,
// '\n' Return, '\t' Tab.
void Type(const char* keys) {
    for (const char* k = keys; *k != 0; ++k) {
        QWidget* w = QApplication::focusWidget();
        QVERIFY(w != nullptr);
        if (*k == '\b') {
            QTest::keyClick(w, Qt::Key_Backspace);
        } else if (*k == '\n') {
            QTest::keyClick(w, Qt::Key_Return);
        } else if (*k == '\t') {
            QTest::keyClick(w, Qt::Key_Tab);
        } else {
            QTest::keyClick(w, *k);
        }
    }
}

QStringList Octets(const CIPAddrDlg& d) {
    QStringList texts;
    for (size_t i = 0; i < 4; ++i)
        texts << d.Octet(i)->text();
    return texts;
}

// The address dialog shown, its first octet clicked into.
void OpenAtFirstOctet(CIPAddrDlg& d) {
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTest::mouseClick(d.Octet(0), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), d.Octet(0));
}

// Opens the field's context menu as a right click does and clicks its paste entry; a menu
// without one is closed after a second.
void PasteFromContextMenu(QLineEdit* field) {
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(10);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, ticks] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* paste = nullptr;
        for (QAction* a : menu ? menu->actions() : QList<QAction*>()) {
            if (a->text().endsWith(QStringLiteral("\tCtrl+V"))) paste = a;
        }
        if (paste == nullptr && ++*ticks < 100) return;
        poll->stop();
        poll->deleteLater();
        if (paste == nullptr) {
            if (menu) menu->close();
            return;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(paste).center());
    });
    poll->start();
    const QPoint at = field->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
    QApplication::sendEvent(field, &click);
}

// Reads the text the list displays, not the address list behind it; the tests check the two
// separately.
QString Cell(CIpOptionsDlg& d, int row, int column) {
    return d.List().model()->index(row, column).data().toString();
}

}  // namespace

class IpOptionsDlgTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() { QVERIFY(LoadGerman()); }

    void rowsAddedChangedAndDeleted() {
        Asker asker;
        CIkbAddrList list;
        list.StoreAddress(5, IpFromOctets(192, 168, 1, 20));
        list.StoreAddress(9, IpFromOctets(10, 0, 0, 9));
        CIpOptionsDlg d(asker, list, 10001);
        QCOMPARE(d.List().model()->rowCount(), 2);
        QCOMPARE(Cell(d, 0, 0), QStringLiteral("5"));
        QCOMPARE(Cell(d, 0, 1), QStringLiteral("192.168.1.20"));
        // The address as one decimal number with the first octet in the lowest byte: 192 + 168 *
        // 256 + 1 * 65536 + 20 * 16777216 = 335653056.
        QCOMPARE(Cell(d, 0, 2), QString::number(335653056));
        std::optional<IkbRow> answer = IkbRow{7, IpFromOctets(192, 168, 1, 20)};
        IkbRow asked{};
        // Both variables are captured by reference: assigning answer steers the next call, and
        // asked shows the preset that call was given.
        d.SetAddressAsker([&](IkbRow preset) {
            asked = preset;
            return answer;
        });
        // A changed device number adds the new device and keeps the old entry.
        d.ChangeRow(0);
        QCOMPARE(asked.device, 5);
        QCOMPARE(Cell(d, 0, 0), QStringLiteral("7"));
        answer = IkbRow{3, IpFromOctets(1, 2, 3, 4)};
        d.AddRow();
        // A new row is offered with device 0, while changing a row offers that row's own device.
        QCOMPARE(asked.device, 0);
        // The rows are now 7, 9 and 3. Device 5 has lost its row but is still in the address list,
        // as the lookup at the end shows.
        QCOMPARE(d.List().model()->rowCount(), 3);
        d.DeleteRow(1);  // device 9: gone at once
        // LookupAddress gives 0 for a device without an entry. The entry is gone before accept, so
        // the dialog works directly on the caller's list.
        QCOMPARE(list.LookupAddress(9), 0u);
        d.PortField()->setText("70000");
        d.accept();
        QCOMPARE(asker.asked, QStringList{RangeMessage(1, 65535)});
        // The refused port leaves the dialog unfinished: result is still 0 and a corrected value
        // can be accepted afterwards.
        QCOMPARE(d.result(), 0);
        d.PortField()->setText("10002");
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.Port(), 10002u);
        QCOMPARE(list.LookupAddress(5), IpFromOctets(192, 168, 1, 20));
        QCOMPARE(list.LookupAddress(7), IpFromOctets(192, 168, 1, 20));
        QCOMPARE(list.LookupAddress(3), IpFromOctets(1, 2, 3, 4));
    }

    void theSingleAddressDialog() {
        Asker asker;
        CIPAddrDlg d(asker, {4, IpFromOctets(192, 168, 1, 20)});
        QCOMPARE(d.DeviceField()->text(), QStringLiteral("4"));
        QCOMPARE(d.Octet(0)->text(), QStringLiteral("192"));
        QCOMPARE(d.Octet(3)->text(), QStringLiteral("20"));
        // 76 is just above the highest device number and 75 is the limit itself, so the two
        // accepts test both sides of the boundary.
        d.DeviceField()->setText("76");
        d.accept();
        QCOMPARE(asker.asked, QStringList{RangeMessage(1, 75)});
        d.DeviceField()->setText("75");
        d.Octet(2)->clear();  // an empty field counts 0
        d.accept();
        QCOMPARE(d.Result().device, 75);
        QCOMPARE(d.Result().address, IpFromOctets(192, 168, 0, 20));
        CIPAddrDlg fresh(asker, {0, 0});
        // Address 0 is shown as empty fields, not as 0.0.0.0.
        QVERIFY(fresh.Octet(0)->text().isEmpty());
    }

    void anAddressIsTypedAsOneField() {
        const struct {
            const char* typed;
            QStringList octets;
        } cases[] = {
            {"10.0.0.200", {"10", "0", "0", "200"}},
            // The third digit moves on; a dot in an empty octet stays there.
            {"192.168.1.20", {"192", "168", "1", "20"}},
            {"192168120", {"192", "168", "120", ""}},
            {"10..5", {"10", "5", "", ""}},
            // Backspace at the start of an octet goes back into the one before.
            {"10.\b\b9", {"19", "", "", ""}},
        };
        for (const auto& c : cases) {
            Asker asker;
            CIPAddrDlg d(asker, {4, 0});
            OpenAtFirstOctet(d);
            Type(c.typed);
            QCOMPARE(Octets(d), c.octets);
            Type("\n");
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QVERIFY(asker.asked.isEmpty());
            const auto octet = [&](int i) { return static_cast<uint8_t>(c.octets[i].toUInt()); };
            QCOMPARE(d.Result().address, IpFromOctets(octet(0), octet(1), octet(2), octet(3)));
        }
    }

    void aPastedAddressFillsAllFourOctets() {
        Asker asker;
        CIPAddrDlg d(asker, {4, IpFromOctets(1, 2, 3, 4)});
        OpenAtFirstOctet(d);
        QApplication::clipboard()->setText(QStringLiteral(" 10.0.0.200\n"));
        QTest::mouseClick(d.Octet(2), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Octets(d), (QStringList{"10", "0", "0", "200"}));
        // Text that is no address goes into the one field as far as it is digits.
        QApplication::clipboard()->setText(QStringLiteral("7"));
        QTest::mouseClick(d.Octet(0), Qt::LeftButton);
        QTest::keyClick(d.Octet(0), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(d.Octet(0), Qt::Key_V, Qt::ControlModifier);
        QApplication::clipboard()->setText(QStringLiteral("1.2.3"));
        QTest::keyClick(d.Octet(0), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Octets(d), (QStringList{"7", "0", "0", "200"}));
        // The context menu's paste does the same.
        QApplication::clipboard()->setText(QStringLiteral("192.168.3.4"));
        PasteFromContextMenu(d.Octet(1));
        QCOMPARE(Octets(d), (QStringList{"192", "168", "3", "4"}));
        Type("\n");
        QCOMPARE(d.Result().address, IpFromOctets(192, 168, 3, 4));
    }

    // "Hinzufügen", the device number, Tab, the address as people type it, Return.
    void aRowIsAddedByTypingItsAddress() {
        Asker asker;
        CIkbAddrList list;
        CIpOptionsDlg d(asker, list, 10001);
        d.show();
        QPushButton* add = nullptr;
        for (QPushButton* b : d.findChildren<QPushButton*>()) {
            if (b->text() == QStringLiteral("Hinzufügen")) add = b;
        }
        QVERIFY(add != nullptr);
        WhenModal<CIPAddrDlg>([](CIPAddrDlg& a) {
            QVERIFY(QTest::qWaitForWindowActive(&a));
            QCOMPARE(QApplication::focusWidget(), a.DeviceField());
            QTest::keyClick(a.DeviceField(), Qt::Key_A, Qt::ControlModifier);
            Type("7\t10.0.0.200\n");
        });
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(d.List().model()->rowCount(), 1);
        QCOMPARE(Cell(d, 0, 0), QStringLiteral("7"));
        QCOMPARE(Cell(d, 0, 1), QStringLiteral("10.0.0.200"));
    }

    void anOctetAbove255IsRefused() {
        Asker asker;
        CIPAddrDlg d(asker, {4, 0});
        OpenAtFirstOctet(d);
        Type("10.0.0.999\n");
        QCOMPARE(asker.asked, QStringList{RangeMessage(0, 255)});
        QVERIFY(d.isVisible());
        QCOMPARE(QApplication::focusWidget(), d.Octet(3));
        // The refused octet is selected: typing replaces it.
        Type("25\n");
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.Result().address, IpFromOctets(10, 0, 0, 25));
    }

    void theAutomaticDisconnectionSwitchFollowsAccess() {
        for (bool flag : {false, true}) {
            for (bool granted : {false, true}) {
                CTcpIpConfigDlg d(flag, granted);
                QCOMPARE(d.windowTitle(), QStringLiteral("TCP/IP IKB Einstellungen"));
                QCOMPARE(d.Box()->isChecked(), flag);
                QCOMPARE(d.Box()->isEnabled(), granted);
                // click() does nothing on a disabled box. With flag true and access denied the
                // result therefore stays true; with access granted it turns false.
                d.Box()->click();
                QCOMPARE(d.AutoDisconnect(), granted ? !flag : flag);
            }
        }
    }
};

// Runs the private slots in the order they are declared, with initTestCase first. The moc include
// has to follow because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(IpOptionsDlgTest)
#include "ip_options_dlg_test.moc"
