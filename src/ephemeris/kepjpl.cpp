// DE ephemeris file access and body positions.
//
// The DE430 SPK file is read at fixed word addresses (the objs table); each
// request reads the one Chebyshev record that covers the date.  The file's
// DAF record and segment summaries are checked once, when it is opened, so
// that a file of another layout is refused instead of giving wrong places.
#include "ephemeris/kepjpl.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "core/angles.h"
#include "core/constants.h"
#include "core/state.h"
#include "ephemeris/kepj.h"
#include "ephemeris/lunpck.h"
#include "frames/epsiln.h"

char defile[128] = "";
int defd = 0;
int rec0 = 5120;
double JDb = 0.0;
int ndim = 3;
int (*deask)(char *name, int size) = nullptr;

// First word, last word (last trailer word), days per record, words per
// record, number of records.  Row k of the requests is element k - 1.
const int objs[15][5] = {
    {641, 2210500, 8, 44, 50224},            // Mercury
    {2210501, 3014088, 16, 32, 25112},       // Venus
    {3014089, 4043684, 16, 41, 25112},       // Earth-Moon barycentre
    {4043685, 4483148, 32, 35, 12556},       // Mars
    {4483149, 4809608, 32, 26, 12556},       // Jupiter
    {4809609, 5098400, 32, 23, 12556},       // Saturn
    {5098401, 5349524, 32, 20, 12556},       // Uranus
    {5349525, 5600648, 32, 20, 12556},       // Neptune
    {5600649, 5851772, 32, 20, 12556},       // Pluto
    {5851773, 6730696, 16, 35, 25112},       // Sun
    {6730697, 10849068, 4, 41, 100448},      // Moon - Earth-Moon barycentre
    {10849069, 14967440, 4, 41, 100448},     // Earth - Earth-Moon barycentre
    {14967441, 14967452, 401792, 8, 1},      // (lunar angles come from lunpck)
    {14967453, 14967464, 401792, 8, 1},
    {0, 0, 0, 0, 0},
};

// NAIF target and centre of the segments the program uses as bodies.
static const int objbody[12][2] = {
    {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0},
    {7, 0}, {8, 0}, {9, 0}, {10, 0}, {301, 3}, {399, 3},
};

enum { MAXCOF = 18 };

double psunb[3], vsunb[3], pobjb[3], vobjb[3], pobjh[3], vobjh[3];
double pearthb[3], vearth[3];
double jvearth = -1.0;

// Julian dates that the segment summaries of the open file give as the span
// covered by each row; outside them a record may hold no data (zeros).
static double rowfrom[14], rowto[14];

// Reads exactly n bytes at byte offset off; false on a short read.
static bool readat(int fd, void *buf, size_t n, off_t off) {
    char *b = static_cast<char *>(buf);
    while (n > 0) {
        ssize_t k = pread(fd, b, n, off);
        if (k <= 0) return false;
        b += k;
        n -= static_cast<size_t>(k);
        off += k;
    }
    return true;
}

static int32_t int32at(const unsigned char *b) {
    int32_t x;
    memcpy(&x, b, sizeof x);
    return x;
}

// Checks that the open file is a little-endian DAF/SPK file whose segments
// lie where objs says.  Returns null when it is, else the reason.
static const char *chkde(int fd, char *why, size_t nwhy) {
    unsigned char rec[1024];
    if (!readat(fd, rec, sizeof rec, 0)) return "cannot read a DAF file record";
    if (memcmp(rec, "DAF/SPK ", 8) != 0) return "not a DAF/SPK file";
    if (memcmp(rec + 88, "LTL-IEEE", 8) != 0) return "not in little-endian IEEE format";
    if (int32at(rec + 8) != 2 || int32at(rec + 12) != 6)
        return "summary format is not ND 2, NI 6";

    // Collect the segment summaries: 2 doubles and 6 ints (5 words) each,
    // up to 25 in a summary record, records chained by their first word.
    struct seg { double dc[2]; int32_t ic[6]; };
    seg segs[64];
    int nseg = 0;
    int32_t next = int32at(rec + 76);
    for (int nrec = 0; next > 0 && nrec < 64; nrec++) {
        double srec[128];
        if (!readat(fd, srec, sizeof srec, static_cast<off_t>(next - 1) * 1024))
            return "segment summary record unreadable (truncated file)";
        double nsum = srec[2];
        if (!(nsum >= 0 && nsum <= 25)) return "bad segment summary record";
        for (int k = 0; k < static_cast<int>(nsum) && nseg < 64; k++) {
            memcpy(segs[nseg].dc, &srec[3 + 5 * k], sizeof segs[nseg].dc);
            memcpy(segs[nseg].ic, &srec[3 + 5 * k + 2], sizeof segs[nseg].ic);
            nseg++;
        }
        double nx = srec[0];
        if (!(nx >= 0 && nx < 2147483647.0)) return "bad segment summary record";
        next = static_cast<int32_t>(nx);
    }

    for (int row = 0; row < 14; row++) {
        const int *o = objs[row];
        const seg *s = nullptr;
        for (int k = 0; k < nseg; k++)
            if (segs[k].ic[4] == o[0] && segs[k].ic[5] == o[1]) s = &segs[k];
        if (!s) {
            snprintf(why, nwhy, "no segment at words %d to %d (row %d)", o[0], o[1], row + 1);
            return why;
        }
        if (s->ic[3] != 2) {
            snprintf(why, nwhy, "segment of row %d is of type %d, not 2", row + 1, s->ic[3]);
            return why;
        }
        if (row < 12 && (s->ic[0] != objbody[row][0] || s->ic[1] != objbody[row][1])) {
            snprintf(why, nwhy, "segment of row %d is body %d relative to %d, not %d relative to %d",
                     row + 1, s->ic[0], s->ic[1], objbody[row][0], objbody[row][1]);
            return why;
        }
        // Trailer: initial epoch, interval length (s), record size, count.
        double tr[4];
        if (!readat(fd, tr, sizeof tr, static_cast<off_t>(o[1] - 4) * 8)) {
            snprintf(why, nwhy, "segment of row %d is cut short (truncated file)", row + 1);
            return why;
        }
        if (tr[1] != o[2] * 86400.0 || tr[2] != o[3] || tr[3] != o[4]) {
            snprintf(why, nwhy,
                     "segment of row %d has %.0f records of %.0f words and %.0f s, not %d of %d and %d days",
                     row + 1, tr[3], tr[2], tr[1], o[4], o[3], o[2]);
            return why;
        }
        rowfrom[row] = s->dc[0] / 86400.0 + J2000;
        rowto[row] = s->dc[1] / 86400.0 + J2000;
    }
    return nullptr;
}

// Opens the ephemeris file, asking for another name while the file cannot
// be opened or is not a usable DE430 file.  False when no name is to be
// had.
static bool opende(void) {
    while (defd <= 0) {
        if (defd < 0) {
            if (!deask) return false;
            deask(defile, static_cast<int>(sizeof defile));
        }
        if (!memchr(defile, '\0', sizeof defile)) return false;
        int fd = open(defile, O_RDONLY);
        if (fd <= 0) {
            if (fd == 0) close(fd);
            printf("Can't find DE file <%s>\n", defile);
            defd = -1;
            continue;
        }
        char buf[160];
        const char *why = chkde(fd, buf, sizeof buf);
        double mid = 0.0;
        if (!why && !readat(fd, &mid, sizeof mid, rec0))
            why = "first record unreadable";
        if (why) {
            printf("DE file <%s> rejected: %s\n", defile, why);
            close(fd);
            defd = -1;
            continue;
        }
        defd = fd;
        printf("Opened %s\n", defile);
        JDb = mid / 86400.0 + J2000 - objs[0][2] / 2;
        printf("First date in file = %.8E\n", JDb);
    }
    return true;
}

int jpl(double J, int row, double p[], double v[]) {
    if (row == 13) return lunpck(J, p, v);  // no lunar angles in this layout
    if (row < 1 || row > 14) return -1;
    if (defd <= 0 && !opende()) return -1;
    if (!(J >= JDb)) return -1;
    if (!(J >= rowfrom[row - 1] && J < rowto[row - 1])) return -1;

    const int *o = objs[row - 1];
    const int days = o[2], rsize = o[3];
    const int n = (rsize - 2) / 3;
    double rd = std::floor((J - JDb) / days);
    if (!(rd < o[4])) return -1;
    const int r = static_cast<int>(rd);

    double cof[3 * MAXCOF];
    off_t off = static_cast<off_t>(8) * (o[0] + 1) + static_cast<off_t>(8) * rsize * r;
    if (!readat(defd, cof, sizeof(double) * 3 * n, off)) return -1;

    long double t[MAXCOF], d[MAXCOF];
    const long double tc = 2.0L * (J - (JDb + static_cast<double>(r) * days)) / days - 1.0L;
    t[0] = 1.0L;
    t[1] = tc;
    d[0] = 0.0L;
    d[1] = 1.0L;
    for (int k = 2; k < n; k++) {
        t[k] = 2.0L * tc * t[k - 1] - t[k - 2];
        d[k] = 2.0L * tc * d[k - 1] + 2.0L * t[k - 1] - d[k - 2];
    }
    for (int i = 0; i < ndim; i++) {
        const double *c = cof + i * n;
        long double a = 0.0L, b = 0.0L;
        for (int k = n - 1; k >= 0; k--) {
            a += c[k] * t[k];
            b += c[k] * d[k];
        }
        p[i] = static_cast<double>(a / au);
        v[i] = static_cast<double>(b / (0.5L * days * au));
    }
    return 0;
}

// jpl for the DE path; a date outside the file is thrown to the console.
static void jplchk(double J, int row, double p[], double v[]) {
    if (jpl(J, row, p, v) != 0) throw deerror{J, row};
}

int kepler(double J, struct orbit *o, double rect[], double polar[]) {
    if (o == &earth) return kepjpl(J, o, rect, polar);
    // Catalogue orbits and the built-in test orbit are solved from their
    // elements.
    if (o && o->derow == 0) return kepler0(J, o, rect, polar);
    return kepjpl(J, o, rect, polar);
}

int kepjpl(double J, struct orbit *o, double rect[], double polar[]) {
    jplchk(J, 10, psunb, vsunb);
    if (o == &earth || !o || o->derow < 1 || o->derow > 9) {
        double m[3], mv[3], e[3], ev[3];
        jplchk(J, 11, m, mv);
        jplchk(J, 12, e, ev);
        for (int i = 0; i < 3; i++) {
            m[i] -= e[i];
            mv[i] -= ev[i];
        }
        if (o == &earth) {
            jplchk(J, 3, pobjb, vobjb);
            const double f = 1.0 / (emrat + 1.0);
            for (int i = 0; i < 3; i++) {
                pobjh[i] = pobjb[i] - psunb[i] - f * m[i];
                vobjh[i] = vobjb[i] - vsunb[i] - f * mv[i];
                pearthb[i] = pobjh[i] + psunb[i];
                vearth[i] = vobjh[i] + vsunb[i];
            }
            jvearth = J;
        } else {
            for (int i = 0; i < 3; i++) {
                pobjb[i] = pobjh[i] = m[i];
                vobjb[i] = vobjh[i] = mv[i];
            }
        }
    } else {
        jplchk(J, o->derow, pobjb, vobjb);
        for (int i = 0; i < 3; i++) {
            pobjh[i] = pobjb[i] - psunb[i];
            vobjh[i] = vobjb[i] - vsunb[i];
        }
    }
    for (int i = 0; i < 3; i++) rect[i] = pobjh[i];

    epsiln(J2000);
    const double r = std::sqrt(rect[0] * rect[0] + rect[1] * rect[1] + rect[2] * rect[2]);
    polar[0] = zatan2(rect[0], coseps * rect[1] + sineps * rect[2]);
    double sb = r > 0.0 ? (coseps * rect[2] - sineps * rect[1]) / r : 0.0;
    if (sb > 1.0) sb = 1.0;
    if (sb < -1.0) sb = -1.0;
    polar[1] = std::asin(sb);
    polar[2] = r;
    return 0;
}

int velearth(double J) {
    if (J == jvearth) return 0;
    jvearth = J;
    double p[3], pol[3];
    kepler(TDT, &earth, p, pol);  // J is TDT at every call
    return 0;
}
