// Writes small DAF/SPK and DAF/PCK files for the reader's tests, from
// records cut out of a type 2 segment of the test files: several segments
// per body, any number of summaries per summary record, either byte order,
// type 3 segments built from type 2 ones.
#ifndef ORL_TESTS_SPKFIXTURE_H
#define ORL_TESTS_SPKFIXTURE_H

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

struct fixseg {
    double et0 = 0, et1 = 0;  // span, seconds past J2000
    int target = 0, centre = 0, frame = 1, type = 2;
    double init = 0, intlen = 0;  // trailer of a type 2 or 3 segment
    int rsize = 0;
    std::vector<double> words;    // the records (types 2, 3) or raw data
};

struct fixlayout {
    bool big = false;               // big-endian
    int persum = 25;                // summaries per summary record
    bool reverse = false;           // data laid out in reverse order
    const char *idword = "DAF/SPK ";
    const char *format = nullptr;   // binary format; null: from `big`
    bool pck = false;               // a binary PCK: NI 5, no centre
};

inline double fixjd(double et) { return et / 86400.0 + 2451545.0; }
inline double fixet(double J) { return (J - 2451545.0) * 86400.0; }

// Words first..first+n-1 (1-based) of a file.
inline std::vector<double> fixwords(const std::string &path, long first, long n) {
    std::vector<double> w(static_cast<size_t>(n), 0.0);
    int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        if (pread(fd, w.data(), 8 * n, 8 * (first - 1)) != 8 * n) w.assign(w.size(), 0.0);
        close(fd);
    }
    return w;
}

// The records of the type 2 segment at words first..last of src that cover
// Julian dates J0 to J1 (both on its record grid), as a segment of the
// given body spanning exactly J0 to J1.
inline fixseg fixcut(const std::string &src, long first, long last, int target, int centre,
                     double J0, double J1) {
    std::vector<double> tr = fixwords(src, last - 3, 4);
    fixseg s;
    s.target = target;
    s.centre = centre;
    s.intlen = tr[1];
    s.rsize = static_cast<int>(tr[2]);
    const long r0 = std::lround(std::floor((fixet(J0) - tr[0]) / tr[1]));
    const long r1 = std::lround(std::ceil((fixet(J1) - tr[0]) / tr[1]));
    s.init = tr[0] + r0 * tr[1];
    s.words = fixwords(src, first + r0 * s.rsize, (r1 - r0) * s.rsize);
    s.et0 = fixet(J0);
    s.et1 = fixet(J1);
    return s;
}

// The same segment as type 3: position coefficients kept, velocity ones
// (km/s) from the Chebyshev derivative of each component.
inline fixseg fixtype3(const fixseg &s2) {
    fixseg s = s2;
    const int n = (s2.rsize - 2) / 3;
    s.type = 3;
    s.rsize = 2 + 6 * n;
    s.words.clear();
    for (size_t at = 0; at + s2.rsize <= s2.words.size(); at += s2.rsize) {
        const double *r = &s2.words[at];
        s.words.insert(s.words.end(), r, r + 2 + 3 * n);
        for (int i = 0; i < 3; i++) {
            const double *c = r + 2 + i * n;
            std::vector<double> d(n + 2, 0.0);  // d/dtc: d[k-1] = d[k+1] + 2k c[k]
            for (int k = n - 1; k >= 1; k--) d[k - 1] = d[k + 1] + 2.0 * k * c[k];
            d[0] /= 2.0;
            for (int k = 0; k < n; k++) s.words.push_back(d[k] / r[1]);
        }
    }
    return s;
}

// Writes segs (summaries in this order) to path.  Returns the first and
// last word address of each segment, in the same order.
inline std::vector<std::pair<int, int>> fixwrite(const std::string &path,
                                                 const std::vector<fixseg> &segs,
                                                 const fixlayout &l = fixlayout()) {
    const int nseg = static_cast<int>(segs.size());
    const int nsr = std::max(1, (nseg + l.persum - 1) / l.persum);
    // File record, then a summary and a name record for each summary record.
    std::vector<double> file(128 * (1 + 2 * nsr), 0.0);
    std::vector<std::pair<int, int>> addr(nseg);
    std::vector<int> order(nseg);
    for (int k = 0; k < nseg; k++) order[k] = l.reverse ? nseg - 1 - k : k;
    for (int k : order) {
        const fixseg &s = segs[k];
        const int first = static_cast<int>(file.size()) + 1;
        file.insert(file.end(), s.words.begin(), s.words.end());
        if (s.type == 2 || s.type == 3) {
            const double nrec = static_cast<double>(s.words.size() / s.rsize);
            const double tr[4] = {s.init, s.intlen, static_cast<double>(s.rsize), nrec};
            file.insert(file.end(), tr, tr + 4);
        }
        addr[k] = {first, static_cast<int>(file.size())};
    }
    std::vector<unsigned char> b(file.size() * 8, 0);
    auto put = [&](size_t at, const void *v, int n) {
        const unsigned char *u = static_cast<const unsigned char *>(v);
        for (int i = 0; i < n; i++) b[at + i] = l.big ? u[n - 1 - i] : u[i];
    };
    auto putd = [&](size_t at, double d) { put(at, &d, 8); };
    auto puti = [&](size_t at, int32_t i) { put(at, &i, 4); };
    for (size_t w = 128 * (1 + 2 * nsr); w < file.size(); w++) putd(8 * w, file[w]);

    memcpy(&b[0], l.idword, 8);
    puti(8, 2);
    puti(12, l.pck ? 5 : 6);
    memcpy(&b[16], "orl430 test fixture", 19);
    puti(76, 2);
    puti(80, 2 * nsr);
    puti(84, static_cast<int32_t>(file.size()) + 1);
    const char *fmt = l.format ? l.format : l.big ? "BIG-IEEE" : "LTL-IEEE";
    memcpy(&b[88], fmt, 8);
    for (int r = 0; r < nsr; r++) {
        const size_t at = 1024 * (1 + 2 * r);
        const int k0 = r * l.persum, k1 = std::min(nseg, k0 + l.persum);
        putd(at, r + 1 < nsr ? 2 + 2 * (r + 1) : 0);
        putd(at + 8, r > 0 ? 2 * r : 0);
        putd(at + 16, k1 - k0);
        for (int k = k0; k < k1; k++) {
            const size_t s = at + 24 + 40 * (k - k0);
            putd(s, segs[k].et0);
            putd(s + 8, segs[k].et1);
            const int32_t iv[6] = {segs[k].target, segs[k].centre, segs[k].frame,
                                   segs[k].type,   addr[k].first,  addr[k].second};
            const int32_t ip[5] = {segs[k].target, segs[k].frame, segs[k].type,
                                   addr[k].first,  addr[k].second};
            for (int i = 0; i < (l.pck ? 5 : 6); i++) puti(s + 16 + 4 * i, l.pck ? ip[i] : iv[i]);
        }
        memset(&b[at + 1024], ' ', 1024);  // name record
    }
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        if (write(fd, b.data(), b.size()) != static_cast<ssize_t>(b.size())) addr.clear();
        close(fd);
    } else {
        addr.clear();
    }
    return addr;
}

#endif
