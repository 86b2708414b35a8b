// Prompts, calendar conversion and the printing and angle helpers.
#ifndef ORL_CONSOLE_DMS_H
#define ORL_CONSOLE_DMS_H

// Formats, compared by address.
extern const char intfmt[];
extern const char lngfmt[];
extern const char dblfmt[];
extern const char strfmt[];

extern long cyear;
extern const char *const months[12];
extern const char *const days[7];

// Prints "msg (current value) ? " and reads one line (at most 39
// characters; the rest of a longer line answers the next prompt).  An
// answer that reads as a value of the format replaces *num; an empty or
// unreadable answer, a non-finite double or a number that does not fit the
// variable leaves it.  A "%s" target must hold at least 40 bytes.
// Returns 0 when a line was read, -1 at end of input (or a read error).
//
// End of input: after getnum has returned -1, input_ended() is non-zero;
// callers should then stop asking and call endofinput(), which closes the
// answer file and ends the program with status 0.  A further call of getnum
// after the end of input does exactly that itself, so no prompt loop can
// spin at end of input.
int getnum(const char *msg, void *num, const char *format);
int input_ended(void);
[[noreturn]] void endofinput(void);
double gethms(void);
double zgetdate(void);

double caltoj(long year, int month, double day);
int jtocal(double J);
int bc_jtoc(double J, int *year, int *month, int *day);
int hms(double x);

int dms(double x);
int showrd(const char *msg, double p[], double pol[]);
int showcor(const char *strng, double p[], double dp[]);
int deltap(double p0[], double p1[], double *dr, double *dd);
double mod360(double x);
double modtp(double x);
double zatan2(double x, double y);

#endif
