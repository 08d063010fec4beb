// The exports of a language text module. Every module (German.dll and the others) exports
// exactly these names; the program looks each one up by name where it needs a text.
//
// Texts are NUL-terminated Windows-1252 strings in the module's static storage, valid while the
// module is loaded. Index exports return the export's fallback text for an index they do not
// know. Record exports write every slot of the caller's record and return that record.
#pragma once

#include <cstddef>
#include <cstdint>

#define TROVANA_TEXT_EXPORT __attribute__((visibility("default")))

extern "C" {

TROVANA_TEXT_EXPORT const char** GetAllgTabEditText(const char** record);
TROVANA_TEXT_EXPORT const char* GetAnlTabEditFromVokTabText(uint32_t index);
TROVANA_TEXT_EXPORT const char* GetCalcPcCrcText(uint32_t index);
TROVANA_TEXT_EXPORT const char** GetDefaultTableName(const char** record);
TROVANA_TEXT_EXPORT const char** GetFlagDlgText(const char** record);
TROVANA_TEXT_EXPORT const char** GetHeaderTextTabAnlSeg(const char** record);
TROVANA_TEXT_EXPORT const char** GetHeaderTooltipTextTabAnlSeg(const char** record);
TROVANA_TEXT_EXPORT const char** GetHeaderTooltipTextTabIkb(const char** record);
TROVANA_TEXT_EXPORT const char** GetHeaderTooltipTextTabLstMod(const char** record);
TROVANA_TEXT_EXPORT const char* GetLogParamText(uint32_t index);
TROVANA_TEXT_EXPORT const char* GetMeldeFzText(uint32_t index);
TROVANA_TEXT_EXPORT const char** GetOpeningText(const char** record);
TROVANA_TEXT_EXPORT const char* GetParamDlgWarningText(uint32_t index);
TROVANA_TEXT_EXPORT const char* GetStaticVokNr(void);
TROVANA_TEXT_EXPORT const char** GetStaticTextAnlView(const char** record);
TROVANA_TEXT_EXPORT const char** GetStaticTextGlobParamDlg(const char** record);
TROVANA_TEXT_EXPORT const char** GetStaticTextTabStatusView(const char** record);
TROVANA_TEXT_EXPORT const char** GetSyncDlgText(const char** record);
TROVANA_TEXT_EXPORT const char* GetTableComStatus(uint32_t index);
TROVANA_TEXT_EXPORT const char* GetTableTypeText(uint32_t type);  // low 8 bits only
TROVANA_TEXT_EXPORT const char* GetTestVokDataText(uint32_t index);
TROVANA_TEXT_EXPORT const char* GetTextAddDelSegmentAnlView(uint32_t index);
TROVANA_TEXT_EXPORT const char* GetTextAt(uint32_t index);
TROVANA_TEXT_EXPORT const char* GetTextVokLogAuswert(uint32_t code);
TROVANA_TEXT_EXPORT const char* GetTextVokLogPar(uint32_t code);
TROVANA_TEXT_EXPORT const char* GetTextErrorAllgTable(uint32_t index);
TROVANA_TEXT_EXPORT const char* GetTextErrorCopyTable(uint32_t index);
TROVANA_TEXT_EXPORT const char* GetTextErrorPassword(uint32_t index);
TROVANA_TEXT_EXPORT const char* GetTextFzSimulation(uint32_t index);
TROVANA_TEXT_EXPORT const char* GetTextGeneral(uint32_t index);
TROVANA_TEXT_EXPORT const char** GetTextIkbView(const char** record);
TROVANA_TEXT_EXPORT const char* GetTextIpOptionsDlg(uint32_t index);
TROVANA_TEXT_EXPORT const char* GetTextMessageBoxesAnlTabView(uint32_t index);
TROVANA_TEXT_EXPORT const char* GetTextSerialCommAnalyseData(uint32_t index);
TROVANA_TEXT_EXPORT const char* GetTextSerialCommGetSendData(uint32_t index);
TROVANA_TEXT_EXPORT const char* GetTextViewBlocked(void);
TROVANA_TEXT_EXPORT const char* GetWarningText(uint32_t index);

}  // extern "C"

// Slots of each record export: the caller's record holds at least this many text pointers.
namespace textmodule {
inline constexpr std::size_t kAllgTabEditTextSlots = 29;
inline constexpr std::size_t kDefaultTableNameSlots = 9;
inline constexpr std::size_t kFlagDlgTextSlots = 3;
inline constexpr std::size_t kHeaderTextTabAnlSegSlots = 23;
inline constexpr std::size_t kHeaderTooltipTextTabAnlSegSlots = 17;
inline constexpr std::size_t kHeaderTooltipTextTabIkbSlots = 6;
inline constexpr std::size_t kHeaderTooltipTextTabLstModSlots = 6;
inline constexpr std::size_t kOpeningTextSlots = 7;
inline constexpr std::size_t kStaticTextAnlViewSlots = 6;
inline constexpr std::size_t kStaticTextGlobParamDlgSlots = 23;
inline constexpr std::size_t kStaticTextTabStatusViewSlots = 12;
inline constexpr std::size_t kSyncDlgTextSlots = 12;
inline constexpr std::size_t kTextIkbViewSlots = 3;
}  // namespace textmodule
