#include "storage/scl_export.h"

#include <algorithm>

#include "model/document.h"
#include "platform/files.h"
#include "storage/export_common.h"
#include "text/format.h"

namespace trovana {

namespace {

// The speed and distance indices of a layout row have 4 bits: the controller's arrays hold the
// 16 values they can address.
constexpr unsigned kPairEntries = 16;

// The opening lines of every block; only the block name and the title differ between the four
// files.
std::string Header(const char* block, const char* title) {
    std::string out = "// Generated from Trovana software\n";
    out += "// " + std::string(ExportNotice()) + "\n\n";
    out += FormatText("DATA_BLOCK \"%s\"\n", {block});
    out += FormatText("TITLE = '%s'\n", {title});
    out += "AUTHOR\t: " + std::string(SclAuthor()) + "\n";
    out += "FAMILY\t: RLS_Mono\n";
    out += "NAME\t: DB_VK\n";
    return out;
}

// The fields of one layout row as LayoutFile declares them. kRowValueLines assigns the same names,
// so a field added or renamed here has to change there too.
constexpr const char* kLayoutFieldLines[] = {
    "\t\t SegRefNumber\t:WORD;\t//Block Referenz Nummer\n",
    "\t\t ControlFlag\t:BYTE;\t//Fahraktionen\n",
    "\t\t LiftIndex\t:BYTE;\t//Index für Hubbewegungen im Segment\n",
    "\t\t LiftSpeedIndex\t:BYTE;\t//Index für Hubbewegungen im Segment\n",
    "\t\t TurnIndex\t:BYTE;\t//Index für Drehbewegungen im Segment\n",
    "\t\t TurnSpeedIndex\t:BYTE;\t//Index für Drehbewegungen im Segment\n",
    "\t\t SpeedIndex\t:BYTE;\t//Index für Fahrgeschwindigkeit im Segment\n",
    "\t\t DistanceIndex\t:BYTE;\t//Index für Abstand im Segment\n",
    "\t\t SegStartA\t:BYTE;\t//Absolut-Position Anfang des Segmentes in mm (2^16-2^23)\n",
    "\t\t SegStartB\t:BYTE;\t//Absolut-Position Anfang des Segmentes in mm (2^15-2^8)\n",
    "\t\t SegStartC\t:BYTE;\t//Absolut-Position Anfang des Segmentes in mm (2^7-2^0)\n",
    "\t\t SegEndA\t:BYTE;\t//Absolut-Position Ende des Segmentes in mm (2^16-2^23)\n",
    "\t\t SegEndB\t:BYTE;\t//Absolut-Position Ende des Segmentes in mm (2^15-2^8)\n",
    "\t\t SegEndC\t:BYTE;\t//Absolut-Position Ende des Segmentes in mm (2^7-2^0)\n",
    "\t\t PrevSeg_1\t:BYTE;\t//Vorhergehendes Segment 1\n",
    "\t\t PrevSeg_2\t:BYTE;\t//Vorhergehendes Segment 2\n",
    "\t\t NextSeg_1\t:BYTE;\t//Nächstes Segment 1\n",
    "\t\t NextSeg_2\t:BYTE;\t//Nächstes Segment 2\n",
};

// The value lines of one device row: the format and the value taken from the row's bytes.
struct RowValueLine {
    // Takes four numbers in this order: device, block, row and value, the first three being array
    // indices that count from 1.
    const char* format;
    // A plain function pointer, to which the lambdas below convert because they capture nothing.
    // They read up to byte 15, so a row handed to them must have at least 16 bytes.
    int (*value)(std::span<const uint8_t> row);
};

// Bytes 4 and 5 are packed. Byte 4 holds the speed index in bits 0-3, the lift speed in bits 4-5
// and the turn speed in bits 6-7: 0x9A gives speed 10, lift speed 1 and turn speed 2. Byte 5 holds
// the turn index in its high half and the distance index in its low half. Positions take three
// bytes, highest first: 01 86 A0 is 100000 mm.
constexpr RowValueLine kRowValueLines[] = {
    {"VK[%d].Block_%d[%d].SegRefNumber\t:=w#16#%04X;\n", [](auto b) { return b[0] << 8 | b[1]; }},
    {"VK[%d].Block_%d[%d].ControlFlag\t:=b#16#%02X;\n", [](auto b) { return int{b[2]}; }},
    {"VK[%d].Block_%d[%d].LiftIndex\t:=b#16#%02X;\n", [](auto b) { return int{b[3]}; }},
    {"VK[%d].Block_%d[%d].LiftSpeedIndex\t:=b#16#%02X;\n", [](auto b) { return b[4] >> 4 & 3; }},
    {"VK[%d].Block_%d[%d].TurnIndex\t:=b#16#%02X;\n", [](auto b) { return b[5] >> 4; }},
    {"VK[%d].Block_%d[%d].TurnSpeedIndex\t:=b#16#%02X;\n", [](auto b) { return b[4] >> 6; }},
    {"VK[%d].Block_%d[%d].SpeedIndex\t:=b#16#%02X;\n", [](auto b) { return b[4] & 0x0F; }},
    {"VK[%d].Block_%d[%d].DistanceIndex\t:=b#16#%02X;\n", [](auto b) { return b[5] & 0x0F; }},
    {"VK[%d].Block_%d[%d].SegStartA\t:=b#16#%02X;\n", [](auto b) { return int{b[6]}; }},
    {"VK[%d].Block_%d[%d].SegStartB\t:=b#16#%02X;\n", [](auto b) { return int{b[7]}; }},
    {"VK[%d].Block_%d[%d].SegStartC\t:=b#16#%02X;\n", [](auto b) { return int{b[8]}; }},
    {"VK[%d].Block_%d[%d].SegEndA\t:=b#16#%02X;\n", [](auto b) { return int{b[9]}; }},
    {"VK[%d].Block_%d[%d].SegEndB\t:=b#16#%02X;\n", [](auto b) { return int{b[10]}; }},
    {"VK[%d].Block_%d[%d].SegEndC\t:=b#16#%02X;\n", [](auto b) { return int{b[11]}; }},
    {"VK[%d].Block_%d[%d].PrevSeg_1\t:=b#16#%02X;\n", [](auto b) { return int{b[12]}; }},
    {"VK[%d].Block_%d[%d].PrevSeg_2\t:=b#16#%02X;\n", [](auto b) { return int{b[13]}; }},
    {"VK[%d].Block_%d[%d].NextSeg_1\t:=b#16#%02X;\n", [](auto b) { return int{b[14]}; }},
    {"VK[%d].Block_%d[%d].NextSeg_2\t:=b#16#%02X;\n", [](auto b) { return int{b[15]}; }},
};

// A table of undefined type counts as a layout block too; tables of other types get no value
// lines.
bool IsLayoutBlockType(uint8_t type) {
    return type == kTypeLayout || type == kTypeUndefined;
}

// The layout blocks the project has, at most tables 21..28.
int BlockCount(ModelAccess& m) {
    // With table 21 as the first this allows at most 28 - 21 + 1 = 8 blocks. The declaration and
    // the value lines both use this count, so neither can name a block the other lacks.
    return std::min<int>(m.LayoutBlockCount(), 28 - kFirstLayoutTable + 1);
}

}  // namespace

CSclFormat::CSclFormat(CTrovana3Doc& doc, std::span<const uint32_t> entries) : doc_(doc) {
    for (const int d : ExportDeviceList(entries)) {
        // The VK array is declared from 1 on, so a number below 1 or above kMaxDevices has no
        // element to assign to and is dropped.
        if (d >= 1 && d <= kMaxDevices) devices_.push_back(d);
    }
}

std::string CSclFormat::ParameterFile() const {
    std::string out =
        Header("DB_VK_ParameterTableVK", "VKParamTab for the Configuration of the VK");
    auto m = doc_.LockModel();
    const auto& defs = m.glob().tables;
    out += "\n\nSTRUCT\n";
    out += "\tVK: ARRAY [1..75] OF STRUCT\t// Number of Vok\n";
    for (const char* field : {"AutoSyncTab", "LengthTab"}) {
        const char* type = field[0] == 'A' ? "BOOL" : "BYTE";
        for (int k = 0; k < 32; ++k) {
            const std::string& name = defs[static_cast<size_t>(k + 1)].name;
            out += FormatText("\t\t%s_0x%X\t:%s;\t// Autosync %s\n",
                              {field, 0x10 + k, type, name.empty() ? "Reserve" : name});
        }
        out += "\n";
    }
    out += "\t\tHighestQuarnel_TrolleyNo\t:WORD;\t//Höchste Fahrzeugnummer in der Anlage\n\n";
    out +=
        "\t\tStartAdressOfFirstIKB\t:BYTE;\t//Startadresse des ersten IKB-Moduls (2^00-2^07)\n\n";
    out += "\t\tNumberOfTrolleyType\t:BYTE;\t//Anzahl Max. TrolleyTyp (2^00-2^07)\n\n";
    out += "\t\tOffsetModulAdress\t:WORD;\t//Offset Leistungsmoduladresse (Heber, Weichen)\n\n";
    out += "\t\tTypeOfVK\t:WORD;\t//Typ des Datenkonzentrators (2^08-2^15)\n\n";
    out += "\t\tVK_PowerModul\t:ARRAY [1..16] OF STRUCT\t//Param PowerModuls\n";
    out += "\t\t Adress\t\t:BYTE;\t//Adresse des Powermoduls\n";
    out += "\t\t Typ\t\t:BYTE;\t//Typ des PowerModuls\n";
    out += "\t\t Segment\t:BYTE;\t//Segment in welchem sich das PowerModul befindet\n";
    out += "\t\t Param\t\t:BYTE;\t//Parametrierung des PowerModuls\n";
    out += "\t\t END_STRUCT;\n";
    out += "\n";
    out +=
        "\t\tVK_Coupling\t:ARRAY [1..20] OF STRUCT\t//Param der Datenkonzentratoren Kopplungen\n";
    out += "\t\t Address\t:BYTE;\t//BusAdresse des IKB-Moduls\n";
    out += "\t\t Segment\t\t:BYTE;\t//Segmentnummer des eigenen Kopplungssegmentes\n";
    out += "\t\t NeighbourVK\t:BYTE;\t//DP-Busadresse des angeschlossenen Nachbar-VK's\n";
    out += "\t\t NeighbourSeg\t:BYTE;\t//Nachbar-Segment im Nachbar-VK\n";
    out += "\t\t END_STRUCT;\n";
    out += "\n";
    out += "\tEND_STRUCT;\n";
    out += "END_STRUCT;\n";
    out += "\n";
    out += "BEGIN\n";
    for (const int d : devices_)
        PutDeviceParameters(m, out, d);
    out += "END_DATA_BLOCK";
    return out;
}

void CSclFormat::PutDeviceParameters(ModelAccess& m, std::string& out, int d) {
    const auto& defs = m.glob().tables;
    for (int k = 0; k < 32; ++k) {
        const bool used = defs[static_cast<size_t>(k + 1)].mode != 0;
        out += FormatText(
            used ? "VK[%d].AutoSyncTab_0x%X :=True;\n" : "VK[%d].AutoSyncTab_0x%X :=False;\n",
            {d, 0x10 + k});
    }
    for (int k = 0; k < 32; ++k) {
        out += FormatText("VK[%d].LengthTab_0x%X :=b#16#%X;\n",
                          {d, 0x10 + k, defs[static_cast<size_t>(k + 1)].byteCount});
    }
    out += FormatText("VK[%d].NumberOfTrolleyType := b#16#%X;\n", {d, m.glob().maxVehicleType});
    out +=
        FormatText("VK[%d].HighestQuarnel_TrolleyNo :=w#16#%04X;\n", {d, m.glob().maxVehicleNumber});
    const CTabPrj* tab = m.Table(0, static_cast<unsigned>(d), 0);
    if (tab == nullptr || !tab->HasData()) return;
    std::vector<uint8_t> bytes(tab->Data().begin(), tab->Data().end());
    const CPARAM_TAB_VOK image(bytes);
    out += FormatText("VK[%d].StartAdressOfFirstIKB := b#16#%X;\n", {d, image.FirstIkbAddress()});
    out += FormatText("VK[%d].OffsetModulAdress := w#16#%04X;\n", {d, image.PowerModuleOffset()});
    out += FormatText("VK[%d].TypeOfVK := w#16#%04X;\n", {d, image.TypeCode()});
    for (int k = 0; k < kPowerModules; ++k) {
        const CPAR_LSTMODUL m = image.Module(k);
        if (!m.Present()) break;
        out += FormatText("VK[%d].VK_PowerModul[%d].Adress := b#16#%02X;\n", {d, k + 1, m.address});
        out += FormatText("VK[%d].VK_PowerModul[%d].Typ := b#16#%02X;\n", {d, k + 1, m.type});
        out +=
            FormatText("VK[%d].VK_PowerModul[%d].Segment := b#16#%02X;\n", {d, k + 1, m.segment});
        out += FormatText("VK[%d].VK_PowerModul[%d].Param := b#16#%02X;\n", {d, k + 1, m.param});
    }
    for (int k = 0; k < kIkbCouplings; ++k) {
        const CPAR_IKBKOPP c = image.Coupling(k);
        if (!c.Present()) break;
        out += FormatText("VK[%d].VK_Coupling[%d].Address := b#16#%02X;\n", {d, k + 1, c.address});
        out += FormatText("VK[%d].VK_Coupling[%d].Segment := b#16#%02X;\n",
                          {d, k + 1, c.localSegment});
        out += FormatText("VK[%d].VK_Coupling[%d].NeighbourVK := b#16#%02X;\n",
                          {d, k + 1, c.neighbourDevice});
        out += FormatText("VK[%d].VK_Coupling[%d].NeighbourSeg := b#16#%02X;\n",
                          {d, k + 1, c.neighbourSegment});
    }
}

std::string CSclFormat::LayoutFile() const {
    std::string out = Header("DB_VK_LayoutTable", "Code tables of the trolley");
    auto m = doc_.LockModel();
    // Counted once under the lock and passed on to PutDeviceLayout, so declaration and values
    // cover the same blocks.
    const int blocks = BlockCount(m);
    out += "\n";
    out += "STRUCT\n";
    out += "\tVK:\tARRAY [1..75] OF STRUCT\t//Anzahl der Datenkonzentratoren\n";
    for (int i = 0; i < blocks; ++i) {
        // Every block is declared with the rows 1..15 its value lines address.
        out += FormatText("\t\tBlock_%d\t: ARRAY [1..15] OF STRUCT\t//Index 0x%X\n",
                          {i + 1, 0x24 + i});
        for (const char* field : kLayoutFieldLines)
            out += field;
        out += "\t\tEND_STRUCT;\n";
        out += "\n";
    }
    out += "\tEND_STRUCT;\n";
    out += "END_STRUCT;\n";
    out += "\n";
    out += "BEGIN\n";
    for (const int d : devices_)
        PutDeviceLayout(m, out, d, blocks);
    out += "END_DATA_BLOCK";
    return out;
}

void CSclFormat::PutDeviceLayout(ModelAccess& m, std::string& out, int d, int blocks) {
    for (int t = kFirstLayoutTable; t < kFirstLayoutTable + blocks; ++t) {
        if (!IsLayoutBlockType(m.glob().tables[static_cast<size_t>(t)].type)) continue;
        const CTabPrj* tab = m.Table(static_cast<unsigned>(t), static_cast<unsigned>(d), 0);
        if (tab == nullptr) continue;
        const int b = t - 20;
        for (int r = 0; r < kRowsPerBlock; ++r) {
            const auto row = tab->Row(r);
            if (row.empty()) continue;
            for (const RowValueLine& line : kRowValueLines)
                out += FormatText(line.format, {d, b, r + 1, line.value(row)});
        }
    }
}

std::string CSclFormat::PairTable(const char* block, const char* title,
                                  const std::string& declaration, unsigned table,
                                  const char* lineHigh, const char* lineLow) const {
    std::string out = Header(block, title) + declaration;
    auto m = doc_.LockModel();
    const CTabPrj* tab = m.Table(table, 0, 0);
    const unsigned entries = std::min(m.glob().tables[table].byteCount / 2u, kPairEntries);
    for (const int d : devices_) {
        if (tab == nullptr) break;
        const auto data = tab->Data();
        for (unsigned i = 0; i < entries; ++i) {
            if (2 * i < data.size()) out += FormatText(lineHigh, {d, i, data[2 * i]});
            if (2 * i + 1 < data.size()) out += FormatText(lineLow, {d, i, data[2 * i + 1]});
        }
    }
    out += "END_DATA_BLOCK\n";
    return out;
}

std::string CSclFormat::SpeedFile() const {
    const std::string declaration =
        "\nSTRUCT\n"
        "\tVK:\tARRAY [1..75] OF STRUCT\n"
        "\t ST_Fold : ARRAY [0..15] OF STRUCT\n"
        "\t\tSpeedHB : BYTE;\t// Geschwindigkeit in mm/min (2^8-2^15)\n"
        "\t\tSpeedLB : BYTE;\t// Geschwindigkeit in mm/min (2^0-2^7)\n"
        "\t END_STRUCT;\n"
        "\n"
        "\t ST_Res : ARRAY [0..15] OF STRUCT\n"
        "\t\tReserve : INT;\t// Geschwindigkeit in mm/min \n"
        "\t END_STRUCT;\n"
        "\tEND_STRUCT;\n"
        "END_STRUCT;\n"
        "\n"
        "\n"
        "BEGIN\n";
    // Table 2 holds the speeds: the bytes 0B B8 stand for 3000 mm/min. Only ST_Fold gets values;
    // ST_Res is merely declared.
    return PairTable("DB_VK_SpeedTable", "Speed of the trolleys", declaration, 2,
                     "VK[%d].ST_Fold[%d].SpeedHB := B#16#%02X;\n",
                     "VK[%d].ST_Fold[%d].SpeedLB := B#16#%02X;\n");
}

// Differs from SpeedFile in its declaration, its names and its source, table 5. An entry 01 F4 is
// a distance of 500 mm. Quarnel_TrolleyNo is declared but gets no value line.
std::string CSclFormat::DistanceFile() const {
    const std::string declaration =
        "\nSTRUCT\n"
        "\tVK:\tARRAY [1..75] OF STRUCT\n"
        "\t Quarnel_TrolleyNo : WORD;\t//Trolley Nummer\n"
        "\t DistanceIndex : ARRAY [0..15] OF STRUCT\n"
        "\t\tDistanceHB : BYTE;\t// Abstand in mm (2^8-2^15)\n"
        "\t\tDistanceLB : BYTE;\t// Abstand in mm (2^0-2^7)\n"
        "\t END_STRUCT;\n"
        "\tEND_STRUCT;\n"
        "END_STRUCT;\n"
        "\n"
        "\n"
        "BEGIN\n";
    // The controller's own name of this block.
    return PairTable("DB_VK_DitanceTable", "Distance table, for the distance between the trolleys",
                     declaration, 5, "VK[%d].DistanceIndex[%d].DistanceHB := B#16#%02X;\n",
                     "VK[%d].DistanceIndex[%d].DistanceLB := B#16#%02X;\n");
}

bool ExportPlcSource(CTrovana3Doc& doc, std::span<const uint32_t> devices) {
    std::filesystem::path base;
    {
        auto m = doc.LockModel();
        base = m.location().ParentDir();
    }
    const std::filesystem::path dir = ExportFolder(base, "Scl");
    const CSclFormat scl(doc, devices);
    struct Output {
        const char* file;
        const char* consoleName;
        std::string text;
    };
    const Output outputs[] = {
        {"DB_VK_ParameterTableVK.scl", "DB_VK_ParamTableVK.scl", scl.ParameterFile()},
        {"DB_VK_LayoutTable.scl", "DB_VK_LayoutTable.scl", scl.LayoutFile()},
        {"DB_VK_SpeedTable.scl", "DB_VK_SpeedTable.scl", scl.SpeedFile()},
        {"DB_VK_DistanceTable.scl", "DB_VK_DistanceTable.scl", scl.DistanceFile()},
    };
    bool ok = true;
    for (const Output& o : outputs) {
        const auto path = platform::ResolveCaseInsensitive(dir, o.file);
        if (platform::ReplaceFile(path, WithCrlf(o.text))) {
            doc.AddConsoleLine(FormatText("Creating %s... Ok", {o.consoleName}));
        } else {
            doc.AddConsoleLine(FormatText("Error creating %s !", {o.consoleName}));
            ok = false;
        }
    }
    doc.AddConsoleLine("Done");
    return ok;
}

}  // namespace trovana
