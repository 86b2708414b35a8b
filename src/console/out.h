// The report's output: text and numbers kept in a buffer, then written to
// standard output whole.  Numbers are formatted by std::to_chars, which
// gives the digits printf gives (the exact value, correctly rounded); a
// value that is not finite goes through snprintf.  Console only; each
// thread has its own buffer, written to standard output or, on a thread
// that captures, to its string.
#ifndef ORL_CONSOLE_OUT_H
#define ORL_CONSOLE_OUT_H

#include <cstddef>
#include <cstring>
#include <string>

// This thread's buffer (out.cpp); written by out_end.
extern thread_local char out_buf[16384];
extern thread_local size_t out_len;
// From now on this thread's out_end appends to *to instead of writing to
// standard output; null writes to standard output again.  The buffer is
// emptied first (to where it went before).
void out_capture(std::string *to);
// Appends the k bytes of s that do not fit the buffer's rest.
void out_spill(const char *s, size_t k);

// Appends the text s (inline: a literal's length is known where it is used).
inline void out_s(const char *s) {
    const size_t k = strlen(s);
    if (out_len + k > sizeof out_buf) {
        out_spill(s, k);
        return;
    }
    memcpy(out_buf + out_len, s, k);
    out_len += k;
}
// Appends the character c.
inline void out_c(char c) {
    if (out_len + 1 > sizeof out_buf) {
        out_spill(&c, 1);
        return;
    }
    out_buf[out_len++] = c;
}
// Appends x as printf's "%W.Pf" (width W, precision P; zero: "%0W.Pf").
void out_f(double x, int prec, int width = 0, bool zero = false);
// Writes x as printf's "%.Pf" (scientific: "%.Pe") into t (n bytes; 400
// hold any double) and returns its length, without a NUL; nothing is
// appended.  A value that is not finite is written as printf writes it.
size_t out_digits(char *t, size_t n, double x, int prec, bool scientific = false);
// Appends the k characters of s right-aligned in width W (zero: zeros after
// the sign), as printf pads a number.
void out_text(const char *s, size_t k, int width, bool zero);
// Appends x as printf's "%W.Pe" ("%W.PE" when upper).
void out_e(double x, int prec, bool upper = false, int width = 0);
// Appends v as printf's "%Wld" (zero: "%0Wld").
void out_i(long v, int width = 0, bool zero = false);
// Writes what was appended to standard output (fwrite) and empties the buffer.
void out_end(void);

#endif
