// Printing helpers of the report.  They only print (always; their callers
// decide, except showrd and showcor, which print only while prtflg is set).
#ifndef ORL_CORE_PRINTING_H
#define ORL_CORE_PRINTING_H
#include <cstddef>

// Prints the angle x (radians) as hours, minutes and seconds of time, to the
// millisecond (a value that rounds up to 24h prints as 0h).
int hms(double x);
// True when hms(x) rounds x up to a full turn, 24h (so a time of day is the next date's 0h).
int hmsfullturn(double x);
// Prints the angle x (radians) as degrees, minutes and seconds of arc, to the
// hundredth of a second (60.00" carried into the minutes and degrees).
int dms(double x);
// Prints "msg  R.A. <hms>Dec. <dms>" and a newline for the polar triple pol
// (radians), while prtflg is set.
int showrd(const char *msg, const double pol[]);
// Prints the change of right ascension (s) and declination (") that the
// correction dp makes to the direction p, while prtflg is set.
int showcor(const char *strng, double p[], double dp[]);

// Length of the longest start of the text s (at most max bytes) that ends at a
// character boundary of UTF-8 (never inside a multi-byte sequence).
size_t utf8cut(const char *s, size_t max);
// Copies the name s into buf (n bytes) for a heading: control characters as '?',
// cut at a character boundary.  Returns buf.
const char *headingname(const char *s, char *buf, size_t n);

#endif
