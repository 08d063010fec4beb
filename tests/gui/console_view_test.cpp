// The message console: colours, the registration marker, clearing, lines written through the
// document and lines from another thread.
#include <QTextBlock>
#include <QtTest>
#include <thread>

#include "gui_test_support.h"
#include "guikit/model_events.h"
#include "model/document.h"
#include "views/console_view.h"

using namespace trovana;

namespace {

// One paragraph of the console as the tests compare it. The colour is that of the paragraph's
// first text fragment, so a line written in two colours would be judged by its beginning alone.
struct Line {
    QString text;
    QColor colour;
};

// Walks the blocks of the console's text document from the first to the last. A written line end
// opens a new block, so "neu weiter\n" has two blocks, "neu weiter" and an empty one; dropping the
// empty last one gives a single line. Empty blocks further up stay in the result and count as
// lines.
std::vector<Line> Lines(const CViewConsole& console) {
    std::vector<Line> out;
    for (QTextBlock b = console.document()->begin(); b.isValid(); b = b.next()) {
        if (b.text().isEmpty() && !b.next().isValid()) break;
        const auto it = b.begin();
        // An empty block has no fragment to ask, and its end iterator must not be read, so an
        // invalid QColor is given for it.
        const QColor c = it.atEnd() ? QColor() : it.fragment().charFormat().foreground().color();
        out.push_back({b.text(), c});
    }
    return out;
}

// Turns the document's view updates into the console's events, as the main window does.
class ToConsole final : public ViewUpdater {
  public:
    explicit ToConsole(CViewConsole& c) {
        QObject::connect(&events_, &ModelEvents::consoleLine, &c,
                         &CViewConsole::DocumentLineWritten);
        QObject::connect(&events_, &ModelEvents::consoleCleared, &c, &CViewConsole::Clear);
    }
    void UpdateViews(ViewUpdate what) override { events_.UpdateViews(what); }
    ModelEvents& Events() { return events_; }

  private:
    ModelEvents events_;
};

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 159, 0);

}  // namespace

class ConsoleViewTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Each row pairs the colour numbers passed in with the colours expected on screen. Colour 0
    // means "as before": in {1, 0, 2, 0} the second line takes red from the first and the fourth
    // takes green from the third, giving {1, 1, 2, 2}.
    void colours_data() {
        QTest::addColumn<QList<int>>("colours");
        QTest::addColumn<QList<int>>("shown");  // 0 default text colour, 1 red, 2 green
        QTest::newRow("default first") << QList<int>{0, 0} << QList<int>{0, 0};
        QTest::newRow("red, then colour 0 stays red, then green")
            << QList<int>{1, 0, 2, 0} << QList<int>{1, 1, 2, 2};
        QTest::newRow("unknown colour continues") << QList<int>{2, 7, -1} << QList<int>{2, 2, 2};
    }
    void colours() {
        QFETCH(QList<int>, colours);
        QFETCH(QList<int>, shown);
        CTrovana3Doc doc;
        ConsoleChannel channel;
        CViewConsole console(channel, doc);
        // Taken from the console's own palette instead of a fixed value, because the default text
        // colour depends on the platform's style.
        const QColor text = console.palette().color(QPalette::Text);
        for (int i = 0; i < colours.size(); ++i)
            console.AppendConsoleText("Zeile " + std::to_string(i), colours[i], true);
        const auto lines = Lines(console);
        // QCOMPARE leaves the function on failure, so this check also guards the indexing into
        // lines below.
        QCOMPARE(int(lines.size()), colours.size());
        for (int i = 0; i < shown.size(); ++i) {
            const QColor want = shown[i] == 1 ? kRed : shown[i] == 2 ? kGreen : text;
            QCOMPARE(lines[size_t(i)].colour, want);
            QCOMPARE(lines[size_t(i)].text, QStringLiteral("Zeile %1").arg(i));
        }
    }

    void markerRegistersAndShowsNothing() {
        CTrovana3Doc doc;
        ConsoleChannel channel;
        CViewConsole console(channel, doc);
        // Constructing the console does not register it; the channel is still empty until the
        // marker arrives or the widget is shown.
        QVERIFY(channel.Registered() == nullptr);
        console.AppendConsoleText(kConsoleMarker, 0, true);
        // The cast gives both sides the same pointer type, which QCOMPARE needs, and compares the
        // Console part of the widget.
        QCOMPARE(channel.Registered(), static_cast<Console*>(&console));
        QCOMPARE(console.toPlainText(), QString());
        // Shown for the first time, it registers itself as well.
        channel.Register(nullptr);
        console.show();
        QCOMPARE(channel.Registered(), static_cast<Console*>(&console));
        // The bytes FC and E4 are ü and ä in Latin-1. The literal is split after \xfc because the
        // letters "be" are hex digits too and would be read as part of the escape.
        channel.AppendConsoleText(
            "\xfc"
            "ber den Kanal \xe4",
            2, true);
        QCOMPARE(console.toPlainText(), QStringLiteral("über den Kanal ä\n"));
    }

    void clearing() {
        CTrovana3Doc doc;
        ConsoleChannel channel;
        CViewConsole console(channel, doc);
        ToConsole updater(console);
        console.AppendConsoleText("alt", 1, true);
        updater.Events().ConsoleCleared();
        QCOMPARE(console.toPlainText(), QString());
        console.AppendConsoleText("neu", 0, false);
        console.AppendConsoleText(" weiter", 0, true);
        QCOMPARE(console.toPlainText(), QStringLiteral("neu weiter\n"));
        // The colour survives the clear.
        QCOMPARE(Lines(console)[0].colour, kRed);
        // Other updates leave it alone.
        updater.Events().TablesChanged(0);
        QCOMPARE(console.toPlainText(), QStringLiteral("neu weiter\n"));
    }

    // The channel and the view updater are both attached here, and the console is also written to
    // directly. Whatever road a line takes, it must show exactly once and in the order of the
    // calls.
    void linesThroughTheDocument() {
        CTrovana3Doc doc;
        ConsoleChannel channel;
        CViewConsole console(channel, doc);
        ToConsole updater(console);
        channel.Register(&console);
        doc.SetConsole(&channel);
        doc.SetViewUpdater(&updater);
        doc.AddConsoleLine("Fehler", kColourRed);
        console.AppendConsoleText("danach", 0, true);
        doc.AddConsoleLine("gut", kColourGreen);
        doc.AddConsoleLine("CRLF\r\nim Text", 0);
        // One line end per line; a CR LF inside a line breaks it.
        QCOMPARE(console.toPlainText(), QStringLiteral("Fehler\ndanach\ngut\nCRLF\nim Text\n"));
        const auto lines = Lines(console);
        // "danach" was written directly with colour 0 and takes red from the document's "Fehler"
        // line, so both roads share one current colour.
        QCOMPARE(lines[1].colour, kRed);
        QCOMPARE(lines[2].colour, kGreen);
        // Index 4 is "im Text", the second half of the broken line: the colour carries over the
        // break.
        QCOMPARE(lines[4].colour, kGreen);
    }

    void linesFromAnotherThreadArriveWholeAndInOrder() {
        CTrovana3Doc doc;
        ConsoleChannel channel;
        CViewConsole console(channel, doc);
        channel.Register(&console);
        constexpr int kLines = 300;
        std::thread writer([&channel] {
            for (int i = 0; i < kLines; ++i)
                channel.AppendConsoleText("Thread " + std::to_string(i), i % 2 ? 1 : 2, true);
        });
        // How the two threads interleave is left open. These lines use colour 0 and take whatever
        // colour came last, so their colour is not checked below.
        for (int i = 0; i < kLines; ++i)
            console.AppendConsoleText("UI " + std::to_string(i), 0, true);
        writer.join();
        // After the join every line has been handed over but may still wait for the event loop,
        // which QTRY_COMPARE keeps running until all 600 lines are there.
        QTRY_COMPARE(int(Lines(console).size()), 2 * kLines);
        int nextThread = 0, nextUi = 0;
        for (const Line& l : Lines(console)) {
            if (l.text.startsWith("Thread ")) {
                QCOMPARE(l.text, QStringLiteral("Thread %1").arg(nextThread));
                QCOMPARE(l.colour, nextThread % 2 ? kRed : kGreen);
                ++nextThread;
            } else {
                QCOMPARE(l.text, QStringLiteral("UI %1").arg(nextUi++));
            }
        }
        // With 600 lines in total, 300 from the thread leave exactly 300 for the UI loop.
        QCOMPARE(nextThread, kLines);
    }
};

QTEST_MAIN(ConsoleViewTest)
#include "console_view_test.moc"
