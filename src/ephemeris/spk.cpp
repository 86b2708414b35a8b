// Reader of JPL's DAF files (SPK ephemerides and binary PCK orientation).
//
// A DAF file is a sequence of 1024-byte records of 128 eight-byte words;
// word addresses are 1-based (word n is bytes 8(n-1) to 8n-1), and so are
// record numbers.
//
//   Record 1, the file record: ID word (bytes 0-7, "DAF/SPK ", "DAF/PCK "
//   or the older "NAIF/DAF"), ND and NI (4-byte integers at 8 and 12: the
//   doubles and integers in each summary), the forward and backward
//   pointers FWARD and BWARD to the first and last summary records (76,
//   80), the first free address (84) and the binary format (88-95,
//   "LTL-IEEE" or "BIG-IEEE").  Every number in the file is in that byte
//   order; old NAIF/DAF files without the format are known by ND = 2.
//
//   Summary records, chained from FWARD: words 1 to 3 hold NEXT (the next
//   summary record, 0 at the end), PREV and NSUM, as doubles; then NSUM
//   summaries of ND doubles and NI packed 4-byte integers each, rounded up
//   to whole words (5 words here, so 25 to a record).  Each is followed by
//   a name record, not read here.
//
//   SPK summary (ND 2, NI 6): start and end of the span covered (seconds
//   past J2000, TDB), target, centre, frame, type, first and last word
//   address of the segment's data.  PCK summary (ND 2, NI 5): start, end,
//   body, frame, type, first, last.
//
//   Types 2 and 3 (Chebyshev): N records of RSIZE words, then the trailer
//   INIT (start of the first record, s), INTLEN (record length, s), RSIZE,
//   N.  A record holds its midpoint and half-length (s), then n
//   coefficients for each of x, y, z (type 2, RSIZE = 2 + 3n) or of x, y, z
//   and their rates per second (type 3, RSIZE = 2 + 6n).
//
// Ephemeris records are chosen and normalised in Julian days on the grid of
// INIT and INTLEN and summed in double (within 7e-15 AU of long double
// sums); orientation records in seconds from their own midpoint and
// half-length, summed in long double as the angles are printed to 16
// digits.
#include "spk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

namespace {

constexpr double JD2000 = 2451545.0;
constexpr double DAYSEC = 86400.0;
constexpr int MAXCOEF = 64;  // coefficients per component
constexpr int NSLOT = 4;     // records kept per segment
// Largest sum of a component's coefficients in absolute value that a record
// may hold: kilometres (or km/s) well beyond any body of a planetary file
// (Pluto stays within 7.5e9 km), radians of any orientation angle.  A record
// beyond it, or with a coefficient that is not finite, is damaged.
constexpr double COEFSUM_MAX = 1e12;
constexpr int NCHEB = 4;     // normalised times whose polynomials are kept
constexpr int NDONE = 2;     // states kept per segment

// Per segment: where its records lie in Julian days, and the ones read.
struct segrec {
    double jdb = 0.0, days = 0.0;  // start of record 0 (JD), record length (days)
    long long rmin = 0, rmax = 0;  // records that the span reaches
    long long held[NSLOT];   // record index in each slot, -1 when empty
    unsigned long used[NSLOT];
    std::vector<double> buf; // NSLOT * rsize words, allocated on first use
    // Per slot, the dates (JD) from[i] to to[i] that recof puts in its
    // record (none while from > to), and the start of the record (JD).
    double from[NSLOT], to[NSLOT], start[NSLOT];
    int last = 0;            // the slot found last
    // The latest states evaluated: one reduction asks for the same body
    // at the same instant several times.
    struct state {
        bool hasv = false;
        double J = NAN, unit = 0.0, p[3], v[3];  // J NAN: empty (equals no date)
    } done[NDONE];
    int next = 0;            // slot of done to fill next
    // Every slot empty.
    segrec() {
        for (int i = 0; i < NSLOT; i++) {
            held[i] = -1;
            used[i] = 0;
            from[i] = 1.0;
            to[i] = 0.0;
            start[i] = 0.0;
        }
    }
};

}  // namespace

struct spkfile {
    int fd = -1;
    bool ownfd = true;  // false in a copy made by spkdup (the original's descriptor)
    int kind = 0;
    bool swap = false;  // file byte order differs from the host's
    std::vector<spkseg> segs;
    int nseg = 0;       // segs.size()
    std::vector<segrec> recs;
    unsigned long tick = 0;
    long reads = 0;
    char why[200] = "";  // reason of the last SPK_READ or SPK_CORRUPT
    // Chebyshev values T and dT/dtc at the last few normalised times, so
    // that records of equal length at the same date share them: in double
    // for ephemerides, in long double for orientation angles.
    // T is made up to nt terms, D (for rates only) up to nd.
    template <class R>
    struct chebval {
        bool ok = false;
        R tc = 0;
        int nt = 0, nd = 0;
        unsigned long used = 0;
        R T[MAXCOEF], D[MAXCOEF];
    };
    chebval<double> chebd[NCHEB];
    chebval<long double> chebl[NCHEB];
    int newd = 0, newl = 0;  // the slot of each used last
};

namespace {

__attribute__((format(printf, 3, 4))) void say(char *why, size_t nwhy, const char *fmt, ...) {
    if (!why || nwhy == 0) return;
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(why, nwhy, fmt, ap);
    va_end(ap);
}

bool hostbig() {
    const uint16_t one = 1;
    unsigned char b[2];
    memcpy(b, &one, 2);
    return b[0] == 0;
}

void flip(unsigned char *b, int n) { std::reverse(b, b + n); }

double getd(const unsigned char *b, bool swap) {
    unsigned char t[8];
    memcpy(t, b, 8);
    if (swap) flip(t, 8);
    double d;
    memcpy(&d, t, 8);
    return d;
}

int32_t geti(const unsigned char *b, bool swap) {
    unsigned char t[4];
    memcpy(t, b, 4);
    if (swap) flip(t, 4);
    int32_t i;
    memcpy(&i, t, 4);
    return i;
}

// Reads exactly n bytes at byte offset off; false on a short read.
bool readat(int fd, void *buf, size_t n, long long off) {
    char *b = static_cast<char *>(buf);
    while (n > 0) {
        ssize_t k = pread(fd, b, n, static_cast<off_t>(off));
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        b += k;
        n -= static_cast<size_t>(k);
        off += k;
    }
    return true;
}

// A double word that must hold a whole number (control words, trailers).
bool whole(double x, int &out) {
    if (!(x >= -2147483648.0 && x < 2147483648.0) || x != std::floor(x)) return false;
    out = static_cast<int>(x);
    return true;
}

// Eight characters of a text field, unprintable ones shown as '?'.
void text8(const unsigned char *b, char out[9]) {
    for (int i = 0; i < 8; i++) out[i] = (b[i] >= 32 && b[i] < 127) ? static_cast<char>(b[i]) : '?';
    out[8] = '\0';
}

void segname(const spkfile &f, int k, char *buf, size_t n) {
    const spkseg &s = f.segs[k];
    if (f.kind == SPK_EPHEMERIS)
        snprintf(buf, n, "segment %d (body %d relative to %d)", k + 1, s.target, s.centre);
    else
        snprintf(buf, n, "segment %d (body %d)", k + 1, s.target);
}

bool evaluated(int type) { return type == 2 || type == 3; }

bool matches(const spkseg &s, int target, int centre) {
    return (target == SPKANY || s.target == target) && (centre == SPKANY || s.centre == centre);
}

// Reads the file record and the chain of summary records into f.segs.
// Returns false with the reason in why.
bool readdir(spkfile &f, long long size, char *why, size_t nwhy) {
    unsigned char frec[1024];
    if (size < 1024 || !readat(f.fd, frec, sizeof frec, 0)) {
        say(why, nwhy, "too short for a DAF file record (%lld bytes)", size);
        return false;
    }
    char id[9], fmt[9];
    text8(frec, id);
    text8(frec + 88, fmt);
    const bool naif = memcmp(frec, "NAIF/DAF", 8) == 0;
    if (!naif && memcmp(frec, "DAF/SPK ", 8) != 0 && memcmp(frec, "DAF/PCK ", 8) != 0) {
        say(why, nwhy, "not a DAF/SPK or DAF/PCK file (ID word \"%s\")", id);
        return false;
    }
    // An integer of the file record read as little- or big-endian.
    auto intas = [&](int at, bool big) { return geti(frec + at, big != hostbig()); };
    bool big;
    if (memcmp(fmt, "LTL-IEEE", 8) == 0) {
        big = false;
    } else if (memcmp(fmt, "BIG-IEEE", 8) == 0) {
        big = true;
    } else if (naif && (intas(8, false) == 2 || intas(8, true) == 2)) {
        big = intas(8, false) != 2;  // older files: the order that gives ND 2
    } else {
        say(why, nwhy, "binary format \"%s\" is neither LTL-IEEE nor BIG-IEEE", fmt);
        return false;
    }
    f.swap = big != hostbig();
    const int nd = geti(frec + 8, f.swap), ni = geti(frec + 12, f.swap);
    if (naif) {
        f.kind = nd == 2 && ni == 6 ? SPK_EPHEMERIS : nd == 2 && ni == 5 ? SPK_ORIENTATION : 0;
        if (!f.kind) {
            say(why, nwhy, "summary format ND %d, NI %d is neither an SPK's (ND 2, NI 6) "
                "nor a PCK's (ND 2, NI 5)", nd, ni);
            return false;
        }
    } else {
        f.kind = frec[4] == 'S' ? SPK_EPHEMERIS : SPK_ORIENTATION;
        const int want = f.kind == SPK_EPHEMERIS ? 6 : 5;
        if (nd != 2 || ni != want) {
            say(why, nwhy, "summary format ND %d, NI %d, not ND 2, NI %d as in a %s file",
                nd, ni, want, f.kind == SPK_EPHEMERIS ? "DAF/SPK" : "DAF/PCK");
            return false;
        }
    }

    const int per = 125 / (nd + (ni + 1) / 2);  // summaries in one record
    const long long nrec = size / 1024;          // whole records in the file
    std::set<int> seen;  // in proportion to the summary records, not to the file
    int recno = geti(frec + 76, f.swap);
    if (recno < 0) {
        say(why, nwhy, "first summary record %d is not a record number", recno);
        return false;
    }
    while (recno != 0) {
        if (recno < 2 || recno > nrec) {
            say(why, nwhy, "summary record %d lies outside the file (%lld whole records; "
                "truncated?)", recno, nrec);
            return false;
        }
        if (!seen.insert(recno).second) {
            say(why, nwhy, "the summary records form a loop (record %d again)", recno);
            return false;
        }
        unsigned char srec[1024];
        if (!readat(f.fd, srec, sizeof srec, 1024LL * (recno - 1))) {
            say(why, nwhy, "cannot read summary record %d", recno);
            return false;
        }
        int next, prev, nsum;
        if (!whole(getd(srec, f.swap), next) || !whole(getd(srec + 8, f.swap), prev) ||
            !whole(getd(srec + 16, f.swap), nsum)) {
            say(why, nwhy, "summary record %d: its pointers or count are not whole numbers",
                recno);
            return false;
        }
        if (nsum < 0 || nsum > per) {
            say(why, nwhy, "summary record %d holds %d summaries, not 0 to %d", recno, nsum, per);
            return false;
        }
        if (next < 0) {
            say(why, nwhy, "summary record %d: next record %d is negative", recno, next);
            return false;
        }
        for (int i = 0; i < nsum; i++) {
            const unsigned char *b = srec + 24 + 40 * i;
            spkseg s{};
            s.et0 = getd(b, f.swap);
            s.et1 = getd(b + 8, f.swap);
            int32_t v[6];
            for (int j = 0; j < ni; j++) v[j] = geti(b + 16 + 4 * j, f.swap);
            if (f.kind == SPK_EPHEMERIS) {
                s.target = v[0];
                s.centre = v[1];
                s.frame = v[2];
                s.type = v[3];
                s.first = v[4];
                s.last = v[5];
            } else {
                s.target = v[0];
                s.centre = 0;
                s.frame = v[1];
                s.type = v[2];
                s.first = v[3];
                s.last = v[4];
            }
            f.segs.push_back(s);
        }
        recno = next;
    }
    if (f.segs.empty()) {
        say(why, nwhy, "no segments");
        return false;
    }
    return true;
}

// Whether record r's own midpoint and half-length (its first two words, s)
// are where the segment's INIT and INTLEN put it; a record elsewhere means
// a damaged file.  Writers' rounding is allowed for.
bool recordfits(const spkseg &s, long long r, double mid, double radius) {
    const double want = s.init + (static_cast<double>(r) + 0.5) * s.intlen;
    const double tol = 1e-3 + 1e-15 * std::fabs(want);
    return std::fabs(mid - want) <= tol && std::fabs(radius - 0.5 * s.intlen) <= tol;
}

void misfit(const spkfile &f, int k, long long r, double mid, double radius, char *why,
            size_t nwhy) {
    const spkseg &s = f.segs[k];
    char name[80];
    segname(f, k, name, sizeof name);
    if (!std::isfinite(mid) || !std::isfinite(radius)) {
        say(why, nwhy, "%s, record %lld of %d: damaged record (its midpoint or radius is not a "
            "finite number)", name, r + 1, s.nrec);
        return;
    }
    say(why, nwhy, "%s, record %lld of %d: midpoint %.17g s and radius %.17g s do not match "
        "the segment's start %.17g s and record length %.17g s (corrupt file)", name, r + 1,
        s.nrec, mid, radius, s.init, s.intlen);
}

// Checks every segment's span and addresses, and reads and checks the
// trailers of the Chebyshev segments.
bool readsegs(spkfile &f, long long size, char *why, size_t nwhy) {
    const long long words = size / 8;
    const int nseg = static_cast<int>(f.segs.size());
    char name[80];
    for (int k = 0; k < nseg; k++) {
        const spkseg &s = f.segs[k];
        segname(f, k, name, sizeof name);
        if (!std::isfinite(s.et0) || !std::isfinite(s.et1)) {
            say(why, nwhy, "%s: its span is not a finite number of seconds", name);
            return false;
        }
        if (s.et0 > s.et1) {
            say(why, nwhy, "%s: its span ends (%.3f s) before it begins (%.3f s)", name, s.et1,
                s.et0);
            return false;
        }
        if (s.first < 1 || s.first > s.last) {
            say(why, nwhy, "%s: first word address %d is not from 1 to its last, %d", name,
                s.first, s.last);
            return false;
        }
        if (s.last > words) {
            say(why, nwhy, "%s: words %d to %d lie beyond the end of the file (%lld words; "
                "truncated?)", name, s.first, s.last, words);
            return false;
        }
    }
    std::vector<int> order(nseg);
    for (int k = 0; k < nseg; k++) order[k] = k;
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return f.segs[a].first < f.segs[b].first; });
    for (int j = 1; j < nseg; j++) {
        const spkseg &a = f.segs[order[j - 1]], &b = f.segs[order[j]];
        if (b.first <= a.last) {
            say(why, nwhy, "segments %d (words %d to %d) and %d (words %d to %d) overlap",
                order[j - 1] + 1, a.first, a.last, order[j] + 1, b.first, b.last);
            return false;
        }
    }

    for (int k = 0; k < nseg; k++) {
        spkseg &s = f.segs[k];
        if (!evaluated(s.type)) continue;
        segname(f, k, name, sizeof name);
        const long long len = static_cast<long long>(s.last) - s.first + 1;
        unsigned char tb[32];
        if (len < 4 || !readat(f.fd, tb, sizeof tb, 8LL * (s.last - 4))) {
            say(why, nwhy, "%s: %lld words cannot hold a trailer", name, len);
            return false;
        }
        const double init = getd(tb, f.swap), intlen = getd(tb + 8, f.swap);
        const double rs = getd(tb + 16, f.swap), nr = getd(tb + 24, f.swap);
        int rsize, nrec;
        if (!whole(rs, rsize) || !whole(nr, nrec)) {
            // Each value as what it is: a whole number beyond the counter's
            // range in full, anything else to its last digit.
            char a[40], b[40];
            for (auto p : {std::make_pair(rs, a), std::make_pair(nr, b)}) {
                if (std::isfinite(p.first) && p.first == std::floor(p.first) && std::fabs(p.first) < 1e300)
                    snprintf(p.second, 40, "%.0f", p.first);
                else
                    snprintf(p.second, 40, "%.17g", p.first);
            }
            say(why, nwhy, "%s: record size %s or record count %s is not a whole number from "
                "%d to %d", name, a, b, INT32_MIN, INT32_MAX);
            return false;
        }
        if (rsize < 1 || nrec < 1) {
            say(why, nwhy, "%s: record size %d or record count %d is not positive", name, rsize,
                nrec);
            return false;
        }
        if (!std::isfinite(init) || !(intlen > 0.0) || !std::isfinite(intlen)) {
            say(why, nwhy, "%s: records begin at %g s and last %g s", name, init, intlen);
            return false;
        }
        const int per = s.type == 2 ? 3 : 6;  // coefficient sets per record
        const int n = (rsize - 2) / per;
        if (n < 1 || rsize != 2 + per * n) {
            say(why, nwhy, "%s: record size %d does not fit type %d (2 + %dn words)", name, rsize,
                s.type, per);
            return false;
        }
        if (n > MAXCOEF) {
            say(why, nwhy, "%s: %d coefficients per component, more than %d", name, n, MAXCOEF);
            return false;
        }
        if (len != static_cast<long long>(nrec) * rsize + 4) {
            say(why, nwhy, "%s: %d records of %d words and the trailer need %lld words, the "
                "segment has %lld", name, nrec, rsize, static_cast<long long>(nrec) * rsize + 4,
                len);
            return false;
        }
        // The span must lie within the records (allowing for rounding in
        // the writer's times), or dates in it would be extrapolated.
        const double end = init + nrec * intlen, slack = 1e-6 * intlen;
        if (s.et0 < init - slack || s.et1 > end + slack) {
            say(why, nwhy, "%s: its span (%.3f to %.3f s) reaches outside its records "
                "(%.3f to %.3f s)", name, s.et0, s.et1, init, end);
            return false;
        }
        s.init = init;
        s.intlen = intlen;
        s.rsize = rsize;
        s.nrec = nrec;
        s.ncoef = n;
        // The first and last record must sit where INIT and INTLEN say.
        for (long long r : {0LL, static_cast<long long>(nrec) - 1}) {
            unsigned char mb[16];
            if (!readat(f.fd, mb, sizeof mb, 8LL * (s.first - 1 + r * rsize))) {
                say(why, nwhy, "%s: record %lld cannot be read", name, r + 1);
                return false;
            }
            const double mid = getd(mb, f.swap), radius = getd(mb + 8, f.swap);
            if (!recordfits(s, r, mid, radius)) {
                misfit(f, k, r, mid, radius, why, nwhy);
                return false;
            }
        }
    }
    return true;
}

// The record of segment k whose interval holds J (the later one at a
// boundary), kept within the records the segment's span uses.
long long recof(const spkfile &f, int k, double J) {
    const spkseg &s = f.segs[k];
    const segrec &c = f.recs[k];
    const double et = (J - JD2000) * DAYSEC;
    double rd = f.kind == SPK_EPHEMERIS ? std::floor((J - c.jdb) / c.days)
                                        : std::floor((et - s.init) / s.intlen);
    if (!(rd >= c.rmin)) rd = static_cast<double>(c.rmin);
    if (rd > c.rmax) rd = static_cast<double>(c.rmax);
    return static_cast<long long>(rd);
}

// Dates from *a to *b (JD) that recof puts in record r of segment k, found
// from the record's nominal ends to the double: the dates of a record form
// one interval, as recof never decreases with the date.  Both ends are
// checked with recof, so the interval is never too wide; it is left empty
// (*a > *b) when an end is not found within a few doubles of its nominal
// place, and narrower than the whole when the search stops short.
void reach(const spkfile &f, int k, long long r, double *a, double *b) {
    const spkseg &s = f.segs[k];
    const segrec &c = f.recs[k];
    const double rd = static_cast<double>(r);
    double lo, hi;  // nominal start of r and of the next record
    if (f.kind == SPK_EPHEMERIS) {
        lo = c.jdb + rd * c.days;
        hi = c.jdb + (rd + 1.0) * c.days;
    } else {
        lo = (s.init + rd * s.intlen) / DAYSEC + JD2000;
        hi = (s.init + (rd + 1.0) * s.intlen) / DAYSEC + JD2000;
    }
    constexpr int STEPS = 8;
    *a = 1.0;
    *b = 0.0;
    // First date of r: up to one in r, then down while the one before is.
    int n = 0;
    while (recof(f, k, lo) < r && n++ < STEPS) lo = std::nextafter(lo, HUGE_VAL);
    while (recof(f, k, lo) > r && n++ < STEPS) lo = std::nextafter(lo, -HUGE_VAL);
    if (recof(f, k, lo) != r) return;
    for (n = 0; n < STEPS; n++) {
        const double d = std::nextafter(lo, -HUGE_VAL);
        if (recof(f, k, d) != r) break;
        lo = d;
    }
    // Last date of r: down to one in r, then up while the one after is.
    n = 0;
    while (recof(f, k, hi) > r && n++ < STEPS) hi = std::nextafter(hi, -HUGE_VAL);
    while (recof(f, k, hi) < r && n++ < STEPS) hi = std::nextafter(hi, HUGE_VAL);
    if (recof(f, k, hi) != r) return;
    for (n = 0; n < STEPS; n++) {
        const double u = std::nextafter(hi, HUGE_VAL);
        if (recof(f, k, u) != r) break;
        hi = u;
    }
    *a = lo;
    *b = hi;
}

// Record r of segment k, from memory or read into the least recently used
// slot (its index into *slot); null when the read falls short or the record
// is not the one its place says (the slot is then left empty, the reason in
// f.why).
const double *record(spkfile &f, int k, long long r, int *err, int *slot) {
    const spkseg &s = f.segs[k];
    segrec &c = f.recs[k];
    const int rs = s.rsize;
    for (int i = 0; i < NSLOT; i++) {
        if (c.held[i] == r) {
            c.used[i] = ++f.tick;
            *slot = i;
            return &c.buf[static_cast<size_t>(i) * rs];
        }
    }
    if (c.buf.empty()) c.buf.assign(static_cast<size_t>(NSLOT) * rs, 0.0);
    int j = 0;
    for (int i = 1; i < NSLOT; i++)
        if (c.used[i] < c.used[j]) j = i;
    c.held[j] = -1;
    c.from[j] = 1.0;
    c.to[j] = 0.0;
    double *b = &c.buf[static_cast<size_t>(j) * rs];
    f.reads++;
    if (!readat(f.fd, b, sizeof(double) * rs, 8LL * (s.first - 1 + r * rs))) {
        char name[80];
        segname(f, k, name, sizeof name);
        say(f.why, sizeof f.why, "%s, record %lld of %d: cannot be read (file cut short?)",
            name, r + 1, s.nrec);
        *err = SPK_READ;
        return nullptr;
    }
    if (f.swap) {
        unsigned char *u = reinterpret_cast<unsigned char *>(b);
        for (int w = 0; w < rs; w++) flip(u + 8 * w, 8);
    }
    if (!recordfits(s, r, b[0], b[1])) {
        misfit(f, k, r, b[0], b[1], f.why, sizeof f.why);
        *err = SPK_CORRUPT;
        return nullptr;
    }
    // Each component's coefficients, summed in absolute value, bound the
    // component over the record: a damaged word shows as a sum that is not
    // finite or that no body could reach.
    for (int part = 0; part < (rs - 2) / s.ncoef; part++) {
        double sum = 0.0;
        for (int w = 0; w < s.ncoef; w++) sum += std::fabs(b[2 + part * s.ncoef + w]);
        if (!(sum <= COEFSUM_MAX)) {
            char name[80];
            segname(f, k, name, sizeof name);
            if (std::isfinite(sum))
                say(f.why, sizeof f.why, "%s, record %lld of %d: damaged record (coefficients of "
                    "component %d sum to %.3g, beyond any body)", name, r + 1, s.nrec, part + 1, sum);
            else
                say(f.why, sizeof f.why, "%s, record %lld of %d: damaged record (a coefficient of "
                    "component %d is not a finite number)", name, r + 1, s.nrec, part + 1);
            *err = SPK_CORRUPT;
            return nullptr;
        }
    }
    c.held[j] = r;
    c.used[j] = ++f.tick;
    reach(f, k, r, &c.from[j], &c.to[j]);
    c.start[j] = c.jdb + static_cast<double>(r) * c.days;
    *slot = j;
    return b;
}

// T0..Tn-1, and their derivatives when rates is set, at tc: from the slot
// of slots that holds tc (a slot holds each tc at most once) or computed
// into the least recently used one.
template <class R>
const spkfile::chebval<R> &cheb(spkfile::chebval<R> (&slots)[NCHEB], int &newest,
                                unsigned long &tick, R tc, int n, bool rates) {
    spkfile::chebval<R> *v = nullptr;
    if (slots[newest].ok && slots[newest].tc == tc) {
        v = &slots[newest];
    } else {
        for (spkfile::chebval<R> &c : slots) {
            if (c.ok && c.tc == tc) {
                v = &c;
                break;
            }
        }
    }
    if (!v) {
        v = &slots[0];
        for (spkfile::chebval<R> &c : slots)
            if (c.used < v->used) v = &c;
        v->ok = true;
        v->tc = tc;
        v->T[0] = 1;
        v->T[1] = tc;
        v->D[0] = 0;
        v->D[1] = 1;
        v->nt = v->nd = 2;
    }
    v->used = ++tick;
    newest = static_cast<int>(v - slots);
    // Each term from the two before it, carried in locals.
    R *t = v->T, *d = v->D;
    if (v->nt < n) {
        R t1 = t[v->nt - 1], t2 = t[v->nt - 2];
#pragma GCC unroll 4
        for (int k = v->nt; k < n; k++) {
            const R tk = 2 * tc * t1 - t2;
            t[k] = tk;
            t2 = t1;
            t1 = tk;
        }
        v->nt = n;
    }
    if (rates && v->nd < n) {
        R d1 = d[v->nd - 1], d2 = d[v->nd - 2];
        for (int k = v->nd; k < n; k++) {
            const R dk = 2 * tc * d1 + 2 * t[k - 1] - d2;
            d[k] = dk;
            d2 = d1;
            d1 = dk;
        }
        v->nd = n;
    }
    return *v;
}

// Positions (p) and rates per normalised time (v) of a record's three
// components from the polynomial values T and D, side by side, each
// component summed from its highest term down.  Type 2 records give the
// rates from the derivatives D; type 3 records hold rate coefficients of
// their own, summed with T.
template <class R>
void chebsum(const double *rec, int n, int type, const R *T, const R *D, R p[3], R v[3]) {
    const double *c0 = rec + 2, *c1 = c0 + n, *c2 = c1 + n;
    const double *r0 = type == 2 ? c0 : c2 + n, *r1 = r0 + n, *r2 = r1 + n;
    const R *w = type == 2 ? D : T;
    R a0 = 0, a1 = 0, a2 = 0, b0 = 0, b1 = 0, b2 = 0;
#pragma GCC unroll 4
    for (int j = n - 1; j >= 0; j--) {
        a0 += c0[j] * T[j];
        a1 += c1[j] * T[j];
        a2 += c2[j] * T[j];
        b0 += r0[j] * w[j];
        b1 += r1[j] * w[j];
        b2 += r2[j] * w[j];
    }
    p[0] = a0;
    p[1] = a1;
    p[2] = a2;
    v[0] = b0;
    v[1] = b1;
    v[2] = b2;
}

// The positions alone of chebsum, by the same sums.
template <class R>
void chebpos(const double *rec, int n, const R *T, R p[3]) {
    const double *c0 = rec + 2, *c1 = c0 + n, *c2 = c1 + n;
    R a0 = 0, a1 = 0, a2 = 0;
#pragma GCC unroll 4
    for (int j = n - 1; j >= 0; j--) {
        a0 += c0[j] * T[j];
        a1 += c1[j] * T[j];
        a2 += c2[j] * T[j];
    }
    p[0] = a0;
    p[1] = a1;
    p[2] = a2;
}

}  // namespace

spkfile *spkopen(const char *path, char *why, size_t nwhy) {
    if (why && nwhy) why[0] = '\0';
    // Without waiting on a FIFO: it is refused below as not a regular file.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        say(why, nwhy, "cannot open: %s", strerror(errno));
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        say(why, nwhy, "cannot read its size: %s", strerror(errno));
        close(fd);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        say(why, nwhy, "not a regular file");
        close(fd);
        return nullptr;
    }
    spkfile *f = new spkfile;
    f->fd = fd;
    const long long size = st.st_size;
    if (!readdir(*f, size, why, nwhy) || !readsegs(*f, size, why, nwhy)) {
        spkclose(f);
        return nullptr;
    }
    f->nseg = static_cast<int>(f->segs.size());
    f->recs.resize(f->segs.size());
    for (size_t k = 0; k < f->segs.size(); k++) {
        const spkseg &s = f->segs[k];
        segrec &c = f->recs[k];
        if (!evaluated(s.type)) continue;
        c.jdb = s.init / DAYSEC + JD2000;
        c.days = s.intlen / DAYSEC;
        // First and last record the span reaches; the end of the span
        // belongs to the record that ends there.
        const double last = s.nrec - 1;
        const double r0 = std::floor((s.et0 - s.init) / s.intlen);
        const double r1 = std::ceil((s.et1 - s.init) / s.intlen) - 1.0;
        c.rmin = static_cast<long long>(std::min(std::max(r0, 0.0), last));
        c.rmax = static_cast<long long>(std::min(std::max(r1, 0.0), last));
        if (c.rmax < c.rmin) c.rmax = c.rmin;
    }
    return f;
}

void spkclose(spkfile *f) {
    if (!f) return;
    if (f->fd >= 0 && f->ownfd) close(f->fd);
    delete f;
}

spkfile *spkdup(const spkfile *f) {
    if (!f) return nullptr;
    spkfile *g = new spkfile;
    g->fd = f->fd;
    g->ownfd = false;
    g->kind = f->kind;
    g->swap = f->swap;
    g->segs = f->segs;
    g->nseg = f->nseg;
    g->recs.resize(f->recs.size());
    for (size_t k = 0; k < f->recs.size(); k++) {
        segrec &c = g->recs[k];
        const segrec &o = f->recs[k];
        c.jdb = o.jdb;
        c.days = o.days;
        c.rmin = o.rmin;
        c.rmax = o.rmax;
    }
    return g;
}

int spkkind(const spkfile *f) { return f->kind; }

int spkcount(const spkfile *f) { return f->nseg; }

const spkseg *spksegment(const spkfile *f, int k) {
    if (k < 0 || k >= spkcount(f)) return nullptr;
    return &f->segs[k];
}

bool spkhas(const spkfile *f, int target, int centre) {
    for (const spkseg &s : f->segs)
        if (matches(s, target, centre)) return true;
    return false;
}

int spkfind(const spkfile *f, int target, int centre, double J) {
    const double et = (J - JD2000) * DAYSEC;
    for (int k = spkcount(f) - 1; k >= 0; k--) {
        const spkseg &s = f->segs[k];
        if (matches(s, target, centre) && et >= s.et0 && et <= s.et1) return k;
    }
    return -1;
}

int spkspan(const spkfile *f, int target, int centre, double *J0, double *J1) {
    bool any = false;
    double e0 = 0.0, e1 = 0.0;
    for (const spkseg &s : f->segs) {
        if (!matches(s, target, centre)) continue;
        e0 = any ? std::min(e0, s.et0) : s.et0;
        e1 = any ? std::max(e1, s.et1) : s.et1;
        any = true;
    }
    if (!any) return -1;
    *J0 = e0 / DAYSEC + JD2000;
    *J1 = e1 / DAYSEC + JD2000;
    return 0;
}

double spkfirst(const spkfile *f) {
    double e0 = f->segs[0].et0;
    for (const spkseg &s : f->segs) e0 = std::min(e0, s.et0);
    return e0 / DAYSEC + JD2000;
}

int spkunsupported(const spkfile *f, int target, int centre) {
    for (int k = 0; k < spkcount(f); k++)
        if (matches(f->segs[k], target, centre) && !evaluated(f->segs[k].type)) return k;
    return -1;
}

namespace {

// recfor for a date outside the record of the slot found last.
__attribute__((noinline)) const double *recfind(spkfile &f, int k, double J, int *slot,
                                                 int *err) {
    segrec &c = f.recs[k];
    int i = 0;
    while (i < NSLOT && !(J >= c.from[i] && J <= c.to[i])) i++;
    const double *rec;
    if (i < NSLOT) {
        c.used[i] = ++f.tick;
        rec = &c.buf[static_cast<size_t>(i) * f.segs[k].rsize];
    } else {
        rec = record(f, k, recof(f, k, J), err, &i);
        if (!rec) return nullptr;
    }
    c.last = i;
    *slot = i;
    return rec;
}

// The record of segment k that holds J, as record(recof(J)) gives it, and
// its slot into *slot: a record in memory is known by the dates it covers
// (the slot found last tried first), without working out its index.
inline const double *recfor(spkfile &f, int k, double J, int *slot, int *err) {
    segrec &c = f.recs[k];
    const int i = c.last;
    if (!(J >= c.from[i] && J <= c.to[i])) return recfind(f, k, J, slot, err);
    c.used[i] = ++f.tick;
    *slot = i;
    return &c.buf[static_cast<size_t>(i) * f.segs[k].rsize];
}

}  // namespace

long long spkrecord(const spkfile *f, int k, double J) {
    if (k < 0 || k >= spkcount(f)) return -1;
    const spkseg &s = f->segs[k];
    const double et = (J - JD2000) * DAYSEC;
    if (!evaluated(s.type) || !(et >= s.et0 && et <= s.et1)) return -1;
    return recof(*f, k, J);
}

// Each record is checked against its segment when it is first read.
int spkeval(spkfile *f, int k, double J, double unit, double p[3], double v[3]) {
    if (k < 0 || k >= spkcount(f)) return SPK_OUTSIDE;
    // A state kept passed the checks below when it was made.
    segrec &c = f->recs[k];
    for (const segrec::state &d : c.done) {
        if (d.J == J && d.unit == unit && (d.hasv || !v)) {
            for (int i = 0; i < 3; i++) {
                p[i] = d.p[i];
                if (v) v[i] = d.v[i];
            }
            return SPK_OK;
        }
    }
    const spkseg &s = f->segs[k];
    if (!evaluated(s.type)) return SPK_TYPE;
    const double et = (J - JD2000) * DAYSEC;
    if (!(et >= s.et0 && et <= s.et1)) return SPK_OUTSIDE;
    const bool eph = f->kind == SPK_EPHEMERIS;

    int slot = 0, err = SPK_OK;
    const double *rec = recfor(*f, k, J, &slot, &err);
    if (!rec) return err;

    const int n = s.ncoef;
    // Made into the kept state that is the oldest (nothing fails once a
    // value is written), then copied out.
    segrec::state &st = c.done[c.next];
    if (eph) {
        // Double sums: they agree with long double ones to a unit in the
        // last place and run several times faster.
        const double tc = 2.0 * (J - c.start[slot]) / c.days - 1.0;
        const spkfile::chebval<double> &cv =
            cheb(f->chebd, f->newd, f->tick, tc, n, v && s.type == 2);
        double a[3], b[3];
        if (v) {
            chebsum(rec, n, s.type, cv.T, cv.D, a, b);
            for (int i = 0; i < 3; i++) {
                st.p[i] = a[i] / unit;
                st.v[i] = s.type == 2 ? b[i] / (0.5 * c.days * unit) : b[i] * 86400.0 / unit;
            }
        } else {
            // No rates: none are kept (the state is marked without them).
            chebpos(rec, n, cv.T, a);
            for (int i = 0; i < 3; i++) st.p[i] = a[i] / unit;
        }
    } else {
        // Orientation angles, printed to 16 digits: long double sums, in
        // seconds from the record's own midpoint.
        const double mid = rec[0], radius = rec[1];
        if (!(radius > 0.0)) return SPK_BADREC;
        const long double etl = (static_cast<long double>(J) - 2451545.0L) * 86400.0L;
        const long double tc = (etl - mid) / radius, rate = 86400.0L / radius;
        const spkfile::chebval<long double> &cv =
            cheb(f->chebl, f->newl, f->tick, tc, n, s.type == 2);
        long double a[3], b[3];
        chebsum(rec, n, s.type, cv.T, cv.D, a, b);
        for (int i = 0; i < 3; i++) {
            st.p[i] = static_cast<double>(a[i] / unit);
            st.v[i] = s.type == 2 ? static_cast<double>(b[i] * rate / unit)
                                  : static_cast<double>(b[i] * 86400.0L / unit);
        }
    }
    c.next = c.next + 1 == NDONE ? 0 : c.next + 1;
    st.hasv = v != nullptr || !eph;
    st.J = J;
    st.unit = unit;
    for (int i = 0; i < 3; i++) {
        p[i] = st.p[i];
        if (v) v[i] = st.v[i];
    }
    return SPK_OK;
}

int spkready(spkfile *f, int k, double J) {
    if (k < 0 || k >= spkcount(f)) return SPK_OUTSIDE;
    const spkseg &s = f->segs[k];
    if (!evaluated(s.type)) return SPK_TYPE;
    const double et = (J - JD2000) * DAYSEC;
    if (!(et >= s.et0 && et <= s.et1)) return SPK_OUTSIDE;
    int slot = 0, err = SPK_OK;
    const double *rec = recfor(*f, k, J, &slot, &err);
    if (!rec) return err;
    // An orientation record with a half-length that is not positive cannot
    // be evaluated.
    if (f->kind != SPK_EPHEMERIS && !(rec[1] > 0.0)) return SPK_BADREC;
    return SPK_OK;
}

int spkstate(spkfile *f, int target, int centre, double J, double unit, double p[3],
             double v[3]) {
    const int k = spkfind(f, target, centre, J);
    if (k < 0) return SPK_OUTSIDE;
    return spkeval(f, k, J, unit, p, v);
}

long spkreads(const spkfile *f) { return f->reads; }

const char *spkwhy(const spkfile *f) { return f->why; }
