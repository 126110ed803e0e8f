/*
 * Holds the fixed list of species codes and offers it in two forms. One is the raw array for code
 * that needs the codes themselves. The other is a QStringList for the species editor, with a blank
 * first entry that stands for no species. Some codes are repeated, and every entry keeps its
 * listed position, so an entry's index in the editor list is its array index + 1.
 */
#include "species_codes.h"

namespace {

// The species codes offered by the species editor, in the order operators know from the list.
// Some codes appear twice; they stay so that the list keeps its familiar positions.
constexpr std::array<const char*, kSpeciesCodeCount> kCodes = {
    "ABSP", "ABAL", "ABAM", "ABBA", "ABBO", "ABBN", "ABBR", "ABCE", "ABCH", "ABCI",
    "ABCO", "ABEQ", "ABFX", "ABFI", "ABFO", "ABFR", "ABGR", "ABHO", "ABKA", "ABKO",
    "ABLA", "ABMA", "ABMR", "ABMC", "ABNB", "ABNE", "ABNO", "ABNU", "ABPI", "ABPN",
    "ABPR", "ABRC", "ABRE", "ABSA", "ABSI", "ABSB", "ABSQ", "ABVI", "ACAL", "ACCA",
    "ACGI", "ACHO", "ACME", "ACNI", "ACRA", "ACSP", "ACCA", "ACNE", "ACMO", "ACOP",
    "ACPE", "ACPL", "ACPS", "ACRU", "ACSA", "ACSH", "ACSC", "ACTU", "ADDI", "ADFA",
    "ADHO", "ADUS", "AEHI", "AEPU", "AFAF", "AFQU", "AGAU", "AGMA", "AGMO", "AGOV",
    "AGPA", "AGRO", "AGVI", "AIAL", "ALVE", "ALSP", "ALGL", "ALHI", "ALIN", "ALMA",
    "ALRH", "ALRU", "ALRG", "ALSE", "ALSI", "ALVI", "ALCR", "AMSP", "AMOV", "AMLU",
    "ANCO", "ANSP", "ARAN", "ARAR", "ARBI", "ARCU", "ARHE", "ARHU", "ARGL", "ARTR",
    "ATCU", "ATSE", "AUKL", "AUCH", "BAAE", "BLTA", "BBVU", "BTEX", "BESP", "BEAB",
    "BEAL", "BEER", "BEGL", "BEGR", "BELE", "BENI", "BEPA", "BEAK", "BEPE", "BEPL",
    "BEPO", "BEPU", "BEUT", "BEVE", "BOQU", "BOMA", "BUGR", "BUSI", "BUSE", "CASP",
    "CACO", "CAIN", "CAMA", "CAPR", "CARO", "CADE", "CABU", "CASC", "CAPC", "CPBE",
    "CYSP", "CYCO", "CYGL", "CYIL", "CYOV", "CYTO", "CAGL", "CACR", "CADN", "CASA",
    "CSLI", "CTSP", "CNCR", "CESP", "CEAN", "CEFI", "CELI", "CEOD", "CETO", "CDSP",
    "CDAT", "CDBR", "CDDE", "CDLI", "CLSP", "CLAU", "CLCA", "CLLA", "CLOC", "CLRE",
    "CEOC", "CEMI", "CRSP", "CRBE", "CRLE", "CRMO", "CHFO", "CHNO", "CHOB", "CHPI",
    "CHTH", "CLEX", "CHSP", "CIFR", "COCO", "CONI", "COAL", "COAP", "COBI", "COEL",
    "COTR", "COSP", "COFL", "COSA", "COAV", "COSI", "CTCO", "CTSP", "CRAZ", "CRMO",
    "CMJA", "CUAZ", "CUAT", "CUDU", "CUGI", "CUGL", "CULU", "CUSE", "CYRA", "DADA",
    "DABD", "DABI", "DACO", "DACU", "DAFR", "DIGU", "DSVI", "DITO", "DITR", "DRLA",
    "DRWI", "DUVI", "DYMA", "ELGL", "EMRU", "ENCA", "ENAN", "ENCA", "ENCY", "ENUT",
    "EUCA", "EUDE", "EUGL", "EUMA", "EUMI", "EUNE", "EUOR", "EUPA", "EUST", "EUTE",
    "EUVI", "EUCO", "EUJA", "EXCU", "FASP", "FAGR", "FAOR", "FASY", "FCSP", "FICU",
    "FRSP", "FRAM", "FRCA", "FACR", "FREX", "FRMA", "FRNI", "FRPE", "FRSP", "FRVE",
    "GEAV", "GIBI", "GLTR", "GMAR", "GOLA", "GOGL", "GRVI", "GUCE", "HABD", "HABI",
    "HAKI", "HAVI", "HEAN", "HEAR", "HEBR", "ILAQ", "ILCA", "ILCO", "ILGL", "ILIN",
    "ILOP", "JACO", "JGAU", "JGCI", "JGNI", "JGRE", "JUSP", "JUCH", "JUCO", "JUDE",
    "JUDR", "JUEX", "JUFO", "JUMA", "JUMO", "JUOC", "JUOS", "JUOX", "JUPH", "JUPI",
    "JUPC", "JUPR", "JURE", "JUSC", "JUSM", "JUSE", "JUTH", "JUTU", "JUVI", "KHGR",
    "KRDR", "KUER", "LBGL", "LBAN", "LGCO", "LGFR", "LSFL", "LSPA", "LSLA", "LASP",
    "LADE", "LAGM", "LAGR", "LAJA", "LALA", "LALY", "LAOC", "LAPO", "LASI", "LAPH",
    "LASE", "LAHU", "LECO", "LEIN", "LEFL", "LESC", "LISP", "LIBI", "LIPL", "LGVU",
    "LIST", "LITU", "LOFR", "LOHI", "LOXY", "LOTR", "MAAC", "MAGR", "MAVI", "MASY",
    "MABI", "MICH", "MINI", "MIX", "MOCO", "MOAL", "MORU", "MYCE", "MYGA", "NEAM",
    "NTLO", "NOAL", "NOAN", "NOBE", "NOCU", "NODO", "NOFU", "NOGU", "NOME", "NONE",
    "NONI", "NOOB", "NOPU", "NOSO", "NYOG", "NYSY", "OCUS", "OSCA", "OXAR", "PARI",
    "PAAU", "PATO", "PECA", "PEBO", "PELI", "PELN", "PBPO", "PHAL", "PHAS", "PHGL",
    "PHTR", "PCSP", "PCAB", "PCAS", "PCBA", "PCBR", "PCCA", "PCCH", "PCEN", "PCGL",
    "PCGN", "PCJE", "PCLI", "PCMA", "PCOM", "PCOR", "PCPU", "PCPR", "PCRU", "PCSH",
    "PCSI", "PCSM", "PCTI", "PLUV", "PISP", "PIAL", "PIAR", "PIAM", "PIBA", "PIBN",
    "PIBR", "PIBU", "PICN", "PICA", "PICE", "PICM", "PICH", "PICO", "PICL", "PIDN",
    "PIDE", "PIEC", "PIED", "PIEL", "PIEN", "PIFL", "PIGE", "PIHA", "PIHE", "PIJE",
    "PIKE", "PIKO", "PILG", "PILA", "PILE", "PILO", "PIMA", "PIMK", "PIME", "PIMO",
    "PIMZ", "PIMC", "PIMU", "PIMG", "PIMR", "PINI", "PIOC", "PIOO", "PIPA", "PIPT",
    "PIPE", "PIPI", "PIPN", "PIPO", "PIPM", "PIPU", "PIQU", "PIRA", "PIRE", "PIRI",
    "PIRO", "PISI", "PISF", "PIST", "PISY", "PITB", "PITA", "PITH", "PITO", "PIUN",
    "PIVI", "PIWA", "PSGR", "PTSP", "PTAT", "PTKH", "PTPA", "PTVE", "PLAC", "PLOC",
    "PLOR", "PLIN", "PLOR", "PYSA", "POSP", "POFA", "POHA", "POLA", "PONE", "PONI",
    "PONU", "POPA", "POTO", "PPSP", "PPAL", "PPAN", "PPBA", "PPDE", "PPEU", "PPFA",
    "PPFR", "PPGR", "PPNI", "PPSI", "PPTR", "PPTC", "PRMX", "PROS", "PRFL", "PRGL",
    "PMAN", "PMFE", "PMTA", "PNAM", "PNAV", "PNIL", "PNMA", "PNPE", "PNSE", "PNSP",
    "PSMU", "PSSE", "PSJA", "PSMA", "PSME", "PSAX", "PSCO", "PSXA", "PTAN", "PTVE",
    "PTRH", "PTPA", "PUSP", "PUTR", "QUSP", "QUAC", "QUAF", "QUAL", "QUBI", "QUBO",
    "QUBR", "QUCL", "QUCA", "QUCE", "QUCO", "QUCP", "QUCR", "QUDE", "QUDG", "QUDS",
    "QUEL", "QUEM", "QUEN", "QUFG", "QUFA", "QUFR", "QUGA", "QUGY", "QUGR", "QUHA",
    "QUIL", "QUIT", "QUKE", "QULA", "QULO", "QULU", "QULY", "QUMA", "QUMC", "QUML",
    "QUMI", "QUMO", "QUGS", "QUMU", "QUNI", "QUPA", "QUPE", "QUPO", "QUPR", "QUPU",
    "QUPY", "QURO", "QURU", "QUSH", "QUST", "QUSU", "QUVE", "QUAC", "RAGU", "RESP",
    "RHCA", "RHCT", "RHCR", "RHOV", "RONE", "ROPS", "SBPI", "SBRE", "SBSA", "SBTI",
    "SBWA", "SASP", "SAAC", "SAAL", "SAAM", "SAAD", "SAAR", "SAAT", "SABA", "SACN",
    "SACA", "SACR", "SADI", "SAEL", "SAEX", "SAGL", "SALA", "SALS", "SAMY", "SAPH",
    "SAPL", "SAPU", "SAVI", "SNAL", "SSAL", "SSAL", "SACO", "SCTR", "SCMI", "SCVE",
    "SESE", "SEGI", "SHRO", "SIAM", "SOAM", "SOAR", "SOAU", "SOTE", "SODU", "STPS",
    "SWLA", "SWMC", "SWMA", "SYGL", "TABA", "TMAP", "TMCH", "TMJO", "TPGU", "TMXE",
    "TAAS", "TADI", "TAMU", "TABA", "TACU", "TEGR", "TEBR", "TEGU", "TETO", "TEAR",
    "THSP", "THOC", "THOR", "THPL", "THST", "THDO", "THHO", "TISP", "TIAM", "TICO",
    "TIPL", "TOCA", "TRSC", "TRCO", "TSSP", "TSCA", "TSCR", "TSCH", "TSDI", "TSDU",
    "TSHE", "TSME", "TSSI", "ULSP", "ULGL", "ULLA", "ULMI", "ULPU", "ULRU", "UNKN",
    "VBLA", "VIME", "VIKE", "VOAM", "WERA", "WETR", "WICE", "ZISP", "ZYSP", "ZYDU",
};

}  // namespace

// Returns the array itself. Its pointers refer to string literals that live for the whole program.
const std::array<const char*, kSpeciesCodeCount>& SpeciesCodes() { return kCodes; }

QStringList SpeciesEditorList() {
  QStringList list;
  // Reserves one slot more than the codes, for the blank entry.
  list.reserve(static_cast<qsizetype>(kCodes.size()) + 1);
  list.append(QString());  // the blank entry that stands for "no species"
  // The codes are plain ASCII, so fromLatin1 keeps them unchanged. Repeated codes are appended as
  // they stand, so the list can hold the same text more than once.
  for (const char* code : kCodes) list.append(QString::fromLatin1(code));
  return list;
}
