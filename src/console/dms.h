// Console prompts.
#ifndef ORL_CONSOLE_DMS_H
#define ORL_CONSOLE_DMS_H

// Formats, compared by address.
extern const char intfmt[];
extern const char lngfmt[];
extern const char dblfmt[];
extern const char strfmt[];
// The whole answer, blanks around it removed (a name of several words); 40 bytes.
extern const char linefmt[];

// Prints "msg (current value) ? " and reads one line (<= 39 chars); an answer that reads by format
// replaces *num, anything else leaves it ("%s" needs 40 bytes). Returns 0, or -1 at end of input
// or a read error (input_ended() is then set; a further call runs endofinput() itself).
int getnum(const char *msg, void *num, const char *format);
// Non-zero once getnum has met the end of input.
int input_ended(void);
// Closes the answer file and ends the program with status 0.
[[noreturn]] void endofinput(void);
// Asks hours, minutes and seconds of the date J (JD); returns the fraction of a day (0 at end of
// input). A time taking J out of the calendar's range is refused ("Year out of range."), answers kept.
double gethms(double J = 0.0);
// Asks year (default cyear), month and day; returns the Julian date, 0 at end of input or for a year
// of 0 or out of range. A month or day putting the date out of range is refused likewise ("Year out
// of range.", 0), and month and day keep their earlier values.
double zgetdate(void);
// getnum for an interval in days (*djd); an answer whose size reaches the
// calendar's span is refused ("Interval out of range.") and *djd stays.
// Returns as getnum.
int getinterval(const char *msg, double *djd);
// Asks for the name of the DE file (one whole line, at most size - 1
// characters) into name.  End of input, or a longer name, ends the program.
int askdefile(char *name, int size);

#endif
