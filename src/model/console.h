#pragma once
// The message console channel: coloured lines from both threads.

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace trovana {

inline constexpr int kColourCurrent = 0;  // continue in the colour written last
inline constexpr int kColourRed = 1;
inline constexpr int kColourGreen = 2;
// Written to the console, it registers the console and is never shown.
inline constexpr std::string_view kConsoleMarker = "INITIALIZE_CONSOLE_HANDLE";

// Text is Windows-1252. Each call is one whole write (colour and text belong together) and may
// come from any thread.
class Console {
  public:
    virtual ~Console() = default;
    virtual void AppendConsoleText(std::string_view text, int colour, bool lineEnd) = 0;
};

// The program-wide registration point: writers of both threads write here; it forwards to the
// registered console, or drops the write while none is registered.
class ConsoleChannel final : public Console {
  public:
    void Register(Console* sink) { sink_.store(sink); }
    Console* Registered() const { return sink_.load(); }
    void AppendConsoleText(std::string_view text, int colour, bool lineEnd) override;

  private:
    std::atomic<Console*> sink_{nullptr};
};

struct ConsoleLine {
    std::string text;
    int colour = 0;
    bool lineEnd = false;
    bool operator==(const ConsoleLine&) const = default;
};

// Collects every write, for tests and for callers that report afterwards.
class CollectingConsole final : public Console {
  public:
    void AppendConsoleText(std::string_view text, int colour, bool lineEnd) override;
    std::vector<ConsoleLine> Lines() const;
    std::vector<std::string> Texts() const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::vector<ConsoleLine> lines_;
};

// Writes each line to a stream (stdout by default) as UTF-8, whole, and flushes it.
class StdoutConsole final : public Console {
  public:
    // Called around each write: (true, lineEnd) before it, (false, lineEnd) after it, so that a
    // line rewritten in place on the same terminal (a progress line) is cleared first and drawn
    // again once a line is complete.
    using WriteHook = std::function<void(bool before, bool lineEnd)>;

    explicit StdoutConsole(std::FILE* out = stdout) : out_(out) {}
    void AppendConsoleText(std::string_view text, int colour, bool lineEnd) override;
    void SetWriteHook(WriteHook hook);

  private:
    std::mutex mutex_;
    std::FILE* out_;
    WriteHook hook_;
};

}  // namespace trovana
