/*
 * Lets tests exercise the program in two ways: by calling its reduction and report code in this
 * process, or by running the built executable in a child process. The in-process helpers work
 * through the program's global state, so quiet_reductions comes before context_at and observe_at.
 * run_orl430 fills a temporary directory, forks, waits, copies what the run left into a RunResult
 * and deletes the directory, so callers inspect the result and not the disk. The parsing helpers
 * then turn such text, or fixture files, into rows, fields and counts.
 */
#include "support/harness.h"
#include "console/session.h"

#include <gtest/gtest.h>

#include "console/report.h"
#include "console/answer.h"
#include "core/place.h"
#include "core/site.h"
#include "reduction/context.h"
#include "reduction/evaluate.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fcntl.h>
#include <signal.h>
#include <ftw.h>
#include <dirent.h>

#include "core/constants.h"
#include "core/state.h"
#include "ephemeris/kepjpl.h"

std::string test_bsp() { return ORL_TEST_BSP; }
std::string shared_dir() { return ORL_SHARED_DIR; }
std::string source_dir() { return ORL_SOURCE_DIR; }

context context_at(double tdt) {
    const instant t = {tdt, tdt, tdt, 0.0};
    return make_context(t, make_site(tlong, glat, tlat, trho, attemp, atpress), deopen(tdt));
}

place observe_at(const target &tg, double tdt) {
    const context c = context_at(tdt);
    place pl;
    observe(c, tg, &pl);
    return pl;
}

std::string printed(const place &pl, std::string *ans) {
    FILE *f = tmpfile();
    FILE *was = ephfile;
    // The answer-file code writes through the global ephfile, so it points at the temporary file
    // until ansend and ansflush have finished the record; the caller's value is put back after
    // that.
    ephfile = f;
    ansdate(0.0);
    testing::internal::CaptureStdout();
    print_place(pl);
    ansplace(pl);
    print_topo(pl.topo);
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    ansend();
    ansflush();
    ephfile = was;
    if (ans) {
        ans->clear();
        rewind(f);
        // An int, so that EOF stays distinct from a byte of value 255.
        int c;
        while ((c = fgetc(f)) != EOF) ans->push_back((char)c);
        // Without the date and the line end.
        size_t k = ans->find(' ');
        *ans = k == std::string::npos ? "" : ans->substr(k);
        // The space that ended the date is kept: a record "0.0 1.5 2.5" comes back as " 1.5 2.5",
        // and one without a space as "".
        if (!ans->empty() && ans->back() == '\n') ans->pop_back();
    }
    fclose(f);
    return out;
}

void quiet_reductions() {
    prtflg = 0;
    ephfile = nullptr;
    // Multiplying by the seconds in a day and dividing by au turns a speed per second into au per
    // day.
    Clightaud = clight * 86400.0 / au;
    Rearthau = radearth / au;
    snprintf(defile, sizeof defile, "%s", test_bsp().c_str());
}

std::string default_ini(double tlong, double glat, double height, int jdflag,
                        double dtgiven) {
    char buf[512];
    // The file is positional, one value per line, so the order of the arguments must not change.
    snprintf(buf, sizeof buf,
             "%.6f\n%.6f\n%.3f\n20.0\n1013.0\n%d\n%.3f\nde430.bsp\n", tlong,
             glat, height, jdflag, dtgiven);
    return buf;
}

static void write_file(const std::string &path, const std::string &text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

static std::string read_file(const std::string &path, bool *exists) {
    std::ifstream f(path, std::ios::binary);
    if (exists) *exists = bool(f);
    if (!f) return "";
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Callback for nftw; a nonzero return, here a failed remove, stops the walk.
static int remove_entry(const char *path, const struct stat *, int, struct FTW *) {
    return remove(path);
}

RunResult run_orl430(const RunSetup &setup) {
    RunResult r;
    // A writable array, because mkdtemp replaces the X's in place.
    char tmpl[] = "/tmp/orl430-test-XXXXXX";
    const char *d = mkdtemp(tmpl);
    if (!d) return r;
    r.dir = d;
    if (setup.has_ini) write_file(r.dir + "/orl430_bsp.ini", setup.ini);
    bool have_bsp = false;
    // Written after the configuration, so an entry named orl430_bsp.ini replaces it.
    for (auto &f : setup.files) {
        write_file(r.dir + "/" + f.first, f.second);
        if (f.first == "de430.bsp") have_bsp = true;
    }
    for (auto &l : setup.links) {
        if (l.first == "de430.bsp") have_bsp = true;
        if (symlink(l.second.c_str(), (r.dir + "/" + l.first).c_str()) != 0)
            perror("symlink");
    }
    if (!have_bsp)
        if (symlink(test_bsp().c_str(), (r.dir + "/de430.bsp").c_str()) != 0)
            perror("symlink");
    write_file(r.dir + "/.stdin", setup.input);

    pid_t pid = fork();
    if (pid == 0) {
        // The child leaves through _exit on failure, so it neither flushes stdio buffers copied
        // from the parent nor runs its exit handlers. The caller sees such a failure as status
        // 127.
        if (chdir(r.dir.c_str()) != 0) _exit(127);
        int in = open(".stdin", O_RDONLY);
        int out = open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Either redirection happens after .stdout was created, so the result's out is then empty.
        if (setup.stdout_to == "-") {
            close(1);
        } else if (!setup.stdout_to.empty()) {
            int to = open(setup.stdout_to.c_str(), O_WRONLY);
            if (to < 0) _exit(127);
            dup2(to, 1);
        }
        // A limit of 0 is a real limit; negative values mean none. It also covers .stdout and
        // .stderr, and exceeding it raises SIGXFSZ, which by default kills the run and gives
        // status -1.
        if (setup.fsize_limit >= 0) {
            struct rlimit rl = {(rlim_t)setup.fsize_limit, (rlim_t)setup.fsize_limit};
            if (setrlimit(RLIMIT_FSIZE, &rl) != 0) _exit(127);
        }
        setenv("XDG_CONFIG_HOME", (r.dir + "/.xdg-config").c_str(), 1);
        setenv("XDG_DATA_HOME", (r.dir + "/.xdg-data").c_str(), 1);
        // Set after the two XDG defaults and with overwriting on, so the caller's values win.
        for (auto &e : setup.env) setenv(e.first.c_str(), e.second.c_str(), 1);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>("orl430"));
        for (auto &a : setup.args) argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        // A pending alarm survives execv; SIGALRM then ends a program that does not handle it, and
        // the status becomes -1.
        alarm(setup.timeout_s);
        execv(ORL_EXE, argv.data());
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = read_file(r.dir + "/.stdout", nullptr);
    r.ans = read_file(r.dir + "/eph.ans", &r.ans_exists);
    r.err = read_file(r.dir + "/.stderr", nullptr);
    if (DIR *dp = opendir(r.dir.c_str())) {
        while (struct dirent *de = readdir(dp)) {
            std::string n = de->d_name;
            if (n == "." || n == ".." || n == ".stdin" || n == ".stdout" || n == ".stderr") continue;
            struct stat sb;
            // lstat does not follow links, so a linked ephemeris is not read into memory;
            // directories are skipped too. The entries keep readdir's order, which is unspecified.
            if (lstat((r.dir + "/" + n).c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) continue;
            r.left.emplace_back(n, read_file(r.dir + "/" + n, nullptr));
        }
        closedir(dp);
    }
    // FTW_DEPTH visits contents before their directory, which must be empty to be removed.
    // FTW_PHYS removes links themselves and leaves their targets, such as the shared test
    // ephemeris, alone.
    nftw(r.dir.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    return r;
}

std::string left_file(const RunResult &r, const std::string &name, bool *exists) {
    for (auto &f : r.left)
        if (f.first == name) {
            if (exists) *exists = true;
            return f.second;
        }
    if (exists) *exists = false;
    return "";
}

// Stops at the first word that is not a number: "1 2 x 3" gives 1 and 2.
static std::vector<double> numbers(const std::string &line) {
    std::istringstream ls(line);
    std::vector<double> row;
    double x;
    while (ls >> x) row.push_back(x);
    return row;
}

std::vector<std::vector<double>> read_table(const std::string &path) {
    std::ifstream f(path);
    std::vector<std::vector<double>> rows;
    std::string line;
    while (std::getline(f, line))
        if (!line.empty() && line[0] != '#') rows.push_back(numbers(line));
    return rows;
}

// Unlike read_table, keeps blank lines, as empty rows, so row indexes match line numbers.
std::vector<std::vector<double>> parse_ans(const std::string &ans) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(ans);
    std::string line;
    while (std::getline(in, line)) rows.push_back(numbers(line));
    return rows;
}

std::vector<std::string> split_fields(const std::string &s, char sep) {
    std::vector<std::string> v;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            v.push_back(cur);
            cur.clear();
        } else if (c != '\r') {
            cur += c;
        }
    }
    // The last field has no separator after it: "a,b," gives "a", "b" and "", and an empty string
    // gives one empty field.
    v.push_back(cur);
    return v;
}

std::string file_contents(const std::string &path) {
    std::string s;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return s;
    char b[4096];
    size_t n;
    while ((n = std::fread(b, 1, sizeof b, f)) > 0) s.append(b, n);
    std::fclose(f);
    return s;
}

TempDir::TempDir() {
    char t[] = "/tmp/orl430-test-XXXXXX";
    path = mkdtemp(t) ? t : "";
}

TempDir::~TempDir() {
    // An empty path means no directory was made, so there is nothing to delete.
    if (!path.empty()) {
        EXPECT_EQ(system(("rm -rf " + path).c_str()), 0);
    }
}

std::vector<std::map<std::string, std::string>> csv_table(const std::string &out) {
    std::vector<std::map<std::string, std::string>> rows;
    std::vector<std::string> lines = split_fields(out, '\n');
    if (lines.empty()) return rows;
    std::vector<std::string> head = split_fields(lines[0], ',');
    for (size_t i = 1; i < lines.size(); i++) {
        if (lines[i].empty()) continue;
        std::vector<std::string> f = split_fields(lines[i], ',');
        std::map<std::string, std::string> m;
        // A short row simply lacks the later columns, fields beyond the header are dropped, and a
        // repeated column name keeps its last field.
        for (size_t k = 0; k < head.size() && k < f.size(); k++) m[head[k]] = f[k];
        rows.push_back(m);
    }
    return rows;
}

double csv_num(const std::map<std::string, std::string> &row, const char *col) {
    auto it = row.find(col);
    // Text that does not start with a number gives 0, not NAN.
    return it == row.end() || it->second.empty() ? NAN : std::strtod(it->second.c_str(), nullptr);
}

int count_of(const std::string &hay, const std::string &needle) {
    // An empty needle would match at the same position forever, since the search advances by its
    // length. With "aa" in "aaaa" the matches are at 0 and 2, giving 2.
    if (needle.empty()) return 0;
    int n = 0;
    for (size_t p = hay.find(needle); p != std::string::npos;
         p = hay.find(needle, p + needle.size()))
        ++n;
    return n;
}
