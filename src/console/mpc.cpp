// The Minor Planet Center's one-line orbit formats and packed forms.
#include "console/mpc.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/constants.h"
#include "time/zone.h"

namespace {

// Value of a base-62 digit (0-9, A-Z, a-z); -1 for another character.
int b62(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 36;
    return -1;
}

// Plain range tests take a negative char without trouble and do not depend on the locale, which
// the isdigit and isupper of the C library do not promise.
bool isdig(char c) { return c >= '0' && c <= '9'; }
bool isupper_(char c) { return c >= 'A' && c <= 'Z'; }

// Julian date of the Gregorian calendar date y, m, d (a day and its fraction).
double gregjd(long y, int m, double d) { return (double)zone_jdn(y, m, 1) - 0.5 + (d - 1.0); }

// The half-month letters (A to Y without I) and the second letters of a
// provisional designation (A to Z without I).
bool halfmonth(char c) { return isupper_(c) && c != 'I' && c != 'Z'; }
bool secondletter(char c) { return isupper_(c) && c != 'I'; }
// The position of a letter here is its value in the extended designation, so the 25 entries must
// stay in step with the division by 25 in mpc_unpack_provisional.
const char LETTERS[] = "ABCDEFGHJKLMNOPQRSTUVWXYZ";

// Columns c1..c2 (from 1, inclusive) of s, blanks around removed, into out.
void field(const char *s, size_t len, int c1, int c2, char *out, size_t size) {
    // Columns become the half-open range [a, b): columns 9-13 are a = 8, b = 13. When the line
    // ends before c1, b falls below a, and the field comes out empty just as a blank one does.
    size_t a = (size_t)c1 - 1, b = (size_t)c2;
    if (b > len) b = len;
    while (a < b && s[a] == ' ') a++;
    while (b > a && s[b - 1] == ' ') b--;
    size_t n = b > a ? b - a : 0;
    // A field longer than out is cut without notice, so a caller's buffer must hold the full
    // column width and the NUL: 64 bytes are enough for the 56 columns of a comet's name.
    if (n > size - 1) n = size - 1;
    memcpy(out, s + a, n);
    out[n] = '\0';
}

// A decimal number: sign, digits with an optional point; nothing else.
bool decimal(const char *s, double *x) {
    const char *p = s;
    if (*p == '+' || *p == '-') p++;
    int digits = 0;
    for (; isdig(*p); p++) digits++;
    if (*p == '.')
        for (p++; isdig(*p); p++) digits++;
    // The whole text must be used up by the scan. This refuses forms that strtod would take, such
    // as "1e5", "nan" or "inf", and a number followed by other characters, while "5." and "-.5"
    // pass.
    if (digits == 0 || *p) return false;
    *x = strtod(s, nullptr);
    return std::isfinite(*x);
}

void addkey(struct mpcbody *b, const char *k) {
    // Empty keys, repeats and keys beyond the array are dropped silently, so callers can offer a
    // form without testing it first. A comet with a number, a provisional designation and a name
    // in parentheses offers eight keys, which is exactly MPCKEYS; one more kind of key needs a
    // larger array.
    if (!k[0] || b->nkeys >= MPCKEYS) return;
    for (int i = 0; i < b->nkeys; i++)
        if (strcmp(b->keys[i], k) == 0) return;
    snprintf(b->keys[b->nkeys++], MPCKEYLEN, "%s", k);
}

// One numeric field of an orbit line, named for the messages.
struct colfield {
    int c1, c2;
    const char *what;
    double lo, hi;  // accepted values, inclusive
    bool blankok;   // a blank field stands for an unknown value
};

// Reads field f of line s into *x (NaN when blank and allowed); false with the message said.
bool number(const char *s, size_t len, const colfield &f, int lineno, const char *file, double *x,
            FILE *msg) {
    char v[64];
    field(s, len, f.c1, f.c2, v, sizeof v);
    // A blank field that is not allowed falls through to decimal, which refuses an empty text, and
    // is then reported as "blank".
    if (!v[0] && f.blankok) {
        *x = NAN;
        return true;
    }
    if (!decimal(v, x)) {
        if (msg)
            fprintf(msg, "Line %d of %s, columns %d-%d: the %s (%s) is not a number.\n", lineno,
                    file, f.c1, f.c2, f.what, v[0] ? v : "blank");
        return false;
    }
    if (!(*x >= f.lo && *x <= f.hi)) {
        if (msg)
            fprintf(msg, "Line %d of %s, columns %d-%d: the %s (%s) is out of range.\n", lineno,
                    file, f.c1, f.c2, f.what, v);
        return false;
    }
    return true;
}

// The fields of the minor-planet format (MPCORB), of which the elements.
const colfield MP_H = {9, 13, "absolute magnitude H", -10.0, 40.0, true};
const colfield MP_G = {15, 19, "slope parameter G", -1.0, 2.0, true};
// minorline picks the values by their position in this table (x[4] is the eccentricity, x[6] the
// semimajor axis), so the order must change in both places together. The limits are only a first
// sieve: an eccentricity of 1 or more and a semimajor axis of 0 pass here and are refused later
// with messages of their own.
const colfield MP_EL[7] = {
    {27, 35, "mean anomaly", -360.0, 360.0, false},
    {38, 46, "argument of perihelion", -360.0, 360.0, false},
    {49, 57, "longitude of the ascending node", -360.0, 360.0, false},
    {60, 68, "inclination", 0.0, 180.0, false},
    {71, 79, "eccentricity", 0.0, 1e3, false},
    {81, 91, "daily motion", 0.0, 360.0, false},
    {93, 103, "semimajor axis", 0.0, 1e6, false},
};

int minorline(const char *s, size_t len, int lineno, const char *file, struct mpcbody *b,
              FILE *msg) {
    char des[16], epoch[16], text[64], unp[32];
    field(s, len, 1, 7, des, sizeof des);
    long num = 0;
    // The length chooses the form: five characters for a number, seven for a provisional
    // designation. unp is filled only on the second path, so the code below may read it only when
    // numbered is false.
    bool numbered = strlen(des) == 5 && mpc_unpack_number(des, &num);
    if (!numbered && !(strlen(des) == 7 && mpc_unpack_provisional(des, unp, sizeof unp))) {
        if (msg)
            fprintf(msg, "Line %d of %s, columns 1-7: the designation (%s) is not a packed "
                         "number or provisional designation.\n", lineno, file, des[0] ? des : "blank");
        return -1;
    }
    double H, G, x[7], jd = 0.0;
    if (!number(s, len, MP_H, lineno, file, &H, msg) || !number(s, len, MP_G, lineno, file, &G, msg))
        return -1;
    field(s, len, 21, 25, epoch, sizeof epoch);
    // Exactly five characters are asked for, so the digits of a day's fraction, which
    // mpc_unpack_date would accept, cannot occur here and the epoch falls at the start of the day.
    if (strlen(epoch) != 5 || !mpc_unpack_date(epoch, &jd)) {
        if (msg)
            fprintf(msg, "Line %d of %s, columns 21-25: the epoch (%s) is not a packed date.\n",
                    lineno, file, epoch[0] ? epoch : "blank");
        return -1;
    }
    for (int k = 0; k < 7; k++)
        if (!number(s, len, MP_EL[k], lineno, file, &x[k], msg)) return -1;
    if (x[4] >= 1.0) {
        if (msg)
            fprintf(msg, "Line %d of %s, columns 71-79: the eccentricity (%g) is not below 1, "
                         "as an orbit of this format must be.\n", lineno, file, x[4]);
        return -1;
    }
    if (!(x[6] > 0.0)) {
        if (msg)
            fprintf(msg, "Line %d of %s, columns 93-103: the semimajor axis (%g) is not positive.\n",
                    lineno, file, x[6]);
        return -1;
    }
    struct orbit &o = b->o;
    // Every check that can refuse the line comes before this point, so a refused line leaves *b as
    // it was. The reset matters because findorbit reads line after line into the same body.
    o = orbit{};
    o.epoch = jd;
    o.M = x[0];
    o.w = x[1];
    o.W = x[2];
    o.i = x[3];
    o.ecc = x[4];
    o.dm = x[5];
    o.a = x[6];
    o.equinox = J2000;
    o.eclobl = ECLIPJ2000_OBL;
    o.magsys = ORBMAG_HG;
    // A blank H stays NaN in the record; of the two magnitude fields only G has a value to fall
    // back on.
    o.mag = H;
    o.slope = std::isnan(G) ? 0.15 : G;  // the MPC's value where G is not given
    o.derow = 0;

    // The readable designation, "(1) Ceres" or "2023 AB1", is the name.
    field(s, len, 167, 194, text, sizeof text);
    char numtext[24] = "";
    if (numbered) snprintf(numtext, sizeof numtext, "(%ld)", num);
    // With the readable columns blank, the name is made from the packed form, as "(1)" or "1995
    // XA", so that the body still has one.
    if (!text[0]) snprintf(text, sizeof text, "%s", numbered ? numtext : unp);
    snprintf(o.name, sizeof o.name, "%s", text);

    b->nkeys = 0;
    addkey(b, text);
    addkey(b, des);
    // For number 00001 with the text "(1) Ceres" the keys are "(1) Ceres", "00001", "1", "(1)" and
    // "Ceres". If the text is just "(1)", the part after the number is empty and addkey drops it.
    if (numbered) {
        char n[24];
        snprintf(n, sizeof n, "%ld", num);
        addkey(b, n);
        addkey(b, numtext);
        // The name or designation that follows the number.
        size_t nl = strlen(numtext);
        if (strncmp(text, numtext, nl) == 0) addkey(b, text + nl + strspn(text + nl, " "));
    } else {
        addkey(b, unp);
    }
    return 1;
}

// cometline uses these by position, as x[0] to x[4]. The limits of the first two let negative
// values through, so that the checks after the loop can say that the sign is what is wrong.
const colfield CO_EL[5] = {
    {31, 39, "perihelion distance", -1e6, 1e6, false},
    {42, 49, "eccentricity", -1e3, 1e3, false},
    {52, 59, "argument of perihelion", -360.0, 360.0, false},
    {62, 69, "longitude of the ascending node", -360.0, 360.0, false},
    {72, 79, "inclination", 0.0, 180.0, false},
};
const colfield CO_G = {92, 95, "magnitude parameter g", -10.0, 40.0, true};
const colfield CO_K = {97, 100, "magnitude parameter k", -100.0, 100.0, true};

int cometline(const char *s, size_t len, int lineno, const char *file, struct mpcbody *b,
              FILE *msg) {
    char num[8], type[4], prov[16], packed[16], unp[40] = "", text[64];
    field(s, len, 1, 4, num, sizeof num);
    field(s, len, 5, 5, type, sizeof type);
    field(s, len, 6, 12, prov, sizeof prov);
    // strchr also finds the terminating NUL of its string, so a blank type would pass without the
    // second test.
    bool ok = strchr("CPDXIA", type[0]) != nullptr && type[0];
    if (ok && num[0]) {
        // packed is set only when there is a number, and is read again below under the same
        // condition. The padding would turn "12" into a valid "0012P", so the next line also asks
        // for four digits as written. mpc_unpack_comet refuses the number 0 and the types other
        // than P, D and I.
        snprintf(packed, sizeof packed, "%04d%c", atoi(num), type[0]);
        ok = strlen(num) == 4 && strspn(num, "0123456789") == 4 && mpc_unpack_comet(packed, unp, sizeof unp);
    }
    char provunp[40] = "";
    if (ok && prov[0]) {
        char p8[16];
        // Type and designation together make the eight characters that mpc_unpack_comet expects: C
        // and "J95O010" give "CJ95O010", unpacked to "C/1995 O1". A shorter designation is refused
        // there by its length.
        snprintf(p8, sizeof p8, "%c%.7s", type[0], prov);
        ok = mpc_unpack_comet(p8, provunp, sizeof provunp);
    }
    if (!ok || (!num[0] && !prov[0])) {
        if (msg)
            fprintf(msg, "Line %d of %s, columns 1-12: the designation (%.12s) is not a packed "
                         "comet designation.\n", lineno, file, s);
        return -1;
    }

    // Perihelion date: year, month and day with its fraction (TT).
    char ys[8], ms[8], ds[16];
    field(s, len, 15, 18, ys, sizeof ys);
    field(s, len, 20, 21, ms, sizeof ms);
    field(s, len, 23, 29, ds, sizeof ds);
    double day;
    const int y = atoi(ys), m = atoi(ms);
    // The order of the tests matters: zone_monthlen is reached only with a month of 1 to 12. The
    // day may run up to the month's length plus a fraction, so 31.9 is good in January and 32.0 is
    // not. A day from 0 to below 1 is accepted too, and gregjd counts it back into the month
    // before.
    if (strlen(ys) != 4 || strspn(ys, "0123456789") != 4 || strspn(ms, "0123456789") != strlen(ms) ||
        !ms[0] || m < 1 || m > 12 || !decimal(ds, &day) || day < 0.0 || day >= zone_monthlen(y, m) + 1.0) {
        if (msg)
            fprintf(msg, "Line %d of %s, columns 15-29: the perihelion date (%s %s %s) is not a "
                         "date.\n", lineno, file, ys, ms, ds);
        return -1;
    }
    double x[5], g, k;
    for (int i = 0; i < 5; i++)
        if (!number(s, len, CO_EL[i], lineno, file, &x[i], msg)) return -1;
    if (!(x[0] > 0.0)) {
        if (msg)
            fprintf(msg, "Line %d of %s, columns 31-39: the perihelion distance (%g) is not "
                         "positive.\n", lineno, file, x[0]);
        return -1;
    }
    if (x[1] < 0.0) {
        if (msg)
            fprintf(msg, "Line %d of %s, columns 42-49: the eccentricity (%g) is negative.\n",
                    lineno, file, x[1]);
        return -1;
    }
    if (!number(s, len, CO_G, lineno, file, &g, msg) || !number(s, len, CO_K, lineno, file, &k, msg))
        return -1;

    struct orbit &o = b->o;
    o = orbit{};
    // The epoch is the perihelion itself, which is why the mean anomaly below can be 0.
    o.epoch = gregjd(y, m, day);
    o.ecc = x[1];
    o.w = x[2];
    o.W = x[3];
    o.i = x[4];
    // An ellipse is solved from its mean distance and the mean anomaly, 0
    // at perihelion; other orbits take the perihelion distance.
    o.a = x[1] < 1.0 ? x[0] / (1.0 - x[1]) : x[0];
    // For q = 1 and e = 0.75 the mean distance is 1 / 0.25 = 4, and the daily motion 0.9856 / (4 *
    // 2), about 0.1232 degrees. From e = 1 up the division would fail or turn negative, so a then
    // holds q and the motion is 0.
    o.M = 0.0;
    // An ellipse's mean motion by Gauss's constant, k = 0.01720209895 rad/day.
    o.dm = x[1] < 1.0 ? 0.01720209895 * RTD / (o.a * std::sqrt(o.a)) : 0.0;
    o.equinox = J2000;
    o.eclobl = ECLIPJ2000_OBL;
    o.magsys = ORBMAG_COMET;
    // Without k the magnitude is given up even when g is there. Comets get no default slope,
    // unlike the minor planets with their 0.15.
    o.mag = std::isnan(k) ? NAN : g;
    o.slope = k;
    o.derow = 0;

    field(s, len, 103, 158, text, sizeof text);
    if (!text[0]) snprintf(text, sizeof text, "%s", unp[0] ? unp : provunp);
    snprintf(o.name, sizeof o.name, "%s", text);

    b->nkeys = 0;
    addkey(b, text);
    addkey(b, unp);
    addkey(b, provunp);
    // The number 0012 of type P gives "12" and "0012P" here, beside the "12P" already added from
    // unp.
    if (num[0]) {
        char n[8];
        snprintf(n, sizeof n, "%d", atoi(num));
        addkey(b, n);
        addkey(b, packed);
    }
    if (prov[0]) {
        char p8[16];
        snprintf(p8, sizeof p8, "%c%.7s", type[0], prov);
        addkey(b, p8);
    }
    // "12P/Pons-Brooks": the number and the name apart; "C/2023 A3
    // (Tsuchinshan-ATLAS)": the designation and the name apart.
    const char *paren = strstr(text, " (");
    // A match of " (" means that text is not empty, so the index of its last character is valid.
    if (paren && text[strlen(text) - 1] == ')') {
        char d[64], nm[64];
        snprintf(d, sizeof d, "%.*s", (int)(paren - text), text);
        // The 3 takes off the blank and both parentheses: " (Tsuchinshan-ATLAS)" has 20
        // characters, the name 17.
        snprintf(nm, sizeof nm, "%.*s", (int)(strlen(paren) - 3), paren + 2);
        addkey(b, d);
        addkey(b, nm);
    } else if (num[0]) {
        // The slash is looked at only for numbered comets; in an unnumbered one, such as "C/2023
        // A3", it belongs to the designation and not before a name.
        const char *slash = strchr(text, '/');
        if (slash && slash[1]) addkey(b, slash + 1);
    }
    return 1;
}

}  // namespace

bool mpc_unpack_date(const char *s, double *jd) {
    if (strlen(s) < 5) return false;
    const int c = b62(s[0]), m = b62(s[3]), d = b62(s[4]);
    if (c < 10 || !isupper_(s[0]) || !isdig(s[1]) || !isdig(s[2]) || m < 1 || m > 12 || d < 1 ||
        (s[3] > 'C') || (s[4] > 'V'))
        return false;
    // For "K24AH", K is 20 and the year 2024, A is month 10 and H is day 17. The month has been
    // checked by now, as zone_monthlen below needs.
    const long year = 100L * c + (s[1] - '0') * 10 + (s[2] - '0');
    if (d > zone_monthlen(year, m)) return false;
    double frac = 0.0;
    // The digits after the day are its decimal fraction: "J981I73" is 1998 January 18.73. A point
    // or sign among them refuses the date.
    if (s[5]) {
        if (strspn(s + 5, "0123456789") != strlen(s + 5)) return false;
        char buf[32];
        snprintf(buf, sizeof buf, "0.%s", s + 5);
        frac = strtod(buf, nullptr);
    }
    *jd = gregjd(year, m, d + frac);
    return true;
}

bool mpc_unpack_number(const char *s, long *n) {
    if (strlen(s) != 5) return false;
    // The letter form ends at "z9999", which is 61 * 10000 + 9999 = 619999, and the tilde form
    // goes on from there: "~0000" is 620000 and "~000z" is 620061. The largest, 15396335, fits a
    // long of 32 bits.
    if (s[0] == '~') {
        long v = 0;
        for (int i = 1; i < 5; i++) {
            const int d = b62(s[i]);
            if (d < 0) return false;
            v = 62 * v + d;
        }
        *n = 620000 + v;
        return true;
    }
    const int h = b62(s[0]);
    if (h < 0) return false;
    for (int i = 1; i < 5; i++)
        if (!isdig(s[i])) return false;
    // "A0345" is 10 * 10000 + 345 = 100345. "00000" is refused, as there is no body number 0.
    const long v = h * 10000L + atol(s + 1);
    if (v == 0) return false;
    *n = v;
    return true;
}

bool mpc_unpack_provisional(const char *s, char *out, size_t size) {
    out[0] = '\0';
    if (strlen(s) != 7) return false;
    // The surveys: Palomar-Leiden and the three Trojan surveys.
    if (isdig(s[3]) && isdig(s[4]) && isdig(s[5]) && isdig(s[6]) && s[3] != '0') {
        // "PLS2040" becomes "2040 P-L". Four digits after another prefix leave survey null and
        // fall through, since an extended form may also end in four digits.
        const char *survey = nullptr;
        if (strncmp(s, "PLS", 3) == 0) survey = "P-L";
        if (strncmp(s, "T1S", 3) == 0) survey = "T-1";
        if (strncmp(s, "T2S", 3) == 0) survey = "T-2";
        if (strncmp(s, "T3S", 3) == 0) survey = "T-3";
        if (survey) {
            snprintf(out, size, "%s %s", s + 3, survey);
            return true;
        }
    }
    // The extended form, for cycle counts from 620: the year after 2000 in
    // base 62, the half-month, then (cycle - 620) * 25 + second letter in
    // four base-62 digits.
    if (s[0] == '_') {
        const int y = b62(s[1]);
        if (y < 0 || !halfmonth(s[2])) return false;
        // In "_OA004S", O is 24 for 2024 and the last four digits give 4 * 62 + 28 = 276. Its
        // remainder by 25 is 1, the letter B, and its quotient 11 makes the cycle 631, so the
        // result is "2024 AB631".
        long v = 0;
        for (int i = 3; i < 7; i++) {
            const int d = b62(s[i]);
            if (d < 0) return false;
            v = 62 * v + d;
        }
        snprintf(out, size, "%d %c%c%ld", 2000 + y, s[2], LETTERS[v % 25], 620 + v / 25);
        return true;
    }
    const int c = b62(s[0]);
    const int tens = b62(s[4]);
    if (!isupper_(s[0]) || c < 18 || !isdig(s[1]) || !isdig(s[2]) || !halfmonth(s[3]) || tens < 0 ||
        !isdig(s[5]) || !secondletter(s[6]))
        return false;
    const int year = 100 * c + (s[1] - '0') * 10 + (s[2] - '0');
    // The tens are one base-62 digit, so two characters reach cycle 619: "f8" is 41 * 10 + 8 =
    // 418, and "K07Tf8A" reads "2007 TA418". Cycle 0 is left unwritten, as in "1995 XA".
    const int cycle = tens * 10 + (s[5] - '0');
    if (cycle)
        snprintf(out, size, "%d %c%c%d", year, s[3], s[6], cycle);
    else
        snprintf(out, size, "%d %c%c", year, s[3], s[6]);
    return true;
}

bool mpc_unpack_comet(const char *s, char *out, size_t size) {
    out[0] = '\0';
    const size_t n = strlen(s);
    // A periodic comet's number: "0012P".
    if (n == 5 && strspn(s, "0123456789") == 4 && strchr("PDI", s[4]) && s[4]) {
        const int num = atoi(s);
        if (num == 0) return false;
        snprintf(out, size, "%d%c", num, s[4]);
        return true;
    }
    if (n != 8 || !strchr("CPDXIA", s[0]) || !s[0]) return false;
    const char *p = s + 1;
    char tmp[32];
    // The year form (the survey forms are not read for comets).
    const int c = b62(p[0]);
    const int tens = b62(p[4]);
    if (!isupper_(p[0]) || c < 10 || !isdig(p[1]) || !isdig(p[2]) || !halfmonth(p[3]) || tens < 0 ||
        !isdig(p[5]))
        return false;
    const int year = 100 * c + (p[1] - '0') * 10 + (p[2] - '0');
    const int order = tens * 10 + (p[5] - '0');
    // The last character decides what the two before it mean. "0" and a small letter mark a comet
    // or its fragment, whose order starts at 1, so 0 is refused. A capital is the second letter of
    // a minor planet's designation, where a cycle of 0 is valid: "PK19L02D" gives "P/2019 LD2".
    const char last = p[6];
    if (last == '0') {
        if (order == 0) return false;
        snprintf(tmp, sizeof tmp, "%c/%d %c%d", s[0], year, p[3], order);
    } else if (last >= 'a' && last <= 'z') {
        // A fragment: "P/1994 P1-B".
        if (order == 0) return false;
        snprintf(tmp, sizeof tmp, "%c/%d %c%d-%c", s[0], year, p[3], order, last - 'a' + 'A');
    } else if (secondletter(last)) {
        // A comet with a minor planet's designation: "P/2019 LD2".
        if (order)
            snprintf(tmp, sizeof tmp, "%c/%d %c%c%d", s[0], year, p[3], last, order);
        else
            snprintf(tmp, sizeof tmp, "%c/%d %c%c", s[0], year, p[3], last);
    } else {
        return false;
    }
    snprintf(out, size, "%s", tmp);
    return true;
}

int mpc_line(int fmt, const char *s, int lineno, const char *file, struct mpcbody *b, FILE *msg) {
    // Only len is shortened; s itself is left alone, so the readers below must keep to len. A
    // carriage return left in would end up in the last field, as field strips blanks alone.
    size_t len = strlen(s);
    while (len > 0 && (s[len - 1] == '\r' || s[len - 1] == ' ')) len--;
    if (len == 0) return 0;
    // Any format other than ORBFILE_COMETS, ORBFILE_OWN included, is read as a minor planet's
    // line.
    return fmt == ORBFILE_COMETS ? cometline(s, len, lineno, file, b, msg)
                                 : minorline(s, len, lineno, file, b, msg);
}

bool mpcgetline(FILE *f, char *buf, size_t size, bool *cut) {
    // Byte by byte, so that a NUL in a line is a byte like another (the
    // line is then cut there by every reader, never joined to the next).
    size_t n = 0;
    // The unlocked read spares a lock for every byte, so no other thread may use f at the same
    // time. A last line without a line end still returns true; false comes only when not one byte
    // was left.
    int c = getc_unlocked(f);
    *cut = false;
    if (c == EOF) {
        buf[0] = '\0';
        return false;
    }
    while (c != EOF && c != '\n') {
        // One byte is kept for the NUL. The bytes that do not fit are still read, so that the next
        // call starts at the next line.
        if (n + 1 < size)
            buf[n++] = (char)c;
        else
            *cut = true;
        c = getc_unlocked(f);
    }
    buf[n] = '\0';
    return true;
}

// How far the header of an MPC file is looked for, in lines.
static const int HEADMAX = 100;

int mpcheader(FILE *f) {
    char buf[512];
    bool cut;
    int head = 0;
    for (int n = 1; n <= HEADMAX && mpcgetline(f, buf, sizeof buf, &cut); n++)
        if (strncmp(buf, "-----", 5) == 0 && strspn(buf, "-") >= 20) {
            head = n;
            break;
        }
    // Callers count lines from 1 again, so f must be a stream that can be rewound.
    rewind(f);
    return head;
}

int orbitfileformat(FILE *f) {
    const int head = mpcheader(f);
    char buf[512];
    bool cut;
    int fmt = ORBFILE_OWN;
    struct mpcbody b;
    // Up to HEADMAX lines after the header are tried, silently, and the first that either reader
    // accepts settles the format. Blank and malformed lines are passed over, so a damaged first
    // orbit does not hide the format.
    for (int n = 1; n <= head + HEADMAX && mpcgetline(f, buf, sizeof buf, &cut); n++) {
        if (n <= head) continue;
        if (mpc_line(ORBFILE_MPCORB, buf, n, "", &b, nullptr) == 1) {
            fmt = ORBFILE_MPCORB;
            break;
        }
        if (mpc_line(ORBFILE_COMETS, buf, n, "", &b, nullptr) == 1) {
            fmt = ORBFILE_COMETS;
            break;
        }
    }
    rewind(f);
    return fmt;
}
