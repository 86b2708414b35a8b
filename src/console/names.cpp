// Objects by name: the bright stars' proper names, and finding a star or
// an orbit in a catalogue by its number, designation or name.
#include "console/names.h"
#include "console/printing.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/kfiles.h"
#include "console/mpc.h"

namespace {

struct propername {
    const char *proper, *bayer;
};

// The 58 navigational stars of the nautical almanacs and Polaris, then
// other bright stars and the common second names.  Bayer names in the
// catalogues' form: Greek letter in two letters, constellation as the IAU
// abbreviates it; a star of a pair is found with or without its digit.
const propername PROPER[] = {
    {"Alpheratz", "alAnd"},      {"Ankaa", "alPhe"},          {"Schedar", "alCas"},
    {"Diphda", "beCet"},         {"Achernar", "alEri"},       {"Hamal", "alAri"},
    {"Acamar", "thEri"},         {"Menkar", "alCet"},         {"Mirfak", "alPer"},
    {"Aldebaran", "alTau"},      {"Rigel", "beOri"},          {"Capella", "alAur"},
    {"Bellatrix", "gaOri"},      {"Elnath", "beTau"},         {"Alnilam", "epOri"},
    {"Betelgeuse", "alOri"},     {"Canopus", "alCar"},        {"Sirius", "alCMa"},
    {"Adhara", "epCMa"},         {"Procyon", "alCMi"},        {"Pollux", "beGem"},
    {"Avior", "epCar"},          {"Suhail", "laVel"},         {"Miaplacidus", "beCar"},
    {"Alphard", "alHya"},        {"Regulus", "alLeo"},        {"Dubhe", "alUMa"},
    {"Denebola", "beLeo"},       {"Gienah", "gaCrv"},         {"Acrux", "alCru"},
    {"Gacrux", "gaCru"},         {"Alioth", "epUMa"},         {"Spica", "alVir"},
    {"Alkaid", "etUMa"},         {"Hadar", "beCen"},          {"Menkent", "thCen"},
    {"Arcturus", "alBoo"},       {"Rigil Kentaurus", "alCen"}, {"Zubenelgenubi", "alLib"},
    {"Kochab", "beUMi"},         {"Alphecca", "alCrB"},       {"Antares", "alSco"},
    {"Atria", "alTrA"},          {"Sabik", "etOph"},          {"Shaula", "laSco"},
    {"Rasalhague", "alOph"},     {"Eltanin", "gaDra"},        {"Kaus Australis", "epSgr"},
    {"Vega", "alLyr"},           {"Nunki", "siSgr"},          {"Altair", "alAql"},
    {"Peacock", "alPav"},        {"Deneb", "alCyg"},          {"Enif", "epPeg"},
    {"Al Na'ir", "alGru"},       {"Fomalhaut", "alPsA"},      {"Scheat", "bePeg"},
    {"Markab", "alPeg"},         {"Polaris", "alUMi"},
    // Further bright stars.
    {"Castor", "alGem"},         {"Mimosa", "beCru"},         {"Wezen", "deCMa"},
    {"Mirzam", "beCMa"},         {"Alnitak", "zeOri"},        {"Mintaka", "deOri"},
    {"Saiph", "kaOri"},          {"Menkalinan", "beAur"},     {"Alhena", "gaGem"},
    {"Regor", "gaVel"},          {"Algol", "bePer"},          {"Mirach", "beAnd"},
    {"Almach", "gaAnd"},         {"Merak", "beUMa"},          {"Mizar", "zeUMa"},
    {"Sargas", "thSco"},         {"Algieba", "gaLeo"},        {"Alderamin", "alCep"},
    {"Izar", "epBoo"},           {"Dschubba", "deSco"},
    // Second names.
    {"Alnair", "alGru"},         {"Rigil Kent", "alCen"},     {"Agena", "beCen"},
    {"Becrux", "beCru"},         {"Alnath", "beTau"},         {"North Star", "alUMi"},
};

std::string key(const char *s) {
    char buf[256];
    namekey(s, buf, sizeof buf);
    return buf;
}

// A catalogue's Bayer name answers to the table's one with the digit of a
// star of a pair ("al1Cen" to "alCen").
bool bayermatch(const std::string &cat, const std::string &bayer) {
    if (cat == bayer) return true;
    return cat.size() == bayer.size() + 1 && cat.size() > 3 && isdigit((unsigned char)cat[2]) &&
           cat.compare(0, 2, bayer, 0, 2) == 0 && cat.compare(3, std::string::npos, bayer, 2) == 0;
}

// Edit distance of a and b.
int distance(const std::string &a, const std::string &b) {
    std::vector<int> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); j++) row[j] = (int)j;
    for (size_t i = 1; i <= a.size(); i++) {
        int diag = row[0];
        row[0] = (int)i;
        for (size_t j = 1; j <= b.size(); j++) {
            const int up = row[j];
            const int sub = diag + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min(std::min(up + 1, row[j - 1] + 1), sub);
            diag = up;
        }
    }
    return row[b.size()];
}

// The few names closest to the one asked for.
struct closest {
    static constexpr size_t KEEP = 5;
    std::string want;
    std::vector<std::pair<int, std::string>> best;
    void offer(const std::string &shown, const std::string &k) {
        const int lenbound = std::abs((int)k.size() - (int)want.size());
        if (best.size() == KEEP && lenbound >= best.back().first) return;
        const int d = distance(want, k);
        for (size_t i = 0; i < best.size(); i++)
            if (best[i].second == shown) {
                if (d >= best[i].first) return;
                best.erase(best.begin() + (long)i);  // offered again, closer
                break;
            }
        if (best.size() == KEEP && d >= best.back().first) return;
        size_t at = 0;
        while (at < best.size() && best[at].first <= d) at++;
        best.insert(best.begin() + (long)at, {d, shown});
        if (best.size() > KEEP) best.pop_back();
    }
    std::string list() const {
        std::string s;
        for (const auto &b : best) s += (s.empty() ? "" : ", ") + b.second;
        return s;
    }
};

// A whole number of 1 or more, as the entry numbers are written.
bool entrynumber(const char *s, int *n) {
    s += strspn(s, " \t");
    if (!isdigit((unsigned char)*s)) return false;
    char *end;
    long v = strtol(s, &end, 10);
    end += strspn(end, " \t");
    if (*end || v < 1 || v > INT_MAX) return false;
    *n = (int)v;
    return true;
}

// Word k (from 0) of line s, blank-separated; empty when there is none.
std::string word(const char *s, int k) {
    for (int i = 0;; i++) {
        s += strspn(s, " \t\r\n");
        if (!*s) return "";
        const size_t n = strcspn(s, " \t\r\n");
        if (i == k) return std::string(s, n);
        s += n;
    }
}

// The names of the entries of a catalogue of the program's own format:
// word `at` of line `line` (from 0) of each entry of n lines.
std::vector<std::string> ownnames(FILE *f, int n, int line, int at) {
    std::vector<std::string> names;
    char buf[512];
    bool cut;
    for (int k = 0; mpcgetline(f, buf, sizeof buf, &cut); k++) {
        if (k % n == 0 && buf[0] == '-') break;  // the end marker
        if (k % n == line) names.push_back(word(buf, at));
    }
    return names;
}

// The message of a name that finds no entry, or several.
int namefail(char *why, size_t nwhy, const char *key, const char *file,
             const std::vector<std::string> &found, const closest &near) {
    if (found.size() > 1) {
        std::string s;
        for (const auto &f : found) s += (s.empty() ? "" : ", ") + f;
        snprintf(why, nwhy, "'%s': the name is ambiguous in %s: %s", key, file, s.c_str());
    } else if (near.best.empty()) {
        snprintf(why, nwhy, "'%s': no entry of that name in %s", key, file);
    } else {
        snprintf(why, nwhy, "'%s': no entry of that name in %s; the closest: %s", key, file,
                 near.list().c_str());
    }
    return FIND_NAME;
}

// False when line s of an MPC file of format fmt cannot answer to the
// name want (folded by namekey): its designation and name columns, folded,
// do not hold it.  A line whose name column is blank is always read.
bool mpcmaybe(int fmt, const char *s, const char *want, char *text, size_t size) {
    const size_t len = strlen(s);
    // Minor planets: the packed designation and the readable one; comets:
    // number, type and packed designation, and the designation and name.
    const size_t c1 = fmt == ORBFILE_COMETS ? 12 : 7, c2 = fmt == ORBFILE_COMETS ? 102 : 166;
    size_t n = 0;
    bool named = false;
    for (size_t i = 0; i < len && n + 1 < size; i++) {
        if (i >= c1 && i < c2) continue;
        const unsigned char c = (unsigned char)s[i];
        if (isspace(c)) continue;
        if (i >= c2) named = true;
        text[n++] = (char)tolower(c);
    }
    text[n] = '\0';
    return !named || strstr(text, want) != nullptr;
}

}  // namespace

void namekey(const char *s, char *out, size_t size) {
    size_t n = 0;
    for (; *s && n + 1 < size; s++)
        if (!isspace((unsigned char)*s)) out[n++] = (char)tolower((unsigned char)*s);
    out[n] = '\0';
}

const char *bayerof(const char *proper) {
    const std::string k = key(proper);
    for (const auto &p : PROPER)
        if (key(p.proper) == k) return p.bayer;
    return nullptr;
}

const char *properof(const char *bayer) {
    const std::string k = key(bayer);
    for (const auto &p : PROPER)
        if (bayermatch(k, key(p.bayer))) return p.proper;
    return nullptr;
}

int ownentry(const char *file, int lines, const char *k, int *entry, char *why, size_t nwhy) {
    int n;
    if (entrynumber(k, &n)) {
        *entry = n;
        return 0;
    }
    FILE *f = fopen(file, "r");
    if (!f) return -1;
    // The name: the word after the star's twelve numbers, or after the
    // five numbers of an orbit's second line.
    const std::vector<std::string> names = lines == 1 ? ownnames(f, 1, 0, 12) : ownnames(f, 2, 1, 5);
    fclose(f);

    const std::string want = key(k);
    std::vector<int> hits;
    for (size_t i = 0; i < names.size(); i++)
        if (key(names[i].c_str()) == want) hits.push_back((int)i + 1);
    const char *b = lines == 1 && hits.empty() ? bayerof(k) : nullptr;
    if (b) {
        const std::string bk = key(b);
        for (size_t i = 0; i < names.size(); i++)
            if (bayermatch(key(names[i].c_str()), bk)) hits.push_back((int)i + 1);
    }
    if (hits.size() == 1) {
        *entry = hits[0];
        return 0;
    }
    std::vector<std::string> found;
    for (int h : hits)
        found.push_back(names[(size_t)h - 1] + (lines == 1 ? " (line " : " (entry ") +
                        std::to_string(h) + ")");
    closest near{want, {}};
    for (const auto &nm : names) {
        if (nm.empty()) continue;
        near.offer(nm, key(nm.c_str()));
        if (const char *p = lines == 1 ? properof(nm.c_str()) : nullptr) near.offer(p, key(p));
    }
    return namefail(why, nwhy, k, file, found, near);
}

int findstar(const char *file, const char *k, struct star *el, FILE *msg, char *why, size_t nwhy) {
    int entry = 0;
    const int rc = ownentry(file, 1, k, &entry, why, nwhy);
    if (rc == FIND_NAME) return rc;
    if (rc != 0) {
        fprintf(msg, "Can't find file %s\n", shown_name(file).c_str());
        return -1;
    }
    return loadstar(file, entry, el, msg);
}

int findorbit(const char *file, const char *k, struct orbit *el, FILE *msg, FILE *warn, char *why,
              size_t nwhy) {
    FILE *f = fopen(file, "r");
    if (!f) {
        fprintf(msg, "Can't find file %s\n", shown_name(file).c_str());
        return -1;
    }
    const int fmt = orbitfileformat(f);
    if (fmt == ORBFILE_OWN) {
        fclose(f);
        int entry = 0;
        const int rc = ownentry(file, 2, k, &entry, why, nwhy);
        if (rc == FIND_NAME) return rc;
        if (rc != 0) {
            fprintf(msg, "Can't find file %s\n", shown_name(file).c_str());
            return -1;
        }
        return loadorbit(file, entry, el, msg);
    }
    const std::string want = key(k);

    // An MPC file: every line after the header is a body.  A first pass
    // reads only the lines whose designation and name columns hold the name
    // asked for (every form a body answers to is written there, once blanks
    // and case are set aside); when that finds none, a second reads every
    // line for the closest names.
    const int head = mpcheader(f);
    struct mpcbody hit{};
    std::vector<std::string> found;
    closest near{want, {}};
    static const int SAYMAX = 10;  // malformed lines said one by one
    int skipped = 0;
    auto scan = [&](bool filter, FILE *w) {
        char buf[512], text[512];
        bool cut;
        struct mpcbody b;
        rewind(f);
        for (int line = 1; mpcgetline(f, buf, sizeof buf, &cut); line++) {
            if (line <= head) continue;
            if (filter && !mpcmaybe(fmt, buf, want.c_str(), text, sizeof text)) continue;
            const int rc = mpc_line(fmt, buf, line, file, &b, skipped < SAYMAX ? w : nullptr);
            if (rc < 0) {
                if (++skipped <= SAYMAX && w) fprintf(w, "Line %d of %s is skipped.\n", line, file);
                continue;
            }
            if (rc == 0) continue;
            bool match = false;
            for (int i = 0; i < b.nkeys && !match; i++) match = key(b.keys[i]) == want;
            if (match) {
                if (found.empty()) hit = b;
                found.push_back(std::string(b.o.name) + " (line " + std::to_string(line) + ")");
                continue;
            }
            if (!filter)
                for (int i = 0; i < b.nkeys; i++) near.offer(b.o.name, key(b.keys[i]));
        }
    };
    scan(true, warn);
    if (found.empty()) scan(false, nullptr);
    fclose(f);
    if (skipped > SAYMAX && warn) fprintf(warn, "%d malformed lines of %s are skipped.\n", skipped, file);
    if (found.size() != 1)
        return namefail(why, nwhy, k, file, found, near);
    *el = hit.o;
    return 0;
}
