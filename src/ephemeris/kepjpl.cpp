// DE ephemeris file access and body positions.
//
// The DE file is any JPL SPK file, read through its DAF directory (spk.h):
// each row of the requests is a target and centre, served from the
// segments the file holds for that pair.
#include "ephemeris/kepjpl.h"

#include <climits>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "core/angles.h"
#include "core/constants.h"
#include "core/state.h"
#include "ephemeris/kepj.h"
#include "ephemeris/kernels.h"
#include "ephemeris/lunpck.h"
#include "ephemeris/spk.h"
#include "frames/epsiln.h"
#include "frames/precess.h"

char defile[128] = "";
spkfile *despk = nullptr;
bool derefused = false;
double JDb = 0.0;
int (*deask)(char *name, int size) = nullptr;
void (*desay)(const char *line) = nullptr;

// Tells a line of the file's opening through desay.
__attribute__((format(printf, 1, 2))) static void tell(const char *fmt, ...) {
    if (!desay) return;
    char line[800];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    desay(line);
}

// NAIF target and centre of each row (row k is element k - 1); row 13 is
// the lunar angles, served by lunpck.
const int derows[14][2] = {
    {1, 0}, {2, 0}, {3, 0},  {4, 0},    {5, 0},   {6, 0},   {7, 0},
    {8, 0}, {9, 0}, {10, 0}, {301, 3},  {399, 3}, {199, 1}, {299, 2},
};

// What every reduction needs: the Sun and the Earth-Moon barycentre
// relative to the solar-system barycentre, the Moon and the Earth relative
// to the Earth-Moon barycentre.
static const int needed[4] = {10, 3, 11, 12};

// The reader of the file opened: its handle is despk.
static dereader mainreader;

double psunb[3], vsunb[3], pobjb[3], vobjb[3], pobjh[3], vobjh[3];
double pearthb[3], vearth[3];
double jvearth = -1.0;

const char *debody(int row) {
    static const char *const names[14] = {
        "Mercury", "Venus", "the Earth-Moon barycentre", "Mars", "Jupiter", "Saturn",
        "Uranus",  "Neptune", "Pluto", "the Sun", "the Moon", "the Earth", "Mercury",
        "Venus"};
    return row >= 1 && row <= 14 ? names[row - 1] : "no body";
}

// NAIF name of a target or centre of the rows.
static const char *naifname(int id) {
    const char *n = naif_name(id);
    return n ? n : "body";
}

// The line saying that file lacks row's body.
static void lackline(const char *file, int row, char *buf, size_t n) {
    const int t = derows[row - 1][0], c = derows[row - 1][1];
    snprintf(buf, n, "DE file <%s> lacks %s: no segment of target %d (%s) relative to centre "
             "%d (%s)", file, debody(row), t, naifname(t), c, naifname(c));
}

// Why the open file cannot serve the program, into why; null when it can.
static const char *unusable(const spkfile *f, const char *file, char *why, size_t n) {
    if (spkkind(f) != SPK_EPHEMERIS) {
        snprintf(why, n, "DE file <%s> rejected: a binary PCK (orientation) file, not an SPK "
                 "ephemeris", file);
        return why;
    }
    for (int row : needed) {
        if (!spkhas(f, derows[row - 1][0], derows[row - 1][1])) {
            lackline(file, row, why, n);
            return why;
        }
    }
    for (int row = 1; row <= 12; row++) {
        const int k = spkunsupported(f, derows[row - 1][0], derows[row - 1][1]);
        if (k >= 0) {
            snprintf(why, n, "DE file <%s> rejected: %s (target %d relative to %d) is in a "
                     "segment of type %d; only types 2 and 3 are read", file, debody(row),
                     derows[row - 1][0], derows[row - 1][1], spksegment(f, k)->type);
            return why;
        }
    }
    return nullptr;
}

// Opens the ephemeris file, asking for another name while the file cannot
// be opened or is not a usable SPK file.  False when no name is to be had.
static bool opende(void) {
    while (!despk) {
        if (derefused) {
            if (!deask) return false;
            deask(defile, static_cast<int>(sizeof defile));
        }
        if (!memchr(defile, '\0', sizeof defile)) return false;
        derefused = true;
        const int fd = open(defile, O_RDONLY | O_NONBLOCK);  // no wait on a FIFO
        if (fd < 0) {
            tell("Can't find DE file <%s>", defile);
            continue;
        }
        close(fd);
        char why[300], line[600];
        spkfile *f = spkopen(defile, why, sizeof why);
        if (!f) {
            tell("DE file <%s> rejected: %s", defile, why);
            continue;
        }
        if (unusable(f, defile, line, sizeof line)) {
            tell("%s", line);
            spkclose(f);
            continue;
        }
        despk = f;
        derefused = false;
        mainreader.f = f;
        for (int row = 1; row <= 14; row++) {
            mainreader.rowseg[row - 1] = -2;
            for (int k = 0; k < spkcount(f); k++) {
                const spkseg *g = spksegment(f, k);
                if (g->target == derows[row - 1][0] && g->centre == derows[row - 1][1])
                    mainreader.rowseg[row - 1] = mainreader.rowseg[row - 1] == -2 ? k : -1;
            }
        }
        tell("Opened %s", defile);
        JDb = spkfirst(f);
        tell("First date in file = %.8E", JDb);
    }
    return true;
}

void declose(void) {
    spkclose(despk);
    despk = nullptr;
    mainreader.f = nullptr;
    derefused = false;
}

dereader *demain(void) { return despk ? &mainreader : nullptr; }

dereader dereader_copy(const dereader &r) {
    dereader c = r;
    c.f = spkdup(r.f);
    c.kernels = kernel_dup();
    return c;
}

void dereader_free(dereader &r) {
    if (r.f != despk) spkclose(r.f);
    r.f = nullptr;
    for (spkfile *k : r.kernels) spkclose(k);
    r.kernels.clear();
}

dereaders::dereaders(const dereader &r, int n) {
    for (int i = 0; i < n; i++) v.push_back(dereader_copy(r));
}

dereaders::~dereaders() {
    for (auto &r : v) dereader_free(r);
}

// The segment of r's file that serves row at J: the row's one segment, or
// the one of its several that covers J; -2 when the file lacks the row's
// body, -1 for a row that is none or a date none of them covers.
static inline int rowsegment(const dereader &r, double J, int row) {
    if (row < 1 || row > 14 || row == 13 || !r.f) return -1;
    const int k = r.rowseg[row - 1];
    if (k != -1) return k;
    const int found = spkfind(r.f, derows[row - 1][0], derows[row - 1][1], J);
    return found < 0 ? -1 : found;
}

// What jplr would return for row at J, without evaluating the state.
static inline int jplready(dereader &r, double J, int row) {
    const int k = rowsegment(r, J, row);
    if (k < 0) return k;
    const int rc = spkready(r.f, k, J);
    return rc == SPK_OK ? 0 : rc == SPK_CORRUPT ? -3 : -1;
}

// jplr, inlined where the row is known.
static inline int rowstate(dereader &r, double J, int row, double p[], double v[]) {
    const int k = rowsegment(r, J, row);
    if (k < 0) return k;
    const int rc = spkeval(r.f, k, J, au, p, v);
    return rc == SPK_OK ? 0 : rc == SPK_CORRUPT ? -3 : -1;
}

int jplr(dereader &r, double J, int row, double p[], double v[]) {
    return rowstate(r, J, row, p, v);
}

// A file that fails the checks on first request is refused like one that cannot be opened, and
// another name is asked (deask).
int jpl(double J, int row, double p[], double v[]) {
    if (row == 13) return lunpck(J, p, v);  // the lunar angles' own file
    if (row < 1 || row > 14) return -1;
    if (!despk && !opende()) return -1;
    return jplr(mainreader, J, row, p, v);
}

int jplrecord(double J, int row) {
    if (row < 1 || row > 14 || row == 13) return -1;
    if (!despk && !opende()) return -1;
    const int k = rowsegment(mainreader, J, row);
    if (k < 0) return -1;
    const long long r = spkrecord(despk, k, J);
    return r >= 0 && r <= INT_MAX ? static_cast<int>(r) : -1;
}

int despan(int row, double *J0, double *J1) {
    if (!despk || row < 1 || row > 14 || row == 13) return -1;
    return spkspan(despk, derows[row - 1][0], derows[row - 1][1], J0, J1);
}

// The error for a failed request of row at J (the reason of a failed read
// in the handle f that made it).
static deerror failure(double J, int row, int rc, const spkfile *f = despk) {
    deerror e{};
    e.J = J;
    e.row = row;
    e.kind = rc == -2 ? DE_ABSENT : rc == -3 ? DE_CORRUPT : DE_OUTSIDE;
    if (e.kind == DE_ABSENT) {
        lackline(defile, row, e.line, sizeof e.line);
    } else if (despk && despan(row, &e.J0, &e.J1) == 0) {
        e.spanned = true;
        // A date that one of the body's segments covers and that jpl still
        // refused was a failed read; otherwise it lies outside the file (or
        // between two of its segments).
        if (e.kind == DE_OUTSIDE && J >= e.J0 && J <= e.J1 && spkfind(despk, derows[row - 1][0],
                                                                      derows[row - 1][1], J) >= 0)
            e.kind = DE_READ;
        if (e.kind != DE_OUTSIDE)
            snprintf(e.line, sizeof e.line, "DE file <%s>: %s", defile, spkwhy(f ? f : despk));
    }
    return e;
}

// Throws the failure of a request through r: apart, so that the requests
// that succeed stay small.
[[noreturn]] __attribute__((noinline, cold)) static void fail(double J, int row, int rc,
                                                              const dereader &r) {
    throw failure(J, row, rc, r.f);
}

// jplchk, inlined where the row is known.
static inline void rowchk(dereader &r, double J, int row, double p[], double v[]) {
    const int rc = rowstate(r, J, row, p, v);
    if (rc != 0) fail(J, row, rc, r);
}

void jplchk(dereader &r, double J, int row, double p[], double v[]) { rowchk(r, J, row, p, v); }

dereader &deopen(double J) {
    if (!despk && !opende()) throw failure(J, 10, -1);
    return mainreader;
}

// The error of a kernel body that the files cannot serve: a missing link
// or a segment that is not read ends this object, the rest the run.
static deerror kernelfailure(double J, int rc, const char *why) {
    deerror e{};
    e.J = J;
    e.kind = rc == KERNEL_MISSING || rc == KERNEL_UNREAD ? DE_ABSENT : DE_READ;
    snprintf(e.line, sizeof e.line, "%s", why);
    return e;
}

void kernelchk(dereader &r, int naif, double J, double p[], double v[]) {
    char why[400];
    const int rc = kernel_state(r.f, r.kernels.empty() ? nullptr : r.kernels.data(), naif, J, p, v,
                                why, sizeof why);
    if (rc != KERNEL_OK) throw kernelfailure(J, rc, why);
}

void deready(const struct orbit *o) {
    if (!despk && !opende()) throw failure(JD, 10, -1);
    char why[400];
    if (o && o->derow == DEROW_KERNEL && kernel_chain(despk, o->naif, why, sizeof why) != 0)
        throw kernelfailure(TDT, KERNEL_MISSING, why);
    if (o && o != &earth && o->derow >= 1 && o->derow <= 9 &&
        !spkhas(despk, derows[o->derow - 1][0], derows[o->derow - 1][1]))
        throw failure(TDT, o->derow, -2);
}

// The distance of rect (the radius of its polar form); the longitude and
// latitude are left NAN, made by eclpolar for those who ask.
static void radius(const double rect[3], double polar[3]) {
    polar[0] = polar[1] = NAN;
    polar[2] = std::sqrt(rect[0] * rect[0] + rect[1] * rect[1] + rect[2] * rect[2]);
}

// Ecliptic J2000 polar form of the equatorial J2000 vector rect.
static void eclpolar(const double rect[3], double polar[3]) {
    double coseps, sineps;
    obliquity_j2000(&coseps, &sineps);
    const double r = std::sqrt(rect[0] * rect[0] + rect[1] * rect[1] + rect[2] * rect[2]);
    polar[0] = zatan2(rect[0], coseps * rect[1] + sineps * rect[2]);
    double sb = r > 0.0 ? (coseps * rect[2] - sineps * rect[1]) / r : 0.0;
    if (sb > 1.0) sb = 1.0;
    if (sb < -1.0) sb = -1.0;
    polar[1] = std::asin(sb);
    polar[2] = r;
}

// The Moon relative to the Earth at J (position, and velocity unless mv is null).
static void geomoon(dereader &r, double J, double m[3], double mv[3]) {
    double e[3], ev[3];
    rowchk(r, J, 11, m, mv);
    rowchk(r, J, 12, e, mv ? ev : nullptr);
    for (int i = 0; i < 3; i++) {
        m[i] -= e[i];
        if (mv) mv[i] -= ev[i];
    }
}

void earthstate(dereader &r, double J, struct bodystate *b, bool vel) {
    double m[3], mv[3] = {NAN, NAN, NAN};
    jplchk(r, J, 10, b->sunb, vel ? b->vsunb : nullptr);
    geomoon(r, J, m, vel ? mv : nullptr);
    double emb[3], vemb[3] = {NAN, NAN, NAN};
    jplchk(r, J, 3, emb, vel ? vemb : nullptr);
    if (!vel) b->vsunb[0] = b->vsunb[1] = b->vsunb[2] = NAN;
    const double f = 1.0 / (emrat + 1.0);
    for (int i = 0; i < 3; i++) {
        b->rect[i] = emb[i] - b->sunb[i] - f * m[i];
        b->vrect[i] = vemb[i] - b->vsunb[i] - f * mv[i];
        b->pb[i] = b->rect[i] + b->sunb[i];
        b->vb[i] = b->vrect[i] + b->vsunb[i];
    }
    radius(b->rect, b->polar);
}

void earthready(dereader &r, double J) {
    static const int rows[] = {10, 11, 12, 3};
    for (int row : rows) {
        const int rc = jplready(r, J, row);
        if (rc != 0) fail(J, row, rc, r);
    }
}

void moonstate(dereader &r, double J, struct bodystate *b, bool sun) {
    if (!sun) {
        // The position alone: no Sun, no velocities.
        const int rc = jplready(r, J, 10);
        if (rc != 0) fail(J, 10, rc, r);
        geomoon(r, J, b->rect, nullptr);
        for (int i = 0; i < 3; i++) {
            b->sunb[i] = b->vsunb[i] = b->vrect[i] = b->vb[i] = NAN;
            b->pb[i] = b->rect[i];
        }
        radius(b->rect, b->polar);
        return;
    }
    jplchk(r, J, 10, b->sunb, b->vsunb);
    geomoon(r, J, b->rect, b->vrect);
    for (int i = 0; i < 3; i++) {
        b->pb[i] = b->rect[i];
        b->vb[i] = b->vrect[i];
    }
    radius(b->rect, b->polar);
}

void orbitstate(dereader &r, double J, const struct orbit &o, struct bodystate *b, bool vel) {
    if (o.derow == 0) {
        // Catalogue orbits and the built-in test orbit are solved from
        // their elements: heliocentric, and no Sun is asked for.
        kepler0(J, &o, b->rect, b->polar);
        for (int i = 0; i < 3; i++) {
            b->pb[i] = b->rect[i];
            b->vb[i] = b->vrect[i] = 0.0;
            b->sunb[i] = b->vsunb[i] = 0.0;
        }
        return;
    }
    if (o.derow == DEROW_KERNEL) {
        // A body of the further kernels: its chain of segments down to the
        // solar-system barycentre.
        jplchk(r, J, 10, b->sunb, b->vsunb);
        kernelchk(r, o.naif, J, b->pb, b->vb);
        for (int i = 0; i < 3; i++) {
            b->rect[i] = b->pb[i] - b->sunb[i];
            b->vrect[i] = b->vb[i] - b->vsunb[i];
        }
        radius(b->rect, b->polar);
        return;
    }
    if (o.derow < 1 || o.derow > 9) {
        moonstate(r, J, b);
        return;
    }
    jplchk(r, J, 10, b->sunb, vel ? b->vsunb : nullptr);
    jplchk(r, J, o.derow, b->pb, vel ? b->vb : nullptr);
    if (!vel)
        for (int i = 0; i < 3; i++) b->vsunb[i] = b->vb[i] = NAN;
    for (int i = 0; i < 3; i++) {
        b->rect[i] = b->pb[i] - b->sunb[i];
        b->vrect[i] = b->vb[i] - b->vsunb[i];
    }
    radius(b->rect, b->polar);
}

// The request's vectors into the globals of the latest request.
static void keep(const struct bodystate &b, bool sun) {
    for (int i = 0; i < 3; i++) {
        if (sun) {
            psunb[i] = b.sunb[i];
            vsunb[i] = b.vsunb[i];
        }
        pobjh[i] = b.rect[i];
        vobjh[i] = b.vrect[i];
        pobjb[i] = b.pb[i];
        vobjb[i] = b.vb[i];
    }
}

int kepler(double J, struct orbit *o, double rect[], double polar[]) {
    if (o == &earth) return kepjpl(J, o, rect, polar);
    if (o && o->derow == 0) {
        struct bodystate b;
        kepler0(J, o, b.rect, b.polar);
        for (int i = 0; i < 3; i++) {
            rect[i] = pobjb[i] = pobjh[i] = b.rect[i];
            polar[i] = b.polar[i];
        }
        return 0;
    }
    return kepjpl(J, o, rect, polar);
}

int kepjpl(double J, struct orbit *o, double rect[], double polar[]) {
    if (!despk && !opende()) throw failure(J, 10, -1);
    struct bodystate b;
    if (o == &earth) {
        earthstate(mainreader, J, &b);
        keep(b, true);
        for (int i = 0; i < 3; i++) {
            pearthb[i] = b.pb[i];
            vearth[i] = b.vb[i];
        }
        jplchk(mainreader, J, 3, pobjb, vobjb);  // the Earth-Moon barycentre, as before
        jvearth = J;
    } else if (!o || ((o->derow < 1 || o->derow > 9) && o->derow != DEROW_KERNEL)) {
        moonstate(mainreader, J, &b);
        keep(b, true);
    } else {
        orbitstate(mainreader, J, *o, &b);
        keep(b, true);
    }
    eclpolar(b.rect, b.polar);
    for (int i = 0; i < 3; i++) {
        rect[i] = b.rect[i];
        polar[i] = b.polar[i];
    }
    return 0;
}

int velearth(double J) {
    if (J == jvearth) return 0;
    jvearth = J;
    double p[3], pol[3];
    kepler(TDT, &earth, p, pol);  // J is TDT at every call
    return 0;
}
