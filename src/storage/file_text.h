#pragma once
// Building the text of a project file: Windows line ends, Windows-1252 bytes, the common header.

#include <cstdint>
#include <string>
#include <string_view>

namespace trovana {

class FileText {
  public:
    FileText() { text_.reserve(2048); }
    // Appends text in which every "\n" becomes "\r\n".
    FileText& Put(std::string_view text);
    FileText& Number(int64_t value);
    // "[<value>]"
    FileText& Field(int64_t value);
    FileText& Field(std::string_view text);
    // "<line>:" at the start of a data line.
    FileText& LineNo(int line) { return Number(line).Put(":"); }
    FileText& End() { return Put("\n"); }
    // " \n": the line end of most data lines.
    FileText& BlankEnd() { return Put(" \n"); }
    const std::string& Bytes() const { return text_; }

  private:
    std::string text_;
};

// "%02d/%02d/%d %02d:%02d:%02d" with the local day, month, year, hour, minute and second.
std::string SavedTimestamp();

// The three header lines of the project files (notice with the year 2009, "#Konfiguration VOK
// System", "#Saved: ..." and a blank line).
void PutCommonHeader(FileText& out);
// The two header lines of the segment description files (notice with the year 2008).
void PutSegmentTextHeader(FileText& out);

}  // namespace trovana
