#include "model/console.h"

#include "text/win1252.h"

namespace trovana {

void ConsoleChannel::AppendConsoleText(std::string_view text, int colour, bool lineEnd) {
    // Loaded once, so that a Register call from another thread cannot turn the pointer null
    // between the test and the call.
    Console* sink = sink_.load();
    if (sink != nullptr) sink->AppendConsoleText(text, colour, lineEnd);
}

void CollectingConsole::AppendConsoleText(std::string_view text, int colour, bool lineEnd) {
    if (text == kConsoleMarker) return;
    std::lock_guard lock(mutex_);
    lines_.push_back({std::string(text), colour, lineEnd});
}

std::vector<ConsoleLine> CollectingConsole::Lines() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the caller can read it while other threads append.
    return lines_;
}

std::vector<std::string> CollectingConsole::Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (const auto& l : lines_)
        out.push_back(l.text);
    return out;
}

void CollectingConsole::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

void StdoutConsole::AppendConsoleText(std::string_view text, int, bool lineEnd) {
    if (text == kConsoleMarker) return;
    std::string out = Win1252ToUtf8(text);
    if (lineEnd) out += '\n';
    std::lock_guard lock(mutex_);
    if (hook_) hook_(true, lineEnd);
    std::fwrite(out.data(), 1, out.size(), out_);
    std::fflush(out_);
    if (hook_) hook_(false, lineEnd);
}

void StdoutConsole::SetWriteHook(WriteHook hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

}  // namespace trovana
