// The built German text module, opened with dlopen and looked up by export name as the program
// does, checked byte for byte against the catalogue in german_catalogue.tsv.
#include <dlfcn.h>
#include <iconv.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using IndexExport = const char* (*)(uint32_t);
using RecordExport = const char** (*)(const char**);
using PlainExport = const char* (*)();

constexpr const char kMakerLinePlaceholder[] = "@TROVANA_MAKER_LINE";

// Catalogue texts are UTF-8; the module's are Windows-1252.
std::string ToCp1252(const std::string& utf8) {
    iconv_t cd = iconv_open("CP1252", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv cannot convert to CP1252";
        return {};
    }
    std::string in = utf8;
    std::string out(in.size(), '\0');  // never longer than its UTF-8 form
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
        ADD_FAILURE() << "not representable in CP1252: " << utf8;
    }
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            if (text[i] == '\\') ADD_FAILURE() << "unknown escape in catalogue text: " << text;
            out += text[i];
        }
    }
    return out;
}

struct CatalogueExport {
    std::string kind;                       // index, index8, record or none
    std::map<uint32_t, std::string> texts;  // by index or slot, in CP1252
    std::optional<std::string> fallback;    // index exports: every index not listed
};

using Catalogue = std::map<std::string, CatalogueExport>;

const Catalogue& LoadCatalogue() {
    static const Catalogue catalogue = [] {
        Catalogue result;
        std::ifstream file(GERMAN_CATALOGUE_FILE);
        EXPECT_TRUE(file) << "cannot read " << GERMAN_CATALOGUE_FILE;
        std::string line;
        while (std::getline(file, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::vector<std::string> fields;
            std::stringstream stream(line);
            for (std::string field; std::getline(stream, field, '\t');)
                fields.push_back(field);
            if (line.back() == '\t') fields.emplace_back();
            if (fields.size() != 4) {
                ADD_FAILURE() << "malformed catalogue line: " << line;
                continue;
            }
            const std::string& key = fields[2];
            const std::string& raw = fields[3];
            CatalogueExport& entry = result[fields[0]];
            entry.kind = fields[1];
            const std::string text =
                ToCp1252(raw == kMakerLinePlaceholder ? TROVANA_MAKER_LINE : Unescape(raw));
            if (key == "*") {
                entry.fallback = text;
            } else {
                entry.texts[key == "-" ? 0 : static_cast<uint32_t>(std::stoul(key))] = text;
            }
        }
        return result;
    }();
    return catalogue;
}

// Loaded once and kept, as the program keeps its text modules.
void* Module() {
    static void* handle = [] {
        const char* buildDir = std::getenv("TROVANA_BUILD_DIR");
        EXPECT_NE(buildDir, nullptr) << "TROVANA_BUILD_DIR is not set";
        const std::string path = std::string(buildDir ? buildDir : ".") + "/Dll/German.dll";
        void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(h, nullptr) << dlerror();
        return h;
    }();
    return handle;
}

template <typename Fn>
Fn Resolve(const std::string& name) {
    void* module = Module();
    return module ? reinterpret_cast<Fn>(dlsym(module, name.c_str())) : nullptr;
}

// Indices the index exports are asked for: beyond every listed set, and where only the low
// 8 bits must decide.
std::vector<uint32_t> ProbeIndices() {
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < 1024; ++i)
        indices.push_back(i);
    for (uint32_t i : {0xFFFFu, 0x10000u, 0x1000Cu, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        indices.push_back(i);
    }
    return indices;
}

struct Answer {
    std::string where;  // export and index or slot
    const char* text;
    std::string expected;
};

// Asks every export for every probed index or slot.
std::vector<Answer> AskEveryExport() {
    std::vector<Answer> answers;
    for (const auto& [name, entry] : LoadCatalogue()) {
        if (entry.kind == "index" || entry.kind == "index8") {
            auto fn = Resolve<IndexExport>(name);
            if (!fn) continue;
            for (uint32_t index : ProbeIndices()) {
                const uint32_t key = entry.kind == "index8" ? index & 0xFFu : index;
                const auto listed = entry.texts.find(key);
                answers.push_back(
                    {name + "(" + std::to_string(index) + ")", fn(index),
                     listed != entry.texts.end() ? listed->second : entry.fallback.value_or("?")});
            }
        } else if (entry.kind == "record") {
            auto fn = Resolve<RecordExport>(name);
            if (!fn) continue;
            // A spare slot, so that a write past the record fails the record test, not this one.
            std::vector<const char*> record(entry.texts.size() + 1);
            fn(record.data());
            for (const auto& [slot, text] : entry.texts) {
                answers.push_back({name + " slot " + std::to_string(slot), record[slot], text});
            }
        } else if (entry.kind == "none") {
            auto fn = Resolve<PlainExport>(name);
            if (fn) answers.push_back({name + "()", fn(), entry.texts.at(0)});
        }
    }
    return answers;
}

TEST(GermanModule, EveryExportResolvesByName) {
    const Catalogue& catalogue = LoadCatalogue();
    EXPECT_EQ(catalogue.size(), 37u);
    for (const auto& [name, entry] : catalogue) {
        EXPECT_NE(Resolve<void*>(name), nullptr) << name;
        const bool indexed = entry.kind == "index" || entry.kind == "index8";
        EXPECT_EQ(entry.fallback.has_value(), indexed) << name << ": fallback only for indices";
    }
}

TEST(GermanModule, EveryTextMatchesCatalogue) {
    for (const Answer& answer : AskEveryExport()) {
        ASSERT_NE(answer.text, nullptr) << answer.where;
        EXPECT_EQ(answer.text, answer.expected) << answer.where;
    }
}

TEST(GermanModule, RecordExportsWriteEverySlotAndReturnTheRecord) {
    static const char sentinel[] = "sentinel";
    for (const auto& [name, entry] : LoadCatalogue()) {
        if (entry.kind != "record") continue;
        auto fn = Resolve<RecordExport>(name);
        ASSERT_NE(fn, nullptr) << name;
        const size_t slots = entry.texts.size();
        ASSERT_EQ(entry.texts.rbegin()->first + 1, slots) << name << ": slots must be 0 to N-1";
        // One spare slot behind the record shows a write past its end.
        std::vector<const char*> record(slots + 1, sentinel);
        EXPECT_EQ(fn(record.data()), record.data()) << name;
        for (size_t slot = 0; slot < slots; ++slot) {
            EXPECT_NE(record[slot], sentinel) << name << " slot " << slot;
        }
        EXPECT_EQ(record[slots], sentinel) << name << " wrote past slot " << slots - 1;
    }
}

TEST(GermanModule, TextsHoldNoControlCharacterButLineFeed) {
    for (const Answer& answer : AskEveryExport()) {
        if (!answer.text) continue;
        for (const char* c = answer.text; *c; ++c) {
            const auto byte = static_cast<unsigned char>(*c);
            EXPECT_TRUE(byte == '\n' || (byte >= 0x20 && byte != 0x7F))
                << answer.where << " holds byte " << static_cast<int>(byte);
        }
    }
}

// Indices that share a text return the very same one, and a word shown in several places
// ("OK", "Abbrechen", "Nr.", "Hilfe") is one text wherever it is shown.
TEST(GermanModule, EqualTextsAreOneObject) {
    std::map<std::string, Answer> first;
    for (const Answer& answer : AskEveryExport()) {
        if (!answer.text) continue;
        const auto [it, inserted] = first.try_emplace(answer.text, answer);
        if (!inserted) {
            EXPECT_EQ(static_cast<const void*>(answer.text), it->second.text)
                << answer.where << " and " << it->second.where;
        }
    }
}

struct IndexCase {
    const char* name;
    uint32_t index;
    const char* expected;  // the module's bytes
};

void ExpectTexts(const std::vector<IndexCase>& cases) {
    for (const IndexCase& c : cases) {
        auto fn = Resolve<IndexExport>(c.name);
        ASSERT_NE(fn, nullptr) << c.name;
        EXPECT_STREQ(fn(c.index), c.expected) << c.name << "(" << c.index << ")";
    }
}

TEST(GermanModule, FallbacksForUnknownIndices) {
    constexpr const char* kGeneric = "%-30s Nr %2u Info %02x%02x%02xh";
    ExpectTexts({
        {"GetParamDlgWarningText", 12, " - "},
        {"GetParamDlgWarningText", 0xFFFFFFFF, " - "},
        {"GetTableTypeText", 13, ""},
        {"GetTableTypeText", 255, ""},
        {"GetTableTypeText", 268, "Vok Param. Tabelle"},
        {"GetTextVokLogAuswert", 0, kGeneric},
        {"GetTextVokLogAuswert", 13, kGeneric},
        {"GetTextVokLogAuswert", 254, kGeneric},
        {"GetTextVokLogAuswert", 255, kGeneric},
        {"GetTextVokLogAuswert", 256 + 1, kGeneric},  // only the table type drops high bits
        {"GetTextVokLogAuswert", 253, "%-30s %2u times"},
        {"GetTextVokLogPar", 256 + 1, ""},
        {"GetTextAt", 0, ""},
        {"GetTextAt", 1, ""},
        {"GetTextAt", 0xFFFFFFFF, ""},
    });
}

// Spelled out in bytes, so that a wrong code page in the module and in the catalogue
// conversion cannot cancel out.
TEST(GermanModule, UmlautsAreWindows1252Bytes) {
    ExpectTexts({
        {"GetTextErrorAllgTable", 5, "Header : L\xE4nge nicht korrekt !"},
        {"GetTextAddDelSegmentAnlView", 0, "Akt. Zeile/Segment in Anlagentabelle l\xF6schen ?"},
        {"GetWarningText", 8, "Ung\xFCltiges Feld"},
        {"GetTextMessageBoxesAnlTabView", 0,
         "\xC4nderungen \xDC"
         "bernehmen und neue Tabellen erzeugen ?"},
        {"GetMeldeFzText", 2, "Wert ist zu Gro\xDF !"},
    });
}

}  // namespace
