// The answer file's records.
#include "console/answer.h"
#include "console/out.h"
#include "console/session.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/state.h"

// The record being built; written only by ansend.
static std::string record;

// x as "%.7f" (fixed) or " %.10e" appended to record, printf's digits.
static void append(std::string &record, bool fixed, double x) {
    char buf[400];  // "%.7f" of the largest double has 317 characters
    if (!fixed) record += ' ';
    record.append(buf, out_digits(buf, sizeof buf, x, fixed ? 7 : 10, !fixed));
}

void ansdate(double J) {
    record.clear();
    if (ephfile) append(record, true, J);
}

void ansfield(double x) {
    if (ephfile) append(record, false, x);
}

void ansformat(std::string &to, double x) { append(to, false, x); }

void ansappend(const std::string &fields) {
    if (ephfile) record += fields;
}

// Records ended and not yet written: written whole, a few thousand at a
// time and whenever the dialogue is about to ask.
static std::string pending;
static const size_t PENDING_MAX = 1 << 16;

void ansflush(void) {
    if (ephfile && !pending.empty()) {
        fwrite(pending.data(), 1, pending.size(), ephfile);
        fflush(ephfile);
    }
    pending.clear();
}

void ansend(void) {
    if (ephfile) {
        record += '\n';
        pending += record;
        if (pending.size() >= PENDING_MAX) ansflush();
    }
    record.clear();
}

void ansdrop(void) { record.clear(); }

void ansclose(void) {
    record.clear();
    ansflush();
    if (ephfile) {
        fclose(ephfile);
        ephfile = nullptr;
    }
}
