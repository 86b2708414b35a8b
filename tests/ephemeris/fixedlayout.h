// A reference reader for the tests: the DE430 word-address table and the
// record arithmetic that the program used before it read the DAF
// directory, and the lunar angles the way the old PCK reader formed them.
// The program's results must stay identical to these, bit for bit.
#ifndef ORL_TESTS_FIXEDLAYOUT_H
#define ORL_TESTS_FIXEDLAYOUT_H

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <string>

// First word, last word, days per record, words per record, number of
// records of DE430's segments (row k is element k - 1).
const int fixobjs[14][5] = {
    {641, 2210500, 8, 44, 50224},        {2210501, 3014088, 16, 32, 25112},
    {3014089, 4043684, 16, 41, 25112},   {4043685, 4483148, 32, 35, 12556},
    {4483149, 4809608, 32, 26, 12556},   {4809609, 5098400, 32, 23, 12556},
    {5098401, 5349524, 32, 20, 12556},   {5349525, 5600648, 32, 20, 12556},
    {5600649, 5851772, 32, 20, 12556},   {5851773, 6730696, 16, 35, 25112},
    {6730697, 10849068, 4, 41, 100448},  {10849069, 14967440, 4, 41, 100448},
    {14967441, 14967452, 401792, 8, 1},  {14967453, 14967464, 401792, 8, 1},
};
// Start of the first record of every segment of the layout (JD).
const double FIXJDB = 2287184.5;

// Position (AU of au_km) and velocity (AU/day) of row at J from the file of
// DE430's layout at path, as the fixed-layout reader gave them; false for
// a date outside the records or a failed read.
inline bool refjpl(const std::string &path, double J, int row, double au_km, double p[3],
                   double v[3]) {
    static int fd = -1;
    static std::string open_path;
    if (fd < 0 || open_path != path) {
        if (fd >= 0) close(fd);
        fd = open(path.c_str(), O_RDONLY);
        open_path = path;
        if (fd < 0) return false;
    }
    if (row < 1 || row > 14 || !(J >= FIXJDB)) return false;
    const int *o = fixobjs[row - 1];
    const int days = o[2], rsize = o[3];
    const int n = (rsize - 2) / 3;
    const double rd = std::floor((J - FIXJDB) / days);
    if (!(rd < o[4])) return false;
    const int r = static_cast<int>(rd);
    double cof[3 * 18];
    const off_t off = static_cast<off_t>(8) * (o[0] + 1) + static_cast<off_t>(8) * rsize * r;
    if (pread(fd, cof, sizeof(double) * 3 * n, off) != static_cast<ssize_t>(sizeof(double) * 3 * n))
        return false;
    long double t[18], d[18];
    const long double tc = 2.0L * (J - (FIXJDB + static_cast<double>(r) * days)) / days - 1.0L;
    t[0] = 1.0L;
    t[1] = tc;
    d[0] = 0.0L;
    d[1] = 1.0L;
    for (int k = 2; k < n; k++) {
        t[k] = 2.0L * tc * t[k - 1] - t[k - 2];
        d[k] = 2.0L * tc * d[k - 1] + 2.0L * t[k - 1] - d[k - 2];
    }
    for (int i = 0; i < 3; i++) {
        const double *c = cof + i * n;
        long double a = 0.0L, b = 0.0L;
        for (int k = n - 1; k >= 0; k--) {
            a += c[k] * t[k];
            b += c[k] * d[k];
        }
        p[i] = static_cast<double>(a / au_km);
        v[i] = static_cast<double>(b / (0.5L * days * au_km));
    }
    return true;
}

// Lunar angles (rad) and rates (rad/day) at J from the single type 2
// segment at words first..last of the PCK file at path, normalised by the
// record's own midpoint and radius as the old lunar reader did.
inline bool refpck(const std::string &path, int first, int last, double J, double p[3],
                   double v[3]) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    double tr[4];
    bool ok = pread(fd, tr, sizeof tr, 8L * (last - 4)) == static_cast<ssize_t>(sizeof tr);
    const double et = (J - 2451545.0) * 86400.0;
    const int rsize = static_cast<int>(tr[2]), nrec = static_cast<int>(tr[3]);
    const int n = (rsize - 2) / 3;
    const double rd = std::floor((et - tr[0]) / tr[1]);
    const long r = rd < 0.0 ? 0 : rd >= nrec ? nrec - 1 : static_cast<long>(rd);
    double rec[2 + 3 * 64];
    ok = ok && n <= 64 &&
         pread(fd, rec, sizeof(double) * rsize, 8L * (first - 1 + r * rsize)) ==
             static_cast<ssize_t>(sizeof(double) * rsize);
    close(fd);
    if (!ok) return false;
    const long double etl = (static_cast<long double>(J) - 2451545.0L) * 86400.0L;
    const long double tc = (etl - rec[0]) / rec[1];
    long double T[64], D[64];
    T[0] = 1.0L;
    D[0] = 0.0L;
    T[1] = tc;
    D[1] = 1.0L;
    for (int k = 2; k < n; k++) {
        T[k] = 2.0L * tc * T[k - 1] - T[k - 2];
        D[k] = 2.0L * tc * D[k - 1] + 2.0L * T[k - 1] - D[k - 2];
    }
    const long double rate = 86400.0L / rec[1];
    for (int i = 0; i < 3; i++) {
        const double *c = rec + 2 + i * n;
        long double a = 0.0L, b = 0.0L;
        for (int k = n - 1; k >= 0; k--) {
            a += c[k] * T[k];
            b += c[k] * D[k];
        }
        p[i] = static_cast<double>(a);
        v[i] = static_cast<double>(b * rate);
    }
    return true;
}

#endif
