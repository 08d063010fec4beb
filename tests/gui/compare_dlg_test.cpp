// "Vergleichen": the status view offers it on a differing row only; the dialog asks the thread
// for a side copy, shows both sides with the differing values marked, ignores replies of other
// reads, changes a side only after one explicit click and a "Yes", and reads the device again
// once a sent table is written.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>
#include <deque>
#include <memory>

#include "comm/operator_session.h"
#include "dialogs/compare_dlg.h"
#include "gui_test_support.h"
#include "guikit/model_events.h"
#include "model/document.h"
#include "queued_asker.h"
#include "test_support.h"
#include "views/table_status_list.h"
#include "views/table_status_model.h"
#include "views/table_status_view.h"

using namespace trovana;
using namespace trovana::testing;

namespace {

// Takes the place of the communication thread: posted messages are only stored, and no answer
// comes until the test sends one through Fixture::Reply.
class RecordingComm final : public CommHandle {
  public:
    // Tests set this directly to play a lost connection; Start does not change it.
    bool running = true;
    std::vector<ThreadMessage> posted;
    bool Start(CTrovana3Doc&, UiPort&, const ConnectionRequest&) override { return true; }
    void Stop() override { running = false; }
    bool Running() const override { return running; }
    void Post(ThreadMessage m) override { posted.push_back(std::move(m)); }
};

using Asker = QueuedAsker;

// Records what the status view hands over when its compare button is clicked, so the view can be
// tested without opening a dialog.
struct StatusHost final : TableStatusHost {
    std::vector<std::pair<uint16_t, unsigned>> compared;
    MsgAnswer Ask(const QString&, const QString&, MsgIcon, MsgButtons) override {
        return MsgAnswer::Ok;
    }
    int CheckAccess(int) override { return 1; }
    void EditTable(unsigned, uint8_t) override {}
    void ShowLayoutView() override {}
    void ShowHelp() override {}
    void CompareTable(uint16_t n, unsigned device) override { compared.emplace_back(n, device); }
};

// The first argument is the table number that SplitCatalogueNumber gives back, so these two use
// the entries tables[5] and tables[21] filled in by the fixture.
const uint16_t kTable5 = CatalogueNumber(5, 0, 0);
const uint16_t kBlock = CatalogueNumber(21, 1, 0);

struct Fixture {
    CollectingConsole console;
    CTrovana3Doc doc;
    RecordingComm comm;
    OperatorSession session{doc, nullptr};
    ModelEvents events;
    Asker asker;
    // Read through the callback each time the dialog asks for permission, so a test can change it
    // while the dialog is open.
    bool grant = true;

    Fixture() {
        doc.SetConsole(&console);
        if (!doc.CreateAllTables()) qFatal("no tables");
        {
            auto m = doc.LockModel();
            m.glob().maxDevice = 2;
            m.glob().layoutBlocks = 1;
            m.glob().tables[5] = {"Abstand", 1, 4, 4, 0, 0};
            m.glob().tables[21] = {"Anlage 1", 1, 240, 1, 0, 0};
            for (uint16_t n : {kTable5, kBlock}) {
                m.Table(n)->SetTableLength(m.glob().tables[SplitCatalogueNumber(n).table].byteCount,
                                           m.TableClass(n));
                m.Table(n)->mode = kModeUsed;
            }
            m.Table(kTable5)->Data()[1] = 7;  // values 7 and 0
        }
        doc.RecalcPcCrc(0, true);
        doc.ClearModified();
        session.UseComm(&comm);
    }
    std::unique_ptr<CompareDlg> Open(uint16_t n) {
        return std::make_unique<CompareDlg>(
            doc, session, events, asker, [this] { return grant; }, n, 1);
    }
    // The thread's replies to the read in flight.
    void Reply(const CompareDlg& dlg, SideReadStatus status, std::vector<uint8_t> bytes) {
        const int64_t id = dlg.Pending()->id;
        const uint16_t n = dlg.Pending()->tables.front();
        events.Dispatch(SideReadReplyMessage({id, false, n, status, std::move(bytes)}));
        events.Dispatch(SideReadReplyMessage({id, true, 0, {}, {}}));
    }
    std::vector<uint8_t> Data(uint16_t n) {
        auto m = doc.LockModel();
        return {m.Table(n)->Data().begin(), m.Table(n)->Data().end()};
    }
    uint8_t Mode(uint16_t n) {
        auto m = doc.LockModel();
        return m.Table(n)->mode;
    }
};

// Reads what the table view shows, so row numbers count only visible rows once the filter is on.
// Column 2 is the project's value, 3 the device's and 4 the mark.
QString Cell(const CompareDlg& d, int row, int column, int role = Qt::DisplayRole) {
    const QAbstractItemModel* m = d.Values()->model();
    return m->data(m->index(row, column), role).toString();
}

}  // namespace

class CompareDlgTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The expected texts are German, so without the translation QtTest stops here and runs none of
    // the tests.
    void initTestCase() { QVERIFY(LoadGerman()); }

    void offeredOnADifferingRowOnly() {
        Fixture f;
        auto owned = std::make_unique<StatusHost>();
        StatusHost* host = owned.get();
        f.session.ThreadShared().selectedDevice = 1;
        {
            // The device holds what the project holds.
            auto m = f.doc.LockModel();
            m.Vok(1)->deviceCrc[5] = m.Table(kTable5)->pcCrc;
        }
        CTabelleStatus view(f.doc, f.session, f.events, std::move(owned));
        view.OnUpdate(true, 1);
        QCOMPARE(view.CompareButton()->text(), QStringLiteral("Vergleichen"));
        const int row5 = 4;  // global table 5
        view.List(StatusList::Global)->SetCursor(row5, 0);
        QVERIFY(!view.CompareButton()->isEnabled());
        // The device reports another checksum: the row differs and the button offers itself.
        {
            auto m = f.doc.LockModel();
            m.Vok(1)->deviceCrc[5] = 0x1234;
        }
        f.events.Dispatch(UiMessage{Msg::Refresh, kRefreshDeviceChecksums, 1, {}});
        QVERIFY(view.CompareButton()->isEnabled());
        view.CompareButton()->click();
        QCOMPARE(host->compared.size(), size_t{1});
        QCOMPARE(host->compared[0].first, kTable5);
        QCOMPARE(host->compared[0].second, 1u);
    }

    void readsASideCopyAndMarksTheDifferingValues() {
        Fixture f;
        auto dlg = f.Open(kTable5);
        QCOMPARE(f.comm.posted.size(), size_t{1});
        const auto request = SideReadFromMessage(f.comm.posted[0]);
        QVERIFY(request.has_value());
        QCOMPARE(request->device, 1u);
        QCOMPARE(request->tables, std::vector<uint16_t>{kTable5});
        QVERIFY(!dlg->TakeButton()->isEnabled());
        QVERIFY(!dlg->SendButton()->isEnabled());
        QVERIFY(dlg->State()->text().contains(QStringLiteral("gelesen")));

        // A reply of another read changes nothing.
        f.events.Dispatch(SideReadReplyMessage(
            {request->id + 100, false, kTable5, SideReadStatus::Read, {0, 7, 0, 0}}));
        f.events.Dispatch(SideReadReplyMessage({request->id + 100, true, 0, {}, {}}));
        QVERIFY(dlg->Pending().has_value());

        f.Reply(*dlg, SideReadStatus::Read, {0, 7, 0, 9});
        QVERIFY(!dlg->Pending().has_value());
        QCOMPARE(dlg->Values()->model()->rowCount(), 2);
        QCOMPARE(Cell(*dlg, 0, 2), QStringLiteral("7"));
        QCOMPARE(Cell(*dlg, 0, 3), QStringLiteral("7"));
        QCOMPARE(Cell(*dlg, 0, 4), QString());
        QCOMPARE(Cell(*dlg, 1, 0), QStringLiteral("Index 1"));
        QCOMPARE(Cell(*dlg, 1, 2), QStringLiteral("0"));
        QCOMPARE(Cell(*dlg, 1, 3), QStringLiteral("9"));
        QCOMPARE(Cell(*dlg, 1, 4), QStringLiteral("≠"));
        QVERIFY(dlg->Values()
                    ->model()
                    ->data(dlg->Values()->model()->index(1, 0), Qt::BackgroundRole)
                    .isValid());
        QVERIFY(!dlg->Values()
                     ->model()
                     ->data(dlg->Values()->model()->index(0, 0), Qt::BackgroundRole)
                     .isValid());
        QCOMPARE(dlg->State()->text(), QStringLiteral("1 Wert unterscheidet sich (markiert)."));
        QCOMPARE(dlg->State()->accessibleName(), dlg->State()->text());
        QVERIFY(dlg->TakeButton()->isEnabled());
        QVERIFY(dlg->SendButton()->isEnabled());
        dlg->OnlyDiffering()->setChecked(true);
        QCOMPARE(dlg->Values()->model()->rowCount(), 1);
        QCOMPARE(Cell(*dlg, 0, 3), QStringLiteral("9"));
        dlg->OnlyDiffering()->setChecked(false);
        QCOMPARE(dlg->Values()->model()->rowCount(), 2);
        // Reading and showing changed nothing.
        QCOMPARE(f.Data(kTable5), (std::vector<uint8_t>{0, 7, 0, 0}));
        QVERIFY(!f.doc.IsModified());

        // "Neu lesen" asks again.
        dlg->ReadButton()->click();
        QCOMPARE(f.comm.posted.size(), size_t{2});
        QVERIFY(dlg->Pending()->id != request->id);
    }

    void takesTheDeviceTableOnlyAfterYes() {
        Fixture f;
        auto dlg = f.Open(kBlock);
        std::vector<uint8_t> device(240, 0);
        // Segments take 16 bytes each, so the third begins at byte 32, and byte 33 is the low half
        // of its first value. One changed byte therefore gives one differing value.
        device[16 * 2 + 1] = 5;  // segment 3: position point 5
        f.Reply(*dlg, SideReadStatus::Read, device);
        QCOMPARE(dlg->Comparison().DifferingCount(), size_t{1});

        // Without permission the click must end before any question is put to the operator.
        f.grant = false;
        dlg->TakeButton()->click();
        QVERIFY(f.asker.asked.isEmpty());
        f.grant = true;
        f.asker.answers = {MsgAnswer::No};
        dlg->TakeButton()->click();
        QCOMPARE(f.asker.asked.size(), 1);
        QCOMPARE(f.Data(kBlock), std::vector<uint8_t>(240, 0));
        QVERIFY(!f.doc.IsModified());

        // The spy starts after the refused attempts, so the count of 1 belongs to the confirmed
        // click alone.
        QSignalSpy changed(&f.events, &ModelEvents::tablesChanged);
        f.asker.answers = {MsgAnswer::Yes};
        dlg->TakeButton()->click();
        QCOMPARE(f.Data(kBlock), device);
        QVERIFY(f.doc.IsModified());
        QCOMPARE(changed.count(), 1);
        // No further reply was sent, so the dialog must arrive at Equal by itself after taking the
        // table. With nothing left to differ, both buttons go off.
        QCOMPARE(dlg->Comparison().outcome, CompareOutcome::Equal);
        QVERIFY(!dlg->TakeButton()->isEnabled());
        QVERIFY(!dlg->SendButton()->isEnabled());
        QVERIFY(f.Mode(kBlock) & kModeDownload);
    }

    void sendsTheProjectTableOnlyAfterYesAndNeverWhenBlocked() {
        Fixture f;
        auto dlg = f.Open(kTable5);
        f.Reply(*dlg, SideReadStatus::Read, {0, 8, 0, 0});
        f.asker.answers = {MsgAnswer::No};
        dlg->SendButton()->click();
        QVERIFY(!(f.Mode(kTable5) & kModeDownload));

        {
            // The table is blocked while the dialog is open, so the check has to happen at the
            // click and not only on opening.
            auto m = f.doc.LockModel();
            m.Table(kTable5)->mode |= kModeBlocked;
        }
        dlg->SendButton()->click();
        QVERIFY(f.asker.asked.last().contains(QStringLiteral("gesperrt")));
        QVERIFY(!(f.Mode(kTable5) & kModeDownload));
        {
            auto m = f.doc.LockModel();
            // Plain assignment drops the blocked bit and any other, so the download bit tested
            // below can come only from the next click.
            m.Table(kTable5)->mode = kModeUsed;
        }

        f.asker.answers = {MsgAnswer::Yes};
        dlg->SendButton()->click();
        // Sending marks the project table for download and leaves its bytes alone.
        QVERIFY(f.Mode(kTable5) & kModeDownload);
        QCOMPARE(f.Data(kTable5), (std::vector<uint8_t>{0, 7, 0, 0}));
        QVERIFY(!dlg->SendButton()->isEnabled());
    }

    // After "Projekt-Tabelle zum Vok senden" the old device copy is not shown as the device's:
    // the dialog says it waits, and once the thread has the write done (the device's reply
    // clears the mark) it reads the device again; a connection that ends first is said.
    void aSentTableIsReadAgainOnceWritten() {
        for (const bool byEvent : {true, false}) {
            Fixture f;
            auto dlg = f.Open(kTable5);
            f.Reply(*dlg, SideReadStatus::Read, {0, 8, 0, 0});
            QCOMPARE(dlg->State()->text(), QStringLiteral("1 Wert unterscheidet sich (markiert)."));
            f.asker.answers = {MsgAnswer::Yes};
            QTest::mouseClick(dlg->SendButton(), Qt::LeftButton);
            QVERIFY(dlg->AwaitingWrite());
            const QString waiting = dlg->State()->text();
            QVERIFY2(waiting.contains(QStringLiteral("sobald er sie bestätigt")),
                     qPrintable(waiting));
            // The project side is refreshed meanwhile: the old copy is not compared again.
            f.events.TablesChanged(1);
            QCOMPARE(dlg->State()->text(), waiting);
            QVERIFY(!dlg->TakeButton()->isEnabled());
            QVERIFY(!dlg->SendButton()->isEnabled());
            const size_t reads = f.comm.posted.size();

            {
                auto m = f.doc.LockModel();
                m.Table(kTable5)->mode &= static_cast<uint8_t>(~kModeDownload);
                m.Vok(1)->deviceCrc[5] = m.Table(kTable5)->pcCrc;
            }
            if (byEvent) f.events.Dispatch(RefreshMessage(RefreshWhat::DeviceChecksums, 1));
            QTRY_COMPARE(f.comm.posted.size(), reads + 1);
            QCOMPARE(f.comm.posted.back().id, Msg::SideRead);
            QVERIFY(!dlg->AwaitingWrite());
            f.Reply(*dlg, SideReadStatus::Read, {0, 7, 0, 0});
            QCOMPARE(dlg->State()->text(), QStringLiteral("PC und Vok 1 haben dieselben Werte."));
            QVERIFY(!dlg->SendButton()->isEnabled());
        }

        Fixture f;
        auto dlg = f.Open(kTable5);
        f.Reply(*dlg, SideReadStatus::Read, {0, 8, 0, 0});
        f.asker.answers = {MsgAnswer::Yes};
        QTest::mouseClick(dlg->SendButton(), Qt::LeftButton);
        f.comm.running = false;
        f.events.Dispatch(UiMessage{Msg::ConnectionDown, 0, 0, {}});
        QVERIFY(!dlg->AwaitingWrite());
        QVERIFY2(dlg->State()->text().contains(QStringLiteral("Verbindung endete")),
                 qPrintable(dlg->State()->text()));
    }

    void saysWhyNothingCanBeCompared() {
        Fixture f;
        auto dlg = f.Open(kTable5);
        // Even a failed read is closed by the second message, so the dialog must stop waiting and
        // give the reason.
        f.Reply(*dlg, SideReadStatus::NoReply, {});
        QCOMPARE(dlg->Comparison().outcome, CompareOutcome::NotReadable);
        QVERIFY(dlg->State()->text().contains(QStringLiteral("antwortet nicht")));
        QVERIFY(!dlg->TakeButton()->isEnabled());
        QVERIFY(!dlg->SendButton()->isEnabled());

        f.comm.running = false;
        // Clearing the earlier read from the list lets the emptiness check prove that this click
        // posted nothing.
        f.comm.posted.clear();
        dlg->ReadButton()->click();
        QVERIFY(f.comm.posted.empty());
        QVERIFY(dlg->State()->text().startsWith(QStringLiteral("Keine Verbindung")));
    }
};

// The dialog and the view are widgets, so this test needs the full application object.
QTEST_MAIN(CompareDlgTest)
#include "compare_dlg_test.moc"
