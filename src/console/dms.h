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
// Asks for hours, minutes and seconds; returns the fraction of a day (0 at
// end of input).
double gethms(void);
// Asks for year (the default is cyear), month and day; returns the Julian
// date, 0 when the year is out of range or 0, or at end of input.
double zgetdate(void);
// Asks for the name of the DE file (one whole line, at most size - 1
// characters) into name.  End of input, or a longer name, ends the program.
int askdefile(char *name, int size);

#endif
