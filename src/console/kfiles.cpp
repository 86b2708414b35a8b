// Start-up configuration (orl430_bsp.ini, the answer file, derived
// constants) and the catalogue files.
#include "console/kfiles.h"
#include "console/session.h"
#include "console/printing.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "console/dms.h"
#include "console/mpc.h"
#include "console/names.h"
#include "console/options.h"
#include "console/paths.h"
#include "core/constants.h"
#include "core/text.h"
#include "core/state.h"
#include "ephemeris/kepjpl.h"
#include "ephemeris/kernels.h"
#include "ephemeris/lunpck.h"
#include "time/calendar.h"

static double height = 0.0;  // metres above the ellipsoid

int ncfgkernels = 0;
char cfgkernels[MAXCFGKERNELS][128];


// Reads the next line of f into buf (at most n-1 characters kept); the rest
// of an overlong line is skipped so that it cannot shift the later settings.
// A line longer than TEXTLINE_MAX sets *toolong and ends the reading of f.
// Returns false at end of file.
static bool readline(FILE *f, char *buf, int n, bool *toolong) {
    *toolong = false;
    if (!fgets(buf, n, f)) {
        buf[0] = '\0';
        return false;
    }
    size_t len = strlen(buf);
    if (len > 0 && buf[len - 1] == '\n') {
        buf[len - 1] = '\0';
    } else {
        int c;
        long k = (long)len;
        while ((c = getc(f)) != EOF && c != '\n') {
            if (++k > TEXTLINE_MAX) {
                *toolong = true;
                fseek(f, 0, SEEK_END);
                (void)getc(f);  // at the end from here on
                break;
            }
        }
    }
    return true;
}

// The line-too-long message of line `line` of path.
static void sayoverlong(int line, const char *path, int verbose) {
    if (verbose >= 0)
        fprintf(verbose ? stdout : stderr,
                "Line %d of %s is longer than %d characters; reading stops, the built-in values "
                "are used.\n", line, path, TEXTLINE_MAX);
}

// The first item of a line as a finite double; false leaves *v alone.
static bool scandbl(const char *s, double *v) {
    char *end;
    errno = 0;
    // Decimal numbers only, as in the catalogues: no hexadecimal float.
    const char *p = s + strspn(s, " \t");
    if (*p == '+' || *p == '-') p++;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return false;
    double x = strtod(s, &end);
    if (end == s || errno == ERANGE || !std::isfinite(x)) return false;
    *v = x;
    return true;
}

static bool scanint(const char *s, int *v) {
    char *end;
    errno = 0;
    long x = strtol(s, &end, 10);
    if (end == s || errno == ERANGE || x < INT_MIN || x > INT_MAX) return false;
    *v = (int)x;
    return true;
}

// The first blank-free word of s into out (size n); false when there is none.
static bool scanword(const char *s, char *out, size_t n) {
    s += strspn(s, " \t\r\n");
    size_t len = strcspn(s, " \t\r\n");
    if (len == 0) return false;
    if (len > n - 1) len = n - 1;
    memcpy(out, s, len);
    out[len] = '\0';
    return true;
}

// What a numeric setting may be, inclusive, by the bit of its line.
static const struct cfgrange cfglim[7] = {
    {"longitude", -360.0, 360.0},
    {"latitude", -90.0, 90.0},
    // Metres: below the shore of the Dead Sea to well above the highest
    // observatory.
    {"height", -500.0, 10000.0},
    // Celsius and millibars: what the atmosphere has shown, with room.
    {"temperature", -100.0, 70.0},
    {"pressure", 0.0, 1100.0},
    {"time-scale flag", 0.0, 0.0},  // line 6: an int, checked by its value
    // Seconds: beyond any value that the computed Delta T takes within
    // the calendar's range.
    {"Delta T", -1e7, 1e7},
};

// Line of the configuration file path read as a double; sets bit `bit` of
// *mask when the line is missing, does not read as a number or lies outside
// its range (then said in a line, on standard output when verbose, else on
// standard error).  *v keeps its value unless the line is good.
static void getdbl(FILE *f, const char *path, double *v, int bit, int *mask,
                   int verbose) {
    char s[80], word[80];
    double x;
    bool toolong;
    if (!readline(f, s, sizeof s, &toolong) || toolong || !scandbl(s, &x)) {
        if (toolong) sayoverlong(bit + 1, path, verbose);
        *mask |= 1 << bit;
        return;
    }
    const struct cfgrange &r = cfglim[bit];
    if (!(x >= r.lo && x <= r.hi)) {
        *mask |= 1 << bit;
        scanword(s, word, sizeof word);
        if (verbose >= 0)
            fprintf(verbose ? stdout : stderr,
                    "Line %d of %s: %s (%s) is out of range, the built-in value is "
                    "used.\n", bit + 1, path, r.what, word);
        return;
    }
    *v = x;
}

const struct cfgrange *cfglimit(int line) {
    return line >= 1 && line <= 7 && line != 6 ? &cfglim[line - 1] : nullptr;
}

void setsite(double lon, double lat, double h) {
    tlong = lon;
    glat = lat;
    height = h;
    // Geocentric latitude and radius on the reference ellipsoid.
    double fl = glat * DTR;
        double C = cos(fl);
        double S = sin(fl);
        double k = (1.0 - 1.0 / flat) * (1.0 - 1.0 / flat);
        double c = 1.0 / sqrt(C * C + k * S * S);
        double X = aearth * c + height;
        double Z = aearth * k * c + height;
        double rho = sqrt(X * X * C * C + Z * Z * S * S);
        double ratio = X * C / rho;
        if (ratio > 1.0) ratio = 1.0;  // rounding at the equator
        tlat = acos(ratio) * RTD;
        if (glat < 0.0) tlat = -tlat;
        trho = rho / aearth;
}

int cfgchain = CFG_NOCHAIN;

int kconfig(const char *path, int verbose) {
    int mask = 0;
    bool illegal = false;
    cfgchain = CFG_NOCHAIN;
    int notregular;
    FILE *f = openregular(path, &notregular);
    if (!f && notregular)
        fprintf(stderr, "%s is not a regular file; it is not read.\n", path);
    if (f) {
        char s[128];
        bool toolong;
        double lon = tlong, lat = glat, h = height;

        getdbl(f, path, &lon, 0, &mask, verbose);
        getdbl(f, path, &lat, 1, &mask, verbose);
        getdbl(f, path, &h, 2, &mask, verbose);
        setsite(lon, lat, h);
        if (verbose) {
            printf("Terrestrial east longitude %.4f deg\n", tlong);
            printf("geocentric latitude %.4f deg\n", tlat);
            printf("Earth radius %.5f\n", trho);
        }

        getdbl(f, path, &attemp, 3, &mask, verbose);
        if (verbose) printf("temperature %.1f C\n", attemp);
        getdbl(f, path, &atpress, 4, &mask, verbose);
        if (verbose) printf("pressure %.0f mb\n", atpress);

        if (!readline(f, s, 80, &toolong) || toolong || !scanint(s, &jdflag)) {
            if (toolong) sayoverlong(6, path, verbose);
            mask |= 1 << 5;
        }
        switch (jdflag) {
        case 0:
            if (verbose) printf("TDT and UT assumed equal.\n");
            break;
        case 1:
            if (verbose) printf("Input time is TDT.\n");
            break;
        case 2:
            if (verbose) printf("Input time is UT.\n");
            break;
        default:
            // The rest is still read (silently), for a time scale that an
            // option gives in place of this line.
            illegal = true;
            verbose = -1;
            break;
        }

        getdbl(f, path, &dtgiven, 6, &mask, verbose);
        if (verbose > 0 && dtgiven != 0.0) printf("Using deltaT = %.2fs.\n", dtgiven);

        if (!readline(f, s, sizeof s, &toolong) || toolong || !scanword(s, defile, sizeof defile)) {
            if (toolong) sayoverlong(8, path, verbose);
            mask |= 1 << 7;
        }

        // Optional ninth line: the lunar orientation file.
        if (readline(f, s, sizeof s, &toolong)) {
            if (toolong)
                sayoverlong(9, path, verbose);
            else
                scanword(s, lpfile, sizeof lpfile);
        }
        // Optional tenth line: the reduction chain of table runs, read
        // silently (the dialogue keeps the original chain).
        char w[16];
        if (readline(f, s, sizeof s, &toolong)) {
            if (toolong) {
                sayoverlong(10, path, verbose);
            } else if (scanword(s, w, sizeof w)) {
                cfgchain = CFG_BADCHAIN;
                for (int c = CHAIN_ORIGINAL; c <= CHAIN_IAU2006; c++)
                    if (strcasecmp(w, chainname(c)) == 0) cfgchain = c;
            }
        }
        // Further lines: further SPK kernels, one a line.
        ncfgkernels = 0;
        for (int line = 11; readline(f, s, sizeof s, &toolong); line++) {
            if (toolong) {
                sayoverlong(line, path, verbose);
                break;
            }
            if (ncfgkernels < MAXCFGKERNELS && scanword(s, cfgkernels[ncfgkernels], sizeof cfgkernels[0]) &&
                cfgkernels[ncfgkernels][0] != '#')
                ncfgkernels++;
        }

        fclose(f);
    }
    Clightaud = clight * 86400.0 / au;
    Rearthau = radearth / au;
    return illegal ? KINIT_JDFLAG : mask;
}

// A data file named without a directory is looked for where users keep
// them; one found in the working directory keeps its plain name.
static void locate(char *name, size_t size) {
    char path[4096];
    if (name[0] && finddata(name, path, sizeof path) == 0 && strlen(path) < size)
        memcpy(name, path, strlen(path) + 1);
}

double siteheight(void) { return height; }

int applyopts(const struct orlopts *o, int verbose) {
    if (!o) return 0;
    if (o->has_ephemeris) {
        if (strlen(o->ephemeris) >= sizeof defile) return -1;
        snprintf(defile, sizeof defile, "%s", o->ephemeris);
    }
    if (o->has_site) {
        setsite(o->lon, o->lat, o->has_height ? o->height : height);
        if (verbose) {
            printf("Terrestrial east longitude %.4f deg\n", tlong);
            printf("geocentric latitude %.4f deg\n", tlat);
            printf("Earth radius %.5f\n", trho);
        }
    }
    if (o->has_weather) {
        attemp = o->temp;
        atpress = o->pressure;
        if (verbose) {
            printf("temperature %.1f C\n", attemp);
            printf("pressure %.0f mb\n", atpress);
        }
    }
    if (o->has_timescale) {
        jdflag = o->jdflag;
        static const char *const says[] = {"TDT and UT assumed equal.", "Input time is TDT.",
                                           "Input time is UT."};
        if (verbose) printf("%s\n", says[jdflag]);
    }
    if (o->has_deltat) {
        dtgiven = o->deltat;
        if (verbose && dtgiven != 0.0) printf("Using deltaT = %.2fs.\n", dtgiven);
    }
    return 0;
}

// The file has eight lines and an optional ninth naming the lunar orientation file; o's settings
// are printed as the file's are. For KINIT_JDFLAG the driver prints "Illegal jdflag" and ends.
int kinit(const struct orlopts *o) {
    printf("%s\n%s\n", banner1, banner2);
    char path[4096];
    if (o && o->has_config)
        snprintf(path, sizeof path, "%s", o->config);
    else
        findconfig(path, sizeof path);
    int mask = kconfig(path, 1);
    // An illegal time-scale line ends the program, unless an option gives
    // the time scale instead.
    if (mask == KINIT_JDFLAG && !(o && o->has_timescale)) return mask;
    if (mask == KINIT_JDFLAG) mask = 1 << 5;
    applyopts(o, 1);
    kfindfiles();
    if (ncfgkernels > 0 || (o && o->nkernels > 0)) kopenkernels(o, stdout);
    ephfile = fopen("eph.ans", "w");
    return mask;
}

int kopenkernels(const struct orlopts *o, FILE *msg) {
    kernel_clear();
    int rc = 0;
    const int n = ncfgkernels + (o ? o->nkernels : 0);
    for (int k = 0; k < n; k++) {
        char name[4096], why[600];
        snprintf(name, sizeof name, "%s", k < ncfgkernels ? cfgkernels[k] : o->kernels[k - ncfgkernels]);
        locate(name, sizeof name);
        if (kernel_add(name, why, sizeof why) != 0) {
            // One the command line names must be used; one of the
            // configuration is said and passed over.
            fprintf(msg, "further kernel %s%s\n", why, k < ncfgkernels ? " (line of the configuration passed over)" : "");
            if (k >= ncfgkernels) rc = -1;
        }
    }
    return rc;
}

// True when the data file name is found (see locate), with its path in path.
static bool present(const char *name, char *path, size_t size) {
    return name[0] && finddata(name, path, size) == 0 && access(path, F_OK) == 0;
}

void kfindfiles(void) {
    locate(defile, sizeof defile);
    char path[4096];
    if (lpfile[0] && !present(lpfile, path, sizeof path) && present(LPFILE_OLD, path, sizeof path) &&
        strlen(path) < sizeof lpfile) {
        memcpy(lpfile, path, strlen(path) + 1);
        return;
    }
    locate(lpfile, sizeof lpfile);
}

// ---- catalogue files ----
char starnam[96] = "star.cat";
char orbnam[96] = "orbit.cat";
int linenum = 1;

// Longest catalogue line kept; the line buffers hold CATLINE + 1 bytes.
static const int CATLINE = 125;
// Set by fincat for each of its buffers: the line was longer than CATLINE
// and its end was dropped.
static int catcut[2];

// Reads one line of f into buf: at most CATLINE characters, then the line
// end when it still fits.  The rest of a longer line is read and dropped,
// so that it cannot pass for a line of its own.  Returns 0 at the end of
// the file, -1 for a line longer than TEXTLINE_MAX.
static int catline(FILE *f, char *buf, int *cut)
{
    int n = 0, c = getc(f);
    long k = 0;
    *cut = 0;
    buf[0] = '\0';
    if (c == EOF)
        return 0;
    while (c != EOF && c != '\n') {
        if (n < CATLINE)
            buf[n++] = (char)c;
        else
            *cut = 1;
        if (++k > TEXTLINE_MAX) {  // no line of a catalogue: reading ends
            buf[n] = '\0';
            return -1;
        }
        c = getc(f);
    }
    if (c == '\n' && n < CATLINE)
        buf[n++] = '\n';
    buf[n] = '\0';
    return 1;
}

// Reads entry `entry` (from 1) of the open catalogue f, whose entries have
// n lines (1 or 2), into str1 and str2, setting catcut.  Returns 1, or 0
// with the message on msg when the file ends first.
static int catread(FILE *f, int entry, int n, char *str1, char *str2, FILE *msg)
{
    for (int i = 0; i < entry; i++) {
        for (int k = 0; k < n && k < 2; k++) {
            char *s = k == 0 ? str1 : str2;
            // The end marker, or the physical end of a file without one.
            int rd = catline(f, s, &catcut[k]);
            if (rd < 0) {
                fprintf(msg, "Line %d is longer than %d characters; reading stops.\n",
                        i * n + k + 1, TEXTLINE_MAX);
                return 0;
            }
            if (!rd || s[0] == '-') {
                fprintf(msg, "End of file reached.\n");
                return 0;
            }
        }
    }
    return 1;
}

// Opens the catalogue file to read; null, after saying why on msg, when it
// is not a regular file or cannot be opened.
static FILE *opencat(const char *file, FILE *msg) {
    int notregular;
    FILE *f = openregular(file, &notregular);
    if (!f) {
        if (notregular)
            fprintf(msg, "%s is not a regular file.\n", file);
        else
            fprintf(msg, "Can't find file %s\n", shown_name(file).c_str());
    }
    return f;
}

// Finds entry linenum (asked for here) of the catalogue name, whose
// entries have n lines (1 or 2), and leaves its lines in str1 and str2
// (126 bytes each).  Returns 1 on success, 0 on failure.
int fincat(char *name, int n, char *str1, char *str2)
{
    FILE *f = opencat(name, stdout);
    if (!f) return 0;
    // The answer: a number, as always, or the entry's name.
    char answer[40];
    snprintf(answer, sizeof answer, "%d", linenum);
    if (getnum("Line number", answer, linefmt) < 0) {
        fclose(f);
        endofinput();
    }
    char *end;
    errno = 0;
    const long v = strtol(answer, &end, 10);
    if (end != answer && errno != ERANGE && v >= INT_MIN && v <= INT_MAX) {
        linenum = (int)v;
    } else {
        char why[512];
        int entry = 0;
        const int rc = ownentry(name, n, answer, &entry, why, sizeof why);
        if (rc != 0) {
            if (rc == FIND_NAME) printf("%s\n", why);
            fclose(f);
            return 0;
        }
        linenum = entry;
    }
    if (linenum <= 0) {
        fclose(f);
        return 0;
    }
    int ok = catread(f, linenum, n, str1, str2, stdout);
    fclose(f);
    return ok;
}

// Prints a catalogue line as read, followed by a blank line.
static void catshow(const char *s)
{
    size_t n = strlen(s);
    fputs(s, stdout);
    if (n == 0 || s[n - 1] != '\n')
        putchar('\n');
    putchar('\n');
}

static int catblank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' ||
           c == '\f';
}

// The values a catalogue field may take, inclusive.
struct catrange {
    double lo, hi;
};

// Years and Julian dates within the calendar's range.
static const double YEAR_FIRST = -4712.0, YEAR_LAST = 53994.0;
// Angles of the orbital elements, degrees.
static const double ANGLE = 360.0;
// Magnitudes, far beyond the Sun's and the faintest ever observed.
static const double MAG_BRIGHT = -100.0, MAG_FAINT = 100.0;

// Star fields: epoch (year); right ascension h m s; declination d m s
// (the sign may sit on any part); proper motions (s of time and arcseconds
// per century, a hundred times the fastest star's); radial velocity below
// the speed of light (km/s); parallax (") or distance (pc), up to the
// observable universe; magnitude.
static const struct catrange starrange[12] = {
    {YEAR_FIRST, YEAR_LAST}, {0.0, 24.0}, {0.0, 60.0}, {0.0, 60.0},
    {-90.0, 90.0}, {-60.0, 60.0}, {-60.0, 60.0},
    {-1e4, 1e4}, {-1e5, 1e5}, {-299792.0, 299792.0},
    {-1e10, 1e10}, {MAG_BRIGHT, MAG_FAINT},
};
// Orbit fields, first line: epoch (Julian date), i, W, w (degrees), mean
// or perihelion distance (AU: up to the Oort cloud, where the light time is
// still a small part of the ephemeris' span; its lower end, ORBIT_AMIN, is
// checked apart), daily motion (degrees per day).
static const struct catrange orbitrange1[6] = {
    {JD_CALFIRST, JD_CALEND}, {0.0, 180.0}, {-ANGLE, ANGLE}, {-ANGLE, ANGLE},
    {-1e300, 1e5}, {-ANGLE, ANGLE},
};
// Second line: eccentricity (hyperbolic ones of interstellar bodies
// included), mean anomaly (degrees), equinox (Julian date), magnitude,
// semidiameter at 1 AU (arcseconds, up to four times the Sun's).
static const struct catrange orbitrange2[5] = {
    {0.0, 100.0}, {-ANGLE, ANGLE}, {JD_CALFIRST, JD_CALEND},
    {MAG_BRIGHT, MAG_FAINT}, {0.0, 3600.0},
};
// The smallest positive distance an orbit may have, AU.
static const double ORBIT_AMIN = 1e-6;

// A decimal number: sign, digits with an optional point, an optional
// exponent.  No hexadecimal, no inf or nan.
static int catdecimal(const char *s)
{
    int digits = 0;
    if (*s == '+' || *s == '-')
        s++;
    for (; *s >= '0' && *s <= '9'; s++)
        digits++;
    if (*s == '.')
        for (s++; *s >= '0' && *s <= '9'; s++)
            digits++;
    if (digits == 0)
        return 0;
    if (*s == 'e' || *s == 'E') {
        s++;
        if (*s == '+' || *s == '-')
            s++;
        if (!(*s >= '0' && *s <= '9'))
            return 0;
        while (*s >= '0' && *s <= '9')
            s++;
    }
    return *s == '\0';
}

// Splits line lineno of the catalogue file into nnum numbers x[] and, when
// name is given, a following word cut to namesize - 1 characters.  minus[k]
// tells whether the text of number k begins with a minus sign.  A line
// with too few fields, a field that is not a decimal number or lies outside
// its range lim[k], or a number or a name shorter than namesize - 1 that
// may have lost characters where an overlong line was cut, is rejected with
// a message: the return is then 0 and nothing of the line is used.
static int catfields(const char *line, int cut, int lineno, const char *file,
                     int nnum, const struct catrange lim[], double x[],
                     int minus[], char *name, int namesize, FILE *msg)
{
    char tmp[CATLINE + 2];
    char *w[16];
    int need = nnum + (name ? 1 : 0);
    int nw = 0, last_at_end = 0;

    snprintf(tmp, sizeof tmp, "%s", line);
    char *s = tmp;
    while (nw < need) {
        while (*s && catblank(*s))
            s++;
        if (!*s)
            break;
        w[nw++] = s;
        while (*s && !catblank(*s))
            s++;
        last_at_end = (*s == '\0');
        if (*s)
            *s++ = '\0';
    }
    if (nw < need) {
        if (cut)
            fprintf(msg, "Line %d of %s is longer than %d characters.\n", lineno,
                   file, CATLINE);
        else
            fprintf(msg, "Line %d of %s has %d fields, %d needed.\n", lineno, file,
                   nw, need);
        return 0;
    }
    for (int k = 0; k < nnum; k++) {
        if (!catdecimal(w[k])) {
            fprintf(msg, "Line %d of %s: field %d (%s) is not a number.\n", lineno,
                   file, k + 1, w[k]);
            return 0;
        }
        x[k] = strtod(w[k], nullptr);
        if (!(x[k] >= lim[k].lo && x[k] <= lim[k].hi)) {
            fprintf(msg, "Line %d of %s: field %d (%s) is out of range.\n",
                    lineno, file, k + 1, w[k]);
            return 0;
        }
        if (minus)
            minus[k] = (w[k][0] == '-');
    }
    // A cut name kept whole would have been longer ("Earthling" cut to "Earth").
    if (cut && last_at_end && (!name || (int)strlen(w[nnum]) < namesize - 1)) {
        fprintf(msg, "Line %d of %s is longer than %d characters.\n", lineno, file,
               CATLINE);
        return 0;
    }
    if (name) {  // cut at a character boundary, never inside a UTF-8 sequence
        size_t len = utf8cut(w[nnum], (size_t)namesize - 1);
        memcpy(name, w[nnum], len);
        name[len] = '\0';
    }
    return 1;
}

// Reads the star of catalogue line s1 (line lineno of file) into el;
// messages on msg.  0 on success, -1 for a bad line.
static int parsestar(const char *s1, int cut, int lineno, const char *file,
                     struct star *el, FILE *msg)
{
    double x[12];
    int minus[12];
    char name[sizeof el->name] = "";

    if (!catfields(s1, cut, lineno, file, 12, starrange, x, minus, name,
                   sizeof name, msg))
        return -1;

    double y = x[0];
    if (y == 2000.0)
        el->epoch = J2000;
    else if (y == 1950.0)
        el->epoch = B1950;
    else if (y == 1900.0)
        el->epoch = J1900;
    else
        el->epoch = J2000 + (y - 2000.0) * 365.25;

    el->ra = (PI + PI) * (3600.0 * x[1] + 60.0 * x[2] + x[3]) / 86400.0;
    // South when any part is negative, or when the degrees are written -0.
    double d = (3600.0 * std::fabs(x[4]) + 60.0 * std::fabs(x[5]) +
                std::fabs(x[6])) / RTS;
    if (x[4] < 0.0 || x[5] < 0.0 || x[6] < 0.0 || minus[4])
        d = -d;
    el->dec = d;
    el->mura = x[7] * 15.0 / RTS;
    el->mudec = x[8] / RTS;
    el->v = x[9];
    // Parallax in arcseconds below 1, a distance in parsecs from 1 on.
    if (x[10] >= 1.0)
        el->px = 1.0 / (RTS * x[10]);
    else if (x[10] > 0.0)
        el->px = x[10] * STR;
    else
        el->px = 0.0;
    el->mag = x[11];
    memcpy(el->name, name, sizeof el->name);
    return 0;
}

int getstar(struct star *el)
{
    char s1[CATLINE + 1], s2[CATLINE + 1];

    if (getnum("Name of star catalogue file: ", starnam, strfmt) < 0)
        endofinput();
    if (!fincat(starnam, 1, s1, s2))
        return -1;
    catshow(s1);
    return parsestar(s1, catcut[0], linenum, starnam, el, stdout);
}

int loadstar(const char *file, int entry, struct star *el, FILE *msg)
{
    char s1[CATLINE + 1], s2[CATLINE + 1];
    FILE *f = opencat(file, msg);
    if (!f) return -1;
    int ok = entry > 0 && catread(f, entry, 1, s1, s2, msg);
    fclose(f);
    if (!ok)
        return -1;
    return parsestar(s1, catcut[0], entry, file, el, msg);
}

// Reads the orbit of entry `entry`'s lines s1 and s2 of file into el (cut[k]:
// line k was cut at the reader's limit); messages on msg.  0 on success, 1
// for the Earth (not used), -1 for a bad entry.
static int parseorbit(const char *s1, const char *s2, const int cut[2], int entry,
                      const char *file, struct orbit *el, FILE *msg)
{
    double x[6], y[5];
    // A name of the program's own catalogue keeps 15 characters, as it always has.
    char name[16] = "";

    if (!catfields(s1, cut[0], 2 * entry - 1, file, 6, orbitrange1, x,
                   nullptr, nullptr, 0, msg) ||
        !catfields(s2, cut[1], 2 * entry, file, 5, orbitrange2, y, nullptr,
                   name, sizeof name, msg))
        return -1;
    // A distance that is not positive describes no orbit: the solver
    // would give NaN positions.  One too small to carry (its daily motion
    // would overflow) is out of range.
    if (!(x[4] > 0.0)) {
        fprintf(msg, "Line %d of %s: distance %g AU is not positive.\n",
                2 * entry - 1, file, x[4]);
        return -1;
    }
    if (x[4] < ORBIT_AMIN) {
        fprintf(msg, "Line %d of %s: field 5 (%g) is out of range.\n",
                2 * entry - 1, file, x[4]);
        return -1;
    }

    snprintf(el->name, sizeof el->name, "%s", name);
    el->epoch = x[0];
    el->i = x[1];
    el->W = x[2];
    el->w = x[3];
    el->a = x[4];
    el->dm = x[5];
    el->ecc = y[0];
    el->M = y[1];
    el->equinox = y[2];
    el->mag = y[3];
    el->sdiam = y[4];
    el->derow = 0;  // solved from its elements
    el->magsys = ORBMAG_PLANET;
    el->slope = 0.0;
    // The Earth's place comes from the DE file whatever elements are read
    // for it: the entry is said and refused, and the Earth's own record is
    // left as it is.
    if (strcmp(el->name, "Earth") == 0) {
        fprintf(msg, "Read in earth orbit\n");
        return 1;
    }
    return 0;
}

int getorbit(struct orbit *el)
{
    char s1[CATLINE + 1], s2[CATLINE + 1];

    if (getnum("Name of orbit catalogue file: ", orbnam, strfmt) < 0)
        endofinput();
    // An MPC file: the body by its number, designation or name.
    FILE *f = fopen(orbnam, "r");
    const int fmt = f ? orbitfileformat(f) : ORBFILE_OWN;
    if (f)
        fclose(f);
    if (fmt != ORBFILE_OWN) {
        static char body[40] = "1";
        if (getnum("Number or name", body, linefmt) < 0)
            endofinput();
        char why[512];
        const int rc = findorbit(orbnam, body, el, stdout, stdout, why, sizeof why);
        if (rc == FIND_NAME)
            printf("%s\n", why);
        return rc == 0 ? 0 : -1;
    }
    if (!fincat(orbnam, 2, s1, s2))
        return -1;
    catshow(s1);
    catshow(s2);
    return parseorbit(s1, s2, catcut, linenum, orbnam, el, stdout);
}

int loadorbit(const char *file, int entry, struct orbit *el, FILE *msg)
{
    char s1[CATLINE + 1], s2[CATLINE + 1];
    FILE *f = opencat(file, msg);
    if (!f) return -1;
    int ok = entry > 0 && catread(f, entry, 2, s1, s2, msg);
    fclose(f);
    if (!ok)
        return -1;
    return parseorbit(s1, s2, catcut, entry, file, el, msg);
}

namespace {

// The reader's message of a refused entry, as one line without its end.
std::string oneline(const char *buf, size_t len) {
    std::string s(buf, len);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    for (char &c : s)
        if (c == '\n' || c == '\r') c = ' ';
    if (s.empty()) s = "refused";
    return s;
}

// The lines of one entry as read, and whether each was cut.
struct rawentry {
    std::string s[2];
    int cut[2];
};

// Parses entries [a, b) of raw into out through parse, messages kept per entry.
template <class Parse>
bool parseall(const std::vector<rawentry> &raw, size_t a, size_t b, std::vector<catentry> *out,
              Parse parse) {
    char *buf = nullptr;
    size_t len = 0;
    FILE *msg = open_memstream(&buf, &len);
    if (!msg) return false;
    for (size_t i = a; i < b; i++) {
        catentry &e = (*out)[i];
        e.line = (int)i + 1;
        memset(&e.st, 0, sizeof e.st);
        e.orb = orbit{};
        fflush(msg);
        const size_t at = len;
        e.ok = parse(raw[i].s[0].c_str(), raw[i].s[1].c_str(), raw[i].cut, e.line, &e, msg) == 0;
        if (!e.ok && e.why.empty()) {
            fflush(msg);
            e.why = oneline(buf + at, len - at);
        }
    }
    fclose(msg);
    free(buf);
    return true;
}

// Reads every entry of n lines (1 or 2) of file, then parses them through
// parse on nthreads threads.
template <class Parse>
int loadall(const char *file, int n, int nthreads, std::vector<catentry> *out, Parse parse) {
    FILE *f = fopen(file, "r");
    if (!f) return -1;
    std::vector<rawentry> raw;
    char s[CATLINE + 1];
    for (;;) {
        rawentry r;
        r.cut[0] = r.cut[1] = 0;
        int got = 1;
        for (int k = 0; k < n && got; k++) {
            got = catline(f, s, &r.cut[k]) && s[0] != '-';
            r.s[k] = s;
        }
        if (!got) break;
        raw.push_back(std::move(r));
    }
    int bad = ferror(f);
    fclose(f);
    if (bad) {
        errno = EIO;
        return -1;
    }
    std::vector<catentry> got(raw.size());
    const size_t per = 4096;
    const size_t nchunks = (raw.size() + per - 1) / per;
    std::atomic<size_t> next(0);
    std::atomic<bool> ok(true);
    auto work = [&]() {
        for (size_t c; (c = next++) < nchunks;)
            if (!parseall(raw, c * per, std::min(raw.size(), (c + 1) * per), &got, parse))
                ok = false;
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < nthreads && (size_t)t < nchunks; t++) pool.emplace_back(work);
    work();
    for (auto &t : pool) t.join();
    if (!ok) {
        errno = ENOMEM;
        return -1;
    }
    if (out->empty()) {
        out->swap(got);
    } else {
        out->reserve(out->size() + got.size());
        for (auto &e : got) out->push_back(std::move(e));
    }
    return 0;
}

}  // namespace

int loadstars(const char *file, std::vector<catentry> *out, int nthreads)
{
    return loadall(file, 1, nthreads, out,
                   [file](const char *s1, const char *, const int *cut, int entry, catentry *e,
                          FILE *msg) { return parsestar(s1, cut[0], entry, file, &e->st, msg); });
}

// Every body of an MPC file: one entry a line after the header, a malformed
// line refused with its reason.
static int loadmpc(FILE *f, int fmt, const char *file, std::vector<catentry> *out)
{
    const int head = mpcheader(f);
    char buf[512];
    bool cut;
    char *mbuf = nullptr;
    size_t mlen = 0;
    FILE *msg = open_memstream(&mbuf, &mlen);
    if (!msg)
        return -1;
    for (int line = 1; mpcgetline(f, buf, sizeof buf, &cut); line++) {
        if (line <= head)
            continue;
        struct mpcbody b;
        fflush(msg);
        const size_t at = mlen;
        const int rc = mpc_line(fmt, buf, line, file, &b, msg);
        if (rc == 0)
            continue;
        catentry e;
        e.line = line;
        e.ok = rc == 1;
        memset(&e.st, 0, sizeof e.st);
        e.orb = rc == 1 ? b.o : orbit{};
        if (!e.ok) {
            fflush(msg);
            e.why = oneline(mbuf + at, mlen - at);
        }
        out->push_back(std::move(e));
    }
    fclose(msg);
    free(mbuf);
    return 0;
}

int loadorbits(const char *file, std::vector<catentry> *out, int nthreads)
{
    FILE *f = fopen(file, "r");
    if (!f)
        return -1;
    const int fmt = orbitfileformat(f);
    if (fmt != ORBFILE_OWN) {
        const int rc = loadmpc(f, fmt, file, out);
        const int bad = ferror(f);
        fclose(f);
        if (bad)
            errno = EIO;
        return bad ? -1 : rc;
    }
    fclose(f);
    return loadall(file, 2, nthreads, out,
                   [file](const char *s1, const char *s2, const int *cut, int entry, catentry *e,
                          FILE *msg) {
                       int rc = parseorbit(s1, s2, cut, entry, file, &e->orb, msg);
                       if (rc == 1) {  // the Earth's own orbit: refused
                           e->why = "entry " + std::to_string(entry) + " is the Earth's orbit";
                           return -1;
                       }
                       return rc;
                   });
}
