// The answer-file writer: one record per tabulation date in eph.ans, the
// Julian date "%.7f" then fields " %.10e", ended by a newline.  A record
// is built in memory and written whole when it is ended, so that a
// tabulation broken off half-way leaves no partial line.  Records are
// written only when the answer file is open.
#ifndef ORL_CONSOLE_ANSWER_H
#define ORL_CONSOLE_ANSWER_H

#include <string>

// Begins the record of the date J; an unfinished record is dropped.
void ansdate(double J);
// Appends one field (an angle in radians or a distance in AU) to the
// record being built.
void ansfield(double x);
// Appends the field x as the record has it (" %.10e") to the text to.
void ansformat(std::string &to, double x);
// Appends fields made by ansformat to the record being built.
void ansappend(const std::string &fields);
// Ends the record with its newline; it is written whole (with the records
// before it) at the next ansflush, ansclose, or once 64 KiB are waiting.
void ansend(void);
// Writes the ended records and flushes the file (before the dialogue asks).
void ansflush(void);
// Drops the record being built, unwritten.
void ansdrop(void);
// Drops an unfinished record, then flushes and closes the answer file;
// ephfile is left null.
void ansclose(void);

#endif
