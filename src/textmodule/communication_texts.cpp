// Texts of the communication thread's console lines, the releases, the device log parameters,
// vehicle log-in and vehicle simulation.
#include "text_exports.h"
#include "text_tables.h"

using textmodule::kEmpty;
using textmodule::kFz;
using textmodule::SelectText;

namespace {

// One text to a line and unbroken, so that a text is found by searching for it.
// clang-format off

constexpr const char* kTextSerialCommAnalyseData[] = {
    "TableError: Receive from Slave:%d Parameter (Restart Program)",
    "Receive Table: Slave:%d Parameter Len: %d",
    "Data ignored",
    "Warning: Len Cfg not correct ? Cfg:%d Received: %d",
    "TableError: Receive from Slave:%d Index:%d (Restart Program)",
    "Receive Table: Slave:%d Index: 0x%02X (Typ:%d) Len: 2+%d",
    "Receive Table: Slave:%d Index: 0x%02X Len: %d",
    "Receive NAK:(0x%04X) Slave:%d Index:0x%02X RecLen: %d",
    "Receive ACK: Slave:%d Index:0x%02X SndLen: %d",
    "Receive NAK:(0x%04X) Slave:%d Index:0x%02X SndLen: %d",
    "Slave:%d akzeptiert die Log-Parameter nicht. RecLen: %d",
    "Slave:%d übernimmt die Log-Parameter nicht. RecLen: %d",
    "Slave:%d hat die Log-Parameter übernommen",
    "Slave:%d sendet keine Log-Parameter. RecLen: %d",
    "Slave:%d hat die Log-Parameter gesendet",
    "Receive and ignore: Fkt: 0x%02X Len: %d",
};

// A text's position is the index callers pass, so a new one belongs at the end; inserting it
// earlier would shift the texts behind it. The placeholders are part of the contract too: index 17
// takes four numbers, index 18 three, as it has no FzTyp.
constexpr const char* kTextSerialCommGetSendData[] = {
    "Error Communication Slave",
    "Vok %d: Index %d: Tabelle im Vok neu",
    "Vok %d: Index %d: Tabelle im Pc neu",
    "Vok %d: Index %d: Tabellen im Vok neu",
    "Vok %d: Index %d: Tabellen im Pc neu",
    "Vok %d: Synctest: ",
    "Unterschiedliche Tabellen !",
    "Tabellen stimmen überein !",
    "No Default Vok, Upload Table (%d) canceled",
    "Switch Slave %d: FzTyp from %d to %d",
    "Upload Tabelle (%d) gescheitert",
    "Tabelle blockiert",
    "Download Tabelle (%d) started (Broadcast used)",
    "Download Tabelle (%d) gescheitert",
    "Warning: Len Cfg not correct ? Cfg:%d Send: %d",
    "Send Table: Eror: Slave:%d Index:0x%02X SndLen:%d",
    "No Data (Ptr=NULL) Table blocked",
    "Send Table: Slave:%d Index:0x%02X FzTyp:%d SndLen:%d+2",
    "Send Table: Slave:%d Index:0x%02X SndLen:%d",
    "Slave:%d antwortet nicht auf die Log-Parameter",
    "Slave:%d sendet keine Log-Parameter",
};

// Index 0 reports all three transfers blocked. After it come pairs for download, upload and
// autosync, blocked at the odd index and released at the even one: 3 is upload blocked, 4 upload
// released. Index 7 is a question, not a status.
constexpr const char* kTableComStatus[] = {
    "VOK-Upload/Download/Autosync gesperrt ...",
    "VOK-Download gesperrt ...",
    "VOK-Download freigegeben ...",
    "VOK-Upload gesperrt ...",
    "VOK-Upload freigegeben ...",
    "VOK-Autosync gesperrt ...",
    "VOK-Autosync freigegeben ...",
    "Daten zum Vok senden ?",
};

// Indices 0 and 1 are captions; 2 asks before sending the parameters to the Vok, 3 before reading
// them from it.
constexpr const char* kLogParamText[] = {
    "Funktion",
    "Parameter Name",
    "VokLog Parameter zum Vok senden ?",
    "VokLog Parameter vom Vok lesen ?",
};

// The plain and the unconditional question have separate indices: 1 and 3 for log-in, 4 and 5 for
// log-out.
constexpr const char* kMeldeFzText[] = {
    "Kein Vok angewaehlt",
    "Welches Fz anmelden ?",
    "Wert ist zu Groß !",
    "Welches Fz unbedingt anmelden ?",
    "Welches Fz abmelden ?",
    "Welches Fz unbedingt abmelden ?",
};

// The limit of 10 in the first text is fixed wording, not a placeholder, so it does not follow a
// changed limit. kFz can stand in a constexpr table because just its address is needed at compile
// time.
constexpr const char* kTextFzSimulation[] = {
    "Max simulierte Fahrzeuge : 10 !",
    kFz,
    "Fz. schon in der Liste !",
    "Fz. Num.",
    "Fz. %d",
    "%d (Pause)",
};

// clang-format on

}  // namespace

// Knows indices 0 to 15; from 16 on the fallback is returned. Indices 7 and 9 differ just in
// RecLen and SndLen, so swapping them would still format without an error.
const char* GetTextSerialCommAnalyseData(uint32_t index) {
    return SelectText(kTextSerialCommAnalyseData, index, kEmpty);
}

const char* GetTextSerialCommGetSendData(uint32_t index) {
    return SelectText(kTextSerialCommGetSendData, index, kEmpty);
}

const char* GetTableComStatus(uint32_t index) {
    return SelectText(kTableComStatus, index, kEmpty);
}

const char* GetLogParamText(uint32_t index) {
    return SelectText(kLogParamText, index, kEmpty);
}

const char* GetMeldeFzText(uint32_t index) {
    return SelectText(kMeldeFzText, index, kEmpty);
}

const char* GetTextFzSimulation(uint32_t index) {
    return SelectText(kTextFzSimulation, index, kEmpty);
}
