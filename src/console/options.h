// The command line: every answer of the dialogue and every setting of the
// configuration file as an option, for runs that print a table without
// asking.
#ifndef ORL_CONSOLE_OPTIONS_H
#define ORL_CONSOLE_OPTIONS_H
#include <cstddef>

#include "console/table.h"

// Most threads --threads takes.
constexpr int MAXTHREADS = 256;

// Size of the message buffer of parseopts.
constexpr size_t OPTERRLEN = 1024;
// Most --kernel options taken.
constexpr int MAXKERNELS = 16;
// The object number of a body of the SPK kernels (--object 501, --object Io).
constexpr int OBJ_KERNEL = 77;

// A starting date: a calendar date and time of day, or a Julian date.
struct optdate {
    int isjd;       // 1: jd holds the date; 0: the calendar parts do
    double jd;      // Julian date in the input time scale
    long year;      // astronomical: 0 is 1 B.C., -1 is 2 B.C. (proleptic Gregorian)
    int month;      // 1 to 12
    int day;        // 1 to the length of the month
    int hour;       // 0 to 23
    int minute;     // 0 to 59
    double second;  // 0 to below 60
};

// A time zone: a fixed offset from UT or the name of a zone.
struct opttz {
    int isoffset;      // 1: offset holds the zone; 0: name does
    int offset;        // minutes east of Greenwich, e.g. -480 for -08:00
    const char *name;  // e.g. "Europe/Berlin" (points into argv)
};

// Every option of the command line.  has_X is 1 when the option was
// given; file names and the zone name point into argv.
struct orlopts {
    int help;                // --help: print usagetext(), status 0
    int version;             // --version: print versiontext(), status 0
    int table;               // 1: a table run (--object, --star or --orbit)
    int has_object;
    int object;              // object number: 0 to 10, 11 (libration: the lunar angles),
                             // 88 (star), 99 (orbit), OBJ_KERNEL
    int naif;                // NAIF id of OBJ_KERNEL
    int has_star;
    int star;                // --star: line of the star catalogue, from 1 (0: a name)
    const char *starkey;     // --star as given: number or name (points into argv)
    int has_orbit;
    int orbit;               // --orbit: entry of the orbit catalogue, from 1 (0: a name)
    const char *orbitkey;    // --orbit as given: number or name (points into argv)
    int all;                 // --star all / --orbit all: every entry of the catalogue
    int has_threads;
    int threads;             // --threads: threads sharing the entries (0: the machine's cores)
    int has_catalogue;
    const char *catalogue;   // --catalogue: catalogue file for --star/--orbit
    int has_start;
    struct optdate start;    // --start: the first tabulation date
    int has_step;
    double step;             // --step: interval, days (default 1)
    int has_count;
    int count;               // --count: number of tabulations, 1 or more (default 1);
                             // with --phenomena, days
    int has_end;
    struct optdate end;      // --end: the first date after the span (--events, --phenomena,
                             // --eclipses)
    int phenomena;           // --phenomena given
    unsigned bodies;         // --object LIST of --phenomena: phenomena::bit()s (default all)
    int has_site;
    double lon;              // --site: east longitude, degrees
    double lat;              // geodetic latitude, degrees
    int has_height;
    double height;           // height above the ellipsoid, metres
    int has_weather;
    double temp;             // --weather: air temperature, degrees Celsius
    double pressure;         // air pressure, millibars
    int has_timescale;
    int jdflag;              // --time-scale: 0 equal, 1 tt, 2 ut
    int has_deltat;
    double deltat;           // --delta-t: seconds; 0 computes it
    int has_ephemeris;
    const char *ephemeris;   // --ephemeris: DE file
    int nkernels;
    const char *kernels[MAXKERNELS];  // --kernel: further SPK files, in order
    int has_config;
    const char *config;      // --config: configuration file
    int has_format;
    int format;              // --format: enum tabfmt (default FMT_REPORT)
    int has_output;
    const char *output;      // --output: file that receives the table
    int has_columns;
    int ncols;
    int cols[NCOLS];         // --columns: columns in order (default all; with
                             // --phenomena, numbers of phenomcolname())
    const char *columns;     // --columns as given
    int events;              // --events given
    int has_tz;
    struct opttz tz;         // --tz
    int has_chart;
    const char *chart;       // --chart: SVG file
    int has_check;
    const char *check;       // --check-ephemeris: file to check
    int has_precision;
    int precision;           // --precision: CHAIN_ORIGINAL or CHAIN_IAU2006
    int eclipses;            // --eclipses: the eclipse table
    int has_shadow;
    int shadow;              // --shadow: 0 danjon (default), 1 chauvenet
};

// Reads the long options argv[1..argc-1] ("--step 6h", "--step=6h", a unique
// prefix; "--" ends them) into *o, defaults for the rest.  Returns 0, or 2 with
// a one-line message (no newline) naming the option in err.
int parseopts(int argc, char *const argv[], struct orlopts *o, char err[OPTERRLEN]);
// Julian date of d in the input time scale.
double optjd(const struct optdate *d);
// Name of column c of the phenomena table (0 to PHCOLS-1), else null.
constexpr int PHCOLS = 8;
const char *phenomcolname(int c);
// Text of --help: the usage and every option, ending in a newline.
const char *usagetext(void);
// Text of --version: the version, then whether this build has the IAU
// 2006/2000A chain; ends in a newline.
const char *versiontext(void);

// The value parsers below return null on success, else the reason that
// the value cannot be taken (a short phrase for an error message).

// Reads ISO 8601's "YYYY-MM-DD[THH:MM[:SS[.s]]]" (proleptic Gregorian, 0000 is 1 B.C.)
// or a Julian date "JD2461033.5" / "2461033.5" (-0.5 to 21442328.5), checked
// against the calendar, into *d.
const char *parsedate(const char *s, struct optdate *d);
// Reads an interval: days ("1", "0.5", "-2") or a number with a unit d,
// h, m or s ("6h", "30m", "10s").  *days is the interval in days.
const char *parsestep(const char *s, double *days);
// Reads "LON,LAT[,HEIGHT]": degrees east (-360 to 360), geodetic latitude
// (-90 to 90), metres (the configuration's range).  *hasheight is 1 when given.
const char *parsesite(const char *s, double *lon, double *lat, double *height, int *hasheight);
// Reads "TEMP,PRESSURE": degrees Celsius and millibars within the configuration's ranges.
const char *parseweather(const char *s, double *temp, double *pressure);
// Reads a zone: an offset "+05:30", "-08:00", "+0530", "-08", "Z", or a
// zone name such as "Europe/Berlin" or "UTC" (*tz->name points into s).
const char *parsetz(const char *s, struct opttz *tz);
// Reads a decimal number ("12", "-0.5", "1e3"; no blanks, no inf or nan).
const char *parsenum(const char *s, double *x);

// Object number of a name (sun, moon, mercury ... pluto, any case) or of a
// number 0 to 10; -1 for anything else (a NAIF id or satellite is not one).
int objnumber(const char *s);
// Name of object number n (0 to 9), as --object takes it; null otherwise.
const char *objname(int n);
// Name of a time-scale flag as --time-scale takes it ("equal", "tt",
// "ut"); null for other values.
const char *scalename(int jdflag);
// Name of a reduction chain as --precision takes it ("original", "iau2006");
// null for other values.
const char *chainname(int chain);

#endif
