// "Versionen": the versions of the project's history, what a chosen one holds differently from
// the open project, and one table taken back by clicks and a "Yes".
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "dialogs/versions_dlg.h"
#include "gui_test_support.h"
#include "guikit/model_events.h"
#include "model/document.h"
#include "queued_asker.h"
#include "storage/project.h"
#include "test_support.h"

using namespace trovana;
using namespace trovana::testing;

namespace {

const uint16_t kTable5 = CatalogueNumber(5, 0, 0);
const uint16_t kLayout2 = CatalogueNumber(21, 2, 0);

struct Fixture {
    DemoCopy dir;
    CollectingConsole console;
    QueuedAsker asker;
    CTrovana3Doc doc;
    ModelEvents events;

    Fixture() {
        doc.SetConsole(&console);
        if (!OpenProject(doc, dir.Main(), nullptr)) qFatal("the demo does not open");
    }
    std::vector<uint8_t> Data(uint16_t n) {
        auto m = doc.LockModel();
        return {m.Table(n)->Data().begin(), m.Table(n)->Data().end()};
    }
    void Change(uint16_t n, size_t at, uint8_t value) {
        auto m = doc.LockModel();
        m.Table(n)->Data()[at] = value;
        doc.SetModified();
    }
};

QString Cell(QTableView* view, int row, int column) {
    const QAbstractItemModel* m = view->model();
    return m->data(m->index(row, column), Qt::AccessibleTextRole).toString();
}

void ClickRow(QTableView* view, int row) {
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
}

}  // namespace

class VersionsDlgTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() { QVERIFY(LoadGerman()); }

    void anEarlierTableIsTakenBackByClicks() {
        Fixture f;
        QVERIFY(SaveProject(f.doc));
        const auto table5 = f.Data(kTable5);
        const auto layout2 = f.Data(kLayout2);
        f.Change(kTable5, 1, static_cast<uint8_t>(table5[1] + 1));
        QVERIFY(SaveProject(f.doc));
        f.Change(kLayout2, 2, static_cast<uint8_t>(layout2[2] + 1));
        QVERIFY(SaveProject(f.doc));
        f.doc.ClearModified();

        VersionsDlg dlg(f.doc, f.events, f.asker, [](uint16_t) { return true; });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.Versions()->model()->rowCount(), 3);
        QVERIFY(Cell(dlg.Versions(), 0, 3).contains(QStringLiteral("02_21_00.tab")));
        QVERIFY(Cell(dlg.Versions(), 1, 3).contains(QStringLiteral("00_05_00.tab")));

        // The first version: both changed tables differ, the first is chosen with its values.
        ClickRow(dlg.Versions(), 2);
        QCOMPARE(dlg.Tables()->model()->rowCount(), 2);
        QCOMPARE(Cell(dlg.Tables(), 0, 0), QStringLiteral("5"));
        QCOMPARE(Cell(dlg.Tables(), 0, 1), QStringLiteral("alle"));
        QCOMPARE(Cell(dlg.Tables(), 1, 0), QStringLiteral("21"));
        QCOMPARE(Cell(dlg.Tables(), 1, 1), QStringLiteral("2"));
        QVERIFY(dlg.State()->text().contains(QStringLiteral("2 Tabellen")));

        // The layout block back: a "No" first changes nothing, then a "Yes".
        ClickRow(dlg.Tables(), 1);
        QVERIFY(dlg.TakeButton()->isEnabled());
        f.asker.answers = {MsgAnswer::No};
        QTest::mouseClick(dlg.TakeButton(), Qt::LeftButton);
        QVERIFY(f.Data(kLayout2) != layout2);
        QVERIFY(!f.doc.IsModified());
        f.asker.answers = {MsgAnswer::Yes};
        QTest::mouseClick(dlg.TakeButton(), Qt::LeftButton);
        QCOMPARE(f.asker.asked.size(), 2);
        QVERIFY(f.asker.asked.back().contains(QStringLiteral("Tabelle 21 des Vok 2")));
        QCOMPARE(f.Data(kLayout2), layout2);
        QVERIFY(f.doc.IsModified());
        QVERIFY(f.Data(kTable5) != table5);  // the other table stays as it is
        // Only table 5 differs now.
        QCOMPARE(dlg.Tables()->model()->rowCount(), 1);
        QCOMPARE(Cell(dlg.Tables(), 0, 0), QStringLiteral("5"));
    }

    void aProjectWithoutHistorySaysSo() {
        Fixture f;
        VersionsDlg dlg(f.doc, f.events, f.asker, [](uint16_t) { return true; });
        QCOMPARE(dlg.Versions()->model()->rowCount(), 0);
        QVERIFY(dlg.State()->text().contains(QStringLiteral("noch keine Versionen")));
        QVERIFY(!dlg.TakeButton()->isEnabled());
    }
};

QTEST_MAIN(VersionsDlgTest)
#include "versions_dlg_test.moc"
