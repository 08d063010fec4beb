// Deterministic fuzzing of the line parser and the readers: garbage never reads outside a line,
// whatever a reader accepted is written back and read again unchanged, and a damaged or odd file
// of a project is listed by the open and survives its saves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <random>

#include "storage/line_syntax.h"
#include "storage/project.h"
#include "storage/project_files.h"
#include "storage/project_paths.h"
#include "storage_fixture.h"
#include "test_support.h"

namespace trovana {
namespace {

namespace fs = std::filesystem;

// Builds a line mostly from brackets, digits, signs and blanks, because purely random bytes would
// rarely form fields. About one character in ten can be any byte. The generator has a fixed seed
// in each test, so a failing iteration can be repeated with the same standard library.
std::string RandomLine(std::mt19937& rng) {
    static const std::string alphabet = "[]:0123456789-+ x\t\r\xFC";
    std::uniform_int_distribution<int> len(0, 300);
    std::uniform_int_distribution<int> pick(0, 9);
    std::string line;
    // The length is drawn again after the test for 300, so 300 itself can still occur as an
    // ordinary length.
    const int n = len(rng) == 300 ? 5000 : len(rng);  // now and then a very long line
    for (int i = 0; i < n; ++i) {
        if (pick(rng) == 0) {
            line.push_back(static_cast<char>(rng() & 0xFF));  // any byte, NUL included
        } else {
            line.push_back(alphabet[rng() % alphabet.size()]);
        }
    }
    return line;
}

// Field k by the rule, written the plain way.
std::optional<std::string> ReferenceField(const std::string& line, size_t k) {
    size_t open = std::string::npos;
    for (size_t seen = 0, i = 0; i < line.size(); ++i) {
        // Every opening bracket counts, even one inside another field: in "[a[b]" field 0 is "a[b"
        // and field 1 is "b".
        if (line[i] == '[' && seen++ == k) {
            open = i;
            break;
        }
    }
    if (open == std::string::npos) return std::nullopt;
    const size_t close = line.find(']', open + 1);
    // Without a closing bracket the field runs to the end of the line, so "[12" gives "12".
    return line.substr(open + 1, (close == std::string::npos ? line.size() : close) - open - 1);
}

TEST(FileFuzz, LineParserAgreesWithTheRuleOnGarbage) {
    std::mt19937 rng(20261218);
    for (int iteration = 0; iteration < 3000; ++iteration) {
        const std::string line = RandomLine(rng);
        const LineFields fields(line);
        for (size_t k = 0; k < LineFields::kMaxFields; ++k) {
            const auto expected = ReferenceField(line, k);
            ASSERT_EQ(fields.Has(k), expected.has_value()) << iteration;
            // Fields are numbered without gaps, so once one is missing there can be no later one.
            // That the parser agrees was checked just before.
            if (!expected) break;
            const std::string_view raw = fields.Raw(k);
            // The parser hands out views into the line. These two checks make sure that no view
            // starts before it or reaches past its end, also for unclosed fields.
            ASSERT_GE(raw.data(), line.data());
            ASSERT_LE(raw.data() + raw.size(), line.data() + line.size());
            ASSERT_EQ(std::string(raw), *expected);
            ASSERT_EQ(fields.Number(k), ReadDecimal(*expected));
        }
        const auto number = LineNumberOf(line);
        // A line number needs a colon among the first five characters, that is, at most four
        // characters before it. Without any colon find returns its largest value, which fails the
        // comparison as it should.
        ASSERT_EQ(number.has_value(), line.find(':') < 5);
    }
}

TEST(FileFuzz, ReadDecimalSaturates) {
    // Leading blanks and a plus sign are accepted, reading stops at the first other character, and
    // text without digits gives 0. Values out of range stop at the limits instead of wrapping, and
    // leading zeros do not count towards an overflow. The smallest value is written as a
    // subtraction because 2147483648 does not fit an int.
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {{"", 0},
                 {"-", 0},
                 {"x1", 0},
                 {" \t+17x", 17},
                 {"-0", 0},
                 {"2147483647", 2147483647},
                 {"2147483648", 2147483647},
                 {"-2147483648", -2147483647 - 1},
                 {"-2147483649", -2147483647 - 1},
                 {"99999999999999999999999", 2147483647},
                 {"00000000000000000000042", 42}};
    for (const auto& c : cases)
        EXPECT_EQ(ReadDecimal(c.text), c.value) << c.text;
}

std::string Mutate(std::string text, std::mt19937& rng) {
    const int edits = 1 + static_cast<int>(rng() % 6);
    // An edit can leave nothing behind, and a position in an empty text would mean a remainder by
    // zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const size_t at = rng() % text.size();
        switch (rng() % 6) {
            case 0:
                text[at] = static_cast<char>(rng() & 0xFF);
                break;
            case 1:
                text.erase(at, rng() % 40);
                break;
            case 2:
                text.insert(at, RandomLine(rng));
                break;
            case 3:
                // A well-formed line of its own with a random, possibly negative number, to reach
                // the handling of unknown, repeated and misplaced lines.
                text.insert(at, "\n" + std::to_string(static_cast<int32_t>(rng())) + ":[" +
                                    std::to_string(static_cast<int32_t>(rng())) + "]\n");
                break;
            case 4:
                // Cuts the file off at a random place, possibly right at the start.
                text.resize(at);
                break;
            default:
                text.insert(at, text.substr(at, rng() % 200));  // repeated lines
                break;
        }
    }
    return text;
}

TEST(FileFuzz, TableReaderSurvivesMutatedFilesAndRoundTrips) {
    testing::UseFixedClock();
    testing::TempDir dir;
    CTrovana3Doc seed;
    testing::FillSmallProject(seed, dir.Path());
    const fs::path out = dir.Path() / "out";
    fs::create_directories(out);
    // A parameter table, a layout block, a plain table and an AutoSync/Up vehicle-type table.
    const unsigned numbers[] = {7, 471, 80, 695 + 51 + 12 + 1};
    std::vector<std::string> seeds;
    for (unsigned n : numbers) {
        ASSERT_EQ(SaveTabStoreTo(seed, n, 0, 0, 0, dir.Path()), WriteResult::Written);
        seeds.push_back(
            testing::ReadFileBytes(dir.Path() / TableFileName(SplitCatalogueNumber(n))));
    }
    std::mt19937 rng(4711);
    // A document with the seed project's parameters that reads its tables from projectDir.
    const auto likeSeed = [&](CTrovana3Doc& d, const fs::path& projectDir) {
        d.CreateAllTables();
        auto from = seed.LockModel();
        auto m = d.LockModel();
        m.glob() = from.glob();
        m.location().projectDir = projectDir;
    };
    CTrovana3Doc doc;
    likeSeed(doc, dir.Path());
    CollectingConsole console;
    doc.SetConsole(&console);
    int accepted = 0;
    int roundTrips = 0;
    for (int iteration = 0; iteration < 1500; ++iteration) {
        const size_t which = rng() % 4;
        const unsigned n = numbers[which];
        const fs::path file = dir.Path() / TableFileName(SplitCatalogueNumber(n));
        testing::WriteFileBytes(file, Mutate(seeds[which], rng));
        console.Clear();
        const uint16_t result = LoadTabStore(doc, n);
        CTabPrj tab;
        {
            auto m = doc.LockModel();
            tab = *m.Table(n);
        }
        ASSERT_EQ(tab.Data().size(), tab.Length());
        if (result == 0) ++accepted;
        // Whatever was accepted survives a write and a read (a table without data is written
        // as the header alone).
        if (result != 0 || !tab.HasData() || iteration % 8 != 0) continue;
        ++roundTrips;
        ASSERT_EQ(SaveTabStoreTo(doc, n, 0, 0, 0, out), WriteResult::Written);
        CTrovana3Doc again;
        likeSeed(again, out);
        ASSERT_EQ(LoadTabStore(again, n), 0) << iteration;
        auto m = again.LockModel();
        const CTabPrj& back = *m.Table(n);
        ASSERT_EQ(back.mode, tab.mode);
        ASSERT_EQ(back.autoSyncUp, tab.autoSyncUp);
        ASSERT_EQ(back.pcCrc, tab.pcCrc);
        ASSERT_EQ(back.Length(), tab.Length());
        ASSERT_EQ(back.editorLeft, tab.editorLeft);
        // The file holds at most 240 data bytes.
        const size_t kept = std::min<size_t>(tab.Length(), kMaxTableBytes);
        ASSERT_TRUE(std::equal(tab.Data().begin(), tab.Data().begin() + kept, back.Data().begin()));
    }
    // The mutations leave enough files readable for the round trips to mean something.
    EXPECT_GT(accepted, 500);
    EXPECT_GT(roundTrips, 50);
}

// The data lines (20..34) of a table file as a plain reading sees them.
std::string DataLines(const std::string& file) {
    std::string data;
    size_t pos = 0;
    while (pos < file.size()) {
        size_t end = file.find('\n', pos);
        if (end == std::string::npos) end = file.size();
        const std::string line = file.substr(pos, end - pos);
        const int n = std::atoi(line.c_str());
        // The colon must be within the first three characters. "20:" passes, while " 20:" and
        // "20x:" do not, although atoi reads 20 from both. The carriage return stays part of the
        // line, so a changed line ending shows as a difference.
        if (n >= 20 && n <= 34 && line.find(':') < 3) data += line;
        pos = end + 1;
    }
    return data;
}

TEST(FileFuzz, DamagedAndOddProjectFilesAreListedAndSurviveTheSaves) {
    testing::UseFixedClock();
    testing::TempDir dir;
    {
        CTrovana3Doc seed;
        testing::FillSmallProject(seed, dir.Path());
        ASSERT_TRUE(SaveProject(seed));
    }
    const fs::path project = dir.Path() / "Plant.vok";
    std::map<std::string, std::string> pristine;
    std::vector<std::string> tables;
    std::vector<std::string> records;
    for (const auto& e : fs::directory_iterator(project)) {
        const std::string name = e.path().filename().string();
        pristine[name] = testing::ReadFileBytes(e.path());
        // Only tables with a length line are candidates, because the second kind of damage edits
        // exactly that line.
        if (name.ends_with(".tab") && name != "IpConfig.tab" &&
            pristine[name].find("\r\n13:[") != std::string::npos) {
            tables.push_back(name);
        }
        if (name.starts_with("vok_")) records.push_back(name);
    }
    ASSERT_GT(tables.size(), 20u);
    const std::string glob = pristine.at("GlobPrj.inf");
    std::mt19937 rng(1712);
    const auto pick = [&](const std::vector<std::string>& from) {
        return from[rng() % from.size()];
    };
    int listed = 0;
    for (int iteration = 0; iteration < 48; ++iteration) {
        SCOPED_TRACE(iteration);
        std::string name;
        std::string damaged;
        bool mustBeListed = true;
        switch (iteration % 4) {
            case 0: {  // the parameters cut anywhere before the log parameters
                name = "GlobPrj.inf";
                damaged = glob.substr(0, rng() % glob.find("\r\n100:"));
                break;
            }
            case 1: {  // a length line one off
                name = pick(tables);
                const std::string& t = pristine.at(name);
                // 6 is the length of the searched text, so this points at the first digit of the
                // length.
                const size_t at = t.find("\r\n13:[") + 6;
                const int length = std::atoi(t.c_str() + at);
                const bool shorter = rng() % 2 == 0;
                // With a length of 240 the file then says 239 or 241, while its data lines stay as
                // they were.
                damaged = t.substr(0, at) + std::to_string(length + (shorter ? -1 : 1)) +
                          t.substr(t.find(']', at));
                // A layout block holds 240 bytes whatever its file says; a longer length drops
                // nothing of a plain table.
                const bool layout = length == 240 && name.substr(3, 2) >= "21";
                // A table of 188 bytes must be listed for either change, others only when the
                // length became too short and they are not layout blocks.
                mustBeListed = length == 188 || (shorter && !layout);
                break;
            }
            case 2: {  // binary content in a table file or a device record
                name = pick(rng() % 3 == 0 ? records : tables);
                damaged.resize(1 + rng() % 400);
                for (char& c : damaged)
                    c = static_cast<char>(rng() % 7 == 0 ? '\n' : rng() & 0xFF);
                // Guarantees at least one byte that is not a line feed, even when the file is a
                // single byte long.
                damaged.back() = '\x01';
                break;
            }
            // A FIFO without a writer blocks whoever opens it for reading in the usual way, so a
            // reader that does not look at the file type first would hang here. No content is
            // prepared for it.
            default:  // a FIFO
                name = pick(rng() % 3 == 0 ? records : tables);
                break;
        }
        const fs::path file = project / name;
        // The old file has to go first, as mkfifo fails on an existing path.
        fs::remove(file);
        const bool fifo = iteration % 4 == 3;
        if (fifo) {
            ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
        } else {
            testing::WriteFileBytes(file, damaged);
        }
        CTrovana3Doc doc;
        CollectingConsole console;
        doc.SetConsole(&console);
        OpenReport report;
        // One bad file must not keep the project from opening; it only leads to an entry in the
        // report.
        ASSERT_TRUE(OpenProject(doc, dir.Path() / "VokCfg.inf", nullptr, report));
        bool found = false;
        for (const auto& f : report.findings)
            found = found || f.file == file;
        // A listed file is always fine. Not being listed is accepted only where the damage loses
        // no data.
        EXPECT_TRUE(found || !mustBeListed) << name;
        listed += found ? 1 : 0;
        ASSERT_TRUE(SaveProject(doc));
        // The second save catches a document that spared the file once but then treats it as its
        // own.
        ASSERT_TRUE(SaveProject(doc));
        if (fifo) {
            EXPECT_TRUE(fs::is_fifo(file));
        } else if (found) {
            // A listed file must be untouched to the last byte. One that was not listed may be
            // rewritten, but its data lines must stay the same.
            EXPECT_EQ(testing::ReadFileBytes(file), damaged) << name;
        } else {
            EXPECT_EQ(DataLines(testing::ReadFileBytes(file)), DataLines(damaged)) << name;
        }
        // Nothing else of the folder lost its data.
        for (const auto& [other, bytes] : pristine) {
            if (other == name || !other.ends_with(".tab") || other == "IpConfig.tab") continue;
            EXPECT_EQ(DataLines(testing::ReadFileBytes(project / other)), DataLines(bytes))
                << other << " with " << name;
        }
        // Removed before restoring, because writing to a FIFO that nobody reads would block. All
        // files are put back, since the saves may have rewritten any of them.
        fs::remove(file);
        for (const auto& [n, bytes] : pristine)
            testing::WriteFileBytes(project / n, bytes);
    }
    // Three of the four kinds of damage must be listed every time, which alone makes 36 of the 48
    // rounds.
    EXPECT_GT(listed, 30);
}

}  // namespace
}  // namespace trovana
