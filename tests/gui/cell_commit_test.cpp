// The cell editors of the grid lists committed as a person does (Enter, Tab, a click on another
// cell, the window losing the focus) while the commit shows a real message box answered by a
// key, or refills the list: the program goes on, the cell shows what was stored, and the list
// has no editor left open. Run under AddressSanitizer as well.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "comm/operator_session.h"
#include "dialogs/dialog_parameters.h"
#include "dialogs/param_tab_detail.h"
#include "dialogs/param_tab_detail_list.h"
#include "dialogs/param_value_model.h"
#include "dialogs/password_dlg.h"
#include "gui_test_support.h"
#include "guikit/model_events.h"
#include "guikit/type_ahead.h"
#include "model/anl_tab.h"
#include "model/document.h"
#include "model/param_tab.h"
#include "queued_asker.h"
#include "test_support.h"
#include "views/anlage_tabelle_list.h"
#include "views/anlage_tabelle_model.h"
#include "views/anlage_tabelle_view.h"
#include "when_modal.h"

using namespace trovana;
using namespace trovana::testing;

namespace {

// Answers the message box as a person does: the desktop makes it the active window (the offscreen
// platform does not), the person reads it a moment, then presses Enter.
void AnswerWithEnter(QMessageBox& box) {
    QApplication::setActiveWindow(&box);
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QTest::qWait(20);
    QTest::keyClick(&box, Qt::Key_Return);
}

// Shows each message as the program does: a modal box that runs its own event loop.
QString ShowModal(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Trovana"), text, QMessageBox::Ok);
    box.exec();
    return text;
}

struct ModalAsker final : MessageAsker {
    QStringList asked;
    MsgAnswer Ask(const QString& text, const QString&, MsgIcon, MsgButtons) override {
        asked << ShowModal(text);
        return MsgAnswer::Ok;
    }
};

struct ModalLayoutHost final : AnlageTabelleHost {
    QStringList asked;
    MsgAnswer Ask(const QString& text, const QString&, MsgIcon, MsgButtons) override {
        asked << ShowModal(text);
        return MsgAnswer::Ok;
    }
    // With a password set: the program's password dialog until "geheim" is given.
    bool passwordSet = false;
    QStringList passwords;
    int CheckAccess(int) override {
        if (!passwordSet) return 1;
        CPasswordDlg prompt(QStringLiteral("Administrator"));
        if (prompt.exec() != QDialog::Accepted) return 0;
        passwords << prompt.Password();
        passwordSet = prompt.Password() != QStringLiteral("geheim");
        return passwordSet ? 0 : 1;
    }
    QString EditFlags(const QString& text, QWidget*) override { return text; }
    void ShowHelp() override {}
};

// Device 1 with one layout block and segments 1 and 2.
struct Layout {
    TempDir dir;
    CollectingConsole console;
    CTrovana3Doc doc;
    OperatorSession session{doc, nullptr};
    ModelEvents events;
    ModalLayoutHost* host = nullptr;
    std::unique_ptr<CAnlageTabelleView> view;

    Layout() {
        doc.SetConsole(&console);
        doc.SetViewUpdater(&events);
        if (!doc.CreateAllTables()) qFatal("no tables");
        {
            auto m = doc.LockModel();
            m.location().projectName = "Demo";
            m.location().projectDir = dir.Path();
            m.glob().maxDevice = 1;
            m.glob().minDevice = 1;
            m.glob().tables[0] = {"Vok-Parameter", kModeUsed, 188, kTypeParamTable, 0, 0};
            m.glob().tables[21] = {"Anlage", kModeUsed, 240, kTypeLayout, 0, 0};
            CTabPrj* p = m.Table(0, 1, 0);
            p->SetTableLength(188, kClassParam);
            CPARAM_TAB_VOK image(p->Data());
            image.SetTableBytes(1, 188);
            image.SetTableBytes(21, 240);
            CTabPrj* b = m.Table(21, 1, 0);
            b->SetTableLength(240, kClassLayout);
            for (int s = 0; s < 2; ++s) {
                CANL_TAB_VOK row(b->Row(s));
                row.SetPosPkt(static_cast<uint16_t>(11 + s));
                row.SetBegin(1000u * static_cast<uint32_t>(s) + 1);
                row.SetEnd(1000u * static_cast<uint32_t>(s) + 1000);
            }
        }
        session.ThreadShared().selectedDevice = 1;
        auto owned = std::make_unique<ModalLayoutHost>();
        host = owned.get();
        view = std::make_unique<CAnlageTabelleView>(doc, session, events, std::move(owned));
        view->Rebuild(1);
    }
    ~Layout() {
        view.reset();
        doc.SetViewUpdater(nullptr);
    }
};

// A new project's settings, with the table definitions list.
struct Settings {
    CTrovana3Doc doc;
    ModalAsker asker;
    std::unique_ptr<CDialogParameters> dialog;
    Settings() {
        if (!doc.CreateAllTables()) qFatal("no tables");
        dialog = std::make_unique<CDialogParameters>(doc, asker, true);
    }
};

// A plain table of 16 two-byte values in the parameter table editor.
struct Editor {
    TempDir dir;
    CTrovana3Doc doc;
    ModelEvents events;
    ModalAsker asker;
    std::unique_ptr<CParamTabDetail> dialog;
    Editor() {
        if (!doc.CreateAllTables()) qFatal("no tables");
        {
            auto m = doc.LockModel();
            m.location().projectDir = dir.Path();
            m.glob().maxDevice = 1;
            m.glob().tables[5] = {"Abstand", 5, 32, 4, 0, 0};
            m.Table(5, 0, 0)->SetTableLength(32, kClassPlain);
            m.Table(5, 0, 0)->mode = kModeUsed;
        }
        // Table 5 of no particular device is catalogue number 80.
        dialog = std::make_unique<CParamTabDetail>(
            doc, &events, asker, [](int) { return 1; }, 4, 80);
    }
};

enum class Way { Enter, Tab, Click, FocusLoss };

// Leaves the open editor of `list` the given way; the click goes to cell (row, column).
void Leave(CListCtrlBasis* list, Way way, int row, int column) {
    QPointer<QWidget> editor = list->CellEditor();
    QVERIFY(editor);
    switch (way) {
        case Way::Enter:
        case Way::Tab:
            // The release would go to the focus widget of the window, not to the closed editor.
            QTest::keyPress(editor, way == Way::Enter ? Qt::Key_Return : Qt::Key_Tab);
            break;
        case Way::Click: {
            const QRect r = list->visualRect(list->model()->index(row, column));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
            break;
        }
        case Way::FocusLoss: {
            QWidget other;
            other.show();
            QApplication::setActiveWindow(&other);
            QApplication::setActiveWindow(list->window());
            break;
        }
    }
}

void Activate(QWidget* window) {
    window->resize(1000, 700);
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Opens the edit field of the cursor cell with the first character typed on the list and types
// the rest into the field.
void TypeKeys(CListCtrlBasis* list, const QString& text) {
    QTest::keyClicks(list, text.left(1));
    QWidget* field = list->CellEditor();
    QVERIFY(field);
    QTest::keyClicks(field, text.mid(1));
}

const char* const kWayNames[] = {"Enter", "Tab", "click", "focus loss"};

}  // namespace

class CellCommitTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() { QVERIFY(LoadGerman()); }

    // The reserved point's message closed with Enter, and Enter on the edit field before it.
    void enterAfterTheReservedPointMessage() {
        Layout l;
        Activate(l.view.get());
        CListTabelleAnlage* list = l.view->List(LayoutList::Segments);
        list->setFocus();
        list->PlaceCursor(0, kColPosPkt);
        TypeKeys(list, QStringLiteral("9999"));
        QPointer<QWidget> field = list->CellEditor();
        WhenModal<QMessageBox>(AnswerWithEnter);
        QTest::keyPress(field, Qt::Key_Return);
        QCOMPARE(l.host->asked, QStringList{QStringLiteral("Ungültiger Punkt - Reserviert")});
        QCOMPARE(l.view->Model(LayoutList::Segments)->index(0, kColPosPkt).data().toString(),
                 QStringLiteral("0"));
        QVERIFY(!list->CellEditor());
        QTRY_VERIFY(!field);
        // The list goes on taking keys.
        QTest::keyClicks(list, QStringLiteral("7"));
        QVERIFY(list->CellEditor());
    }

    // Digits typed on after the first one opened the password dialog go to the cell; the
    // password typed after a pause goes to the dialog.
    void typingOnWhileThePasswordIsAsked() {
        Layout l;
        l.host->passwordSet = true;
        Activate(l.view.get());
        CListTabelleAnlage* list = l.view->List(LayoutList::Segments);
        list->setFocus();
        list->PlaceCursor(0, kColBegin);
        QString openedWith;
        WhenModal<CPasswordDlg>([&openedWith](CPasswordDlg& prompt) {
            QApplication::setActiveWindow(&prompt);
            QVERIFY(QTest::qWaitForWindowActive(&prompt));
            // Where the desktop delivers the keys typed on: the dialog's focused field.
            QWidget* field = QApplication::focusWidget();
            QVERIFY(field);
            QTest::keyClicks(field, QStringLiteral("711"));
            openedWith = prompt.Password();
            QTest::qWait(TypeAheadCatcher::kPauseMs + 100);
            QTest::keyClicks(field, QStringLiteral("geheim"));
            QTest::keyClick(field, Qt::Key_Return);
        });
        QTest::keyClick(list, Qt::Key_4);
        QCOMPARE(openedWith, QString());
        QCOMPARE(l.host->passwords, QStringList{QStringLiteral("geheim")});
        auto* field = qobject_cast<QLineEdit*>(list->CellEditor());
        QVERIFY(field);
        QCOMPARE(field->text(), QStringLiteral("4711"));
    }

    void everyWayOfCommitting_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("message");
        QTest::addColumn<int>("way");
        struct Case {
            const char* list;
            int column;
            const char* typed;
            bool message;
        };
        const Case cases[] = {
            {"layout", kColPosPkt, "9999", true},
            {"layout", kColBegin, "20000000", true},
            {"layout", kColEnd, "20000000", true},
            {"layout", kColH, "239", true},
            {"layout", kColD, "16", true},
            {"layout", kColA, "16", true},
            {"layout", kColVf, "16", true},
            {"layout", kColVh, "4", true},
            {"layout", kColVd, "4", true},
            {"settings", 1, "Tab[1]", false},
            {"settings", 3, "999", false},
            {"settings", 5, "99", false},
            {"editor", kParamColumnValue, "70000", false},
            {"editor", kParamColumnDescription, "Weg", false},
        };
        for (const Case& c : cases)
            for (int way = 0; way < 4; ++way)
                QTest::addRow("%s %d %s", c.list, c.column, kWayNames[way])
                    << QString::fromLatin1(c.list) << c.column << QString::fromLatin1(c.typed)
                    << c.message << way;
    }
    void everyWayOfCommitting() {
        QFETCH(QString, list);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(bool, message);
        QFETCH(int, way);
        std::unique_ptr<Layout> layout;
        std::unique_ptr<Settings> settings;
        std::unique_ptr<Editor> editor;
        CListCtrlBasis* grid = nullptr;
        QWidget* window = nullptr;
        QStringList* asked = nullptr;
        const int row = list == QLatin1String("settings") ? 26 : 1;
        if (list == QLatin1String("layout")) {
            layout = std::make_unique<Layout>();
            grid = layout->view->List(LayoutList::Segments);
            window = layout->view.get();
            asked = &layout->host->asked;
        } else if (list == QLatin1String("settings")) {
            settings = std::make_unique<Settings>();
            grid = &settings->dialog->List();
            window = settings->dialog.get();
            asked = &settings->asker.asked;
        } else {
            editor = std::make_unique<Editor>();
            grid = editor->dialog->List();
            window = editor->dialog.get();
            asked = &editor->asker.asked;
        }
        Activate(window);
        grid->setFocus();
        grid->SetCursor(row, column);
        if (list == QLatin1String("settings")) {
            // The settings list opens its edit field with a click.
            const QRect r = grid->visualRect(grid->model()->index(row, column));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
            auto* field = qobject_cast<QLineEdit*>(grid->CellEditor());
            QVERIFY(field);
            field->selectAll();
            QTest::keyClicks(field, typed);
        } else {
            TypeKeys(grid, typed);
        }
        if (QTest::currentTestFailed()) return;
        QPointer<QWidget> field = grid->CellEditor();
        if (message) WhenModal<QMessageBox>(AnswerWithEnter);
        Leave(grid, static_cast<Way>(way), 0, column == 1 ? 2 : 1);
        QCOMPARE(asked->size(), message ? 1 : 0);
        QTRY_VERIFY(!field);
        // The cell shows what the list holds now, and the list goes on.
        QVERIFY(!grid->model()->index(row, column).data().toString().isEmpty());
        QVERIFY(QApplication::activeModalWidget() == nullptr ||
                QApplication::activeModalWidget() == window);
    }
};

QTEST_MAIN(CellCommitTest)
#include "cell_commit_test.moc"
