// Rows of a whole catalogue.  Each date is one instant for every entry: the
// entries are cut into blocks, a block's rows are formatted by the threads
// (each takes the next chunk of entries) into buffers that are written in
// catalogue order, so the output does not depend on the number of threads.
#include "console/catrun.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "console/kfiles.h"
#include "console/orl200.h"
#include "console/table.h"
#include "console/tabrun.h"
#include "core/state.h"
#include "ephemeris/kepjpl.h"
#include "reduction/evaluate.h"
#include "time/deltat.h"

namespace {

const size_t CHUNK = 64;      // entries a thread takes at a time
const size_t BLOCK = 16384;   // entries whose rows are held before writing

// Whether the columns need the rise, transit and set search.
bool wants_events(const int cols[], int ncols) {
    for (int i = 0; i < ncols; i++) {
        const char *n = colname(cols[i]);
        if (!strcmp(n, "transit_ut") || !strcmp(n, "rise_ut") || !strcmp(n, "set_ut") ||
            !strcmp(n, "events"))
            return true;
    }
    return false;
}

// The entry's name without the record's padding.
std::string trimmed(const char *s, size_t n) {
    size_t len = strnlen(s, n);
    size_t a = 0;
    while (a < len && s[a] == ' ') a++;
    while (len > a && s[len - 1] == ' ') len--;
    return std::string(s + a, len - a);
}

struct job {
    const struct orlopts *o;
    const std::vector<catentry> *entries;
    bool stars;
    bool events;
};

// The row of entry e at the date set (JD, TDT, UT and the Earth's vectors).
// False for a refused entry (status says why).
bool entryrow(const job &J, const catentry &e, struct tabrow *r) {
    std::string name = J.stars ? trimmed(e.st.name, sizeof e.st.name)
                               : trimmed(e.orb.name, sizeof e.orb.name);
    if (!e.ok) {
        clearrow(r);
        setnum(&r->jd, JD);
        if (isotime(JD, r->time, sizeof r->time) != 0) r->time[0] = '\0';
        setstr(r->scale, sizeof r->scale, scalename(jdflag));
        setnum(&r->line, e.line);
        setstr(r->status, sizeof r->status, e.why.c_str());
        return false;
    }
    struct star st = e.st;
    struct orbit orb = e.orb;
    struct target tg = {J.stars ? TARGET_STAR : TARGET_ORBIT, J.stars ? nullptr : &orb,
                        J.stars ? &st : nullptr};
    // The previous entry's event search leaves the Earth at its last instant.
    kepler(TDT, &earth, rearth, eapolar);
    struct place pl;
    reduce_target(&tg, &pl);
    struct events evs;
    bool ok = placeok(&pl) && (!J.events || findevents(&tg, &evs));
    fillrow(r, name.c_str(), &pl, J.events && ok ? &evs : nullptr);
    setstr(r->name, sizeof r->name, name.c_str());
    setnum(&r->line, e.line);
    if (!ok) {
        const char *why = "no place or events could be computed for this date";
        clearrow(r);
        setnum(&r->jd, JD);
        if (isotime(JD, r->time, sizeof r->time) != 0) r->time[0] = '\0';
        setstr(r->scale, sizeof r->scale, scalename(jdflag));
        setstr(r->object, sizeof r->object, name.c_str());
        setstr(r->name, sizeof r->name, name.c_str());
        setnum(&r->line, e.line);
        setstr(r->status, sizeof r->status, why);
        return false;
    }
    setstr(r->status, sizeof r->status, "ok");
    return true;
}

// Rows of entries [a, b) into text; counts the refused ones.
void rows(const job &J, size_t a, size_t b, std::string *text, long *refused) {
    char *buf = nullptr;
    size_t len = 0;
    FILE *m = open_memstream(&buf, &len);
    if (!m) throw std::bad_alloc();
    for (size_t i = a; i < b; i++) {
        struct tabrow r;
        if (!entryrow(J, (*J.entries)[i], &r)) ++*refused;
        writerow(m, J.o->format, &r, J.o->cols, J.o->ncols);
    }
    fclose(m);
    text->assign(buf, len);
    free(buf);
}

}  // namespace

int catrun(const struct orlopts *o, FILE *out, char *msg, size_t msglen) {
    const char *file = o->has_catalogue ? o->catalogue : (o->has_star ? starnam : orbnam);
    std::vector<catentry> entries;
    const bool stars = o->has_star;
    if ((stars ? loadstars(file, &entries) : loadorbits(file, &entries)) != 0) {
        snprintf(msg, msglen, "orl430: catalogue %s: %s", file, strerror(errno));
        return 1;
    }
    job J = {o, &entries, stars, wants_events(o->cols, o->ncols)};
    int nthreads = o->has_threads ? o->threads : (int)std::thread::hardware_concurrency();
    if (nthreads < 1) nthreads = 1;
    // The reductions share the program's state of the date: one thread.
    nthreads = 1;

    if (writehead(out, o->format, o->cols, o->ncols) != 0) return -1;
    const double jd0 = startjd(&o->start);
    long refused = 0;
    for (int d = 0; d < o->count; d++) {
        JD = jd0 + (double)d * o->step;
        update();
        kepler(TDT, &earth, rearth, eapolar);
        for (size_t b0 = 0; b0 < entries.size(); b0 += BLOCK) {
            const size_t b1 = std::min(entries.size(), b0 + BLOCK);
            const size_t nchunks = (b1 - b0 + CHUNK - 1) / CHUNK;
            std::vector<std::string> text(nchunks);
            std::vector<long> bad(nchunks, 0);
            std::vector<std::exception_ptr> fault(nchunks);
            std::atomic<size_t> next(0);
            auto work = [&]() {
                for (size_t c; (c = next++) < nchunks;) {
                    try {
                        rows(J, b0 + c * CHUNK, std::min(b1, b0 + (c + 1) * CHUNK), &text[c],
                             &bad[c]);
                    } catch (...) {
                        fault[c] = std::current_exception();
                    }
                }
            };
            std::vector<std::thread> pool;
            for (int t = 1; t < nthreads && (size_t)t < nchunks; t++) pool.emplace_back(work);
            work();
            for (auto &t : pool) t.join();
            // The first failure in catalogue order is the run's.
            for (auto &f : fault)
                if (f) std::rethrow_exception(f);
            for (size_t c = 0; c < nchunks; c++) {
                if (fwrite(text[c].data(), 1, text[c].size(), out) != text[c].size()) return -1;
                refused += bad[c];
            }
        }
    }
    return refused ? CATRUN_REFUSED : 0;
}
