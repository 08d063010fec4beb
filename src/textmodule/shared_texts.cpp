/*
 * Holds one copy of each shared text, so rewording it here changes it wherever the tables or
 * exports name it.
 */
#include "text_tables.h"

namespace textmodule {

const char kEmpty[] = "";
const char kOk[] = "OK";
const char kAbbrechen[] = "Abbrechen";
const char kNr[] = "Nr.";
const char kHilfe[] = "Hilfe";
const char kMode[] = "Mode";
const char kFz[] = "Fz.";
const char kIkbAdresse[] = "Ikb Adresse";
const char kGeschwFahren[] = "Geschw. fahren";
const char kGeschwHeben[] = "Geschw. heben";
const char kGeschwDrehen[] = "Geschw. drehen";

}  // namespace textmodule
