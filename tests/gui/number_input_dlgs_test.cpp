// The number inputs of the online views: their ranges, refusals and what OK hands back.
#include <QLineEdit>
#include <QtTest>
#include <deque>

#include "dialogs/dialog_texts.h"
#include "dialogs/number_input_dlgs.h"
#include "guikit/message_asker.h"

using namespace trovana;

namespace {

// Answers Ok at once and keeps each text in order, so a refusal needs no message box that would
// wait for a user.
struct Asker final : MessageAsker {
    QStringList asked;
    MsgAnswer Ask(const QString& text, const QString&, MsgIcon, MsgButtons) override {
        asked << text;
        return MsgAnswer::Ok;
    }
};

}  // namespace

class NumberInputDlgsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void rangesAndRefusals() {
        const struct {
            int dialog;  // 0 link, 1 module
            const char* typed;
            bool accepted;
            QString message;
            int value;
        } cases[] = {
            {0, "0", false, RangeMessage(1, 20), 0},  {0, "21", false, RangeMessage(1, 20), 0},
            {0, "20", true, QString(), 20},           {0, "x", false, NotAnIntegerMessage(), 0},
            {1, "17", false, RangeMessage(1, 16), 0}, {1, "16", true, QString(), 16},
            {1, " 3 ", true, QString(), 3},
            // Beyond 64 bits a number is still a number out of range.
            {0, "99999999999999999999", false, RangeMessage(1, 20), 0},
            {1, "-99999999999999999999", false, RangeMessage(1, 16), 0},
            {0, "9999999999999999999x", false, NotAnIntegerMessage(), 0},
        };
        for (const auto& c : cases) {
            Asker asker;
            CEingabeIkb link(asker);
            CEingabeMdlNr module(asker);
            CNumberInputDlg& d = c.dialog == 0 ? static_cast<CNumberInputDlg&>(link) : module;
            QCOMPARE(d.Field(0)->text(), QStringLiteral("0"));
            d.show();
            QTest::keyClick(d.Field(0), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d.Field(0), c.typed);
            QTest::keyClick(d.Field(0), Qt::Key_Return);
            QCOMPARE(d.result() == QDialog::Accepted, c.accepted);
            QCOMPARE(asker.asked, c.accepted ? QStringList() : QStringList{c.message});
            const int value =
                c.dialog == 0 ? link.LinkNumber() : static_cast<int>(module.ModuleNumber());
            QCOMPARE(value, c.value);
            if (!c.accepted) QVERIFY(d.Field(0)->hasFocus() || !d.isActiveWindow());
        }
        // An unchanged link number dialog shows 0 and is refused.
        Asker asker;
        CEingabeIkb unchanged(asker);
        unchanged.accept();
        QCOMPARE(asker.asked.size(), 1);
    }

    // This dialog checks only that both texts are integers: -7 and 1234 pass here, and the vehicle
    // view command judges them afterwards.
    void vehicleNumberAndPollIndexAreOnlyRead() {
        Asker asker;
        CEingabeFzNr d(asker, 5, 0);
        QCOMPARE(d.windowTitle(), QStringLiteral("Fz-Nr / IndexPoll-Liste eingeben"));
        QCOMPARE(d.Field(0)->text(), QStringLiteral("5"));
        d.Field(0)->setText("-7");
        d.Field(1)->setText("1234");
        d.accept();
        QVERIFY(asker.asked.isEmpty());
        QCOMPARE(d.VehicleNumber(), -7);
        QCOMPARE(d.PollIndex(), 1234);
        CEingabeFzNr refused(asker);
        refused.Field(1)->setText("abc");
        refused.accept();
        QCOMPARE(asker.asked, QStringList{NotAnIntegerMessage()});
        QCOMPARE(refused.PollIndex(), 0);
    }
};

QTEST_MAIN(NumberInputDlgsTest)
#include "number_input_dlgs_test.moc"
