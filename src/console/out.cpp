// The report's output buffer.
#include "console/out.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

char out_buf[16384];
size_t out_len = 0;

namespace {

char *const buf = out_buf;
size_t &n = out_len;

// Room for a number: written before the buffer could overflow.
void room(size_t k) {
    if (n + k > sizeof out_buf) out_end();
}

// Appends the k characters of s right-aligned in width (spaces, or zeros
// after the sign).
void padded(const char *s, size_t k, int width, bool zero) {
    room(k + (width > 0 ? static_cast<size_t>(width) : 0));
    size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    if (k >= w) {
        memcpy(buf + n, s, k);
        n += k;
        return;
    }
    size_t fill = w - k;
    if (zero) {
        if (*s == '-' || *s == '+') {
            buf[n++] = *s++;
            k--;
        }
        memset(buf + n, '0', fill);
    } else {
        memset(buf + n, ' ', fill);
    }
    n += fill;
    memcpy(buf + n, s, k);
    n += k;
}

}  // namespace

void out_spill(const char *s, size_t k) {
    out_end();
    if (k > sizeof out_buf / 2) {
        fwrite(s, 1, k, stdout);
        return;
    }
    memcpy(buf + n, s, k);
    n += k;
}

void out_f(double x, int prec, int width, bool zero) {
    char t[400];
    if (!std::isfinite(x)) {
        char fmt[16];
        snprintf(fmt, sizeof fmt, zero ? "%%0%d.%df" : "%%%d.%df", width, prec);
        snprintf(t, sizeof t, fmt, x);
        out_s(t);
        return;
    }
    const std::to_chars_result r = std::to_chars(t, t + sizeof t, x, std::chars_format::fixed, prec);
    padded(t, static_cast<size_t>(r.ptr - t), width, zero);
}

void out_e(double x, int prec, bool upper, int width) {
    char t[64];
    if (!std::isfinite(x)) {
        char fmt[16];
        snprintf(fmt, sizeof fmt, upper ? "%%%d.%dE" : "%%%d.%de", width, prec);
        snprintf(t, sizeof t, fmt, x);
        out_s(t);
        return;
    }
    const std::to_chars_result r =
        std::to_chars(t, t + sizeof t, x, std::chars_format::scientific, prec);
    if (upper)
        for (char *p = t; p < r.ptr; p++)
            if (*p == 'e') *p = 'E';
    padded(t, static_cast<size_t>(r.ptr - t), width, false);
}

void out_i(long v, int width, bool zero) {
    char t[24];
    const std::to_chars_result r = std::to_chars(t, t + sizeof t, v);
    padded(t, static_cast<size_t>(r.ptr - t), width, zero);
}

void out_end(void) {
    if (n) fwrite(out_buf, 1, n, stdout);
    n = 0;
}
