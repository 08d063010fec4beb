#include "model/console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "model/document.h"

namespace trovana {
namespace {

struct CountingViews : ViewUpdater {
    std::vector<ViewUpdate> updates;
    void UpdateViews(ViewUpdate what) override { updates.push_back(what); }
};

TEST(Console, ChannelForwardsOnlyToTheRegisteredConsole) {
    ConsoleChannel channel;
    CollectingConsole sink;
    channel.AppendConsoleText("lost", 0, true);
    channel.Register(&sink);
    // The sink is registered by now, yet no line is expected for the marker: it is not stored as
    // text.
    channel.AppendConsoleText(kConsoleMarker, 0, true);
    channel.AppendConsoleText("kept", 1, true);
    EXPECT_EQ(sink.Lines(), (std::vector<ConsoleLine>{{"kept", 1, true}}));
}

TEST(Console, AddConsoleLineStoresColourAndUpdatesViews) {
    CTrovana3Doc doc;
    CollectingConsole sink;
    CountingViews views;
    doc.SetConsole(&sink);
    doc.SetViewUpdater(&views);
    doc.AddConsoleLine("rot", kColourRed);
    EXPECT_EQ(doc.LastConsoleColour(), 1);
    EXPECT_EQ(views.updates, std::vector<ViewUpdate>{ViewUpdate::ConsoleLine});
    EXPECT_EQ(sink.Lines()[0], (ConsoleLine{"rot", 1, true}));
}

TEST(Console, LinesFromTwoThreadsArriveWholeAndInOrder) {
    CollectingConsole sink;
    ConsoleChannel channel;
    channel.Register(&sink);
    auto writer = [&](char tag) {
        for (int i = 0; i < 2000; ++i) {
            channel.AppendConsoleText(std::string(1, tag) + std::to_string(i), tag == 'a' ? 1 : 2,
                                      true);
        }
    };
    std::thread a(writer, 'a');
    std::thread b(writer, 'b');
    a.join();
    b.join();
    int nextA = 0, nextB = 0;
    for (const auto& l : sink.Lines()) {
        // The order between the two threads is open, so each tag counts on its own. A torn, lost
        // or swapped line breaks the count or the colour.
        int& next = l.text[0] == 'a' ? nextA : nextB;
        EXPECT_EQ(l.text.substr(1), std::to_string(next));
        EXPECT_EQ(l.colour, l.text[0] == 'a' ? 1 : 2);
        ++next;
    }
    EXPECT_EQ(nextA, 2000);
    EXPECT_EQ(nextB, 2000);
}

TEST(Console, StdoutSinkWritesUtf8Lines) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    StdoutConsole out(f);
    // The single byte E4 must come out as the two bytes C3 A4, and the marker must add nothing,
    // not even a newline: seven bytes in all.
    out.AppendConsoleText("L\xE4nge", 0, true);
    out.AppendConsoleText(kConsoleMarker, 0, true);
    std::rewind(f);
    char buf[64] = {};
    const size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    EXPECT_EQ(std::string(buf, n), "L\xC3\xA4nge\n");
}

}  // namespace
}  // namespace trovana
