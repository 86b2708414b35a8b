// The report's output: text and numbers kept in a buffer, then written to
// standard output whole.  Numbers are formatted by std::to_chars, which
// gives the digits printf gives (the exact value, correctly rounded); a
// value that is not finite goes through snprintf.  Console only, one thread.
#ifndef ORL_CONSOLE_OUT_H
#define ORL_CONSOLE_OUT_H

// Appends the text s.
void out_s(const char *s);
// Appends the character c.
void out_c(char c);
// Appends x as printf's "%W.Pf" (width W, precision P; zero: "%0W.Pf").
void out_f(double x, int prec, int width = 0, bool zero = false);
// Appends x as printf's "%W.Pe" ("%W.PE" when upper).
void out_e(double x, int prec, bool upper = false, int width = 0);
// Appends v as printf's "%Wld" (zero: "%0Wld").
void out_i(long v, int width = 0, bool zero = false);
// Writes what was appended to standard output (fwrite) and empties the buffer.
void out_end(void);

#endif
