// Console prompts.
#ifndef ORL_CONSOLE_DMS_H
#define ORL_CONSOLE_DMS_H

// Formats, compared by address.
extern const char intfmt[];
extern const char lngfmt[];
extern const char dblfmt[];
extern const char strfmt[];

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
// Non-zero once getnum has met the end of input.
int input_ended(void);
// Closes the answer file and ends the program with status 0.
[[noreturn]] void endofinput(void);
// Asks for hours, minutes and seconds of the date J (Julian date); returns
// the fraction of a day (0 at end of input).  A time that would take J
// outside the calendar's range is refused ("Year out of range."): the
// three answers keep their earlier values, whose fraction is returned.
double gethms(double J = 0.0);
// Asks for year (the default is cyear), month and day; returns the Julian
// date, 0 when the year is out of range or 0, or at end of input.  A month
// or day that would put the date outside the calendar's range is refused
// as an out-of-range year is ("Year out of range.", 0), and the month and
// day keep their earlier values.
double zgetdate(void);
// getnum for an interval in days (*djd); an answer whose size reaches the
// calendar's span is refused ("Interval out of range.") and *djd stays.
// Returns as getnum.
int getinterval(const char *msg, double *djd);
// Asks for the name of the DE file (one whole line, at most size - 1
// characters) into name.  End of input, or a longer name, ends the program.
int askdefile(char *name, int size);

#endif
