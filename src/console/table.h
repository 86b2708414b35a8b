// Tables of a run without the dialogue: one row per tabulation date,
// written as CSV (RFC 4180) or as JSON Lines, and the output file that
// appears only when the whole table has been written.
#ifndef ORL_CONSOLE_TABLE_H
#define ORL_CONSOLE_TABLE_H
#include <cstddef>
#include <cstdio>

// Output formats of a table run.
enum tabfmt { FMT_REPORT = 0, FMT_CSV = 1, FMT_JSON = 2 };

// State of the rise, transit and set search of a row.
enum evstate {
    EV_NONE = 0,       // no search made: the column is empty
    EV_NORMAL,         // "normal": transit, rising and setting found
    EV_CIRCUMPOLAR,    // "circumpolar": above the horizon all day
    EV_NEVER_RISES,    // "never_rises": below the horizon all day
    EV_NO_RISE,        // "no_rise": no rising before the transit
    EV_NO_SET,         // "no_set": no setting after the transit
    EV_NOT_CONVERGED,  // "not_converged": a search did not settle
};

// A number that may be missing.
struct tabnum {
    double x;
    int has;  // 0: missing (empty CSV field, JSON null)
};

// One tabulation date.  Angles in degrees, sidereal time in hours,
// distance in AU; an empty string is a missing value.
struct tabrow {
    tabnum jd;                // Julian date in the input time scale
    char time[32];            // the same as ISO 8601 (isotime)
    char scale[8];            // input time scale: "tt", "ut" or "equal"
    char object[64];          // object's name
    tabnum j2000_ra;          // astrometric J2000 right ascension
    tabnum j2000_dec;         // astrometric J2000 declination
    tabnum app_ra;            // apparent right ascension, equinox of date
    tabnum app_dec;           // apparent declination
    tabnum distance;          // light-time distance, AU
    tabnum ecl_lon;           // apparent ecliptic longitude of date
    tabnum ecl_lat;           // apparent ecliptic latitude of date
    tabnum elongation;        // elongation from the Sun
    tabnum magnitude;         // visual magnitude
    tabnum illuminated;       // illuminated fraction, 0 to 1
    char constellation[8];    // IAU abbreviation, e.g. "Leo"
    tabnum lst;               // local apparent sidereal time, hours
    tabnum topo_ra;           // topocentric right ascension
    tabnum topo_dec;          // topocentric declination
    tabnum altitude;          // topocentric altitude, refracted
    tabnum azimuth;           // azimuth, from north through east
    char transit[32];         // local meridian transit, ISO 8601 in UT
    char rise[32];            // rising, ISO 8601 in UT
    char set[32];             // setting, ISO 8601 in UT
    int events;               // enum evstate of the three times
    // The physical ephemeris (degrees unless said; empty where it does not apply).
    tabnum diameter;          // equatorial angular diameter, arcseconds
    tabnum phase;             // phase angle
    tabnum limb_pa;           // position angle of the bright limb's midpoint
    tabnum pole_pa;           // position angle of the north pole
    tabnum obs_lon, obs_lat;  // sub-observer point, planetographic
    tabnum sun_lon, sun_lat;  // sub-solar point, planetographic
    tabnum cm1, cm2;          // Jupiter's System I and II central meridians
    tabnum ring_earth;        // Saturn's ring tilt toward the Earth
    tabnum ring_sun;          // the same toward the Sun
    tabnum lib_lon, lib_lat;  // the Moon's total librations (geocentric)
    char libsrc[8];           // "file" or "iau": where the Moon's orientation came from
    tabnum colongitude;       // the Moon: selenographic colongitude of the Sun
    tabnum topo_lib_lon, topo_lib_lat;  // the librations seen from the site
    tabnum topo_pole_pa;      // the pole's position angle seen from the site
    // The lunar orientation angles (radians) and their rates (radians per day).
    tabnum phi, theta, psi, phi_rate, theta_rate, psi_rate;
    char chain[16];           // reduction chain: "original" or "iau2006"
    // A whole catalogue's rows only:
    char name[64];            // the entry's name
    tabnum line;              // the entry's number in its file, from 1
    char status[192];         // "ok", or why the entry was refused
};

// Number of columns; column c (0 to NCOLS-1) is named colname(c).  The
// first NBASECOLS are every table's; the others a whole catalogue's only.
constexpr int NCOLS = 56;
constexpr int NBASECOLS = 53;
// The columns of a table of the lunar orientation angles, in order.
constexpr int NLIBCOLS = 10;
extern const char *const libcolnames[NLIBCOLS];

// Empties every field of *r (all values missing, events EV_NONE).
void clearrow(struct tabrow *r);
// Sets *n to the value x (has = 1).
void setnum(struct tabnum *n, double x);
// Copies src into dst (size bytes) without leading and trailing blanks,
// cut to fit; a null src empties dst.
void setstr(char *dst, size_t size, const char *src);

// Name of column c, or null when c is not a column.
const char *colname(int c);
// Column number of a name (exact, lower case), or -1.
int colindex(const char *name);
// Reads a comma-separated list of column names (blanks around a name are
// ignored) into cols[0..*ncols-1], in the order given; cols holds NCOLS.
// Returns 0, or 2 with the reason in err (unknown, repeated or empty name).
int pickcols(const char *list, int cols[], int *ncols, char *err, size_t errlen);
// pickcols for the columns name_of(0) to name_of(count - 1) of another table.
int picknames(const char *(*name_of)(int), int count, const char *list, int cols[], int *ncols,
              char *err, size_t errlen);
// Copies the first len bytes of s for a message into dst (size bytes):
// at most 40 characters then "...", anything that is not printable ASCII
// as '?', so that the message stays on one line.
void msgname(char *dst, size_t size, const char *s, size_t len);
// Whether the columns cols[0..ncols-1] hold the column named name.
bool cols_want(const int cols[], int ncols, const char *name);
// Whether the columns need the physical ephemeris: its own columns (those from the diameter to
// the lunar angles' rates) and the magnitude and illuminated fraction it replaces.
bool cols_need_physical(const int cols[], int ncols);
// Whether the columns cols[0..ncols-1] hold one of the rise, transit and set search's.
bool cols_need_events(const int cols[], int ncols);
// Name of an enum evstate, or null for EV_NONE and unknown values.
const char *evname(int state);

// Writes JD as ISO 8601's "YYYY-MM-DDTHH:MM:SS.sss" (the report's millisecond; proleptic
// Gregorian calendar, 0000 is 1 B.C.) into buf (32 bytes).
// Returns 0, or -1 with buf empty for a JD outside -0.5 to 21442328.5.
int isotime(double jd, char *buf, size_t size);

// Writes the header of a table in format fmt (enum tabfmt): the CSV line
// of column names; nothing for JSON Lines and the report.  0, or -1 on a
// write error.
int writehead(FILE *f, int fmt, const int cols[], int ncols);
// Writes row r as one CSV record (CRLF) or one JSON object (LF) keyed by the
// column names; missing or non-finite numbers empty or null; nothing for the
// report.  0, or -1 on a write error.
int writerow(FILE *f, int fmt, const struct tabrow *r, const int cols[], int ncols);

// An output file written in full or not at all.  A regular file (or a new
// name) is replaced through a temporary file beside it on atomcommit; a
// device, a FIFO or the program's own standard output is written directly
// once the data is complete; a symbolic link is followed to its file.
struct atomfile {
    FILE *f;             // write the data here
    int slot;            // registration for removal at exit
    int direct;          // 0: rename; 1: the target opened and written; 2: standard output
    char path[4096];     // the target
    char tmp[4096];      // the temporary file
};

// Readies the output for path (temporary file open in a->f, removed if the program exits
// or is stopped by SIGINT, SIGTERM or SIGHUP before atomcommit or atomabort).
// Returns 0, or -1 with errno set and nothing created.
int atomopen(struct atomfile *a, const char *path);
// Puts the data in place: renames the synced temporary file onto the target (its mode kept,
// else 0666 less the umask), or copies it to the device.  0; -1 with errno set on failure.
int atomcommit(struct atomfile *a);
// Closes a->f and removes the temporary file; the target is untouched.
void atomabort(struct atomfile *a);
// True when the files named a and b are one file (the same inode, or the same
// name in the same directory when either does not exist yet).
bool samefile(const char *a, const char *b);

#endif
