// The table status view on a project in memory: its rows, opening a table by type, copy and
// paste with their refusals and under the upload release, the mode selector, the device choice
// and the live checksums.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "comm/operator_session.h"
#include "gui_test_support.h"
#include "guikit/model_events.h"
#include "guikit/qt_text.h"
#include "guikit/upload_edit_question.h"
#include "model/document.h"
#include "test_support.h"
#include "text/text_source.h"
#include "views/table_status_list.h"
#include "views/table_status_model.h"
#include "views/table_status_view.h"

using namespace trovana;
using namespace trovana::testing;

namespace {

// Plays the view's host without any dialog: questions are answered from a queue and each call
// leaves a trace that the tests read back. The view under test owns this object, and the tests
// reach it through the raw pointer in View.
struct FakeHost final : TableStatusHost {
    // Consumed front first, one answer per question, so a test must queue answers in the order in
    // which the view will ask.
    std::deque<MsgAnswer> answers;
    QStringList asked;
    QStringList captions;
    std::vector<int> levels;
    // The result of every access check until a test changes it; 0 stands for a refusal.
    int grant = 1;
    // Catalogue number and table type of each editor call. The type is held as int, so it compares
    // directly with the int column of the test data.
    std::vector<std::pair<unsigned, int>> edits;
    int layoutShown = 0;
    int helpShown = 0;

    MsgAnswer Ask(const QString& text, const QString& caption, MsgIcon, MsgButtons b) override {
        asked << text;
        captions << caption;
        if (!answers.empty()) {
            const MsgAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        // With no answer queued, a plain message is acknowledged and a real question is cancelled.
        // An unexpected question therefore cannot block the test, and it still shows up in asked.
        return b == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
    }
    int CheckAccess(int level) override {
        // The level is recorded before the result is given, so a refused check can be told apart
        // from a check that was never made.
        levels.push_back(level);
        return grant;
    }
    void EditTable(unsigned n, uint8_t type) override { edits.emplace_back(n, type); }
    void ShowLayoutView() override { ++layoutShown; }
    void ShowHelp() override { ++helpShown; }
};

struct View {
    TempDir dir;
    CollectingConsole console;
    CTrovana3Doc doc;
    OperatorSession session{doc, nullptr};
    ModelEvents events;
    // Not owned here. The object belongs to the view, so the pointer is good for as long as the
    // view lives.
    FakeHost* host = nullptr;
    std::unique_ptr<CTabelleStatus> view;

    View() {
        doc.SetConsole(&console);
        if (!doc.CreateAllTables()) qFatal("no tables");
        {
            auto m = doc.LockModel();
            m.location().projectName = "Demo";
            m.location().projectDir = dir.Path();
            m.glob().maxDevice = 3;
            m.glob().maxVehicleType = 2;
            m.glob().maxVehicleNumber = 0x1234;
            m.glob().tables[0] = {"Vok-Parameter", 5, 188, 12, 0, 0};
            m.glob().tables[5] = {"Abstand", 5, 32, 4, 0, 0};
            m.glob().tables[6] = {"Hub", 5, 32, 4, 0, 0};
            m.glob().tables[7] = {"Dreh", 5, 32, 6, 0, 0};
            m.glob().tables[8] = {"Kurz", 5, 30, 4, 0, 0};
            m.glob().tables[21] = {"Anlage 1", 5, 240, 1, 0, 0};
            m.glob().tables[28] = {"Speed", 5, 32, 4, 0, 0};
            m.glob().tables[29] = {"Fz", 5, 32, 2, 0, 0};
            for (unsigned n = 1; n <= kCatalogueSize; ++n) {
                const CatalogueKey k = SplitCatalogueNumber(n);
                m.Table(n)->SetTableLength(m.glob().tables[k.table].byteCount, m.TableClass(n));
                m.Table(n)->mode = m.glob().tables[k.table].mode;
            }
            m.Table(5, 0, 0)->Data()[0] = 0x55;
        }
        doc.RecalcPcCrc(0, true);
        session.ThreadShared().selectedDevice = 2;
        auto owned = std::make_unique<FakeHost>();
        host = owned.get();
        view = std::make_unique<CTabelleStatus>(doc, session, events, std::move(owned));
        view->resize(1100, 700);
        view->show();
        view->OnUpdate(true, 0);
    }
    TableStatusModel& Model(StatusList l) { return *view->Model(StatusList(l)); }
    QString Cell(StatusList l, int row, int column) {
        return Model(l).data(Model(l).index(row, column), Qt::DisplayRole).toString();
    }
    void Select(StatusList l, int row, int column = 0) { view->List(l)->SetCursor(row, column); }
    void Click(StatusList l, int row, int column) {
        CListControlType1* list = view->List(l);
        const QRect r = list->visualRect(Model(l).index(row, column));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    void Define(unsigned t, uint8_t type, uint8_t bytes, uint8_t header) {
        auto m = doc.LockModel();
        m.glob().tables[t].type = type;
        m.glob().tables[t].byteCount = bytes;
        m.glob().tables[t].headerBytes = header;
    }
    uint8_t Mode(unsigned t, unsigned d, unsigned f) {
        auto m = doc.LockModel();
        return m.Table(t, d, f)->mode;
    }
};

}  // namespace

class TableStatusViewTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The expected labels and messages are the German texts, so these must be loaded before the
    // first view is built.
    void initTestCase() { QVERIFY(LoadGerman()); }

    void rowsLabelsAndChoices() {
        View v;
        QCOMPARE(v.view->ShownDevice(), 2u);
        QCOMPARE(v.view->DeviceChoice()->count(), 3);
        QCOMPARE(v.view->DeviceChoice()->currentText(), QStringLiteral("2"));
        QCOMPARE(v.view->VehicleTypeChoice()->count(), 3);
        QCOMPARE(v.view->EditButton()->text(), QStringLiteral("Tabelle Editieren"));
        QVERIFY(!v.view->EditButton()->isEnabled());
        QVERIFY(!v.view->PasteButton()->isEnabled());
        QCOMPARE(v.view->findChild<QGroupBox*>()->title(), QStringLiteral("Einfache Tabellen"));
        QVERIFY(!v.view->findChildren<QLabel*>().isEmpty());
        bool deviceLabel = false;
        for (const QLabel* l : v.view->findChildren<QLabel*>())
            deviceLabel = deviceLabel || l->text() == QStringLiteral("Vok nr. : 2");
        QVERIFY(deviceLabel);

        QCOMPARE(v.Cell(StatusList::Global, 4, 1), QStringLiteral("Abstand"));
        QCOMPARE(v.Cell(StatusList::Global, 4, 2), QStringLiteral("Autosync"));
        QCOMPARE(v.Cell(StatusList::Device, 0, 0), QStringLiteral(" 0"));
        QCOMPARE(v.Cell(StatusList::Device, 8, 1), QStringLiteral("Speed"));
        QCOMPARE(v.Model(StatusList::Global).headerData(0, Qt::Horizontal, Qt::DisplayRole),
                 QVariant(QStringLiteral("Nr.")));

        // A device given with the update is shown; without one, device 0 shows dashes.
        v.view->OnUpdate(true, 3);
        QCOMPARE(v.view->ShownDevice(), 3u);
        v.session.ThreadShared().selectedDevice = 0;
        v.view->OnUpdate(true, 0);
        QCOMPARE(v.view->ShownDevice(), 0u);
        for (int c = 0; c < 5; ++c)
            QCOMPARE(v.Cell(StatusList::Device, 0, c), QStringLiteral("-"));
        v.Select(StatusList::Device, 0);
        v.view->OpenSelectedTable();
        QVERIFY(v.host->asked.isEmpty());
        QVERIFY(v.host->edits.empty());
    }

    // One row per way through the opening of a table. The types fall into groups: 2 accepts an odd
    // length, 4 to 6 hold two bytes per value, 8 and 11 three, and 1 first asks whether to edit in
    // hexadecimal. An empty message means that no question may appear.
    void openingByType_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("header");
        QTest::addColumn<int>("answer");  // to the hexadecimal question
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("layoutShown");
        // A negative answer leaves the host's queue empty, so the host's default reply applies.
        const int none = -1;
        QTest::newRow("undefined")
            << 0 << 32 << 0 << none << "Tabellentyp ist nicht definiert !" << false << false;
        QTest::newRow("beyond 12")
            << 13 << 32 << 0 << none << "Tabellentyp ist nicht definiert !" << false << false;
        QTest::newRow("bytes") << 2 << 7 << 1 << none << "" << true << false;
        QTest::newRow("2 bytes, 20 with 2") << 4 << 20 << 2 << none << "" << true << false;
        QTest::newRow("2 bytes, header 3")
            << 5 << 20 << 3 << none << "Header : Länge nicht korrekt !" << false << false;
        QTest::newRow("2 bytes, odd")
            << 6 << 21 << 0 << none << "Tabellen Länge = 21 (Nicht durch 2 teilbar)" << false
            << false;
        QTest::newRow("3 bytes, 21 with 3") << 8 << 21 << 3 << none << "" << true << false;
        QTest::newRow("3 bytes, 22")
            << 11 << 22 << 0 << none << "Tabellen Länge = 22 (Nicht durch 3 teilbar)" << false
            << false;
        QTest::newRow("layout, yes") << 1 << 240 << 0 << int(MsgAnswer::Yes)
                                     << "Tabelle in Hexadezimal Modus editieren ?" << true << false;
        QTest::newRow("layout, no") << 1 << 240 << 0 << int(MsgAnswer::No)
                                    << "Tabelle in Hexadezimal Modus editieren ?" << false << true;
        QTest::newRow("layout, cancel")
            << 1 << 240 << 0 << int(MsgAnswer::Cancel) << "Tabelle in Hexadezimal Modus editieren ?"
            << false << false;
    }
    void openingByType() {
        QFETCH(int, type);
        QFETCH(int, bytes);
        QFETCH(int, header);
        QFETCH(int, answer);
        QFETCH(QString, message);
        QFETCH(bool, edited);
        QFETCH(bool, layoutShown);
        View v;
        v.Define(6, uint8_t(type), uint8_t(bytes), uint8_t(header));
        {
            auto m = v.doc.LockModel();
            m.Table(6, 0, 0)->mode = 0;  // the recomputation gives it the used bit
        }
        if (answer >= 0) v.host->answers = {MsgAnswer(answer)};
        // Created after the View, so the updates made while building it are not counted.
        QSignalSpy refreshed(&v.events, &ModelEvents::tablesChanged);
        v.Select(StatusList::Global, 5);
        QVERIFY(v.view->EditButton()->isEnabled());
        QTest::mouseClick(v.view->EditButton(), Qt::LeftButton);
        if (message.isEmpty()) {
            QVERIFY(v.host->asked.isEmpty());
        } else {
            QCOMPARE(v.host->asked.size(), 1);
            // Compares the beginning only; whatever the message adds after it is left open.
            QVERIFY2(v.host->asked[0].startsWith(message), qPrintable(v.host->asked[0]));
            // Only the undefined types carry a caption. For the others an empty one is expected,
            // and QString compares null and empty as equal.
            QCOMPARE(v.host->captions[0],
                     type == 0 || type == 13 ? QStringLiteral("Error") : QString());
        }
        QCOMPARE(v.host->edits.size(), size_t(edited ? 1 : 0));
        // Table 6 without device or vehicle type has catalogue number 81, one above the 80 of
        // table 5.
        if (edited) QCOMPARE(v.host->edits[0], (std::pair<unsigned, int>(81, type)));
        QCOMPARE(v.host->layoutShown, layoutShown ? 1 : 0);
        // An undefined type stops before anything is touched. All other cases set the used bit and
        // announce the change once, even when a wrong length or a cancelled question then keeps
        // the editor closed.
        const bool undefined = type == 0 || type == 13;
        QCOMPARE(refreshed.count(), undefined ? 0 : 1);
        if (!undefined) QCOMPARE(refreshed.at(0).at(0).toInt(), 2);
        QCOMPARE(v.Mode(6, 0, 0) & kModeUsed, undefined ? 0 : kModeUsed);
    }

    void copyAndPasteWithTheirRefusals() {
        View v;
        v.Select(StatusList::Global, 4);
        // Copying from the global list asks for access level 1. The three labels then show table,
        // device and vehicle type, with dashes for the two that a global table does not have.
        QTest::keyClick(v.view->List(StatusList::Global), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(v.view->Copied().catalogue, 80);
        QCOMPARE(v.host->levels, std::vector<int>{1});
        QCOMPARE(v.view->findChild<QLabel*>("copiedValue0")->text(), QStringLiteral("5"));
        QCOMPARE(v.view->findChild<QLabel*>("copiedValue1")->text(), QStringLiteral("--"));
        QCOMPARE(v.view->findChild<QLabel*>("copiedValue2")->text(), QStringLiteral("--"));
        QVERIFY(v.view->PasteButton()->isEnabled());

        // Each refused target differs from table 5 in one property only, so the message shows
        // which comparison failed. A null message stands for a paste onto itself, which does
        // nothing and says nothing.
        const struct {
            StatusList list;
            int row;
            const char* message;
        } refusals[] = {
            {StatusList::Global, 4, nullptr},                              // onto itself
            {StatusList::Global, 6, "Unterschiedliche Tabelle Typen !!"},  // table 7, type 6
            {StatusList::Global, 7, "Unterschiedliche Tabelle Länge !!"},  // table 8, 30 bytes
        };
        for (const auto& r : refusals) {
            v.host->asked.clear();
            v.Select(r.list, r.row);
            v.view->PasteOntoSelectedTable();
            if (r.message == nullptr) {
                QVERIFY(v.host->asked.isEmpty());
            } else {
                QCOMPARE(v.host->asked.size(), 1);
                QVERIFY(v.host->asked[0].startsWith(QString::fromUtf8(r.message)));
            }
        }
        // The same definitions, but the copied table holds fewer bytes now (read from a device).
        {
            auto m = v.doc.LockModel();
            // Tables 5 and 28 are defined alike, so a refusal here can only come from the stored
            // length, 30 against 32 bytes. It is put back to 32 before the paste that must
            // succeed.
            QCOMPARE(m.Table(5, 0, 0)->SetTableLength(30, kClassPlain), 30);
        }
        v.host->asked.clear();
        v.Select(StatusList::Device, 8);
        v.view->PasteOntoSelectedTable();
        QCOMPARE(v.host->asked.size(), 1);
        QVERIFY(v.host->asked[0].startsWith(QStringLiteral("Unterschiedliche Tabelle Länge !!")));
        {
            auto m = v.doc.LockModel();
            QCOMPARE(m.Table(5, 0, 0)->SetTableLength(32, kClassPlain), 32);
        }
        v.host->asked.clear();
        QSignalSpy refreshed(&v.events, &ModelEvents::tablesChanged);
        QTest::mouseClick(v.view->PasteButton(), Qt::LeftButton);
        QVERIFY(v.host->asked.isEmpty());
        QCOMPARE(refreshed.count(), 1);
        auto m = v.doc.LockModel();
        // The target is table 28 of device 2, the device shown. Equal content must give it the
        // checksum of the source as well.
        QCOMPARE(m.Table(28, 2, 0)->Data()[0], uint8_t(0x55));
        QCOMPARE(m.Table(28, 2, 0)->pcCrc, m.Table(5, 0, 0)->pcCrc);
    }

    // Under the upload release device 2 would take the pasted table back: the paste asks
    // first; "Ja" pastes and switches the release off, "Nein" leaves the stored table.
    void pasteUnderTheUploadReleaseAsksFirst() {
        const struct {
            const char* name;
            bool upload;
            MsgAnswer answer;
        } cases[] = {
            {"kept", true, MsgAnswer::Yes},
            {"cancelled", true, MsgAnswer::No},
            {"no release", false, MsgAnswer::No},
        };
        for (const auto& c : cases) {
            View v;
            if (c.upload) v.session.SwitchUploadRelease();
            v.Select(StatusList::Global, 4);
            QTest::keyClick(v.view->List(StatusList::Global), Qt::Key_C, Qt::ControlModifier);
            v.Click(StatusList::Device, 8, 1);  // table 28 of device 2
            v.host->asked.clear();
            v.host->answers = {c.answer};
            QTest::mouseClick(v.view->PasteButton(), Qt::LeftButton);
            QVERIFY2(
                v.host->asked == (c.upload ? QStringList{UploadEditQuestion()} : QStringList{}),
                c.name);
            const bool kept = !c.upload || c.answer == MsgAnswer::Yes;
            QVERIFY2(v.session.Shared().uploadRelease == (c.upload && !kept), c.name);
            auto m = v.doc.LockModel();
            QVERIFY2((m.Table(28, 2, 0)->Data()[0] == 0x55) == kept, c.name);
        }
    }

    void copyRecordsDeviceAndVehicleType() {
        View v;
        v.view->VehicleTypeChoice()->setCurrentIndex(2);
        // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex,
        // so the test sends it itself.
        Q_EMIT v.view->VehicleTypeChoice()->activated(2);
        v.Select(StatusList::VehicleType, 0);
        v.view->CopySelectedTable();
        QCOMPARE(v.view->Copied().catalogue, CatalogueNumber(29, 0, 2));
        QCOMPARE(v.view->Copied().device, 2u);
        QCOMPARE(v.view->Copied().vehicleType, 2u);
        QCOMPARE(v.view->findChild<QLabel*>("copiedValue1")->text(), QStringLiteral("2"));
        QCOMPARE(v.view->findChild<QLabel*>("copiedValue2")->text(), QStringLiteral("2"));
        // Without access nothing is copied.
        v.host->grant = 0;
        v.Select(StatusList::Global, 4);
        v.view->CopySelectedTable();
        // The earlier copy of table 29 survives the refusal.
        QCOMPARE(v.view->Copied().table, 29u);
    }

    void modeSelectorWritesTheStoredTable() {
        View v;
        {
            auto m = v.doc.LockModel();
            m.glob().releaseFlags[27] = 1;  // table 28 is released for the user level
            m.glob().tables[6].autoSyncUp = 1;
        }
        v.Click(StatusList::Device, 8, kStatusColumnMode);
        QCOMPARE(v.host->levels, std::vector<int>{0});
        auto* box = qobject_cast<QComboBox*>(v.view->List(StatusList::Device)->CellEditor());
        QVERIFY(box);
        QCOMPARE(box->currentText(), QStringLiteral("AutoSync"));  // mode 0x05
        box->hidePopup();
        box->setCurrentIndex(2);
        Q_EMIT box->activated(2);
        QTRY_COMPARE(v.Mode(28, 2, 0), uint8_t(0x07));
        QCOMPARE(v.Cell(StatusList::Device, 8, kStatusColumnMode), QStringLiteral("Blocked"));
        v.view->List(StatusList::Device)->CloseCellEditor();
        v.view->OnUpdate(true, 0);
        QCOMPARE(v.Cell(StatusList::Device, 8, kStatusColumnMode), QStringLiteral("Blocked"));

        // A definition with AutoSync/Up opens no selector; neither does a refused access.
        v.host->levels.clear();
        v.Click(StatusList::Global, 5, kStatusColumnMode);
        QVERIFY(v.host->levels.empty());
        QVERIFY(!v.view->List(StatusList::Global)->CellEditor());
        v.host->grant = 0;
        v.Click(StatusList::Global, 4, kStatusColumnMode);
        QCOMPARE(v.host->levels, std::vector<int>{1});
        QVERIFY(!v.view->List(StatusList::Global)->CellEditor());
    }

    void typedTextStaysInTheCellOnly() {
        View v;
        v.Select(StatusList::Global, 4, 1);
        QTest::keyClick(v.view->List(StatusList::Global), Qt::Key_X);
        auto* field = qobject_cast<CEditAllgTab*>(v.view->List(StatusList::Global)->CellEditor());
        QVERIFY(field);
        QCOMPARE(field->text(), QStringLiteral("x"));
        QTest::keyClick(field, Qt::Key_PageDown);
        QCOMPARE(v.Cell(StatusList::Global, 4, 1), QStringLiteral("x"));
        QCOMPARE(v.view->List(StatusList::Global)->CursorRow(), 14);
        auto m = v.doc.LockModel();
        QCOMPARE(m.glob().tables[5].name, std::string("Abstand"));
    }

    void deviceChoiceSelectsQuietlyAndWritesTheVehicleLimits() {
        View v;
        v.console.Clear();
        v.view->DeviceChoice()->setCurrentIndex(2);
        Q_EMIT v.view->DeviceChoice()->activated(2);
        QCOMPARE(v.session.SelectedDevice(), 3u);
        QCOMPARE(v.view->ShownDevice(), 3u);
        const std::string selectionLine = Texts().Text("GetTableComStatus", 0);
        for (const std::string& line : v.console.Texts())
            QVERIFY(line != selectionLine);
        auto m = v.doc.LockModel();
        QCOMPARE(m.location().selectedDevice, uint8_t(3));
        const auto param = m.Table(0, 3, 0)->Data();
        QCOMPARE(int(param[36]), 0x12);
        QCOMPARE(int(param[37]), 0x34);
        QCOMPARE(int(param[39]), 2);
    }

    void liveChecksumsMarkTheRowsThatDiffer() {
        View v;
        const QModelIndex vok = v.Model(StatusList::Global).index(4, kStatusColumnDeviceCrc);
        const QString pc = v.Cell(StatusList::Global, 4, kStatusColumnPcCrc);
        {
            auto m = v.doc.LockModel();
            m.Vok(2)->deviceCrc[5] = 0xAAAA;
        }
        // Another device's checksums leave the shown rows alone.
        v.events.Dispatch(UiMessage{Msg::Refresh, kRefreshDeviceChecksums, 3, {}});
        QVERIFY(vok.data().toString() != QStringLiteral("0xAAAA"));
        v.events.Dispatch(UiMessage{Msg::Refresh, kRefreshDeviceChecksums, 2, {}});
        QCOMPARE(vok.data().toString(), QStringLiteral("0xAAAA"));
        QVERIFY(vok.data(Qt::FontRole).value<QFont>().bold());
        QCOMPARE(vok.data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("PC und Vok verschieden: keine Freigabe, die Tabelle wird nicht "
                                "übertragen"));
        {
            auto m = v.doc.LockModel();
            m.Vok(2)->deviceCrc[5] = m.Table(5, 0, 0)->pcCrc;
        }
        v.events.Dispatch(UiMessage{Msg::Refresh, kRefreshDeviceChecksums, 2, {}});
        QCOMPARE(vok.data().toString(), pc);
        QVERIFY(!vok.data(Qt::FontRole).isValid());
        QVERIFY(!vok.data(Qt::ToolTipRole).isValid());
    }

    // A differing row says what becomes of its table under the releases that are on; each
    // visit's report refreshes it.
    void differingRowsSayWhatBecomesOfThem() {
        struct Case {
            const char* name;
            uint16_t device;
            bool download, upload, autoSyncUp, blocked;
            const char* note;
        };
        const Case cases[] = {
            {"changed in device, download", 0xAAAA, true, false, false, false,
             "die Übertragung steht an"},
            {"PC differs, upload", 0x0777, false, true, false, false, "die Übertragung steht an"},
            {"device-owned", 0x0777, true, false, true, false,
             "die Tabelle des Vok gilt, sie wird nicht zum Vok gesendet"},
            {"blocked", 0x0777, true, false, false, true, "Tabelle blockiert"},
        };
        for (const Case& c : cases) {
            View v;
            {
                auto m = v.doc.LockModel();
                m.Vok(2)->deviceCrc[5] = c.device;
                m.Table(5, 0, 0)->autoSyncUp = c.autoSyncUp ? 1 : 0;
                if (c.blocked) m.Table(5, 0, 0)->mode |= kModeBlocked;
            }
            v.session.ThreadShared().downloadRelease = c.download;
            v.session.ThreadShared().uploadRelease = c.upload;
            Q_EMIT v.events.syncReport(SyncReport{2, true, false});
            const QModelIndex name = v.Model(StatusList::Global).index(4, 1);
            QCOMPARE(name.data(Qt::ToolTipRole).toString(),
                     QStringLiteral("PC und Vok verschieden: ") + QString::fromUtf8(c.note));
            QCOMPARE(name.data(Qt::AccessibleDescriptionRole), name.data(Qt::ToolTipRole));
        }
        // A vehicle type not shown changed in the device: the checksums over all vehicle types
        // stand out, and the row names the type.
        View v;
        {
            auto m = v.doc.LockModel();
            m.Vok(2)->deviceCrc[29] = 0xAAAA;
            m.Vok(2)->vehicleTypeCrc[0][1] = 0xAAAA;
            m.Vok(2)->vehicleTypeCrc[0][0] = m.Table(29, 0, 0)->pcCrc;
        }
        v.session.ThreadShared().downloadRelease = true;
        v.events.Dispatch(RefreshMessage(RefreshWhat::DeviceChecksums, 2));
        TableStatusModel& types = v.Model(StatusList::VehicleType);
        QVERIFY(types.index(0, 6).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(!types.index(0, kStatusColumnDeviceCrc).data(Qt::FontRole).isValid());
        QCOMPARE(
            types.index(0, 1).data(Qt::ToolTipRole).toString(),
            QStringLiteral("PC und Vok verschieden (Fahrzeugtyp 1): die Übertragung steht an"));
    }

    // The thread's refresh names the device whose tables it stored: the view refills and keeps
    // showing its device, whichever device the refresh is about.
    void aRefreshNamesItsDeviceAndTheViewKeepsItsOwn() {
        View v;
        QCOMPARE(v.view->ShownDevice(), 2u);
        QSignalSpy stored(&v.events, &ModelEvents::tablesStored);
        QSignalSpy rebuild(&v.events, &ModelEvents::layoutRebuildWanted);
        {
            auto m = v.doc.LockModel();
            m.Table(5, 0, 0)->pcCrc = 0x4711;
        }
        v.events.Dispatch(RefreshMessage(RefreshWhat::RebuildLayout, 3));
        QCOMPARE(stored.count(), 1);
        QCOMPARE(stored.at(0).at(0).toInt(), 3);
        QCOMPARE(rebuild.count(), 1);
        QCOMPARE(rebuild.at(0).at(0).toInt(), 3);
        QCOMPARE(v.view->ShownDevice(), 2u);
        QCOMPARE(v.Cell(StatusList::Global, 4, kStatusColumnPcCrc), QStringLiteral("0x4711"));
    }

    void keysAndButtonsOfTheLists() {
        View v;
        v.Select(StatusList::Global, 15);
        QTest::keyClick(v.view->List(StatusList::Global), Qt::Key_PageDown);
        // Ten rows on from 15 would be 25, so the cursor stops at the last row, 19.
        QCOMPARE(v.view->List(StatusList::Global)->CursorRow(), 19);
        // Choosing a row clears the cursor of the other lists.
        v.Select(StatusList::Device, 1);
        QCOMPARE(v.view->List(StatusList::Global)->CursorRow(), -1);
        QVERIFY(v.view->CopyButton()->isEnabled());
        // Focus changes take effect only in the active window, so the test waits for that before
        // it moves the focus out of the lists. Copy and edit must then switch off, as they act on
        // the row of a focused list.
        v.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(v.view.get()));
        v.view->DeviceChoice()->setFocus();
        QTRY_VERIFY(!v.view->CopyButton()->isEnabled());
        QVERIFY(!v.view->EditButton()->isEnabled());
        QTest::mouseClick(v.view->HelpButton(), Qt::LeftButton);
        QCOMPARE(v.host->helpShown, 1);
    }
};

// Supplies main with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TableStatusViewTest)
#include "table_status_view_test.moc"
