// Runs the built orl430 in a fresh temporary directory with a scripted
// standard input and collects what it printed and wrote.
#ifndef ORL_TESTS_HARNESS_H
#define ORL_TESTS_HARNESS_H
#include <map>
#include <string>
#include <vector>
#include <utility>

struct RunResult {
    std::string out;     // standard output
    std::string ans;     // contents of eph.ans ("" when absent)
    bool ans_exists = false;
    int status = -1;     // exit status, or -1 when killed / timed out
    std::string dir;     // the working directory (removed after the run)
    std::string err;     // standard error
    // Files of the working directory after the run (name, contents),
    // except the harness's own (.stdin, .stdout, .stderr).
    std::vector<std::pair<std::string, std::string>> left;
};

struct RunSetup {
    // Contents of orl430_bsp.ini; no file when has_ini is false.
    bool has_ini = true;
    std::string ini;
    std::string input;   // standard input
    // Extra files: (name in the working directory, contents).
    std::vector<std::pair<std::string, std::string>> files;
    // Symbolic links: (name in the working directory, target path).
    std::vector<std::pair<std::string, std::string>> links;
    int timeout_s = 120;
    std::vector<std::string> args;  // command-line arguments
    // Environment variables set for the run: (name, value).  XDG_CONFIG_HOME
    // and XDG_DATA_HOME point into the run's directory unless given.
    std::vector<std::pair<std::string, std::string>> env;
    // Standard output: "" for a file the result reads back, "-" for closed,
    // else a path to open for writing (such as /dev/full).
    std::string stdout_to;
    long fsize_limit = -1;  // RLIMIT_FSIZE of the run, bytes; -1 for none
};

// Contents of the file name left in the run's directory ("" when absent).
std::string left_file(const RunResult &r, const std::string &name, bool *exists = nullptr);

// A configuration with the test ephemeris linked as "de430.bsp".
std::string default_ini(double tlong = -71.13, double glat = 42.17,
                        double height = 0.0, int jdflag = 0,
                        double dtgiven = 0.0);

// Runs the program; the test ephemeris is linked into the directory as
// "de430.bsp" unless setup.files or setup.links already names that file.
RunResult run_orl430(const RunSetup &setup);

// Reads a fixture of numbers, one row per line; blank lines and lines
// beginning with '#' are skipped.  A missing file gives no rows.
std::vector<std::vector<double>> read_table(const std::string &path);

// Splits eph.ans into records of numbers.
std::vector<std::vector<double>> parse_ans(const std::string &ans);

// Splits s at every sep (dropping carriage returns); n separators give
// n + 1 fields.
std::vector<std::string> split_fields(const std::string &s, char sep);

// The bytes of the file at path ("" when it cannot be read).
std::string file_contents(const std::string &path);

// A fresh directory under /tmp, removed (with what it holds) when the value
// goes; path is "" when none could be made.
struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
};

// A CSV table (its header line first) as one map per row, column name to
// field; blank lines are skipped.
std::vector<std::map<std::string, std::string>> csv_table(const std::string &out);
// The number in column col of a row of csv_table (NAN when absent or empty).
double csv_num(const std::map<std::string, std::string> &row, const char *col);

// Number of non-overlapping occurrences of needle in hay.
int count_of(const std::string &hay, const std::string &needle);

// Readies the library for direct calls of the reductions, as kinit would
// with the test ephemeris as the DE file: Clightaud and Rearthau derived,
// printing off, no answer file.
void quiet_reductions();

// The context of the TDT date tdt (TDT = UT) at the configured site, through
// the test ephemeris (opened when it is not).
struct context;
context context_at(double tdt);
// One evaluation of tg at the TDT date tdt (TDT = UT): the reduction and the
// topocentric place, as the console makes it.
struct place;
struct target;
place observe_at(const target &tg, double tdt);
// What the report prints for the place pl (its stages, then the topocentric
// ones), and in *ans (when not null) the answer-file fields it adds.
std::string printed(const place &pl, std::string *ans = nullptr);

// Path of the unpacked test ephemeris and of the shared data directory.
std::string test_bsp();
std::string shared_dir();
std::string source_dir();

#endif
