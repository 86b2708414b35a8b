// The report's output buffer.
#include "console/out.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

thread_local char out_buf[16384];
thread_local size_t out_len = 0;

namespace {

thread_local std::string *capture = nullptr;

// Writes the k bytes of s where this thread's output goes.
void emit(const char *s, size_t k) {
    if (capture)
        capture->append(s, k);
    else
        fwrite(s, 1, k, stdout);
}


// Room for a number: written before the buffer could overflow.
void room(size_t k) {
    if (out_len + k > sizeof out_buf) out_end();
}

// Appends the k characters of s right-aligned in width (spaces, or zeros
// after the sign).
void padded(const char *s, size_t k, int width, bool zero) {
    room(k + (width > 0 ? static_cast<size_t>(width) : 0));
    size_t w = width > 0 ? static_cast<size_t>(width) : 0;
    if (k >= w) {
        memcpy(out_buf + out_len, s, k);
        out_len += k;
        return;
    }
    size_t fill = w - k;
    if (zero) {
        if (*s == '-' || *s == '+') {
            out_buf[out_len++] = *s++;
            k--;
        }
        memset(out_buf + out_len, '0', fill);
    } else {
        memset(out_buf + out_len, ' ', fill);
    }
    out_len += fill;
    memcpy(out_buf + out_len, s, k);
    out_len += k;
}

// Appends x, which is not finite, as printf writes it with
// "%W.P<conv>" ("%0W.P<conv>" when zero): "nan" or "inf", padded with spaces.
void nonfinite(double x, int prec, int width, bool zero, char conv) {
    char fmt[24], t[64];
    snprintf(fmt, sizeof fmt, zero ? "%%0%d.%d%c" : "%%%d.%d%c", width, prec, conv);
    snprintf(t, sizeof t, fmt, x);
    out_s(t);
}

}  // namespace

void out_spill(const char *s, size_t k) {
    out_end();
    if (k > sizeof out_buf / 2) {
        emit(s, k);
        return;
    }
    memcpy(out_buf + out_len, s, k);
    out_len += k;
}

size_t out_digits(char *t, size_t n, double x, int prec, bool scientific) {
    if (!std::isfinite(x)) {
        const int k = snprintf(t, n, scientific ? "%.*e" : "%.*f", prec, x);
        return k < 0 || n == 0 ? 0 : std::min(static_cast<size_t>(k), n - 1);
    }
    const std::to_chars_result r = std::to_chars(
        t, t + n, x, scientific ? std::chars_format::scientific : std::chars_format::fixed, prec);
    return r.ec == std::errc() ? static_cast<size_t>(r.ptr - t) : 0;
}

void out_text(const char *s, size_t k, int width, bool zero) { padded(s, k, width, zero); }

void out_f(double x, int prec, int width, bool zero) {
    if (!std::isfinite(x)) {
        nonfinite(x, prec, width, zero, 'f');
        return;
    }
    char t[400];
    padded(t, out_digits(t, sizeof t, x, prec), width, zero);
}

void out_e(double x, int prec, bool upper, int width) {
    if (!std::isfinite(x)) {
        nonfinite(x, prec, width, false, upper ? 'E' : 'e');
        return;
    }
    char t[64];
    const size_t k = out_digits(t, sizeof t, x, prec, true);
    if (upper)
        for (size_t i = 0; i < k; i++)
            if (t[i] == 'e') t[i] = 'E';
    padded(t, k, width, false);
}

void out_i(long v, int width, bool zero) {
    char t[24];
    const std::to_chars_result r = std::to_chars(t, t + sizeof t, v);
    padded(t, static_cast<size_t>(r.ptr - t), width, zero);
}

void out_end(void) {
    if (out_len) emit(out_buf, out_len);
    out_len = 0;
}

void out_capture(std::string *to) {
    out_end();
    capture = to;
}
