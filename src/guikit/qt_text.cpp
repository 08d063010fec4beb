/*
 * Converts text between QString and Windows-1252 bytes, with UTF-8 as the step in between, and
 * wraps the lookups in Texts() so that callers receive QStrings. Path conversions bypass the code
 * page and use QFile's file name encoding.
 */
#include "guikit/qt_text.h"

#include <QFile>

#include "text/text_source.h"
#include "text/win1252.h"

namespace trovana {

QString FromCp1252(std::string_view bytes) {
    return QString::fromStdString(Win1252ToUtf8(bytes));
}

std::optional<std::string> ToCp1252(const QString& text) {
    return Utf8ToWin1252(text.toStdString());
}

std::string ToCp1252Lossy(const QString& text) {
    std::string out;
    // Goes by code point, so an emoji, two units in a QString, becomes one '?' and not two.
    for (const char32_t c : text.toStdU32String()) {
        const std::string one = QString::fromUcs4(&c, 1).toStdString();
        const auto bytes = Utf8ToWin1252(one);
        out += bytes ? *bytes : std::string("?");
    }
    return out;
}

QString FromPathBytes(const std::string& bytes) {
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

std::string ToPathBytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString ModuleText(const char* exportName, uint32_t index) {
    return FromCp1252(Texts().Text(exportName, index));
}

QString ModuleText(const char* exportName) {
    return FromCp1252(Texts().Text(exportName));
}

QString ModuleRecordText(const char* exportName, size_t slots, size_t slot) {
    return FromCp1252(Texts().RecordText(exportName, slots, slot));
}

QString FormatModuleText(const char* exportName, uint32_t index,
                         std::initializer_list<FmtArg> args) {
    // Arguments are inserted before the conversion, so text passed in them is read as Windows-1252
    // too.
    return FromCp1252(FormatText(Texts().Text(exportName, index), args));
}

}  // namespace trovana
