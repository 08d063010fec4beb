// The flags dialog: the bits of the cell, the value shown as boxes are clicked, OK and Cancel.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "dialogs/flag_dlg.h"
#include "gui_test_support.h"
#include "test_support.h"

using namespace trovana;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps "\r\n" as it stands on disk, which the line searches in the OK test depend on.
// A file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Boxes are found by object name, "bit0" for bit 0 and so on, so these names are fixed between
// dialog and test. findChild gives null when no child matches.
QCheckBox* Bit(CFlagDialog& dlg, int bit) {
    return dlg.findChild<QCheckBox*>(QStringLiteral("bit%1").arg(bit));
}

QLineEdit* Field(CFlagDialog& dlg, const QString& name) {
    return dlg.findChild<QLineEdit*>(name);
}

}  // namespace

class FlagDlgTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() { QVERIFY(trovana::testing::LoadGerman()); }

    void bitsFollowTheCellAndTheValueTheBoxes() {
        trovana::testing::TempDir dir;
        CFlagDialog dlg(QStringLiteral("A5h"), dir.Path());
        QCOMPARE(Field(dlg, QStringLiteral("value"))->text(), QStringLiteral("A5h"));
        // A5h has bits 0, 2, 5 and 7 set, so the string gets a 1 at exactly those positions.
        QString ticked;
        for (int bit = 0; bit < kFlagBits; ++bit)
            ticked += Bit(dlg, bit)->isChecked() ? '1' : '0';
        QCOMPARE(ticked, QStringLiteral("10100101"));  // bit 0 first
        QCOMPARE(Bit(dlg, 0)->text(), QStringLiteral("Flag 2^0 "));
        QCOMPARE(Field(dlg, QStringLiteral("description0"))->text(), QStringLiteral("Kopplung"));
        QVERIFY(fs::exists(dir.Path() / "AnlagenFlags.txd"));  // created on opening

        // The first click clears bit 7 (A5h - 80h = 25h), the second sets bit 1 (25h + 02h = 27h).
        QTest::mouseClick(Bit(dlg, 7), Qt::LeftButton);
        QTest::mouseClick(Bit(dlg, 1), Qt::LeftButton);
        QCOMPARE(Field(dlg, QStringLiteral("value"))->text(), QStringLiteral("27h"));
        QCOMPARE(dlg.FlagsText(), QStringLiteral("A5h"));  // until OK
    }

    void okTakesValueAndDescriptionsCancelNeither() {
        trovana::testing::TempDir dir;
        const fs::path file = dir.Path() / "AnlagenFlags.txd";
        {
            // The inner block destroys this dialog before the second one opens on the same folder,
            // so the second starts from whatever Cancel left in the file.
            CFlagDialog dlg(QStringLiteral("05h"), dir.Path());
            QTest::mouseClick(Bit(dlg, 3), Qt::LeftButton);
            Field(dlg, QStringLiteral("description3"))->setText(QStringLiteral("Halt"));
            Field(dlg, QStringLiteral("description0"))->clear();
            // Read with the edits already in the fields, so the comparison below shows what reject
            // itself does to the file.
            const std::string created = ReadAll(file);
            dlg.reject();
            QCOMPARE(dlg.FlagsText(), QStringLiteral("05h"));
            QCOMPARE(ReadAll(file), created);
        }
        CFlagDialog dlg(QStringLiteral("05h"), dir.Path());
        QTest::mouseClick(Bit(dlg, 3), Qt::LeftButton);
        Field(dlg, QStringLiteral("description3"))->setText(QStringLiteral("Halt"));
        Field(dlg, QStringLiteral("description0"))->clear();
        dlg.findChild<QPushButton*>(QStringLiteral("ok"))->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // Bit 3 is worth 08h, and 05h + 08h = 0Dh.
        QCOMPARE(dlg.FlagsText(), QStringLiteral("0Dh"));
        const std::string text = ReadAll(file);
        // The line breaks on both sides pin the whole line: after the cleared description only the
        // separating space remains.
        QVERIFY(text.find("\r\n0x01h \r\n") != std::string::npos);  // no default on OK
        QVERIFY(text.find("\r\n0x08h Halt\r\n") != std::string::npos);
        QCOMPARE(dlg.findChild<QPushButton*>(QStringLiteral("cancel"))->text(),
                 QStringLiteral("Abbrechen"));
    }
};

QTEST_MAIN(FlagDlgTest)
#include "flag_dlg_test.moc"
