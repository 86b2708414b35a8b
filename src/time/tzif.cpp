// TZif files as RFC 8536 defines them: a version 1 block of 32-bit data,
// then (version 2 on) the same with 64-bit instants and a footer holding a
// POSIX TZ string for the instants after the last transition.
#include "time/tzif.h"

#include "time/zone.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const size_t MAXFILE = 1 << 20;  // far beyond any zone file (the largest are ~3 kB)

long long be(const unsigned char *p, int n) {
    unsigned long long v = 0;
    for (int i = 0; i < n; i++) v = (v << 8) | p[i];
    if (n == 4) return (long long)(int)(unsigned)v;
    return (long long)v;
}

struct header {
    long isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt;
};

bool read_header(const unsigned char *p, size_t len, header *h, int *version) {
    if (len < 44 || std::memcmp(p, "TZif", 4) != 0) return false;
    *version = p[4] ? p[4] - '0' : 1;
    long *f[6] = {&h->isutcnt, &h->isstdcnt, &h->leapcnt, &h->timecnt, &h->typecnt, &h->charcnt};
    for (int i = 0; i < 6; i++) {
        long long v = be(p + 20 + 4 * i, 4);
        if (v < 0 || v > 1000000) return false;
        *f[i] = (long)v;
    }
    return h->typecnt >= 1 && h->charcnt >= 1;
}

size_t block_size(const header &h, int tsize) {
    return (size_t)h.timecnt * tsize + h.timecnt + h.typecnt * 6 + h.charcnt +
           h.leapcnt * (tsize + 4) + h.isstdcnt + h.isutcnt;
}

// Parses "[+-]hh[:mm[:ss]]" at *s (hours up to 167), seconds into *v.
bool hms(const char **s, long *v) {
    const char *p = *s;
    int sign = 1;
    if (*p == '+' || *p == '-') sign = *p++ == '-' ? -1 : 1;
    long part[3] = {0, 0, 0};
    for (int k = 0; k < 3; k++) {
        if (!(*p >= '0' && *p <= '9')) return false;
        long x = 0;
        int digits = 0;
        while (*p >= '0' && *p <= '9' && digits < 3) x = x * 10 + (*p++ - '0'), digits++;
        if ((k == 0 && x > 167) || (k > 0 && x > 59)) return false;
        part[k] = x;
        if (*p != ':') break;
        p++;
    }
    *v = sign * (part[0] * 3600 + part[1] * 60 + part[2]);
    *s = p;
    return true;
}

// A zone abbreviation: three or more letters, or <...> of letters, digits, + and -.
bool abbr(const char **s, std::string *out) {
    const char *p = *s;
    if (*p == '<') {
        const char *q = ++p;
        while (*q && *q != '>') q++;
        if (*q != '>' || q - p < 3) return false;
        out->assign(p, q - p);
        *s = q + 1;
        return true;
    }
    const char *q = p;
    while ((*q >= 'A' && *q <= 'Z') || (*q >= 'a' && *q <= 'z')) q++;
    if (q - p < 3) return false;
    out->assign(p, q - p);
    *s = q;
    return true;
}

bool ruledate(const char **s, tzposix::date *d) {
    const char *p = *s;
    d->time = 2 * 3600;
    char *e;
    if (*p == 'J' || (*p >= '0' && *p <= '9')) {
        d->kind = *p == 'J' ? 'J' : 'D';
        if (*p == 'J') p++;
        long n = std::strtol(p, &e, 10);
        if (e == p || n < (d->kind == 'J' ? 1 : 0) || n > 365) return false;
        d->n = (int)n;
        p = e;
    } else if (*p == 'M') {
        d->kind = 'M';
        long v[3];
        p++;
        for (int k = 0; k < 3; k++) {
            v[k] = std::strtol(p, &e, 10);
            if (e == p || *p == '-' || *p == '+') return false;
            p = e;
            if (k < 2 && *p++ != '.') return false;
        }
        if (v[0] < 1 || v[0] > 12 || v[1] < 1 || v[1] > 5 || v[2] < 0 || v[2] > 6) return false;
        d->m = (int)v[0], d->w = (int)v[1], d->d = (int)v[2];
    } else {
        return false;
    }
    if (*p == '/') {
        p++;
        if (!hms(&p, &d->time)) return false;
    }
    *s = p;
    return true;
}

const long UNIX_JDN = 2440588;  // Julian day number of 1970-01-01

// Days from 1970-01-01 of a proleptic Gregorian date.
long long days_from_civil(long long y, int m, int d) { return zone_jdn((long)y, m, d) - UNIX_JDN; }

// The proleptic Gregorian year of t, seconds from 1970.
long long year_of(long long t) {
    long long days = t / 86400;
    if (t % 86400 < 0) days--;
    long y;
    int m, d;
    zone_civil((long)(days + UNIX_JDN), &y, &m, &d);
    return y;
}

// Seconds from 1970 of the rule's date in year y at its local time, local clock.
long long rule_local(const tzposix::date &d, long long y) {
    long long day;
    if (d.kind == 'J') {
        day = days_from_civil(y, 1, 1) + d.n - 1 + (zone_monthlen((long)y, 2) == 29 && d.n >= 60 ? 1 : 0);
    } else if (d.kind == 'D') {
        day = days_from_civil(y, 1, 1) + d.n;
    } else {
        long long first = days_from_civil(y, d.m, 1);
        int wd = (int)(((first + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
        long long day1 = first + ((d.d - wd + 7) % 7);
        const int len = zone_monthlen((long)y, d.m);
        day = day1 + 7 * (d.w - 1);
        while (day >= first + len) day -= 7;  // week 5 is the last
    }
    return day * 86400 + d.time;
}

}  // namespace

bool tzif_posix(const char *s, tzposix *r) {
    *r = tzposix();
    const char *p = s;
    long off;
    if (!abbr(&p, &r->std_.abbr) || !hms(&p, &off)) return false;
    r->std_.offset = -off;  // POSIX counts west of Greenwich positive
    r->std_.dst = 0;
    if (*p) {
        r->has_dst = true;
        if (!abbr(&p, &r->dst_.abbr)) return false;
        r->dst_.offset = r->std_.offset + 3600;
        r->dst_.dst = 1;
        if (*p && *p != ',') {
            if (!hms(&p, &off)) return false;
            r->dst_.offset = -off;
        }
        if (*p != ',') {  // no dates: the rule POSIX leaves to the implementation
            const char *us = ",M3.2.0,M11.1.0";
            if (*p) return false;
            p = us;
        }
        p++;
        if (!ruledate(&p, &r->start) || *p++ != ',' || !ruledate(&p, &r->end) || *p) return false;
    }
    r->valid = true;
    return true;
}

const tztype &tzif_at(const tzrules &z, long long t) {
    const size_t n = z.at.size();
    if (n == 0 || t >= z.at[n - 1]) {
        if (z.rule.valid) {
            const tzposix &r = z.rule;
            if (!r.has_dst) return r.std_;
            // The two changes of the year of t (by its standard clock); where
            // the change into DST comes later in the year than the change out
            // of it (the southern hemisphere), DST spans the new year.
            long long y = year_of(t + r.std_.offset);
            long long a = rule_local(r.start, y) - r.std_.offset;  // into DST, standard clock
            long long b = rule_local(r.end, y) - r.dst_.offset;    // out of it, DST clock
            bool in = a < b ? (t >= a && t < b) : (t < b || t >= a);
            if (in) return r.dst_;
            return r.std_;
        }
        if (n == 0) return z.types[0];
        return z.types[z.idx[n - 1]];
    }
    if (t < z.at[0]) return z.types[0];
    size_t lo = 0, hi = n - 1;  // at[lo] <= t < at[hi]
    while (hi - lo > 1) {
        size_t mid = (lo + hi) / 2;
        if (z.at[mid] <= t) lo = mid; else hi = mid;
    }
    return z.types[z.idx[lo]];
}

std::shared_ptr<const tzrules> tzif_read(const std::string &path) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    std::vector<unsigned char> buf;
    unsigned char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0 && buf.size() <= MAXFILE)
        buf.insert(buf.end(), chunk, chunk + got);
    bool bad = std::ferror(f) || buf.size() > MAXFILE;
    std::fclose(f);
    if (bad) return nullptr;

    const unsigned char *p = buf.data();
    size_t len = buf.size();
    header h;
    int version;
    if (!read_header(p, len, &h, &version)) return nullptr;
    int tsize = 4;
    size_t pos = 44;
    if (version >= 2) {  // skip the 32-bit block for the 64-bit one
        pos += block_size(h, 4);
        if (pos + 44 > len || !read_header(p + pos, len - pos, &h, &version)) return nullptr;
        pos += 44;
        tsize = 8;
    }
    if (h.leapcnt > 0) return nullptr;
    if (pos + block_size(h, tsize) > len) return nullptr;

    auto z = std::make_shared<tzrules>();
    const unsigned char *q = p + pos;
    for (long i = 0; i < h.timecnt; i++, q += tsize) {
        long long t = be(q, tsize);
        if (!z->at.empty() && t <= z->at.back()) return nullptr;
        z->at.push_back(t);
    }
    for (long i = 0; i < h.timecnt; i++, q++) {
        if (*q >= h.typecnt) return nullptr;
        z->idx.push_back(*q);
    }
    const unsigned char *types = q;
    const char *chars = (const char *)(types + 6 * h.typecnt);
    for (long i = 0; i < h.typecnt; i++) {
        const unsigned char *t = types + 6 * i;
        tztype ty;
        ty.offset = (long)be(t, 4);
        ty.dst = t[4] ? 1 : 0;
        if (t[5] >= h.charcnt || ty.offset < -25 * 3600 || ty.offset > 26 * 3600) return nullptr;
        ty.abbr.assign(chars + t[5], strnlen(chars + t[5], (size_t)(h.charcnt - t[5])));
        z->types.push_back(ty);
    }
    pos += block_size(h, tsize);
    if (version >= 2 && pos < len && p[pos] == '\n') {
        size_t e = pos + 1;
        while (e < len && p[e] != '\n') e++;
        if (e >= len) return nullptr;
        std::string footer((const char *)p + pos + 1, e - pos - 1);
        if (!footer.empty() && !tzif_posix(footer.c_str(), &z->rule)) return nullptr;
    }
    return z;
}
