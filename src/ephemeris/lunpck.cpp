// Lunar orientation angles (phi, theta, psi) from a binary PCK file of
// type 2 (Chebyshev), such as JPL's moon_pa_de430_1550_2650.bpc.
//
// The file is a DAF: a 1024-byte file record (identification "DAF/PCK ",
// ND = 2 doubles and NI = 5 integers per summary, binary format
// "LTL-IEEE"), then linked summary records.  Each segment's summary holds
// its start and end (seconds past J2000, TDB), body, frame, data type and
// first and last word addresses.  A type 2 segment is a run of records of
// RSIZE words (midpoint, half-length in seconds, then the Chebyshev
// coefficients of the three angles) followed by the trailer INIT, INTLEN,
// RSIZE, N.
//
// The file is opened on the first request and kept open with its segment
// list; a failed open or a bad file is tried again on the next request, and
// a change of lpfile opens the new file.
#include "ephemeris/lunpck.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

char lpfile[128] = "moon_pa_de430_1550_2650.bpc";

namespace {

struct pckseg {
    double et0, et1;  // seconds past J2000 covered by the segment
    int type;
    int first, last;  // word addresses, 1-based
};

int lpfd = -1;                 // open descriptor, -1 when none
std::string lpname;            // name of the open file
std::vector<pckseg> lpsegs;    // segments in file order

constexpr int MAXCOEF = 64;    // largest number of coefficients per angle

bool readat(int fd, long long off, void *buf, size_t n)
{
    if (lseek(fd, (off_t)off, SEEK_SET) != (off_t)off)
        return false;
    size_t got = 0;
    char *p = static_cast<char *>(buf);
    while (got < n) {
        ssize_t k = read(fd, p + got, n - got);
        if (k <= 0)
            return false;
        got += (size_t)k;
    }
    return true;
}

int32_t getint(const unsigned char *b)
{
    int32_t v;
    memcpy(&v, b, 4);
    return v;
}

// A double word that should hold a whole number (DAF control words and
// segment trailers); false when it is not a representable int.
bool wordint(double x, int &out)
{
    if (!(x >= -2147483648.0 && x < 2147483648.0) || x != floor(x))
        return false;
    out = (int)x;
    return true;
}

void lpclose()
{
    if (lpfd >= 0)
        close(lpfd);
    lpfd = -1;
    lpname.clear();
    lpsegs.clear();
}

// Opens lpfile and reads its segment list.  Returns 0, or a negative value
// after printing the reason.
int lpopen()
{
    lpclose();
    int fd = open(lpfile, O_RDONLY);
    if (fd < 0) {
        printf("Can't open lunar orientation file <%s>\n", lpfile);
        return -1;
    }
    unsigned char frec[1024];
    if (!readat(fd, 0, frec, sizeof frec)) {
        printf("Lunar orientation file <%s>: too short for a DAF file record\n",
               lpfile);
        close(fd);
        return -1;
    }
    if (memcmp(frec, "DAF/PCK ", 8) != 0) {
        printf("Lunar orientation file <%s>: not a binary PCK (DAF/PCK) file\n",
               lpfile);
        close(fd);
        return -2;
    }
    if (memcmp(frec + 88, "BIG-IEEE", 8) == 0) {
        printf("Lunar orientation file <%s>: big-endian, not LTL-IEEE\n",
               lpfile);
        close(fd);
        return -2;
    }
    int nd = getint(frec + 8), ni = getint(frec + 12);
    if (nd != 2 || ni != 5) {
        printf("Lunar orientation file <%s>: summary format ND %d NI %d, "
               "not ND 2 NI 5\n", lpfile, nd, ni);
        close(fd);
        return -2;
    }
    int fward = getint(frec + 76);

    // Walk the chain of summary records; each starts with NEXT, PREV, NSUM
    // and holds summaries of 5 doubles (2 doubles and 5 packed integers).
    std::vector<pckseg> segs;
    int recno = fward;
    int nrec = 0;
    while (recno > 0) {
        double srec[128];
        if (++nrec > 100000 ||
            !readat(fd, 1024LL * (recno - 1), srec, sizeof srec)) {
            printf("Lunar orientation file <%s>: cannot read summary record %d\n",
                   lpfile, recno);
            close(fd);
            return -1;
        }
        int nsum, next;
        if (!wordint(srec[2], nsum) || !wordint(srec[0], next) || nsum < 0 ||
            nsum > 25) {
            printf("Lunar orientation file <%s>: bad summary record %d\n",
                   lpfile, recno);
            close(fd);
            return -2;
        }
        for (int i = 0; i < nsum; i++) {
            const double *s = srec + 3 + 5 * i;
            unsigned char ib[20];
            memcpy(ib, s + 2, sizeof ib);
            pckseg g;
            g.et0 = s[0];
            g.et1 = s[1];
            g.type = getint(ib + 8);
            g.first = getint(ib + 12);
            g.last = getint(ib + 16);
            segs.push_back(g);
        }
        recno = next;
    }
    if (segs.empty()) {
        printf("Lunar orientation file <%s>: no segments\n", lpfile);
        close(fd);
        return -2;
    }
    lpfd = fd;
    lpname = lpfile;
    lpsegs = segs;
    return 0;
}

}  // namespace

int lunpck(double J, double p[], double v[])
{
    if (lpfd < 0 || lpname != lpfile) {
        int rc = lpopen();
        if (rc < 0)
            return rc;
    }

    // Seconds past J2000 (TDB).  A later segment takes precedence over an
    // earlier one that covers the same date.
    double et = (J - 2451545.0) * 86400.0;
    const pckseg *g = nullptr;
    for (auto it = lpsegs.rbegin(); it != lpsegs.rend(); ++it) {
        if (it->et0 <= et && et <= it->et1) {
            g = &*it;
            break;
        }
    }
    if (!g) {
        printf("Lunar orientation file <%s>: JD %.8f is outside its segments\n",
               lpname.c_str(), J);
        return -3;
    }
    if (g->type != 2) {
        printf("Lunar orientation file <%s>: segment of type %d, "
               "not type 2 (Chebyshev)\n", lpname.c_str(), g->type);
        return -2;
    }

    // Trailer: INIT, INTLEN, RSIZE, N.
    double tr[4];
    if (g->last < 4 || !readat(lpfd, 8LL * (g->last - 4), tr, sizeof tr)) {
        printf("Lunar orientation file <%s>: cannot read segment trailer\n",
               lpname.c_str());
        return -1;
    }
    double init = tr[0], intlen = tr[1];
    int rsize = 0, nrec = 0;
    bool whole = wordint(tr[2], rsize) && wordint(tr[3], nrec);
    int n = (rsize - 2) / 3;
    if (!whole || !std::isfinite(init) || !(intlen > 0.0) ||
        rsize != 2 + 3 * n || n < 1 || n > MAXCOEF ||
        nrec < 1 ||
        (long long)g->last - g->first + 1 != (long long)rsize * nrec + 4) {
        printf("Lunar orientation file <%s>: bad segment trailer\n",
               lpname.c_str());
        return -2;
    }

    // The end of the segment belongs to its last record.
    double rd = floor((et - init) / intlen);
    long long r = rd < 0.0 ? 0 : rd >= nrec ? nrec - 1 : (long long)rd;

    double rec[2 + 3 * MAXCOEF];
    if (!readat(lpfd, 8LL * (g->first - 1 + r * rsize), rec,
                sizeof(double) * rsize)) {
        printf("Lunar orientation file <%s>: cannot read record %lld\n",
               lpname.c_str(), r);
        return -1;
    }
    double mid = rec[0], radius = rec[1];
    if (!(radius > 0.0)) {
        printf("Lunar orientation file <%s>: bad record %lld\n",
               lpname.c_str(), r);
        return -2;
    }

    long double etl = ((long double)J - 2451545.0L) * 86400.0L;
    long double tc = (etl - mid) / radius;
    long double T[MAXCOEF], D[MAXCOEF];
    T[0] = 1.0L;
    D[0] = 0.0L;
    if (n > 1) {
        T[1] = tc;
        D[1] = 1.0L;
    }
    for (int k = 2; k < n; k++) {
        T[k] = 2.0L * tc * T[k - 1] - T[k - 2];
        D[k] = 2.0L * tc * D[k - 1] + 2.0L * T[k - 1] - D[k - 2];
    }
    // d/dJ = 86400 / radius d/dtc
    long double rate = 86400.0L / radius;
    for (int i = 0; i < 3; i++) {
        const double *c = rec + 2 + i * n;
        long double a = 0.0L, b = 0.0L;
        for (int k = n - 1; k >= 0; k--) {
            a += c[k] * T[k];
            b += c[k] * D[k];
        }
        p[i] = (double)a;
        v[i] = (double)(b * rate);
    }
    return 0;
}
