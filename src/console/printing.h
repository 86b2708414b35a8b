// Printing helpers of the report, on standard output.
#ifndef ORL_CONSOLE_PRINTING_H
#define ORL_CONSOLE_PRINTING_H
#include <string>

// Prints the angle x (radians) as hours, minutes and seconds of time, to the
// millisecond (a value that rounds up to 24h prints as 0h).
int hms(double x);
// x (radians, below a turn) as hours, minutes and milliseconds of time, rounded to the
// millisecond as hms prints it; *h is 24 when x rounds up to a full turn.
void hmsparts(double x, int *h, int *m, long *ms);
// True when hms(x) rounds x up to a full turn, 24h (so a time of day is the next date's 0h).
int hmsfullturn(double x);
// Prints the angle x (radians) as degrees, minutes and seconds of arc, to the
// hundredth of a second (60.00" carried into the minutes and degrees).
int dms(double x);
// Prints "msg  R.A. <hms>Dec. <dms>" and a newline for the polar triple pol
// (radians).
int showrd(const char *msg, const double pol[]);
// showrd, showcor, hms (time) or dms into the output buffer (out.h), for a
// line being built; written at the next out_end.
void put_rd(const char *msg, const double pol[]);
void put_cor(const char *strng, const double p[], const double dp[]);
void put_hms(double x);
void put_dms(double x);
// Prints the change of right ascension (s) and declination (") that the
// correction dp makes to the direction p.
int showcor(const char *strng, const double p[], const double dp[]);

// Prints J's date, weekday and time of day (one that rounds to 24h as the next date's 0h),
// then "TDT" or "UT" when J is the instant TDT or UT; leaves cyear set to the year.  Nothing printed
// while prtflg is 0 (cyear is still set).
int jtocal(double J);
// As jtocal, with the given scale name (or none, when null) after the time.
int jtocals(double J, const char *scale);
struct instant;
// The instant of the input-scale date J by the configured time scale: sets
// JD, TDT and UT, prints the date lines (jtocal) and returns it.
instant dateline(double J);
// dateline(JD).
int update(void);
// Prints line and a newline (what the ephemeris tells of its opening).
void sayline(const char *line);
// Prints a catalogue star name as cname writes it out, on a line of its own
// after an empty one.
int showcname(const char *in);

// name with its control bytes shown as '?', so that a message naming it stays one line.
std::string shown_name(const char *name);

#endif
