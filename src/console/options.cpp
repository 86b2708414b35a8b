// The command line: options, their values, the help and version texts.
#include "console/options.h"

#include "console/eclrun.h"
#include "console/kfiles.h"
#include "core/state.h"
#include "ephemeris/kernels.h"
#include "phenomena/phenomena.h"
#include "reduction/iau2006.h"
#include "time/calendar.h"
#include "time/zone.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Labels for the switch in takeopt. Each row of optdefs names its id outright, so the order here
// carries no meaning. A new option needs a label here, a row in optdefs, a case in takeopt and its
// lines in the usage text.
enum optid {
    O_HELP, O_VERSION, O_OBJECT, O_STAR, O_ORBIT, O_CATALOGUE, O_START, O_STEP, O_COUNT,
    O_SITE, O_WEATHER, O_TIMESCALE, O_DELTAT, O_EPHEMERIS, O_CONFIG, O_FORMAT, O_OUTPUT,
    O_COLUMNS, O_EVENTS, O_TZ, O_CHART, O_CHECK, O_THREADS, O_PRECISION, O_END, O_PHENOMENA,
    O_KERNEL, O_ECLIPSES, O_SHADOW,
};

// One row of the option table. hasvalue decides whether parseopts takes the text after "=" or the
// next argument as the value, and both of its passes over argv must read it alike.
struct optdef {
    const char *name;  // without the leading "--"
    int hasvalue;
    int id;
};

// findopt searches this table from top to bottom. The order of the rows does not change which
// option is found, since an exact name wins wherever it stands; it only sets the order in which an
// ambiguous prefix lists its candidates.
const optdef optdefs[] = {
    {"help", 0, O_HELP},           {"version", 0, O_VERSION},     {"object", 1, O_OBJECT},
    {"star", 1, O_STAR},           {"orbit", 1, O_ORBIT},         {"catalogue", 1, O_CATALOGUE},
    {"start", 1, O_START},         {"step", 1, O_STEP},           {"count", 1, O_COUNT},
    {"site", 1, O_SITE},           {"weather", 1, O_WEATHER},     {"time-scale", 1, O_TIMESCALE},
    {"delta-t", 1, O_DELTAT},      {"ephemeris", 1, O_EPHEMERIS}, {"config", 1, O_CONFIG},
    {"format", 1, O_FORMAT},       {"output", 1, O_OUTPUT},       {"columns", 1, O_COLUMNS},
    {"events", 0, O_EVENTS},       {"tz", 1, O_TZ},               {"chart", 1, O_CHART},
    {"check-ephemeris", 1, O_CHECK}, {"threads", 1, O_THREADS},   {"precision", 1, O_PRECISION},
    {"end", 1, O_END},             {"phenomena", 0, O_PHENOMENA}, {"kernel", 1, O_KERNEL},
    {"eclipses", 0, O_ECLIPSES},   {"shadow", 1, O_SHADOW},
};
const int NOPTS = (int)(sizeof optdefs / sizeof optdefs[0]);

// Object numbers 0 to 9 by name; 10, the test orbit, is taken by number.
const char *const objnames[] = {
    "sun", "mercury", "venus", "moon", "mars", "jupiter", "saturn", "uranus", "neptune", "pluto",
};

// The position is the jdflag value that takeopt stores: 0 equal, 1 tt, 2 ut. Reordering the names
// would change what an option means without any error.
const char *const scalenames[] = {"equal", "tt", "ut"};
// The position is stored as orlopts::format and compared with FMT_REPORT and FMT_CSV, so the order
// has to agree with those constants.
const char *const fmtnames[] = {"report", "csv", "json"};
// Indexed by CHAIN_ORIGINAL and CHAIN_IAU2006, both when takeopt matches a name and when chainname
// gives one back, so the order must follow those two constants.
const char *const chainnames[] = {"original", "iau2006"};

// The text is written by hand and nothing ties it to the code. A changed default in parseopts, a
// new row in optdefs or a different limit has to be carried over here as well.
const char usage[] =
    "Usage: orl430 [OPTION]...\n"
    "A console almanac for one observer: places, altitude and azimuth, transit,\n"
    "rising and setting of the Sun, the Moon, the planets, catalogue stars and\n"
    "catalogue orbits.\n"
    "\n"
    "Without options it asks for the date, interval, count and object in a\n"
    "dialogue.  With --object, --star or --orbit it tabulates without asking.\n"
    "\n"
    "Table:\n"
    "      --object NAME|N    sun, moon, mercury, venus, mars, jupiter, saturn,\n"
    "                         uranus, neptune, pluto, libration (the lunar\n"
    "                         orientation angles), or a number 0-10 as in the\n"
    "                         dialogue (10: the built-in test orbit); or a NAIF\n"
    "                         id (501, 2000001, -82) or a satellite's name (Io,\n"
    "                         Titan, Phobos ...) served by the files\n"
    "      --star N|NAME      star on line N (from 1) of the star catalogue, or\n"
    "                         by its name there or its proper name (Sirius)\n"
    "      --orbit N|NAME     body N (from 1) of the orbit catalogue, or by its\n"
    "                         name; in an MPC file the minor planet's number,\n"
    "                         a designation (12P, C/2023 A3) or the name\n"
    "      --star all, --orbit all\n"
    "                         every entry of the catalogue, a row per entry and\n"
    "                         date (csv by default), with columns name, line, status\n"
    "      --threads N        threads sharing the work of a table: the entries of\n"
    "                         --star all or --orbit all, the dates of --events and\n"
    "                         of the report, and without a table the dialogue's\n"
    "                         (default: the machine's processors)\n"
    "      --catalogue FILE   catalogue of --star or --orbit\n"
    "                         (default star.cat or orbit.cat)\n"
    "      --start DATE       first date, YYYY-MM-DD[THH:MM[:SS]] in the input\n"
    "                         time scale (ISO 8601: Gregorian calendar throughout,\n"
    "                         0000 is 1 B.C., -0001 is 2 B.C.), or a Julian date:\n"
    "                         JD2461033.5 or 2461033.5\n"
    "      --step STEP        interval in days, or with a unit: 6h, 30m, 10s\n"
    "                         (default 1)\n"
    "      --count N          number of dates (default 1)\n"
    "      --format FORMAT    report (default), csv or json (JSON Lines)\n"
    "      --columns LIST     columns of csv and json, comma-separated, in order\n"
    "      --output FILE      write to FILE; it appears only if the run succeeds\n"
    "      --events           the events table: rising, transit, setting and the\n"
    "                         Sun's twilights of each civil date from --start\n"
    "      --tz ZONE          local time of --events: +05:30, -08:00 or a zone name\n"
    "                         such as Europe/Berlin (default UT)\n"
    "      --chart FILE.svg   with --events, the altitude chart of the first 7 dates\n"
    "      --precision CHAIN  reduction of csv, json, --events and --phenomena:\n"
    "                         original (the default: the program's own models)\n"
    "                         or iau2006\n"
    "                         (IAU 2006/2000A through liberfa, when this build\n"
    "                         has it)\n"
    "      --end DATE         with --events, --phenomena or --eclipses, the first\n"
    "                         date after the span, in place of --count\n"
    "\n"
    "Phenomena:\n"
    "      --phenomena        moon phases, seasons, perihelion and aphelion,\n"
    "                         perigee and apogee, the Moon's nodes, conjunctions,\n"
    "                         oppositions, greatest elongations, stations and the\n"
    "                         Moon's conjunctions with the planets from --start\n"
    "                         for --count days or to --end; --object LIST (sun,\n"
    "                         moon, earth and planet names, comma-separated)\n"
    "                         keeps those bodies' phenomena; --tz, --format and\n"
    "                         --columns apply\n"
    "\n"
    "Eclipses:\n"
    "      --eclipses         the lunar and solar eclipses from --start to --end (or\n"
    "                         --count DAYS), with their circumstances at the site;\n"
    "                         --format, --columns, --output, --tz, --chart and\n"
    "                         --precision apply\n"
    "      --shadow RULE      the Earth's shadow of lunar eclipses: danjon (default)\n"
    "                         or chauvenet\n"
    "\n"
    "Settings, in place of the configuration file's:\n"
    "      --config FILE      configuration file (default orl430_bsp.ini in the\n"
    "                         working directory, else in $XDG_CONFIG_HOME/orl430)\n"
    "      --site LON,LAT[,HEIGHT]\n"
    "                         east longitude and geodetic latitude in degrees,\n"
    "                         height above the ellipsoid in metres\n"
    "      --weather TEMP,PRESSURE\n"
    "                         air temperature in C, pressure in millibars\n"
    "      --time-scale SCALE input time is tt or ut, or equal (TT = UT)\n"
    "      --delta-t SECONDS  fixed TT - UT; 0 computes it\n"
    "      --ephemeris FILE   JPL DE ephemeris (binary SPK), e.g. de430.bsp\n"
    "      --kernel FILE      a further SPK kernel (satellites, small bodies),\n"
    "                         for --object with a NAIF id or satellite name;\n"
    "                         may be repeated\n"
    "\n"
    "File check:\n"
    "      --check-ephemeris FILE\n"
    "                         list the segments of a DE ephemeris or lunar\n"
    "                         orientation file and say which objects it serves;\n"
    "                         status 0 when the file is usable, 1 when refused\n"
    "\n"
    "      --help             print this help and exit\n"
    "      --version          print the version and exit\n"
    "\n"
    "Columns: jd, time, scale, object, j2000_ra_deg, j2000_ra_h, j2000_dec_deg,\n"
    "app_ra_deg, app_ra_h, app_dec_deg, distance_au, ecl_lon_deg, ecl_lat_deg,\n"
    "elongation_deg, magnitude, illuminated, constellation, lst_h, topo_ra_deg,\n"
    "topo_ra_h, topo_dec_deg, altitude_deg, azimuth_deg, transit_ut, rise_ut,\n"
    "set_ut, events, angular_diameter_arcsec, phase_angle_deg, bright_limb_pa_deg,\n"
    "pole_pa_deg, sub_observer_lon_deg, sub_observer_lat_deg, sub_solar_lon_deg,\n"
    "sub_solar_lat_deg, cm_system_i_deg, cm_system_ii_deg, ring_tilt_earth_deg,\n"
    "ring_tilt_sun_deg, libration_lon_deg, libration_lat_deg, libration_source,\n"
    "colongitude_deg, topo_libration_lon_deg, topo_libration_lat_deg,\n"
    "topo_pole_pa_deg, chain; for --star all and --orbit all name, line, status; with\n"
    "--object libration: jd, time, scale, object, phi, theta, psi, phi_rate,\n"
    "theta_rate, psi_rate.  Columns of --phenomena: time_ut, time_local, jd_ut,\n"
    "event, body, value, elongation_deg, constellation.  See orl430(1).\n"
    "\n"
    "Exit status: 0 success, 1 a file or date that the run cannot serve,\n"
    "2 a usage error, 3 a whole catalogue's table written with refused entries.\n";


// A column's position is its number: phenomcolname looks names up by it, and crosscheck fills
// orlopts::cols with 0 to PHCOLS - 1 when no --columns is given, so this is also the default
// column order.
const char *const phcolnames[PHCOLS] = {
    "time_ut", "time_local", "jd_ut", "event", "body", "value", "elongation_deg", "constellation",
};

// Reads --object LIST of --phenomena into *bodies; false for an unknown or
// empty name.
bool bodylist(const char *s, unsigned *bodies) {
    *bodies = 0;
    // Each pass takes the text up to the next comma, and the pass without a comma is the last. A
    // trailing comma, as in "sun,", therefore leads to one more pass with an empty name, which is
    // refused. A body named twice only sets its bit again.
    for (;;) {
        const char *end = strchr(s, ',');
        size_t len = end ? (size_t)(end - s) : strlen(s);
        char name[16];
        // The buffer holds 15 characters and the closing NUL. A longer part is refused rather than
        // cut, so that a cut name cannot match a body.
        if (len == 0 || len >= sizeof name) return false;
        memcpy(name, s, len);
        name[len] = '\0';
        int b = phenomena::bodynumber(name);
        if (b < 0) return false;
        *bodies |= phenomena::bit(b);
        if (!end) return true;
        s = end + 1;
    }
}

// Compares with the ASCII digits directly. The library's isdigit depends on a cast to unsigned
// char, because a negative char is outside its domain, and arguments may hold bytes above 127.
bool isdig(char c) { return c >= '0' && c <= '9'; }

// Copies a value for a message, cut and made printable (msgname).
void shown(char *dst, size_t size, const char *s) { msgname(dst, size, s, strlen(s)); }

// Writes the message into err; returns 2, the status of a usage error.
__attribute__((format(printf, 2, 3))) int fail(char *err, const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    // err must have room for OPTERRLEN bytes. A longer message is cut at that size and still ends
    // in a NUL.
    vsnprintf(err, OPTERRLEN, fmt, ap);
    va_end(ap);
    return 2;
}

// "orl430: --NAME 'VALUE': REASON"
int badvalue(char *err, const char *name, const char *value, const char *why) {
    // The value is cut to at most 63 characters here, which bounds the length of the message built
    // around it. The column checks rely on that when they size their reason buffers.
    char v[64];
    shown(v, sizeof v, value);
    return fail(err, "orl430: --%s '%s': %s", name, v, why);
}

// n digits at s, as a number; false when they are not all digits.
bool digits(const char *s, int n, long *v) {
    // The callers ask for at most five digits, so x cannot overflow. The loop stops at the first
    // character that is not a digit, the closing NUL included, so a short string is not read past
    // its end, and *v is then left as it was.
    long x = 0;
    for (int i = 0; i < n; i++) {
        if (!isdig(s[i])) return false;
        x = x * 10 + (s[i] - '0');
    }
    *v = x;
    return true;
}

// A whole number from lo to hi, digits only with an optional minus.
bool wholenum(const char *s, long lo, long hi, long *v) {
    const char *p = (*s == '-') ? s + 1 : s;
    // strtol by itself would accept leading blanks, a plus sign and trailing text. This test
    // admits nothing but digits after the optional minus, and refuses an empty string or a lone
    // "-".
    if (!*p || strspn(p, "0123456789") != strlen(p)) return false;
    errno = 0;
    long x = strtol(s, nullptr, 10);
    // strtol reports a number too large for long through errno, which is why errno is cleared
    // first. The bounds also protect the callers, several of which narrow the result to int.
    if (errno == ERANGE || x < lo || x > hi) return false;
    *v = x;
    return true;
}


// Reads the number of a Julian date, already without its "JD". Returns null on success, else the
// reason, and writes *d only on success.
const char *takejd(const char *s, struct optdate *d) {
    double jd;
    if (parsenum(s, &jd)) return "expected a Julian date such as JD2461033.5 or 2461033.5";
    // The lower bound is included and the upper one is not. The comparison is written as a negated
    // "inside", so that a value which compares false with everything would be refused too.
    if (!(jd >= -0.5 && jd < 21442328.5))
        return "the Julian date must be -0.5 (4713 B.C. January 1) to below 21442328.5";
    // Clears the calendar fields as well, so that nothing from an earlier use of the same option
    // stays behind. isjd then tells optjd to return jd as it stands.
    memset(d, 0, sizeof *d);
    d->isjd = 1;
    d->jd = jd;
    return nullptr;
}

}  // namespace

// Brings both forms of a date to one Julian date, so that dates given differently can be compared.
// A Julian day number belongs to noon, hence the 0.5 taken off to reach the midnight before it:
// 2026-01-01T06:00 gives 2461042 - 0.5 + 21600/86400 = 2461041.75.
double optjd(const struct optdate *d) {
    if (d->isjd) return d->jd;
    return zone_jdn(d->year, d->month, d->day) - 0.5 +
           (3600.0 * d->hour + 60.0 * d->minute + d->second) / 86400.0;
}

const char *usagetext(void) { return usage; }
// Null for a number outside the table, which lets it serve picknames as the lookup function for
// the phenomena's columns.
const char *phenomcolname(int c) { return (c >= 0 && c < PHCOLS) ? phcolnames[c] : nullptr; }

// The text is put together on the first call and kept in a static buffer, whose first byte is zero
// until then. The caller gets a pointer that stays valid for the whole run and must not free it.
const char *versiontext(void) {
    static char text[200];
    if (!text[0]) {
        if (iau2006_built())
            snprintf(text, sizeof text, "orl430 1.0\nIAU 2006/2000A chain (--precision iau2006): "
                     "built, with liberfa %s\n", iau2006_version());
        else
            snprintf(text, sizeof text, "orl430 1.0\nIAU 2006/2000A chain (--precision iau2006): "
                     "not built (this build lacks liberfa)\n");
    }
    return text;
}

const char *chainname(int chain) {
    return (chain == CHAIN_ORIGINAL || chain == CHAIN_IAU2006) ? chainnames[chain] : nullptr;
}

// Gives null for the numbers without a name in the table: 10, the test orbit, and the special
// objects 11, 88 and 99.
const char *objname(int n) { return (n >= 0 && n <= 9) ? objnames[n] : nullptr; }
const char *scalename(int jdflag) { return (jdflag >= 0 && jdflag <= 2) ? scalenames[jdflag] : nullptr; }

// Tries the names first, without regard to case, then a number from 0 to 10. A result of -1 is not
// yet an error for takeopt, which goes on to the special numbers, NAIF ids and satellite names.
int objnumber(const char *s) {
    if (!s) return -1;
    for (int n = 0; n <= 9; n++)
        if (strcasecmp(s, objnames[n]) == 0) return n;
    long v;
    // wholenum would read "-0" as 0 and so select the Sun; the test for the minus sign keeps it
    // out.
    if (*s != '-' && wholenum(s, 0, 10, &v)) return (int)v;
    return -1;
}

// Checks the whole string against the grammar of a decimal number before strtod converts it,
// because strtod also takes leading blanks, hexadecimal, "inf" and "nan" and stops quietly at
// trailing text. Returns null on success and otherwise the reason, so callers treat a non-null
// result as failure; *x is then unchanged.
const char *parsenum(const char *s, double *x) {
    static const char why[] = "expected a number";
    const char *p = s;
    if (*p == '+' || *p == '-') p++;
    size_t ip = strspn(p, "0123456789");
    p += ip;
    size_t fp = 0;
    if (*p == '.') {
        p++;
        fp = strspn(p, "0123456789");
        p += fp;
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, while "." and a bare
    // sign do not.
    if (ip + fp == 0) return why;
    if (*p == 'e' || *p == 'E') {
        p++;
        if (*p == '+' || *p == '-') p++;
        size_t ep = strspn(p, "0123456789");
        // An exponent mark must be followed by digits, so "1e" and "1e+" are refused.
        if (ep == 0) return why;
        p += ep;
    }
    if (*p) return why;
    double v = strtod(s, nullptr);
    // The grammar allows any exponent, and strtod turns a number such as 1e999 into infinity.
    // Refusing it here means callers get finite numbers only.
    if (!std::isfinite(v)) return "the number is too large";
    *x = v;
    return nullptr;
}

// Tries three forms in turn: the prefix JD, the calendar form, and a plain Julian date. Returns
// null or the reason. *d is written only once the whole date has passed, so a refused value leaves
// it as it was.
const char *parsedate(const char *s, struct optdate *d) {
    static const char why[] =
        "expected YYYY-MM-DD[THH:MM[:SS]] or a Julian date such as JD2461033.5 or 2461033.5";
    if ((s[0] == 'J' || s[0] == 'j') && (s[1] == 'D' || s[1] == 'd')) return takejd(s + 2, d);

    // The calendar form.
    const char *p = s;
    bool neg = *p == '-';
    if (neg) p++;
    int yd = (int)strspn(p, "0123456789");
    // Four or five digits followed by a dash mark the calendar form, and from there on the string
    // cannot fall back to a Julian date. "2461033.5" starts with seven digits and goes on to the
    // last branch; "2026" has no dash and also ends up there.
    if ((yd == 4 || yd == 5) && p[yd] == '-') {
        long year = 0, month = 0, day = 0, hour = 0, minute = 0;
        double second = 0.0;
        digits(p, yd, &year);
        p += yd + 1;
        // The tests stand in this order for safety of reading: p[2] is looked at only when p[0]
        // and p[1] are digits, so the end of a short string is never passed. "2026-1-5" is
        // refused, since month and day need two digits each.
        if (!digits(p, 2, &month) || p[2] != '-' || !digits(p + 3, 2, &day)) return why;
        p += 5;
        if (*p == 'T' || *p == 't' || *p == ' ') {
            p++;
            // Once a time is begun, hours and minutes are both required; only the seconds may be
            // left out.
            if (!digits(p, 2, &hour) || p[2] != ':' || !digits(p + 3, 2, &minute)) return why;
            p += 5;
            if (*p == ':') {
                p++;
                // Exactly two digits must stand before the point, so "5" and "007" are refused.
                if (!isdig(p[0]) || !isdig(p[1]) || isdig(p[2])) return why;
                // parsenum would also accept an exponent, as in "10e0"; the second test limits the
                // seconds to digits and a point. A fraction such as "30.25" is allowed.
                if (parsenum(p, &second) || p[strspn(p, "0123456789.")] != '\0') return why;
                p += strlen(p);
            }
        }
        if (*p) return why;
        // The sign is applied after the digits are read. Years are counted astronomically, with a
        // year 0, so -1 is 2 B.C. and no shift by one is needed.
        if (neg) year = -year;
        // Only a coarse bound on the year, made before it is handed to the calendar functions. The
        // exact limits are tested below on the Julian date.
        if (year < -4713 || year > 53994) return "the year must be -4713 to 53994";
        if (month < 1 || month > 12) return "the month must be 01 to 12";
        // The month has to be checked before this line, because zone_monthlen is asked for the
        // length of that very month.
        if (day < 1 || day > zone_monthlen(year, (int)month)) return "the month has no such day";
        if (hour > 23) return "the hour must be 00 to 23";
        if (minute > 59) return "the minutes must be 00 to 59";
        // A leap second written as 60 is refused too.
        if (!(second < 60.0)) return "the seconds must be below 60";
        const double jd = zone_jdn(year, (int)month, (int)day) - 0.5;
        // Year -4713 passes the bound above, but only its last weeks belong to the calendar:
        // -4713-11-23 is stopped here and -4713-11-24 is accepted.
        if (!(jd >= JD_CALFIRST && jd < JD_CALEND))
            return "the date must be -4713-11-24 (JD -0.5) or later";
        // Sets isjd to 0 along with the rest, which makes optjd compute the date from the fields
        // that follow.
        memset(d, 0, sizeof *d);
        d->year = year;
        d->month = (int)month;
        d->day = (int)day;
        d->hour = (int)hour;
        d->minute = (int)minute;
        d->second = second;
        return nullptr;
    }

    // A plain number is a Julian date only with a decimal point, so that
    // a year or a mistyped date is not taken for one.
    double jd;
    // The point is required even where an exponent would do: "20261224" and "1e5" are both
    // refused, while "2461033.5" goes on to takejd for the range check.
    if (!strchr(s, '.') || parsenum(s, &jd)) return why;
    return takejd(s, d);
}

// Reads an interval into days. A trailing unit letter is cut off and the rest is divided by the
// number of such units in a day: "6h" gives 6 / 24 = 0.25 and "10s" gives 10 / 86400. Zero and
// negative intervals pass; crosscheck looks at them together with --count.
const char *parsestep(const char *s, double *days) {
    static const char why[] =
        "expected days or a number with a unit d, h, m or s, such as 0.5, 6h, 30m or 10s";
    static const struct {
        char unit;
        double perday;
    } units[] = {{'d', 1.0}, {'h', 24.0}, {'m', 1440.0}, {'s', 86400.0}};
    char num[64];
    size_t len = strlen(s);
    if (len == 0 || len >= sizeof num) return why;
    double perday = 1.0;
    // The number is copied because the unit letter is overwritten with a NUL, and the caller's
    // string has to stay whole for messages.
    memcpy(num, s, len + 1);
    // Only the last character is compared, and only in lower case. A lone "h" leaves an empty
    // number, which parsenum refuses.
    for (const auto &u : units) {
        if (num[len - 1] == u.unit) {
            num[len - 1] = '\0';
            perday = u.perday;
            break;
        }
    }
    double x;
    if (parsenum(num, &x)) return why;
    // No longer than the calendar itself, so that every date stays a date.
    if (!(std::fabs(x / perday) < JD_CALEND - JD_CALFIRST))
        return "the interval is longer than the calendar";
    *days = x / perday;
    return nullptr;
}

namespace {

// Splits s at commas into at most max numbers; the count read, or -1 when
// a part is not a number.
int numlist(const char *s, double v[], int max) {
    int n = 0;
    char part[64];
    for (;;) {
        const char *end = strchr(s, ',');
        size_t len = end ? (size_t)(end - s) : strlen(s);
        // Tested before the part is read, so v[n] never lies beyond max: a fourth number for a
        // list of three gives -1, not a shortened list. Empty parts and blanks after a comma fail
        // in parsenum below. Numbers read before a failure remain in v.
        if (n == max || len >= sizeof part) return -1;
        memcpy(part, s, len);
        part[len] = '\0';
        if (parsenum(part, &v[n])) return -1;
        n++;
        if (!end) return n;
        s = end + 1;
    }
}

}  // namespace

const char *parsesite(const char *s, double *lon, double *lat, double *height, int *hasheight) {
    double v[3];
    int n = numlist(s, v, 3);
    // Catches too few numbers as well as the -1 of numlist for a malformed or too long list.
    if (n < 2)
        return "expected LON,LAT or LON,LAT,HEIGHT: degrees east, degrees north, metres";
    if (!(v[0] >= -360.0 && v[0] <= 360.0)) return "the longitude must be -360 to 360 degrees";
    if (!(v[1] >= -90.0 && v[1] <= 90.0)) return "the latitude must be -90 to 90 degrees";
    if (n == 3) {
        // The reason holds limits known only at run time, so it needs a buffer that outlives the
        // call. The next refused height overwrites it; takeopt copies it into the error message at
        // once.
        static char why[96];
        const cfgrange *h = cfglimit(3);
        if (!(v[2] >= h->lo && v[2] <= h->hi)) {
            snprintf(why, sizeof why, "the height must be %g to %g metres", h->lo, h->hi);
            return why;
        }
    }
    *lon = v[0];
    *lat = v[1];
    *hasheight = n == 3;
    // Without a third number *height is not touched, and *hasheight = 0 tells the caller that it
    // holds nothing from this value.
    if (n == 3) *height = v[2];
    return nullptr;
}

const char *parseweather(const char *s, double *temp, double *pressure) {
    double v[2];
    if (numlist(s, v, 2) != 2)
        return "expected TEMP,PRESSURE: degrees Celsius, millibars";
    // The configuration file's ranges.
    static char why[96];
    // The numbers select entries of the configuration limits: 4 and 5 here, 3 for the height in
    // parsesite and 7 for Delta T in takeopt. They must follow the table behind cfglimit.
    const cfgrange *t = cfglimit(4), *p = cfglimit(5);
    if (!(v[0] >= t->lo && v[0] <= t->hi)) {
        snprintf(why, sizeof why, "the temperature must be %g to %g C", t->lo, t->hi);
        return why;
    }
    if (!(v[1] >= p->lo && v[1] <= p->hi)) {
        snprintf(why, sizeof why, "the pressure must be %g to %g millibars", p->lo, p->hi);
        return why;
    }
    *temp = v[0];
    *pressure = v[1];
    return nullptr;
}

// Fills tz with either a fixed offset in minutes or a zone name, isoffset telling which. A name is
// checked for its form only; whether such a zone exists is not decided here.
const char *parsetz(const char *s, struct opttz *tz) {
    static const char why[] =
        "expected an offset such as +05:30 or -08:00, or a zone name such as Europe/Berlin";
    if (strcmp(s, "Z") == 0) {
        tz->isoffset = 1;
        tz->offset = 0;
        tz->name = nullptr;
        return nullptr;
    }
    if (s[0] == '+' || s[0] == '-') {
        long h = 0, m = 0;
        size_t len = strlen(s);
        // Three lengths are accepted: "+05", "+0530" and "+05:30". The length is tested first in
        // each case, so the digits read afterwards lie within the string.
        bool ok = (len == 3 && digits(s + 1, 2, &h)) ||
                  (len == 5 && digits(s + 1, 2, &h) && digits(s + 3, 2, &m)) ||
                  (len == 6 && s[3] == ':' && digits(s + 1, 2, &h) && digits(s + 4, 2, &m));
        if (!ok) return why;
        if (h > 23 || m > 59) return "the offset must be at most 23:59";
        tz->isoffset = 1;
        // The sign covers hours and minutes together: "+05:30" gives 330 and "-03:30" gives -210,
        // not -150.
        tz->offset = (int)((s[0] == '-' ? -1 : 1) * (h * 60 + m));
        tz->name = nullptr;
        return nullptr;
    }
    // A zone name as in the tz database: words of letters, digits and
    // "_+-." joined by single slashes, beginning with a letter; no "." or
    // ".." word, so that the name stays inside the zone directory.
    size_t len = strlen(s);
    bool letter = (s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z');
    // Beginning with a letter rules out a leading slash and thus an absolute path.
    if (!letter || len > 255 ||
        strspn(s, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_+-./") != len)
        return why;
    // Goes through the name word by word. An empty word means a double slash, and a slash with
    // nothing after it is refused as well. Dots inside a longer word are allowed; only the words
    // "." and ".." are not.
    for (const char *w = s; *w;) {
        size_t wl = strcspn(w, "/");
        if (wl == 0 || (wl == 1 && w[0] == '.') || (wl == 2 && w[0] == '.' && w[1] == '.'))
            return why;
        w += wl;
        if (*w == '/') {
            w++;
            if (!*w) return why;
        }
    }
    tz->isoffset = 0;
    tz->offset = 0;
    // Keeps the pointer, not a copy, so the argument string must live as long as tz is used.
    tz->name = s;
    return nullptr;
}

namespace {

// The option table's entry for "--NAME" (name without the dashes, len
// characters): exact, else the one option that begins with it.  Null with
// *ambiguous set when several begin with it.
const optdef *findopt(const char *name, size_t len, bool *ambiguous) {
    *ambiguous = false;
    const optdef *hit = nullptr;
    int hits = 0;
    for (int i = 0; i < NOPTS; i++) {
        if (strncmp(optdefs[i].name, name, len) != 0) continue;
        // An exact name ends the search at once, even if other options begin with it: "--star" is
        // also the beginning of "--start". Without this line it would count as ambiguous.
        if (strlen(optdefs[i].name) == len) return &optdefs[i];
        hit = &optdefs[i];
        hits++;
    }
    // "--ev" fits only events and is accepted; "--st" fits star, start and step, so the result is
    // null with *ambiguous set. Null with *ambiguous false means an unknown option.
    if (hits > 1) *ambiguous = true;
    return hits == 1 ? hit : nullptr;
}

// A file name given to an option: not empty nor blanks only, and within the
// system's limit of a path, so that it is never cut to another file's name.
int takefile(char *err, const char *name, const char *v, int *has, const char **dst) {
    if (!v[strspn(v, " \t")]) return badvalue(err, name, v, "expected a file name");
    // PATH_MAX counts the closing NUL, so the longest name accepted is one byte shorter, which is
    // the number the message gives.
    if (strlen(v) >= PATH_MAX)
        return fail(err, "orl430: --%s: the file name is longer than %d bytes", name, PATH_MAX - 1);
    *has = 1;
    *dst = v;
    return 0;
}

// One option with its value (null for options without one).
int takeopt(const optdef *o, const char *v, struct orlopts *r, char *err) {
    // Stores one value in r and returns 0, or writes err and returns 2. An option given again
    // replaces its earlier value, except --kernel, which adds to a list. File names, keys and
    // column lists are kept as pointers into argv. Conflicts between options are left to
    // crosscheck, since later ones are not known yet.
    const char *name = o->name;
    const char *why;
    long n;
    switch (o->id) {
    case O_HELP:
        r->help = 1;
        return 0;
    case O_VERSION:
        r->version = 1;
        return 0;
    case O_OBJECT: {
        // The meaning of the value depends on --phenomena, which may stand after --object. The
        // first pass of parseopts has already set the flag, so the order on the command line does
        // not matter.
        if (r->phenomena) {
            if (!bodylist(v, &r->bodies))
                return badvalue(err, name, v,
                                "expected names of sun, moon, earth, mercury, venus, mars, jupiter, "
                                "saturn, uranus, neptune or pluto, comma-separated");
            r->has_object = 1;
            return 0;
        }
        // The readings are tried in a fixed order and each later one only while num is negative,
        // so an object number or planet name wins over a kernel body.
        int num = objnumber(v);
        // 88 and 99 stand for a catalogue star and a catalogue orbit. They pass here so that
        // crosscheck can ask for the matching --star or --orbit.
        if (num < 0 && (strcmp(v, "88") == 0 || strcmp(v, "99") == 0)) num = atoi(v);
        // The lunar orientation angles, the dialogue's object 11.
        if (num < 0 && strcasecmp(v, "libration") == 0) num = 11;
        // A body of the SPK kernels: a NAIF id beyond the object numbers
        // (501, 2000001, -82) or a satellite's name.
        long id = 0;
        // Positive ids below 100 are not taken as NAIF ids, which keeps them apart from the object
        // numbers: 501 and -82 select a kernel body, 50 does not.
        if (num < 0 && wholenum(v, INT_MIN + 1, INT_MAX, &id) && (id >= 100 || id < 0)) num = OBJ_KERNEL;
        // id is assigned again here, so a number turned down by the line above does not linger in
        // it. A result of 0 means that the name is unknown.
        if (num < 0 && (id = naif_of(v)) != 0) num = OBJ_KERNEL;
        if (num < 0)
            return badvalue(err, name, v,
                            "expected sun, moon, mercury, venus, mars, jupiter, saturn, uranus, "
                            "neptune, pluto, libration or a number 0 to 10 (88 with --star, 99 "
                            "with --orbit), a NAIF id (501) or a satellite's name (Io)");
        r->has_object = 1;
        r->object = num;
        r->naif = num == OBJ_KERNEL ? (int)id : 0;
        return 0;
    }
    case O_STAR:
    case O_ORBIT: {
        // A number (the entry; in an MPC file the minor planet's number),
        // all, or a name, found when the catalogue is read.
        const bool digits = strspn(v, "0123456789-+") == strlen(v);
        // n stays 0 for "all" and for a name, so star or orbit is 0 unless an entry number was
        // given; the text itself is kept in starkey or orbitkey. Text of digits and signs alone
        // must be a whole number from 1: "-5" is an error and is not looked up as a name, whereas
        // "12P" is.
        n = 0;
        if (strcmp(v, "all") == 0)
            r->all = 1;
        else if (digits && !wholenum(v, 1, INT_MAX, &n))
            return badvalue(err, name, v, "expected an entry number, 1 or more, all, or a name");
        else if (!digits && (strspn(v, " \t") == strlen(v) || strlen(v) >= 64 ||
                             strpbrk(v, "\n\r\t\v\f")))
            return badvalue(err, name, v, "expected an entry number, 1 or more, all, or a name");
        if (o->id == O_STAR) {
            r->has_star = 1;
            r->star = (int)n;
            r->starkey = v;
        } else {
            r->has_orbit = 1;
            r->orbit = (int)n;
            r->orbitkey = v;
        }
        return 0;
    }
    case O_THREADS:
        if (!wholenum(v, 1, MAXTHREADS, &n))
            return badvalue(err, name, v, "expected a number of threads, 1 to 256");
        r->has_threads = 1;
        r->threads = (int)n;
        return 0;
    case O_CATALOGUE:
        return takefile(err, name, v, &r->has_catalogue, &r->catalogue);
    case O_KERNEL: {
        // takefile wants a flag to set, but for kernels the count nkernels does that work, so a
        // local one is passed and dropped.
        int has = 0;
        const char *file = nullptr;
        if (int rc = takefile(err, name, v, &has, &file)) return rc;
        // A kernel too many is an error, so that no file given on the command line is silently
        // ignored. The accepted ones keep their order.
        if (r->nkernels == MAXKERNELS)
            return fail(err, "orl430: --kernel: at most %d further kernels", MAXKERNELS);
        r->kernels[r->nkernels++] = file;
        return 0;
    }
    case O_START:
        if ((why = parsedate(v, &r->start))) return badvalue(err, name, v, why);
        r->has_start = 1;
        return 0;
    case O_STEP:
        if ((why = parsestep(v, &r->step))) return badvalue(err, name, v, why);
        r->has_step = 1;
        return 0;
    case O_COUNT:
        if (!wholenum(v, 1, INT_MAX, &n))
            return badvalue(err, name, v, "expected a whole number of dates, 1 or more");
        r->has_count = 1;
        r->count = (int)n;
        return 0;
    case O_SITE:
        if ((why = parsesite(v, &r->lon, &r->lat, &r->height, &r->has_height)))
            return badvalue(err, name, v, why);
        r->has_site = 1;
        return 0;
    case O_WEATHER:
        if ((why = parseweather(v, &r->temp, &r->pressure))) return badvalue(err, name, v, why);
        r->has_weather = 1;
        return 0;
    case O_TIMESCALE:
        for (int k = 0; k < 3; k++) {
            if (strcasecmp(v, scalenames[k]) == 0) {
                r->has_timescale = 1;
                r->jdflag = k;
                return 0;
            }
        }
        // TDT is the former name of TT, so it is taken as the same scale.
        if (strcasecmp(v, "tdt") == 0) {
            r->has_timescale = 1;
            r->jdflag = 1;
            return 0;
        }
        return badvalue(err, name, v, "expected tt, ut or equal");
    case O_DELTAT:
        // parsenum's own reason is replaced by one that names the unit.
        if ((why = parsenum(v, &r->deltat))) return badvalue(err, name, v, "expected seconds");
        if (const cfgrange *d = cfglimit(7); !(r->deltat >= d->lo && r->deltat <= d->hi)) {
            char range[96];
            snprintf(range, sizeof range, "Delta T must be %g to %g seconds", d->lo, d->hi);
            return badvalue(err, name, v, range);
        }
        r->has_deltat = 1;
        return 0;
    case O_EPHEMERIS:
        return takefile(err, name, v, &r->has_ephemeris, &r->ephemeris);
    case O_CONFIG:
        return takefile(err, name, v, &r->has_config, &r->config);
    case O_FORMAT:
        for (int k = 0; k < 3; k++) {
            if (strcasecmp(v, fmtnames[k]) == 0) {
                r->has_format = 1;
                r->format = k;
                return 0;
            }
        }
        return badvalue(err, name, v, "expected report, csv or json");
    case O_OUTPUT:
        return takefile(err, name, v, &r->has_output, &r->output);
    case O_COLUMNS:
        // Checked once all options are read: the phenomena's and the eclipse
        // table have columns of their own.
        r->has_columns = 1;
        r->columns = v;
        return 0;
    case O_ECLIPSES:
        r->eclipses = 1;
        return 0;
    case O_SHADOW:
        if (strcasecmp(v, "danjon") == 0)
            r->shadow = 0;
        else if (strcasecmp(v, "chauvenet") == 0)
            r->shadow = 1;
        else
            return badvalue(err, name, v, "expected danjon or chauvenet");
        r->has_shadow = 1;
        return 0;
    case O_EVENTS:
        r->events = 1;
        return 0;
    case O_TZ:
        if ((why = parsetz(v, &r->tz))) return badvalue(err, name, v, why);
        r->has_tz = 1;
        return 0;
    case O_CHART:
        return takefile(err, name, v, &r->has_chart, &r->chart);
    case O_CHECK:
        return takefile(err, name, v, &r->has_check, &r->check);
    case O_END:
        if ((why = parsedate(v, &r->end))) return badvalue(err, name, v, why);
        r->has_end = 1;
        return 0;
    case O_PHENOMENA:
        return 0;  // seen before the others, by parseopts
    case O_PRECISION:
        for (int k = 0; k < 2; k++) {
            if (strcasecmp(v, chainnames[k]) == 0) {
                // Asked before the choice is stored, so that a build without the chain refuses the
                // option at once and does not fail later in the run.
                if (k == CHAIN_IAU2006 && !iau2006_built())
                    return badvalue(err, name, v, "this build of orl430 lacks the IAU 2006/2000A "
                                                  "chain (it was built without liberfa)");
                r->has_precision = 1;
                r->precision = k;
                return 0;
            }
        }
        return badvalue(err, name, v, "expected original or iau2006");
    }
    return 0;
}

// What the eclipse table asks of the other options.
int eclipsecheck(struct orlopts *r, char *err) {
    // Pairs of a member of orlopts and its option's name. A pointer to member lets one loop test
    // flags such as events and has_star alike, and the first one set, in table order, is reported.
    static const struct {
        int orlopts::*has;
        const char *name;
    } notwith[] = {
        {&orlopts::has_object, "--object"}, {&orlopts::has_star, "--star"},
        {&orlopts::has_orbit, "--orbit"},   {&orlopts::has_catalogue, "--catalogue"},
        {&orlopts::has_step, "--step"},     {&orlopts::events, "--events"},
        {&orlopts::has_check, "--check-ephemeris"}, {&orlopts::phenomena, "--phenomena"},
    };
    for (const auto &t : notwith)
        if (r->*t.has) return fail(err, "orl430: --eclipses cannot go with %s", t.name);
    if (!r->has_start)
        return fail(err, "orl430: --eclipses needs --start, the first date (e.g. --start 2026-01-01)");
    // The two flags are equal when both or neither are given; exactly one of them must be.
    if (r->has_end == r->has_count)
        return fail(err, "orl430: --eclipses needs either --end DATE or --count DAYS");
    if (r->has_end && !(optjd(&r->end) > optjd(&r->start)))
        return fail(err, "orl430: --end must be later than --start");
    if (r->has_columns && r->format == FMT_REPORT)
        return fail(err, "orl430: --columns needs --format csv or --format json");
    if (r->has_columns) {
        std::vector<int> cols;
        // The 100 bytes left out make room for what badvalue puts around the reason: the fixed
        // text and at most 63 characters of the value come to 85, so the reason is not cut.
        char why[OPTERRLEN - 100];
        // Run here only to refuse bad columns before any computing. The list in cols is dropped;
        // what remains for later is the text in r->columns.
        if (eclipse_columns(r->columns, r->has_tz, &cols, why, sizeof why) != 0)
            return badvalue(err, "columns", r->columns, why);
    }
    r->table = 1;
    return 0;
}

// What the options ask of each other, once all are read.
int crosscheck(struct orlopts *r, char *err) {
    // The eclipse table has its own set of rules, and none of the checks below apply to it.
    if (r->eclipses) return eclipsecheck(r, err);
    if (r->has_shadow) return fail(err, "orl430: --shadow needs --eclipses");
    // The columns, of the phenomena's table or of the places'.
    if (r->has_columns) {
        char why2[OPTERRLEN - 100];
        // The same text is read against one of two sets of names, the phenomena's or the places'.
        // This has to wait until all options are read, and it replaces the default list set by
        // parseopts.
        if ((r->phenomena ? picknames(phenomcolname, PHCOLS, r->columns, r->cols, &r->ncols, why2, sizeof why2)
                          : pickcols(r->columns, r->cols, &r->ncols, why2, sizeof why2)) != 0)
            return badvalue(err, "columns", r->columns, why2);
    }
    if (r->phenomena) {
        static const struct {
            int orlopts::*has;
            const char *name;
        } excluded[] = {
            {&orlopts::has_star, "--star"},   {&orlopts::has_orbit, "--orbit"},
            {&orlopts::has_catalogue, "--catalogue"}, {&orlopts::has_step, "--step"},
            {&orlopts::has_chart, "--chart"}, {&orlopts::events, "--events"},
            {&orlopts::has_check, "--check-ephemeris"}, {&orlopts::has_threads, "--threads"},
        };
        for (const auto &x : excluded)
            if (r->*x.has) return fail(err, "orl430: --phenomena cannot go with %s", x.name);
        if (!r->has_object) r->bodies = phenomena::ALL;
        // parseopts has filled cols with the numbers of the places' table, which mean other
        // columns here, so the default list must be replaced.
        if (!r->has_columns) {
            r->ncols = PHCOLS;
            for (int c = 0; c < PHCOLS; c++) r->cols[c] = c;
        }
        r->table = 1;
    }
    if (r->has_end && !r->events && !r->phenomena)
        return fail(err, "orl430: --end needs --events or --phenomena (or --eclipses)");
    if (r->has_end && r->has_count)
        return fail(err, "orl430: --end and --count exclude each other");
    // Compared only when both dates are there. A missing --start is reported further down, for the
    // phenomena and for the other tables separately. Equal dates are refused, because the end is
    // the first date after the span.
    if (r->has_end && r->has_start && !(optjd(&r->end) > optjd(&r->start)))
        return fail(err, "orl430: --end must be later than --start");
    // The phenomena leave here: the rules below concern r->object, which they do not use, as their
    // choice is in r->bodies.
    if (r->phenomena) {
        if (!r->has_start)
            return fail(err, "orl430: --phenomena needs --start, the first date (e.g. --start 2026-01-01)");
        if (r->has_columns && r->format == FMT_REPORT)
            return fail(err, "orl430: --columns needs --format csv or --format json");
        return 0;
    }
    if (r->has_star && r->has_orbit) return fail(err, "orl430: --star and --orbit exclude each other");
    if (r->has_star || r->has_orbit) {
        // A star or an orbit is carried on as object 88 or 99. "--object 88 --star 5" agrees and
        // passes; "--object mars --star 5" is a contradiction.
        int want = r->has_star ? 88 : 99;
        const char *opt = r->has_star ? "--star" : "--orbit";
        if (r->has_object && r->object != want) {
            char num[16];
            snprintf(num, sizeof num, "%d", r->object);
            return fail(err, "orl430: %s selects object %s; it cannot go with --object %s", opt,
                        want == 88 ? "88" : "99", num);
        }
        r->object = want;
    } else if (r->has_object && (r->object == 88 || r->object == 99)) {
        return fail(err, "orl430: --object %s needs %s", r->object == 88 ? "88" : "99",
                    r->object == 88 ? "--star N" : "--orbit N");
    }
    if (r->has_catalogue && !r->has_star && !r->has_orbit)
        return fail(err, "orl430: --catalogue needs --star or --orbit");
    // Set from here on for the runs that tabulate a place. If it is 0 the run is either the
    // dialogue or the file check, and the options that shape a table are refused below.
    r->table = r->has_object || r->has_star || r->has_orbit;
    if (r->has_check && r->table)
        return fail(err, "orl430: --check-ephemeris cannot go with --object, --star or --orbit");
    if (!r->table) {
        static const struct {
            int orlopts::*has;
            const char *name;
        } tableonly[] = {
            {&orlopts::has_start, "--start"},   {&orlopts::has_step, "--step"},
            {&orlopts::has_count, "--count"},   {&orlopts::has_format, "--format"},
            {&orlopts::has_output, "--output"}, {&orlopts::has_columns, "--columns"},
            {&orlopts::events, "--events"},     {&orlopts::has_tz, "--tz"},
            {&orlopts::has_chart, "--chart"},   {&orlopts::has_precision, "--precision"},
        };
        for (const auto &t : tableonly)
            if (r->*t.has) return fail(err, "orl430: %s needs --object, --star or --orbit", t.name);
        return 0;
    }
    if (!r->has_start)
        return fail(err, "orl430: a table needs --start, the first date (e.g. --start 2026-12-23T20:00)");
    if (r->events && r->has_columns)
        return fail(err, "orl430: --columns does not apply to --events, whose columns are fixed");
    // The exact comparison is sound: "1", "1d" and "24h" all come out as 1.0 without rounding.
    if (r->events && r->has_step && r->step != 1.0)
        return fail(err, "orl430: --events tabulates successive civil dates; --step must be 1 day");
    if (!r->events && (r->has_tz || r->has_chart))
        return fail(err, "orl430: %s needs --events", r->has_tz ? "--tz" : "--chart");
    if (r->all) {
        const char *opt = r->has_star ? "--star all" : "--orbit all";
        if (r->events) return fail(err, "orl430: %s cannot go with --events", opt);
        // format is FMT_REPORT by default, so has_format is needed to tell an explicit "--format
        // report", which is refused, from no format at all, which becomes csv.
        if (r->has_format && r->format == FMT_REPORT)
            return fail(err, "orl430: %s makes a table: --format csv or --format json", opt);
        if (!r->has_format) r->format = FMT_CSV;
        if (!r->has_columns) {
            // Builds name, line, the base columns and status, so cols needs room for NBASECOLS + 3
            // numbers.
            r->ncols = 0;
            r->cols[r->ncols++] = colindex("name");
            r->cols[r->ncols++] = colindex("line");
            for (int c = 0; c < NBASECOLS; c++) r->cols[r->ncols++] = c;
            r->cols[r->ncols++] = colindex("status");
        }
    } else {
        // Numbers from NBASECOLS up are columns that exist only for a whole catalogue. The default
        // list stays below that bound and passes.
        for (int i = 0; i < r->ncols; i++)
            if (r->cols[i] >= NBASECOLS)
                return fail(err, "orl430: the column %s is one of --star all and --orbit all",
                            colname(r->cols[i]));
    }
    if (r->has_columns && r->format == FMT_REPORT)
        return fail(err, "orl430: --columns needs --format csv or --format json");
    // Every date of the run a date of the calendar, and each one a new one,
    // before anything is computed.
    if (r->count > 1) {
        // Works out the last date as the table will reach it. From JD 2461041.5 with --count 5 and
        // --step 6h it is 2461041.5 + 4 * 0.25 = 2461042.5.
        const double first = optjd(&r->start);
        const double step = r->events ? 1.0 : r->step;
        const double last = first + (double)(r->count - 1) * step;
        // A double near JD 2461041 has steps of about 4.7e-10 day, some 40 microseconds, so a
        // smaller interval can vanish in the addition and repeat a date. Both ends are tried
        // because the spacing grows with the size of the date.
        if (first + step == first || last + step == last)
            return fail(err, "orl430: --step %s does not move the date; with --count above 1 it "
                             "must", r->step == 0.0 ? "0" : "of so little");
        // The first date was checked when it was read. The last one can fall off either end, since
        // a negative --step runs backwards.
        if (!(last >= JD_CALFIRST && last < JD_CALEND))
            return fail(err, "orl430: --count %d: the last date, JD %.1f, lies outside the calendar "
                             "(JD %.1f to below %.1f)", r->count, last, JD_CALFIRST, JD_CALEND);
    }
    if (r->object == 11 && r->events)
        return fail(err, "orl430: --events does not apply to --object libration, which has no "
                         "rising or setting");
    // Comes after the other column checks and replaces the default list by that of the lunar
    // angles; columns chosen with --columns are kept.
    if (r->object == 11 && !r->has_columns) {
        r->ncols = NLIBCOLS;
        for (int k = 0; k < NLIBCOLS; k++) r->cols[k] = colindex(libcolnames[k]);
    }
    if (r->precision == CHAIN_IAU2006 && r->format == FMT_REPORT && !r->events)
        return fail(err, "orl430: --precision iau2006 needs --format csv or json, or --events; "
                         "the report shows the steps of the original chain");
    return 0;
}

}  // namespace

// Reads argv in two passes and then checks the options against each other. Returns 0, or 2 with a
// message in err. Strings are not copied, so argv must outlive *o.
int parseopts(int argc, char *const argv[], struct orlopts *o, char err[OPTERRLEN]) {
    // Zero means "not given" for the has_ flags and empties the kernel list. The defaults that are
    // not zero follow and must come after this line.
    memset(o, 0, sizeof *o);
    o->step = 1.0;
    o->count = 1;
    o->format = FMT_REPORT;
    o->ncols = NBASECOLS;
    for (int c = 0; c < NBASECOLS; c++) o->cols[c] = c;
    err[0] = '\0';

    // --phenomena first: it changes what --object and --columns take.
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        // Stops where the second pass would stop or refuse, so that nothing behind "--" or a stray
        // argument can switch on --phenomena.
        if (strcmp(a, "--") == 0 || a[0] != '-' || a[1] != '-') break;
        const char *name = a + 2;
        const char *eq = strchr(name, '=');
        size_t len = eq ? (size_t)(eq - name) : strlen(name);
        bool ambiguous;
        const optdef *def = len ? findopt(name, len, &ambiguous) : nullptr;
        if (!def) break;  // the loop below says what is wrong
        if (def->id == O_PHENOMENA) o->phenomena = 1;
        // Steps over the value, as the second pass does. Otherwise the value in "--output
        // --phenomena" would be taken for the option itself.
        if (def->hasvalue && !eq) i++;
    }

    bool endopts = false;
    for (int i = 1; i < argc; i++) {
        const char *a = argv[i];
        char v[64];
        // A lone "-" counts as an argument, not as an option. Since arguments are not accepted,
        // "--" only serves to refuse whatever follows it.
        if (endopts || a[0] != '-' || a[1] == '\0') {
            shown(v, sizeof v, a);
            return fail(err, "orl430: unexpected argument '%s' (the program takes options only)", v);
        }
        if (strcmp(a, "--") == 0) {
            endopts = true;
            continue;
        }
        if (a[1] != '-') {
            shown(v, sizeof v, a);
            return fail(err, "orl430: unknown option '%s' (options are long, e.g. --help)", v);
        }
        const char *name = a + 2;
        const char *eq = strchr(name, '=');
        size_t len = eq ? (size_t)(eq - name) : strlen(name);
        bool ambiguous;
        const optdef *def = len ? findopt(name, len, &ambiguous) : nullptr;
        // With "--=x" the name is empty and findopt is not called, so ambiguous has to be given a
        // value before it is read below.
        if (!len) ambiguous = false;
        if (!def) {
            shown(v, sizeof v, a);
            // Cuts "=VALUE" off the copy, so that the message shows the option's name alone.
            char *e = strchr(v, '=');
            if (e) *e = '\0';
            if (!ambiguous) return fail(err, "orl430: unknown option '%s'", v);
            int n = snprintf(err, OPTERRLEN, "orl430: option '%s' is ambiguous:", v);
            // snprintf returns the length it would have needed, so n can pass the end of err. The
            // test on n then stops further writing, and the list of candidates is simply cut
            // short.
            for (int k = 0; k < NOPTS; k++)
                if (strncmp(optdefs[k].name, name, len) == 0 && n >= 0 && (size_t)n < OPTERRLEN)
                    n += snprintf(err + n, OPTERRLEN - n, " --%s", optdefs[k].name);
            return 2;
        }
        const char *value = nullptr;
        // "--name=value" and "--name value" are both accepted. In the second form the next
        // argument is taken whatever it looks like, which is what lets "--object -82" and "--site
        // -70.5,-30" work. An empty value after "=" is passed on for takeopt to judge.
        if (def->hasvalue) {
            if (eq)
                value = eq + 1;
            else if (i + 1 < argc)
                value = argv[++i];
            else
                return fail(err, "orl430: option '--%s' needs a value", def->name);
        } else if (eq) {
            return fail(err, "orl430: option '--%s' takes no value", def->name);
        }
        if (takeopt(def, value, o, err)) return 2;
        // Help and version end the reading at once: later arguments are not looked at and
        // crosscheck is skipped, but an error in an earlier option has already been returned.
        if (o->help || o->version) return 0;
    }
    return crosscheck(o, err);
}
