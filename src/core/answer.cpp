// The answer file's records.
#include "core/answer.h"

#include "core/state.h"

void ansdate(double J) {
    // Seven decimals of a day resolve about 0.009 seconds.
    if (ephfile) fprintf(ephfile, "%.7f", J);
}

void ansfield(double x) {
    if (ephfile) fprintf(ephfile, " %.10e", x);
}

void ansend(void) {
    if (ephfile) fprintf(ephfile, "\n");
}

void ansclose(void) {
    if (ephfile) {
        fclose(ephfile);
        // Null turns later writes and a second close into no-ops.
        ephfile = nullptr;
    }
}
