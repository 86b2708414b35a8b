// The answer file's records.
#include "console/answer.h"

#include <cstdio>
#include <string>

#include "core/state.h"

// The record being built; written only by ansend.
static std::string record;

static void append(const char *fmt, double x) {
    char buf[400];  // "%.7f" of the largest double has 317 characters
    snprintf(buf, sizeof buf, fmt, x);
    record += buf;
}

void ansdate(double J) {
    record.clear();
    if (ephfile) append("%.7f", J);
}

void ansfield(double x) {
    if (ephfile) append(" %.10e", x);
}

void ansend(void) {
    if (ephfile) {
        record += '\n';
        fputs(record.c_str(), ephfile);
        fflush(ephfile);
    }
    record.clear();
}

void ansdrop(void) { record.clear(); }

void ansclose(void) {
    record.clear();
    if (ephfile) {
        fclose(ephfile);
        ephfile = nullptr;
    }
}
