// The desktop program on the demo plant against trovana-sim, with its own dialogs, worked by a
// seeded random stream of mouse clicks and keys over every window, view and dialog it shows
// (every command but quitting, help and those that open a file dialog). Afterwards the program
// still answers, and the project it saves opens in trovana-cli.
//
// TROVANA_MONKEY_SECONDS sets how long (20 s unless set), TROVANA_MONKEY_SEED the seed (a new one
// each run unless set); the seed is printed at the start and in a failure, so a run can be
// repeated.
#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QRandomGenerator>
#include <QToolButton>
#include <QtTest>
#include <chrono>
#include <memory>
#include <random>
#include <set>

#include "gui_test_support.h"
#include "loopback_plant.h"

using namespace trovana;
using namespace trovana::testing;

namespace {

// The commands the monkey leaves alone: they end the program, open a file, print or help
// dialog, or replace the open project.
const std::set<int> kForbidden = {kCmdFileNew,     kCmdFileOpen,    kCmdPrint,        kCmdExit,
                                  kCmdOpenProject, kCmdNewProject,  kCmdSaveAs,       kCmdHelp,
                                  kCmdExportDoc,   kCmdExportScl,   kCmdCloseProject, kCmdRecent1,
                                  kCmdRecent1 + 1, kCmdRecent1 + 2, kCmdRecent1 + 3};

bool ForbiddenAction(const QAction* a) {
    if (a == nullptr) return false;
    const QString name = a->objectName();
    if (!name.startsWith(QLatin1String("cmd"))) return false;
    return kForbidden.contains(name.mid(3).toInt());
}

// Buttons that would open the help or a file dialog.
bool ForbiddenButton(const QWidget* w) {
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    if (b == nullptr) return false;
    if (const auto* t = qobject_cast<const QToolButton*>(w);
        t && ForbiddenAction(t->defaultAction()))
        return true;
    const QString text = b->text();
    return text.contains(QLatin1String("Hilfe")) || text.contains(QLatin1String("Help")) ||
           text.contains(QLatin1String("...")) || text.contains(QLatin1String("Durchsuchen"));
}

// trovana-cli's exit codes: checked without findings, checked with findings.
constexpr int kCheckOk = 0;
constexpr int kCheckFindings = 1;

int EnvInt(const char* name, int otherwise) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : otherwise;
}

const Qt::Key kKeys[] = {Qt::Key_0,      Qt::Key_1,        Qt::Key_5,      Qt::Key_9,
                         Qt::Key_A,      Qt::Key_Minus,    Qt::Key_Tab,    Qt::Key_Backtab,
                         Qt::Key_Return, Qt::Key_Escape,   Qt::Key_Up,     Qt::Key_Down,
                         Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Space,  Qt::Key_F2,
                         Qt::Key_F4,     Qt::Key_F5,       Qt::Key_F7,     Qt::Key_Delete,
                         Qt::Key_Insert, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Backspace};

class Monkey : public QObject {
  public:
    Monkey(CMainFrame& frame, uint32_t seed, std::chrono::milliseconds length)
        : frame_(frame), random_(seed) {
        end_ = std::chrono::steady_clock::now() + length;
    }
    void Start() { Next(); }
    bool Done() const { return done_; }
    int Steps() const { return steps_; }
    // The kinds of window and dialog the steps went to.
    QStringList Seen() const { return {seen_.begin(), seen_.end()}; }

  private:
    int Pick(int n) { return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // Each step is a timer of its own: a step that opens a modal dialog blocks in it, and the
    // next step then runs inside the dialog's loop.
    void Next() {
        QTimer::singleShot(3, this, [this] { Step(); });
    }

    void Step() {
        if (done_) return;
        const bool over = std::chrono::steady_clock::now() >= end_;
        QWidget* modal = QApplication::activeModalWidget();
        if (over) {
            // Closes what is open, from the top, then stops.
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else if (modal) {
                modal->close();
            } else {
                done_ = true;
                return;
            }
            Next();
            return;
        }
        Next();
        ++steps_;
        if (QWidget* popup = QApplication::activePopupWidget()) {
            Popup(popup);
            return;
        }
        if (qobject_cast<QFileDialog*>(modal) || qobject_cast<QPrintDialog*>(modal)) {
            qobject_cast<QDialog*>(modal)->reject();
            return;
        }
        if (modal) {
            Work(modal);
            return;
        }
        // The main window or one of the windows it opened.
        QList<QWidget*> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !w->isMinimized() && w->windowType() != Qt::ToolTip &&
                !qobject_cast<QMenu*>(w))
                windows << w;
        QWidget* window = windows.isEmpty() ? &frame_ : windows[Pick(int(windows.size()))];
        if (window == &frame_ && Pick(8) == 0) {
            OpenMenu();
            return;
        }
        Work(window);
    }

    // A menu of the menu bar, opened with a click on its title.
    void OpenMenu() {
        QMenuBar* bar = frame_.menuBar();
        QList<QAction*> menus;
        for (QAction* a : bar->actions())
            if (a->isVisible() && a->isEnabled() && a->menu()) menus << a;
        if (menus.isEmpty()) return;
        QAction* menu = menus[Pick(int(menus.size()))];
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu).center());
    }

    // In a popup menu: one of its allowed entries clicked, or Escape.
    void Popup(QWidget* popup) {
        auto* menu = qobject_cast<QMenu*>(popup);
        if (menu == nullptr || Pick(6) == 0) {
            QTest::keyClick(popup, Qt::Key_Escape);
            return;
        }
        QList<QAction*> entries;
        for (QAction* a : menu->actions())
            if (a->isVisible() && !a->isSeparator() && !ForbiddenAction(a)) entries << a;
        if (entries.isEmpty()) {
            QTest::keyClick(popup, Qt::Key_Escape);
            return;
        }
        QAction* entry = entries[Pick(int(entries.size()))];
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    }

    // A click, a double click or a key somewhere in the window.
    void Work(QWidget* window) {
        seen_.insert(QString::fromLatin1(window->metaObject()->className()));
        if (Pick(25) == 0) {
            QTest::keyClick(window, Qt::Key_Escape);
            return;
        }
        QList<QWidget*> targets;
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->isVisible() && w->isEnabled() && !qobject_cast<QMenuBar*>(w) &&
                !ForbiddenButton(w) && w->width() > 0 && w->height() > 0)
                targets << w;
        targets << window;
        QWidget* target = targets[Pick(int(targets.size()))];
        const QPoint at(Pick(target->width()), Pick(target->height()));
        const int what = Pick(11);
        if (what < 5) {
            QTest::mouseClick(target, Qt::LeftButton, {}, at);
        } else if (what == 10) {
            // A context menu: its entries are worked like a menu's on the next steps.
            QContextMenuEvent menu(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
            QApplication::sendEvent(target, &menu);
        } else if (what == 5) {
            QTest::mouseDClick(target, Qt::LeftButton, {}, at);
        } else {
            QWidget* focus = QApplication::focusWidget();
            if (focus == nullptr || focus->window() != window) focus = target;
            const Qt::Key key = kKeys[Pick(int(std::size(kKeys)))];
            QTest::keyClick(focus, key);
        }
    }

    CMainFrame& frame_;
    std::mt19937 random_;
    std::chrono::steady_clock::time_point end_;
    bool done_ = false;
    int steps_ = 0;
    std::set<QString> seen_;
};

}  // namespace

class MonkeyTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() { QVERIFY(LoadGerman()); }

    void randomHandsOnTheRunningProgram() {
        const uint32_t seed = static_cast<uint32_t>(EnvInt(
            "TROVANA_MONKEY_SEED", static_cast<int>(QRandomGenerator::global()->bounded(1 << 30))));
        const int seconds = EnvInt("TROVANA_MONKEY_SECONDS", 20);
        const QByteArray repeat = QStringLiteral("TROVANA_MONKEY_SEED=%1 TROVANA_MONKEY_SECONDS=%2")
                                      .arg(seed)
                                      .arg(seconds)
                                      .toLocal8Bit();
        qInfo("monkey: %s", repeat.constData());

        LoopbackPlant plant(100);
        QVERIFY2(plant.Start(), repeat.constData());
        const std::string main = plant.copy.Main();
        {
            ClearSettings();
            AppSettings().PutSetting("Language", "0");
            StorageProjectFiles files;
            AppOptions options;
            options.programDir = GuiBuildDir();
            options.files = &files;
            options.maximised = false;
            options.makeComm = RealComm();
            auto app = std::make_unique<CTrovana3App>(options);
            QVERIFY(app->InitInstance());
            CMainFrame& frame = *app->MainFrame();
            QVERIFY2(frame.Project().OpenProjectFile(main), repeat.constData());
            frame.show();
            QApplication::setActiveWindow(&frame);

            Monkey monkey(frame, seed, std::chrono::seconds(seconds));
            monkey.Start();
            QVERIFY2(QTest::qWaitFor([&monkey] { return monkey.Done(); }, (seconds + 60) * 1000),
                     repeat.constData());
            qInfo("monkey: %d steps in %s", monkey.Steps(),
                  qPrintable(monkey.Seen().join(QLatin1String(", "))));

            // The program still answers: its loop runs and its window takes a command.
            bool answered = false;
            QTimer::singleShot(0, &frame, [&answered] { answered = true; });
            QVERIFY2(QTest::qWaitFor([&answered] { return answered; }, 5000), repeat.constData());
            QVERIFY2(frame.isVisible(), repeat.constData());
            if (!app->Doc().TablesCreated())
                QVERIFY2(frame.Project().OpenProjectFile(main), repeat.constData());
            // A question of the save is answered with Enter.
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [] {
                if (QWidget* m = QApplication::activeModalWidget())
                    QTest::keyClick(m, Qt::Key_Return);
            });
            answer.start(50);
            frame.OnCommand(kCmdSaveProject);
            answer.stop();
            app.reset();
        }
        const auto check = RunProgram("trovana-cli", {"check", main});
        // Random layout edits may well give findings; the project must open and be checked.
        QVERIFY2(check.exitCode == kCheckOk || check.exitCode == kCheckFindings,
                 (repeat + " " + QByteArray::fromStdString(check.out + check.err)).constData());
        qInfo("monkey: trovana-cli check: %s", check.out.c_str());
    }
};

QTEST_MAIN(MonkeyTest)
#include "monkey_test.moc"
