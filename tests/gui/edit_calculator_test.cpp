// The calculator field and its buttons: typed keys, buttons, Enter kept from the dialog, payload.
#include <QDialog>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include "gui_test_support.h"
#include "views/edit_calculator.h"

using namespace trovana;

// Puts the calculator group into a dialog with a default OK button and works one field by keys and
// by its buttons in turn, so both must feed the same running calculation. The steps build on one
// another: each starts from the result or the pending operator left by the one before, until Del
// clears them.
class EditCalculatorTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void keysAndButtonsCalculateAlike() {
        QDialog dlg;
        auto* layout = new QVBoxLayout(&dlg);
        auto* group = new CCalculatorGroup(&dlg);
        layout->addWidget(group);
        auto* ok = new QPushButton(QStringLiteral("OK"), &dlg);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
        layout->addWidget(ok);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        CEditCalculator* field = group->Field();
        field->setFocus();
        // Buttons are found by object name, calc plus the caption, so renaming one breaks the
        // lookup.
        const auto button = [&](const char* caption) {
            group->findChild<QPushButton*>(QStringLiteral("calc") + QString::fromLatin1(caption))
                ->click();
        };

        QTest::keyClicks(field, QStringLiteral("7/2"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->text(), QStringLiteral("3.5"));
        // The result is selected, so the next typed digit replaces it.
        QCOMPARE(field->selectedText(), QStringLiteral("3.5"));
        QVERIFY(dlg.isVisible());  // Enter stayed in the field

        // An operator after a result continues with it: 3.5 * 2 = 7.
        button("*");
        QTest::keyClicks(field, QStringLiteral("2"));
        button("=");
        QCOMPARE(field->text(), QStringLiteral("7"));
        QVERIFY(field->hasFocus());

        QTest::keyClicks(field, QStringLiteral("5"));  // a new calculation
        QCOMPARE(field->text(), QStringLiteral("5"));
        button("+");
        button("-");  // replaces "+"
        QTest::keyClicks(field, QStringLiteral("8"));
        // The keypad's Enter counts like Return: 5 - 8 = -3.
        QTest::keyClick(field, Qt::Key_Enter);
        QCOMPARE(field->text(), QStringLiteral("-3"));
        QCOMPARE(field->DragPayload()->text(), QStringLiteral("-3"));

        button("Del");
        QCOMPARE(field->text(), QString());
        QTest::keyClicks(field, QStringLiteral("4+"));
        QTest::keyClicks(field, QStringLiteral("1"));
        button("=");
        QCOMPARE(field->text(), QStringLiteral("5"));  // the accumulator was reset by "Del"
    }
};

QTEST_MAIN(EditCalculatorTest)
#include "edit_calculator_test.moc"
