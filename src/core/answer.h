// The answer-file writer: one record per tabulation date in eph.ans, the
// Julian date "%.7f" then fields " %.10e", ended by a newline.  Each call
// writes only when the answer file is open.
#ifndef ORL_CORE_ANSWER_H
#define ORL_CORE_ANSWER_H

// Begins the record of the date J.
void ansdate(double J);
// Appends one field (an angle in radians or a distance in AU).
void ansfield(double x);
// Ends the record.
void ansend(void);
// Flushes and closes the answer file; ephfile is left null.
void ansclose(void);

#endif
