// Rows, columns and writers of the tables; the all-or-nothing output file.
#include "console/table.h"

#include "console/out.h"
#include "console/printing.h"
#include "core/constants.h"
#include "time/calendar.h"
#include "time/zone.h"

#include <cerrno>
#include <cmath>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes rows as CSV or JSON lines and puts the finished output in place at one commit. A column
// is an index into coldefs, which tells where in tabrow the value lies and how it is written;
// pickcols makes such indexes from names, and writehead and writerow walk them. atomopen gives the
// stream to write to, and atomcommit or atomabort must end it. Regular files are written under a
// temporary name and renamed, other targets are spooled and copied. The pending table, shared with
// the exit and signal handlers, lets a stopped run remove its temporary files.
enum colkind { CK_NUM, CK_STR, CK_EV, CK_EXP };

// The kind must agree with the real type of the field at off, since numval and strval cast by it:
// tabnum for CK_NUM and CK_EXP, a char array for CK_STR, an int for CK_EV.
struct coldef {
    const char *name;
    int kind;
    size_t off;     // offset of the field in tabrow
    double factor;  // the number written is the field times this
    int decimals;   // digits after the point
};

// Two columns may read one field with different factors: a right ascension of 150 degrees is
// written as 150 in the _deg column and, times 1/15, as 10 in the _h column.
#define NUMCOL(n, field, factor, dec) {n, CK_NUM, offsetof(tabrow, field), factor, dec}
#define STRCOL(n, field) {n, CK_STR, offsetof(tabrow, field), 1.0, 0}

// The columns in their default order.  Decimals carry at least the
// precision of the printed report: 1e-8 degree is 0.036", 1e-9 hour is
// 3.6 microseconds of time.
const coldef coldefs[] = {
    NUMCOL("jd", jd, 1.0, 7),
    STRCOL("time", time),
    STRCOL("scale", scale),
    STRCOL("object", object),
    NUMCOL("j2000_ra_deg", j2000_ra, 1.0, 8),
    NUMCOL("j2000_ra_h", j2000_ra, 1.0 / 15.0, 9),
    NUMCOL("j2000_dec_deg", j2000_dec, 1.0, 8),
    NUMCOL("app_ra_deg", app_ra, 1.0, 8),
    NUMCOL("app_ra_h", app_ra, 1.0 / 15.0, 9),
    NUMCOL("app_dec_deg", app_dec, 1.0, 8),
    NUMCOL("distance_au", distance, 1.0, 12),
    NUMCOL("ecl_lon_deg", ecl_lon, 1.0, 8),
    NUMCOL("ecl_lat_deg", ecl_lat, 1.0, 8),
    NUMCOL("elongation_deg", elongation, 1.0, 8),
    NUMCOL("magnitude", magnitude, 1.0, 2),
    NUMCOL("illuminated", illuminated, 1.0, 4),
    STRCOL("constellation", constellation),
    NUMCOL("lst_h", lst, 1.0, 9),
    NUMCOL("topo_ra_deg", topo_ra, 1.0, 8),
    NUMCOL("topo_ra_h", topo_ra, 1.0 / 15.0, 9),
    NUMCOL("topo_dec_deg", topo_dec, 1.0, 8),
    NUMCOL("altitude_deg", altitude, 1.0, 8),
    NUMCOL("azimuth_deg", azimuth, 1.0, 8),
    STRCOL("transit_ut", transit),
    STRCOL("rise_ut", rise),
    STRCOL("set_ut", set),
    {"events", CK_EV, offsetof(tabrow, events), 1.0, 0},
    // The physical ephemeris: 1e-4 degree is 0.36".
    NUMCOL("angular_diameter_arcsec", diameter, 1.0, 3),
    NUMCOL("phase_angle_deg", phase, 1.0, 4),
    NUMCOL("bright_limb_pa_deg", limb_pa, 1.0, 4),
    NUMCOL("pole_pa_deg", pole_pa, 1.0, 4),
    NUMCOL("sub_observer_lon_deg", obs_lon, 1.0, 4),
    NUMCOL("sub_observer_lat_deg", obs_lat, 1.0, 4),
    NUMCOL("sub_solar_lon_deg", sun_lon, 1.0, 4),
    NUMCOL("sub_solar_lat_deg", sun_lat, 1.0, 4),
    NUMCOL("cm_system_i_deg", cm1, 1.0, 4),
    NUMCOL("cm_system_ii_deg", cm2, 1.0, 4),
    NUMCOL("ring_tilt_earth_deg", ring_earth, 1.0, 4),
    NUMCOL("ring_tilt_sun_deg", ring_sun, 1.0, 4),
    NUMCOL("libration_lon_deg", lib_lon, 1.0, 4),
    NUMCOL("libration_lat_deg", lib_lat, 1.0, 4),
    STRCOL("libration_source", libsrc),
    NUMCOL("colongitude_deg", colongitude, 1.0, 4),
    NUMCOL("topo_libration_lon_deg", topo_lib_lon, 1.0, 4),
    NUMCOL("topo_libration_lat_deg", topo_lib_lat, 1.0, 4),
    NUMCOL("topo_pole_pa_deg", topo_pole_pa, 1.0, 4),
    // The lunar orientation angles as the libration report prints them.
    {"phi", CK_EXP, offsetof(tabrow, phi), 1.0, 16},
    {"theta", CK_EXP, offsetof(tabrow, theta), 1.0, 16},
    {"psi", CK_EXP, offsetof(tabrow, psi), 1.0, 16},
    {"phi_rate", CK_EXP, offsetof(tabrow, phi_rate), 1.0, 16},
    {"theta_rate", CK_EXP, offsetof(tabrow, theta_rate), 1.0, 16},
    {"psi_rate", CK_EXP, offsetof(tabrow, psi_rate), 1.0, 16},
    STRCOL("chain", chain),
    STRCOL("name", name),
    NUMCOL("line", line, 1.0, 0),
    STRCOL("status", status),
};
// goodcols and colname check indexes against NCOLS, so this tie is what keeps coldefs[c] within
// the table.
static_assert(sizeof coldefs / sizeof coldefs[0] == NCOLS, "NCOLS is the number of columns");

}  // namespace

const char *const libcolnames[NLIBCOLS] = {
    "jd", "time", "scale", "object", "phi", "theta", "psi", "phi_rate", "theta_rate", "psi_rate",
};

namespace {

// Indexed by the row's events value, so the order must follow those codes; code 0 has no name and
// is written as a missing value.
const char *const evnames[] = {
    nullptr, "normal", "circumpolar", "never_rises", "no_rise", "no_set", "not_converged",
};

bool isblank_(char c) { return c == ' ' || c == '\t'; }


// The value of number column c in row r, or false when it is missing.
bool numval(const coldef &c, const tabrow *r, double *x) {
    const tabnum *n = (const tabnum *)((const char *)r + c.off);
    // A NaN or an infinity counts as missing, so only finite numbers reach putnum; JSON has no
    // form for the others.
    if (!n->has || !std::isfinite(n->x)) return false;
    *x = n->x * c.factor;
    return std::isfinite(*x);
}

// Writes x with the column's decimals; a value that rounds to zero is
// written without a minus sign.
int putnum(FILE *f, const coldef &c, double x) {
    // The largest double has 309 digits before the point, so its sign, point and decimals fit too.
    char buf[400];
    buf[out_digits(buf, sizeof buf - 1, x, c.decimals, c.kind == CK_EXP)] = '\0';
    const char *s = buf;
    // With two decimals -0.004 comes out as -0.00: only zeros and the point follow the sign, so
    // the sign is skipped.
    if (buf[0] == '-' && strspn(buf + 1, "0.") == strlen(buf + 1)) s++;
    // In exponent form the letter e stops the strspn test above, so a negative zero is recognised
    // by its value instead.
    if (c.kind == CK_EXP && x == 0.0) s = buf[0] == '-' ? buf + 1 : buf;
    return fputs(s, f);
}

const char *strval(const coldef &c, const tabrow *r) {
    if (c.kind == CK_EV) {
        int e = *(const int *)((const char *)r + c.off);
        return evname(e);
    }
    const char *s = (const char *)r + c.off;
    // An empty string is a missing value: null in JSON, an empty field in CSV.
    return s[0] ? s : nullptr;
}

// A CSV field, quoted when it holds a comma, a quote or a line end.
void putcsv(FILE *f, const char *s) {
    if (!strpbrk(s, ",\"\r\n")) {
        fputs(s, f);
        return;
    }
    putc('"', f);
    for (; *s; s++) {
        // A quote inside a quoted field is doubled, so 5"x is written as "5""x".
        if (*s == '"') putc('"', f);
        putc(*s, f);
    }
    putc('"', f);
}

// Length of the well-formed UTF-8 sequence at s, or 0 when there is none.
int utf8len(const unsigned char *s) {
    unsigned char c = s[0];
    if (c < 0x80) return 1;
    int n;
    // Only the second byte's range depends on the lead byte, and lo and hi hold it; the bytes
    // after it span 80 to bf.
    unsigned char lo = 0x80, hi = 0xbf;
    // The lead bytes c0 and c1 are refused, as they could only begin overlong forms.
    if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        if (c == 0xe0) lo = 0xa0;  // overlong
        if (c == 0xed) hi = 0x9f;  // surrogates
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        if (c == 0xf0) lo = 0x90;  // overlong
        if (c == 0xf4) hi = 0x8f;  // beyond U+10FFFF
    } else {
        return 0;
    }
    // The string's closing zero is below lo, so a sequence cut off by the end fails before
    // anything past the terminator is read.
    if (s[1] < lo || s[1] > hi) return 0;
    for (int i = 2; i < n; i++)
        if (s[i] < 0x80 || s[i] > 0xbf) return 0;
    return n;
}

// A JSON string: quotes, backslashes and control characters escaped,
// bytes that are not UTF-8 replaced by U+FFFD.
void putjson(FILE *f, const char *str) {
    const unsigned char *s = (const unsigned char *)str;
    putc('"', f);
    while (*s) {
        unsigned char c = *s;
        int n = utf8len(s);
        // Only one byte is given up, so that a good character right after a broken one survives:
        // e2 82 41 becomes two replacements and an A.
        if (n == 0) {
            fputs("\\ufffd", f);
            s++;
            continue;
        }
        if (c == '"' || c == '\\') {
            putc('\\', f);
            putc(c, f);
        } else if (c == '\n') {
            fputs("\\n", f);
        } else if (c == '\r') {
            fputs("\\r", f);
        } else if (c == '\t') {
            fputs("\\t", f);
        } else if (c < 0x20) {
            fprintf(f, "\\u%04x", c);
        } else {
            fwrite(s, 1, n, f);
        }
        s += n;
    }
    putc('"', f);
}

bool goodcols(const int cols[], int ncols) {
    // No columns at all is allowed, even with a null array; writerow then writes an empty line or
    // an empty object.
    if (ncols < 0 || (ncols > 0 && !cols)) return false;
    for (int i = 0; i < ncols; i++)
        if (cols[i] < 0 || cols[i] >= NCOLS) return false;
    return true;
}

}  // namespace

// Shows at most 40 bytes of s, with dots after them when it is longer, for use in an error
// message. s needs no terminator, but size must be at least 1, since the closing zero is written
// in any case.
void msgname(char *dst, size_t size, const char *s, size_t len) {
    size_t n = 0;
    // The margin of 4 keeps room for the three dots and the closing zero at whatever step the loop
    // ends.
    for (size_t i = 0; i < len && n + 4 < size; i++) {
        if (i == 40) {
            memcpy(dst + n, "...", 3);
            n += 3;
            break;
        }
        unsigned char c = (unsigned char)s[i];
        dst[n++] = (c >= 0x20 && c < 0x7f) ? (char)c : '?';
    }
    dst[n] = '\0';
}

// The indexes must be valid, because colname gives null for others and strcmp cannot take that.
bool cols_want(const int cols[], int ncols, const char *name) {
    for (int i = 0; i < ncols; i++)
        if (!strcmp(colname(cols[i]), name)) return true;
    return false;
}

bool cols_need_physical(const int cols[], int ncols) {
    // This relies on the order of coldefs: a column placed between these two counts as physical.
    // Magnitude and illuminated stand before the range and are asked for by name.
    const int first = colindex("angular_diameter_arcsec"), last = colindex("psi_rate");
    for (int i = 0; i < ncols; i++)
        if (cols[i] >= first && cols[i] <= last) return true;
    return cols_want(cols, ncols, "magnitude") || cols_want(cols, ncols, "illuminated");
}

bool cols_need_events(const int cols[], int ncols) {
    for (int i = 0; i < ncols; i++) {
        const char *n = colname(cols[i]);
        if (n && (!strcmp(n, "transit_ut") || !strcmp(n, "rise_ut") || !strcmp(n, "set_ut") ||
                  !strcmp(n, "events")))
            return true;
    }
    return false;
}

void clearrow(struct tabrow *r) {
    // Zero bytes mean has = 0 and empty strings, so each number and text is missing until it is
    // set.
    memset(r, 0, sizeof *r);
    r->events = EV_NONE;
}

void setnum(struct tabnum *n, double x) {
    n->x = x;
    n->has = 1;
}

void setstr(char *dst, size_t size, const char *src) {
    if (size == 0) return;
    // dst is emptied before src is read, so the two must not be the same buffer.
    dst[0] = '\0';
    if (!src) return;
    while (isblank_(*src)) src++;
    size_t len = strlen(src);
    while (len > 0 && isblank_(src[len - 1])) len--;
    // The blanks are trimmed first, so they do not use up room. The cut counts bytes and may split
    // a UTF-8 character, which putjson then writes as U+FFFD.
    if (len >= size) len = size - 1;
    memcpy(dst, src, len);
    dst[len] = '\0';
}

const char *colname(int c) { return (c >= 0 && c < NCOLS) ? coldefs[c].name : nullptr; }

int colindex(const char *name) {
    if (!name) return -1;
    for (int c = 0; c < NCOLS; c++)
        if (strcmp(coldefs[c].name, name) == 0) return c;
    return -1;
}

const char *evname(int state) {
    int n = (int)(sizeof evnames / sizeof evnames[0]);
    return (state > 0 && state < n) ? evnames[state] : nullptr;
}

int pickcols(const char *list, int cols[], int *ncols, char *err, size_t errlen) {
    return picknames(colname, NCOLS, list, cols, ncols, err, errlen);
}

// Parses a comma-separated list into indexes, in the order given. Returns 0, or 2 with a message
// in err. cols needs room for count entries and no more, since a repeated name is refused. On an
// error, *ncols tells how many names were accepted before it.
int picknames(const char *(*name_of)(int), int count, const char *list, int cols[], int *ncols,
              char *err, size_t errlen) {
    *ncols = 0;
    const char *p = list ? list : "";
    for (;;) {
        const char *end = strchr(p, ',');
        size_t len = end ? (size_t)(end - p) : strlen(p);
        const char *b = p;
        while (len > 0 && isblank_(*b)) b++, len--;
        while (len > 0 && isblank_(b[len - 1])) len--;
        char name[64];
        int c = -1;
        // A name too long for the buffer is not compared; c stays -1 and it is reported as
        // unknown.
        if (len < sizeof name) {
            memcpy(name, b, len);
            name[len] = '\0';
            for (int k = 0; k < count && c < 0; k++)
                if (strcmp(name_of(k), name) == 0) c = k;
        }
        char shown[64];
        msgname(shown, sizeof shown, b, len);
        // Reached for a null or empty list, for two commas in a row and for a comma at the end.
        if (len == 0) {
            snprintf(err, errlen, "a column name is empty");
            return 2;
        }
        if (c < 0) {
            // The list of names makes the message long, but it saves a
            // look into the manual.
            int n = snprintf(err, errlen, "no column '%s'; the columns are", shown);
            // snprintf returns the length it wanted, so n can pass errlen when the message is cut;
            // the loop then stops before errlen - n would wrap around.
            for (int k = 0; k < count && n >= 0 && (size_t)n < errlen; k++)
                n += snprintf(err + n, errlen - n, "%s %s", k ? "," : "", name_of(k));
            return 2;
        }
        for (int k = 0; k < *ncols; k++) {
            if (cols[k] == c) {
                snprintf(err, errlen, "column '%s' is named twice", shown);
                return 2;
            }
        }
        cols[(*ncols)++] = c;
        if (!end) return 0;
        p = end + 1;
    }
}


int isotime(double jd, char *buf, size_t size) {
    if (size > 0) buf[0] = '\0';
    // The range is written as a negation so that a NaN is refused too.
    if (!(jd >= -0.5 && jd < 21442328.5)) return -1;
    // The day number, and the time of day computed as the report's date
    // lines compute it (the same operations, so the same millisecond).
    long long z = (long long)std::floor(jd + 0.5);
    long year;
    int month, day;
    zone_civil((long)z, &year, &month, &day);
    // Days begin at noon in jd, hence the half: 2451545.0 has z = 2451545, 1 January 2000, and g =
    // 1.5, which gives 12:00:00.000.
    const double g = day + (jd - (double)z + 0.5);
    int hour, minute;
    long ms;
    hmsparts(2.0 * PI * (g - std::floor(g)), &hour, &minute, &ms);
    // Less than half a millisecond before midnight, hmsparts gives hour 24; the time becomes
    // 00:00:00 and the date is taken again for the next day.
    if (hour > 23) {  // rounded up to the next midnight
        hour -= 24;
        zone_civil((long)++z, &year, &month, &day);
    }
    // The minus sign is written apart so that the padding counts digits only: year -5 becomes
    // -0005.
    int n = snprintf(buf, size, "%s%04ld-%02d-%02dT%02d:%02d:%02ld.%03ld", year < 0 ? "-" : "",
                     year < 0 ? -year : year, month, day, hour, minute, ms / 1000, ms % 1000);
    if (n < 0 || (size_t)n >= size) {
        // A text that does not fit is dropped whole, so a caller finds an empty string and not a
        // shortened date.
        if (size > 0) buf[0] = '\0';
        return -1;
    }
    return 0;
}

int writehead(FILE *f, int fmt, const int cols[], int ncols) {
    if (!goodcols(cols, ncols)) return -1;
    // Only CSV has a heading line; JSON rows carry the column names themselves.
    if (fmt != FMT_CSV) return 0;
    for (int i = 0; i < ncols; i++) {
        if (i) putc(',', f);
        fputs(coldefs[cols[i]].name, f);
    }
    fputs("\r\n", f);
    // The stream's error flag stays set, so a failure in an earlier write is reported here as
    // well.
    return ferror(f) ? -1 : 0;
}

int writerow(FILE *f, int fmt, const struct tabrow *r, const int cols[], int ncols) {
    if (!goodcols(cols, ncols)) return -1;
    // Any other format writes nothing and still counts as success.
    if (fmt != FMT_CSV && fmt != FMT_JSON) return 0;
    bool json = fmt == FMT_JSON;
    if (json) putc('{', f);
    for (int i = 0; i < ncols; i++) {
        const coldef &c = coldefs[cols[i]];
        if (i) putc(',', f);
        if (json) fprintf(f, "\"%s\":", c.name);
        if (c.kind == CK_NUM || c.kind == CK_EXP) {
            double x;
            if (numval(c, r, &x))
                putnum(f, c, x);
            else if (json)
                fputs("null", f);
        } else {
            const char *s = strval(c, r);
            if (!s)
                fputs(json ? "null" : "", f);
            else if (json)
                putjson(f, s);
            else
                putcsv(f, s);
        }
    }
    fputs(json ? "}\n" : "\r\n", f);
    return ferror(f) ? -1 : 0;
}

// The output file.  Temporary files not yet committed or abandoned are
// remembered here so that an exit() anywhere in the program, or a stop by
// SIGINT, SIGTERM or SIGHUP, removes them.
namespace {

const int NPENDING = 8;
// An empty first byte marks a free slot. Each open temporary file holds one slot, so a ninth open
// at the same time fails with EMFILE.
char pending[NPENDING][4096];
bool atexit_set = false;

void removepending(void) {
    for (int i = 0; i < NPENDING; i++) {
        if (pending[i][0]) unlink(pending[i]);
        pending[i][0] = '\0';
    }
}

// On a stop signal: the temporary files removed (unlink is safe in a
// handler), then the signal's own action, so that the status tells it.
void stopped(int sig) {
    for (int i = 0; i < NPENDING; i++)
        if (pending[i][0]) unlink(pending[i]);
    signal(sig, SIG_DFL);
    // The signal is blocked while its own handler runs, so the raised one arrives when the handler
    // returns, and the default action then ends the process.
    raise(sig);
}

void catchstops(void) {
    static const int sigs[] = {SIGINT, SIGTERM, SIGHUP};
    for (int sig : sigs) {
        struct sigaction sa, old;
        // A signal that is already ignored stays so, as SIGHUP does under nohup.
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        memset(&sa, 0, sizeof sa);
        sa.sa_handler = stopped;
        sigemptyset(&sa.sa_mask);
        sigaction(sig, &sa, nullptr);
    }
}

// Only forgets the name, so the file must be renamed or unlinked first: a stop in between still
// finds it listed. Slot -1, as for a direct target, clears nothing.
void release(struct atomfile *a) {
    if (a->slot >= 0 && a->slot < NPENDING) pending[a->slot][0] = '\0';
    a->slot = -1;
}

// Forces what was written to the directory entry onto the disk; a
// failure here is not reported, the rename itself has been made.
void syncdir(const char *path) {
    char dir[4096];
    const char *slash = strrchr(path, '/');
    if (!slash) {
        strcpy(dir, ".");
    } else {
        size_t len = (size_t)(slash - path);
        if (len == 0) len = 1;  // the root
        memcpy(dir, path, len);
        dir[len] = '\0';
    }
    int fd = open(dir, O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Writes all of f, from its start, to the descriptor fd.  0, or -1 with errno.
int copyto(FILE *f, int fd) {
    char buf[65536];
    // The flush hands over what is still buffered, and the seek makes the reading start at the
    // first byte written.
    if (fflush(f) != 0 || fseek(f, 0, SEEK_SET) != 0) return -1;
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
        for (size_t done = 0; done < n;) {
            // write may take fewer bytes than offered, as a pipe can, so the loop goes on from
            // where it stopped.
            ssize_t w = write(fd, buf + done, n - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                // A write of 0 bytes sets no errno, so one is supplied for the caller's message.
                if (w == 0) errno = EIO;
                return -1;
            }
            done += (size_t)w;
        }
    }
    // fread returns 0 both at the end and on an error; only this test tells them apart.
    if (ferror(f)) {
        errno = EIO;
        return -1;
    }
    return 0;
}

// The directory of path and its last name, resolved, as one name; false
// when the directory cannot be resolved.
bool canonical(const char *path, char *out, size_t size) {
    char dir[4096];
    const char *slash = strrchr(path, '/');
    const char *base = slash ? slash + 1 : path;
    if (!slash) {
        strcpy(dir, ".");
    } else {
        size_t len = (size_t)(slash - path);
        if (len == 0) len = 1;
        if (len >= sizeof dir) return false;
        memcpy(dir, path, len);
        dir[len] = '\0';
    }
    char real[PATH_MAX];
    // Only the directory is resolved, because the file itself need not exist.
    if (!realpath(dir, real)) return false;
    int n = snprintf(out, size, "%s/%s", real, base);
    return n > 0 && (size_t)n < size;
}

}  // namespace

// Two existing names are compared by device and inode, so links to one file match. If just one
// exists they differ. If neither does, the resolved names decide, so out.csv and ./out.csv are the
// same file.
bool samefile(const char *a, const char *b) {
    if (!a || !b || !a[0] || !b[0]) return false;
    if (strcmp(a, b) == 0) return true;
    struct stat sa, sb;
    bool ha = stat(a, &sa) == 0, hb = stat(b, &sb) == 0;
    if (ha && hb) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (ha || hb) return false;
    char ca[8192], cb[8192];
    return canonical(a, ca, sizeof ca) && canonical(b, cb, sizeof cb) && strcmp(ca, cb) == 0;
}

// Returns 0 with a->f open for writing, or -1 with errno. The field direct chooses what the commit
// does: 0 renames a temporary file over the path, 1 copies the spooled text to the path, 2 copies
// it to standard output. The fields are set first, so atomabort finds nothing to undo after a
// failed open.
int atomopen(struct atomfile *a, const char *path) {
    a->f = nullptr;
    a->slot = -1;
    a->direct = 0;
    a->path[0] = a->tmp[0] = '\0';
    if (!path || !path[0]) {
        errno = ENOENT;
        return -1;
    }
    size_t len = strlen(path);
    if (len >= sizeof a->path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    if (path[len - 1] == '/') {
        errno = EISDIR;
        return -1;
    }
    // What the name is now: anything but a regular file (or nothing) is
    // written directly, never renamed over; a link is followed.
    char target[PATH_MAX];
    const char *name = path;
    struct stat lst, st, so;
    if (lstat(path, &lst) == 0) {
        if (stat(path, &st) != 0) {
            a->direct = 1;  // a link to a file not there yet: made through it
        } else if (fstat(STDOUT_FILENO, &so) == 0 && so.st_dev == st.st_dev && so.st_ino == st.st_ino &&
                   !S_ISDIR(st.st_mode) && (fcntl(STDOUT_FILENO, F_GETFL) & O_ACCMODE) != O_RDONLY) {
            // The name leads to what standard output already writes to, as /dev/stdout does. The
            // commit uses that descriptor, so the text lands at its current position; a rename
            // would put another file under the name.
            a->direct = 2;
        } else if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return -1;
        } else if (!S_ISREG(st.st_mode)) {
            a->direct = 1;
        } else if (S_ISLNK(lst.st_mode)) {
            // The link's target is taken as the name, so that the rename replaces the target and
            // the link itself stays.
            if (!realpath(path, target)) return -1;
            name = target;
            len = strlen(name);
            if (len >= sizeof a->path) {
                errno = ENAMETOOLONG;
                return -1;
            }
        }
    }
    memcpy(a->path, name, len + 1);
    if (a->direct) {
        // The text is spooled, so the target sees nothing before the commit; tmpfile opens for
        // reading too, which copyto needs.
        a->f = tmpfile();
        return a->f ? 0 : -1;
    }
    const char *slash = strrchr(name, '/');
    // The temporary file goes into the target's own directory, since rename cannot cross file
    // systems. The length includes the slash, and is 0 for a name in the current directory.
    size_t dirlen = slash ? (size_t)(slash - name) + 1 : 0;
    static const char tail[] = ".orl430-XXXXXX";
    if (dirlen + sizeof tail > sizeof a->tmp) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int slot = -1;
    // The slot is found before the file is made, so no file exists that the handlers could not
    // remove.
    for (int i = 0; i < NPENDING && slot < 0; i++)
        if (!pending[i][0]) slot = i;
    if (slot < 0) {
        errno = EMFILE;
        return -1;
    }
    memcpy(a->tmp, name, dirlen);
    memcpy(a->tmp + dirlen, tail, sizeof tail);
    // The handlers are installed once, with the first temporary file; a run that writes only to
    // direct targets keeps the default signal actions.
    if (!atexit_set) {
        atexit(removepending);
        catchstops();
        atexit_set = true;
    }
    // No stop between the file's making and its registration.
    sigset_t stops, saved;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGHUP);
    sigprocmask(SIG_BLOCK, &stops, &saved);
    int fd = mkstemp(a->tmp);
    // errno is kept because the sigprocmask call below comes before it is used.
    int e = errno;
    if (fd >= 0) strcpy(pending[slot], a->tmp);
    sigprocmask(SIG_SETMASK, &saved, nullptr);
    if (fd < 0) {
        a->tmp[0] = '\0';
        errno = e;
        return -1;
    }
    a->slot = slot;
    a->f = fdopen(fd, "w");
    if (!a->f) {
        e = errno;
        close(fd);
        unlink(a->tmp);
        release(a);
        errno = e;
        return -1;
    }
    return 0;
}

// Ends the file whether it succeeds or not: the stream is closed and the temporary name is gone,
// so a failed commit cannot be tried again, and a second call fails with EBADF.
int atomcommit(struct atomfile *a) {
    if (!a->f) {
        errno = EBADF;
        return -1;
    }
    int e = 0;
    // ferror may tell of an earlier write whose errno is long gone; with errno cleared, such a
    // failure is reported as EIO and not as some unrelated error.
    errno = 0;
    if (fflush(a->f) != 0 || ferror(a->f)) e = errno ? errno : EIO;
    if (a->direct) {
        if (!e) {
            int fd = a->direct == 2 ? STDOUT_FILENO
                                    : open(a->path, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_CREAT, 0666);
            if (fd < 0)
                e = errno;
            else if (copyto(a->f, fd) != 0)
                e = errno;
            // A failed write may only show at close, so its result counts. Standard output is left
            // open for the rest of the program.
            if (fd >= 0 && fd != STDOUT_FILENO && close(fd) != 0 && !e) e = errno;
        }
        fclose(a->f);
        a->f = nullptr;
        errno = e;
        return e ? -1 : 0;
    }
    // The contents go to the disk before the rename, so that after a crash the name does not lead
    // to a file with missing data.
    if (!e && fsync(fileno(a->f)) != 0) e = errno;
    if (!e) {
        struct stat st;
        mode_t mode;
        // mkstemp makes the file readable by its owner alone. It takes the mode of the file it
        // replaces, or for a new one what the umask leaves: 022 gives 0644.
        if (stat(a->path, &st) == 0 && S_ISREG(st.st_mode)) {
            mode = st.st_mode & 07777;
        } else {
            // The umask can only be read by setting it, so it is put back at once.
            mode_t mask = umask(0);
            umask(mask);
            mode = 0666 & ~mask;
        }
        if (fchmod(fileno(a->f), mode) != 0) e = errno;
    }
    if (fclose(a->f) != 0 && !e) e = errno;
    a->f = nullptr;
    // The rename is the last step that can fail, so on any error the earlier file at the path is
    // still whole.
    if (!e && rename(a->tmp, a->path) != 0) e = errno;
    if (e) {
        unlink(a->tmp);
        release(a);
        errno = e;
        return -1;
    }
    release(a);
    syncdir(a->path);
    return 0;
}

// Gives up the output and leaves the target as it was. After a commit or a failed open there is no
// stream and no slot, so the call does nothing. A spooled text disappears when its tmpfile is
// closed.
void atomabort(struct atomfile *a) {
    if (a->f) fclose(a->f);
    a->f = nullptr;
    if (a->slot >= 0 && a->tmp[0]) unlink(a->tmp);
    release(a);
}
