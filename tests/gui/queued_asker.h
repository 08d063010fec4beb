#pragma once
// A person answering the message boxes of a dialog from a queue.

#include <QString>
#include <QStringList>
#include <deque>

#include "guikit/message_asker.h"

namespace trovana::testing {

// Keeps every question asked; answers from the queue, and when it is empty with OK for an
// OK-only box and No otherwise.
struct QueuedAsker final : MessageAsker {
    QStringList asked;
    std::deque<MsgAnswer> answers;
    MsgAnswer Ask(const QString& text, const QString&, MsgIcon, MsgButtons b) override {
        asked << text;
        if (answers.empty()) return b == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
        const MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
};

}  // namespace trovana::testing
