// Every view of the main window and every dialog on a screen of common size: the views at
// 1280x800 without a sideways scroll bar, the dialogs at 800x600 and at 1.5 times the scale
// (the offscreen screen's size comes from the test's platform configuration, the scale from
// QT_SCALE_FACTOR). Every button and field can be brought into view: inside the screen, and
// where it sits in a scrolled pane, inside that pane once scrolled to; a dialog's OK/Cancel row
// is never scrolled away.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

#include "app/main_frame.h"
#include "app/trovana_app.h"
#include "dialogs/about_dlg.h"
#include "dialogs/carrier_display_dlg.h"
#include "dialogs/com_port_select.h"
#include "dialogs/compare_dlg.h"
#include "dialogs/dialog_parameters.h"
#include "dialogs/flag_dlg.h"
#include "dialogs/fz_sim_list_dlg.h"
#include "dialogs/fz_simu_dlg.h"
#include "dialogs/ikb_view_dlg.h"
#include "dialogs/ip_options_dlg.h"
#include "dialogs/lmod_view_dlg.h"
#include "dialogs/lock_info_dlg.h"
#include "dialogs/log_param_dlg.h"
#include "dialogs/meld_fz_dlg.h"
#include "dialogs/number_input_dlgs.h"
#include "dialogs/param_tab_detail.h"
#include "dialogs/password_dlg.h"
#include "dialogs/password_options_dlg.h"
#include "dialogs/select_vok_scl_dlg.h"
#include "dialogs/tcp_ip_config_dlg.h"
#include "dialogs/vok_anwahl.h"
#include "dialogs/vok_log_dlg.h"
#include "dialogs/vok_syn_dlg.h"
#include "gui_test_support.h"
#include "guikit/model_events.h"
#include "guikit/screen_fit.h"
#include "loopback_plant.h"
#include "model/document.h"
#include "model/ikb_addr_list.h"
#include "model/table_status.h"
#include "queued_asker.h"
#include "test_support.h"
#include "views/splitter_wnd.h"

using namespace trovana;
using namespace trovana::testing;

namespace {

// The controls a person works: buttons and fields (not the parts of a combo box, a spin box,
// a tab bar or a list).
std::vector<QWidget*> Controls(QWidget* top) {
    std::vector<QWidget*> out;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w);
        if (!control || !w->isVisibleTo(top)) continue;
        bool part = false;
        for (QWidget* p = w->parentWidget(); p != nullptr && p != top; p = p->parentWidget())
            part = part || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) ||
                   qobject_cast<QTabBar*>(p) || qobject_cast<QAbstractItemView*>(p);
        if (!part) out.push_back(w);
    }
    return out;
}

QRect GlobalRect(const QWidget* w) {
    return {w->mapToGlobal(QPoint(0, 0)), w->size()};
}

// The scrolled pane of w's window that holds w, if any.
QScrollArea* ScrolledIn(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(p)) return area;
        if (p->isWindow()) break;
    }
    return nullptr;
}

// Every control of `top` lies inside `visible` (global), scrolled to where it sits in a pane.
void CheckReachable(QWidget* top, const QRect& visible, const QString& name) {
    const std::vector<QWidget*> controls = Controls(top);
    QVERIFY2(!controls.empty(), qPrintable(name));
    for (QWidget* w : controls) {
        const QString what =
            name + "/" + w->parentWidget()->metaObject()->className() + "/" + w->objectName() +
            " " + w->metaObject()->className() + " " +
            (qobject_cast<QAbstractButton*>(w) ? qobject_cast<QAbstractButton*>(w)->text()
                                               : QString());
        // What a person needs to see of a control stretched wider than its content: its start.
        const QSize seen = w->size().boundedTo(w->sizeHint().expandedTo(w->minimumSizeHint()));
        QRect shown = visible;
        if (QScrollArea* area = ScrolledIn(w)) {
            // An OK/Cancel row stays in view.
            QVERIFY2(qobject_cast<QDialogButtonBox*>(w->parentWidget()) == nullptr,
                     qPrintable(what));
            const QRect r(w->mapTo(area->widget(), QPoint(0, 0)), seen);
            area->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 1,
                                r.height() / 2 + 1);
            shown = shown.intersected(GlobalRect(area->viewport()));
        }
        const QRect control(w->mapToGlobal(QPoint(0, 0)), seen);
        QVERIFY2(shown.contains(control),
                 qPrintable(what + QStringLiteral(" at %1,%2 %3x%4 outside %5,%6 %7x%8")
                                       .arg(control.x())
                                       .arg(control.y())
                                       .arg(control.width())
                                       .arg(control.height())
                                       .arg(shown.x())
                                       .arg(shown.y())
                                       .arg(shown.width())
                                       .arg(shown.height())));
    }
}

struct OnlineLinks {
    ModelEvents events;
    OnlineViewLinks Make() {
        OnlineViewLinks l;
        l.events = &events;
        l.post = [](ThreadMessage) {};
        l.help = [](QWidget*, int) {};
        l.selectedDevice = [] { return 2u; };
        l.positionBits = [] { return 20u; };
        return l;
    }
};

}  // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() {
        QVERIFY(LoadGerman());
        FitDialogsOnShow();
    }

    // The main window filling the screen shows each view without a sideways scroll bar.
    void viewsFitTheScreen() {
        DemoCopy demo;
        ScriptedProgram<ScriptedUi> p(false);
        CMainFrame& frame = p.Frame();
        QVERIFY(frame.Project().OpenProjectFile(demo.Main()));
        p.ui.devices = {2};
        frame.OnCommand(kCmdSelectDevice);
        const QRect area = frame.screen()->availableGeometry();
        QCOMPARE(area.width(), 1280);
        frame.showMaximized();
        frame.setGeometry(area);
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        ST_SplitterWnd* splitter = frame.Splitter();
        auto* scroller = splitter->findChild<QScrollArea*>("upperScroller");
        QVERIFY(scroller);
        for (int i = 0; i < splitter->ViewCount(); ++i) {
            splitter->ShowView(i);
            QWidget* view = splitter->View(i);
            QCoreApplication::processEvents();
            const QString name = view->objectName();
            QVERIFY2(frame.frameGeometry().width() <= area.width(), qPrintable(name));
            QVERIFY2(!scroller->horizontalScrollBar()->isVisible(), qPrintable(name));
            if (!Controls(view).empty())
                CheckReachable(view, GlobalRect(scroller->viewport()), name);
        }
    }

    // Each dialog, opened over the main window, lies on the screen with every control in reach.
    void dialogsFitTheScreen() {
        DemoCopy demo;
        ScriptedProgram<ScriptedUi> p(false);
        CMainFrame& frame = p.Frame();
        QVERIFY(frame.Project().OpenProjectFile(demo.Main()));
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        CTrovana3Doc& doc = p.Doc();
        QueuedAsker asker;
        OnlineLinks links;
        CIkbAddrList ikbList;
        TempDir dir;
        const auto allow = [](int) { return 1; };
        uint8_t firstType = 0;
        {
            auto m = doc.LockModel();
            firstType = EffectiveTableType(m.glob(), 1);
        }
        SimulationWindowParts parts;
        parts.ui = &asker;
        parts.runModal = [](QDialog&) { return false; };
        parts.post = [](ThreadMessage) {};
        parts.positionBits = [] { return 20u; };
        parts.events = &links.events;
        SyncActions sync{[](const std::vector<uint8_t>&) {}, [] {}, nullptr};
        using Make = std::function<std::unique_ptr<QDialog>(QWidget*)>;
        const std::vector<Make> makers{
            [](QWidget* w) { return std::make_unique<CDialogAbout>(w); },
            [](QWidget* w) {
                SerialPortView view;
                view.present = [](const QString&) { return false; };
                return std::make_unique<CComPortSelect>("COM1", view, w);
            },
            [&](QWidget* w) {
                return std::make_unique<CompareDlg>(
                    doc, frame.Session(), frame.Events(), asker, [] { return true; }, 1, 2, w);
            },
            [&](QWidget* w) { return std::make_unique<CDialogParameters>(doc, asker, false, w); },
            [&](QWidget* w) {
                return std::make_unique<CFlagDialog>(QStringLiteral("05h"), dir.Path(), w);
            },
            [&](QWidget* w) { return std::make_unique<CFzSimListDlg>(parts, w); },
            [&](QWidget* w) { return std::make_unique<CFzSimuDlg>(asker, 18, w); },
            [&](QWidget* w) { return std::make_unique<CIkbViewDlg>(links.Make(), 7, w); },
            [&](QWidget* w) { return std::make_unique<CLModViewDlg>(links.Make(), 16, w); },
            [&](QWidget* w) {
                return std::make_unique<CDialogCarrierDisplay>(links.Make(), 5, 0, w);
            },
            [&](QWidget* w) {
                return std::make_unique<CIPAddrDlg>(asker, IkbRow{4, 0}, w);
            },
            [&](QWidget* w) { return std::make_unique<CIpOptionsDlg>(asker, ikbList, 10001, w); },
            [](QWidget* w) { return std::make_unique<C_dlg_lock_info>(w); },
            [](QWidget* w) {
                return std::make_unique<CVokLogParamDlg>(LogParamValues{}, nullptr, w);
            },
            [&](QWidget* w) { return std::make_unique<CMeldeFz>(asker, QStringLiteral("?"), w); },
            [&](QWidget* w) { return std::make_unique<CEingabeIkb>(asker, 0, w); },
            [&](QWidget* w) { return std::make_unique<CEingabeFzNr>(asker, 5, 0, w); },
            [&](QWidget* w) { return std::make_unique<CEingabeMdlNr>(asker, 0, w); },
            [&](QWidget* w) {
                return std::make_unique<CParamTabDetail>(doc, &frame.Events(), asker, allow,
                                                         firstType, 1, w);
            },
            [](QWidget* w) { return std::make_unique<CPasswordDlg>(QStringLiteral("?"), w); },
            [&](QWidget* w) { return std::make_unique<CNewPasswortDlg>(asker, w); },
            [&](QWidget* w) {
                return std::make_unique<CPasswordOptionsDlg>(asker, PasswordOptions{}, w);
            },
            [](QWidget* w) { return std::make_unique<CSelectVokSclDlg>(true, 1, 4, w); },
            [](QWidget* w) { return std::make_unique<CTcpIpConfigDlg>(true, true, w); },
            [](QWidget* w) { return std::make_unique<CVokAnwahl>(w); },
            [](QWidget* w) { return std::make_unique<CVokLogDlg>(w); },
            [&](QWidget* w) { return std::make_unique<CVokSyn>(1, 4, demo.Main(), sync, w); },
        };
        const QRect area = frame.screen()->availableGeometry();
        for (const Make& make : makers) {
            std::unique_ptr<QDialog> d = make(&frame);
            d->show();
            QVERIFY(QTest::qWaitForWindowExposed(d.get()));
            QCoreApplication::processEvents();
            const QString name = d->metaObject()->className();
            QVERIFY2(area.contains(d->frameGeometry()),
                     qPrintable(name + QStringLiteral(" %1x%2 on %3x%4")
                                           .arg(d->frameGeometry().width())
                                           .arg(d->frameGeometry().height())
                                           .arg(area.width())
                                           .arg(area.height())));
            CheckReachable(d.get(), GlobalRect(d.get()).intersected(area), name);
            d->hide();
        }
    }
};

QTEST_MAIN(ScreenFitTest)
#include "screen_fit_test.moc"
