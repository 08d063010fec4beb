// Texts of the device log: the line template and the name of each event code. The codes have
// gaps, so a switch rather than a table.
#include "text_exports.h"
#include "text_tables.h"

namespace {

// Every code without a template of its own, 0 included.
const char kGenericLogLine[] = "%-30s Nr %2u Info %02x%02x%02xh";

}  // namespace

using textmodule::kEmpty;

// Codes that share a case label take the same arguments in the same order. Each template starts
// with %-30s for the event name, which pads it to 30 columns so that the values line up; the
// longest name in GetTextVokLogPar has 27 characters. A caller must fetch the template for the
// code first and then pass the arguments that this template names.
const char* GetTextVokLogAuswert(uint32_t code) {
    switch (code) {
        case 1:
        case 2:
            // FbNr is printed in uppercase hex, so 0x1F shows as 1Fh, while FzNr in the templates
            // below is decimal and three wide.
            return "%-30s FbNr %02Xh State %2u Err %2u";
        case 3:
        case 4:
        case 5:
            return "%-30s FbNr %02Xh";
        case 6:
        case 7:
        case 8:
            return "%-30s FbNr %02Xh Idx %2u Err %2u Len %2u";
        case 9:
            return "%-30s FzNr %3u StatA %02xh StatB %02xh StatC %02xh";
        case 10:
        case 32:
            return "%-30s FzNr %3u Cmd1 %02xh Cmd2 %02xh";
        case 11:
        case 42:
        case 43:
            // The position is the one value printed with %ld and needs a long argument; the other
            // numbers are of int size.
            return "%-30s FzNr %3u Pos %ld";
        case 12:
            return "%-30s FzNr %3u Err %2u";
        case 16:
        case 17:
        case 18:
        case 19:
            return "%-30s FzNr %3u KopNr %2u";
        case 33:
        case 34:
            return "%-30s FzNr %3u StatA %02xh StatB %02xh";
        case 35:
        case 36:
        case 37:
            return "%-30s FzNr %3u Idx %2u Len %2u";
        case 40:
        case 41:
            return "%-30s FzNr %3u Idx %2u";
        case 44:
            return "%-30s FzNr %3u AktSeg %2u LastSeg %2u";
        case 46:
            return "%-30s FzNr %3u Cmd1 %02xh Cmd2 %02xh Master %2u";
        case 47:
            return "%-30s FzNr %3u";
        case 48:
        case 49:
            return "%-30s FzNr %3u ModNr %2u AktSeg %2u";
        case 50:
            return "%-30s FzNr %3u ModNr %2u Cmd1 %02xh Cmd2 %02xh";
        case 51:
            // Four separate byte arguments run together as one hex number: 1, 2, 3, 4 print as
            // 01020304h.
            return "%-30s ModNr %2u State %02x%02x%02x%02xh";
        case 253:
            // Takes a count instead of event data; a count of 5 prints as " 5 times".
            return "%-30s %2u times";
        default:
            // Also reached by codes 250, 251, 252, 254 and 255, which have a name in
            // GetTextVokLogPar but no template here. The generic line takes a number and three
            // bytes: 7 with 01, 02, 1f prints "Nr  7 Info 01021fh".
            return kGenericLogLine;
    }
}

// Covers the codes that have a case in GetTextVokLogAuswert, plus 250 to 252, 254 and 255. A new
// code needs a case in both functions: without one here it gets kEmpty as its name, though the
// other function still supplies the generic template.
const char* GetTextVokLogPar(uint32_t code) {
    switch (code) {
        case 1:
            return "FbSps_StateChanged:";
        case 2:
            return "FbSps_ErrorDetect:";
        case 3:
            return "FbSps_ZyklischSenden:";
        case 4:
            return "FbSps_ZyklischEmpfang:";
        case 5:
            return "FbSps_ZyklischTimeout:";
        case 6:
            return "FbSps_AzyklischSenden:";
        case 7:
            return "FbSps_AzyklischEmpfang:";
        case 8:
            return "FbSps_AzyklischTimeout:";
        case 9:
            return "Fz_SendeStatus:";
        case 10:
            return "Fz_EmpfangKommunikation:";
        case 11:
            return "Fz_SendePosition:";
        case 12:
            return "Fz_SendeFehlernummer:";
        case 16:
            return "Kopplung_LocalEingetragen:";
        case 17:
            return "Kopplung_LocalAusgetragen:";
        case 18:
            return "Kopplung_RemoteEingetragen:";
        case 19:
            return "Kopplung_RemoteAusgetragen:";
        case 32:
            return "Fz_ZyklischSenden:";
        case 33:
            return "Fz_ZyklischEmpfang:";
        case 34:
            return "Fz_ZyklischTimeout:";
        case 35:
            return "Fz_AzyklischSenden:";
        case 36:
            return "Fz_AzyklischEmpfang:";
        case 37:
            return "Fz_AzyklischTimeout:";
        case 40:
            return "Fz_PollisteEingetragen:";
        case 41:
            return "Fz_PollisteAusgetragen:";
        case 42:
            return "Fz_RawPosChanged:";
        case 43:
            return "Fz_AktPosChanged:";
        case 44:
            return "Fz_AktSegChanged:";
        case 46:
            return "Fz_ControlModeActive";
        case 47:
            return "Fz_ControlModeInactive:";
        case 48:
            return "Modul_Locked:";
        case 49:
            return "Modul_Released:";
        case 50:
            return "Modul_CmdChanged:";
        case 51:
            return "Modul_StateChanged:";
        case 250:
            return "VokBoot";
        case 251:
            return "Configure";
        case 252:
            return "SetConfigToDefault";
        case 253:
            return "Last message repeat";
        case 254:
            return "Overrun";
        case 255:
            return "Clear";
        default:
            return kEmpty;
    }
}
