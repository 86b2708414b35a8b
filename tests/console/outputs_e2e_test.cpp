// Where the output of a run goes: devices, FIFOs and links written through,
// never renamed over; outputs that would overwrite the run's own files
// refused; a write that fails is a failed run; a run stopped by a signal
// leaves nothing behind.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/harness.h"

namespace {

const std::vector<std::string> TABLE = {"--object", "sun", "--start", "2026-01-01", "--count", "3",
                                        "--format", "csv"};

RunSetup setup_with(const std::vector<std::string> &args) {
    RunSetup s;
    s.ini = default_ini();
    s.args = args;
    s.links = {{"star.cat", shared_dir() + "/catalogues/star.cat"}};
    s.timeout_s = 60;
    return s;
}

std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A target that is not a regular file is written as it is: the link stays
// a link, the device a device, and what arrives is the table.
TEST(Outputs, TargetsThatAreNotRegularFilesAreWrittenThrough) {
    RunResult plain = run_orl430(setup_with(TABLE));
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(count_of(plain.out, "\r\n"), 4);

    TempDir outside;
    ASSERT_FALSE(outside.path.empty());
    const std::string file = outside.path + "/held.csv", fifo = outside.path + "/fifo";
    {
        std::ofstream(file) << "old\n";
    }
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        const char *name;    // --output
        const char *target;  // what the name links to ("" for none)
    } cases[] = {
        {"null", "/dev/null"},
        {"held", file.c_str()},
        {"pipe", fifo.c_str()},
        {"stdout", "/dev/stdout"},  // through a link, so that no fault can touch /dev
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunSetup s = setup_with(plus(TABLE, {"--output", c.name}));
        if (c.target[0]) s.links.push_back({c.name, c.target});
        std::string got;
        std::thread reader;
        if (c.target == fifo) reader = std::thread([&] { got = file_contents(fifo); });
        RunResult r = run_orl430(s);
        if (reader.joinable()) reader.join();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        if (c.target == file) got = file_contents(file);
        if (std::string(c.name) == "stdout") got = r.out;
        if (c.target != std::string("/dev/null")) {
            EXPECT_EQ(got, plain.out);
        }
        for (auto &f : r.left) EXPECT_NE(f.first.find(".orl430-"), 0u) << f.first;
    }
    struct stat st;
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// An output that names a file the run reads, or both outputs one file, or a
// name that is no name: a usage error, and the file as it was.
TEST(Outputs, OutputsThatWouldOverwriteTheRunsOwnFiles) {
    const std::string star = file_contents(shared_dir() + "/catalogues/star.cat");
    struct Case {
        std::vector<std::string> args;
        const char *err;
    } cases[] = {
        {{"--star", "1", "--start", "2026-01-01", "--catalogue", "mine.cat", "--output", "mine.cat"},
         "--output mine.cat is the catalogue"},
        {{"--star", "1", "--start", "2026-01-01", "--output", "./star.cat"}, "the catalogue"},
        {{"--object", "sun", "--start", "2026-01-01", "--output", "eph.bsp", "--ephemeris", "eph.bsp"},
         "the ephemeris"},
        {{"--object", "sun", "--start", "2026-01-01", "--output", "de430.bsp"}, "the ephemeris"},
        {{"--object", "sun", "--start", "2026-01-01", "--kernel", "k.bsp", "--output", "k.bsp"},
         "is a kernel of the run"},
        {{"--object", "sun", "--start", "2026-01-01", "--output", "orl430_bsp.ini"}, "the configuration"},
        {{"--object", "sun", "--start", "2026-01-01", "--events", "--output", "a.svg", "--chart",
          "./a.svg"},
         "--output and --chart name the same file"},
        {{"--object", "sun", "--start", "2026-01-01", "--output", "   "}, "expected a file name"},
        {{"--object", "sun", "--start", "2026-01-01", "--output", std::string(5000, 'a')},
         "longer than"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.err);
        RunSetup s = setup_with(c.args);
        s.files.push_back({"mine.cat", star});
        s.links = {{"eph.bsp", test_bsp()},
                   {"k.bsp", shared_dir() + "/ephemeris/de405-excerpt-2000-2030.bsp"}};
        s.files.push_back({"star.cat", star});
        RunResult r = run_orl430(s);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(left_file(r, "mine.cat"), star);
        EXPECT_EQ(left_file(r, "star.cat"), star);
        EXPECT_EQ(left_file(r, "orl430_bsp.ini"), default_ini());
        bool there;
        left_file(r, "eph.bsp", &there);  // still the link, not a file put in its place
        EXPECT_FALSE(there);
        left_file(r, "a.svg", &there);
        EXPECT_FALSE(there);
    }
}

// Output that cannot be written (a full device, a file-size limit, standard
// output closed at start) ends the run with status 1 and one line saying so.
TEST(Outputs, WritesThatFailAreFailedRuns) {
    const std::vector<std::vector<std::string>> commands = {
        TABLE,
        {"--object", "sun", "--start", "2026-01-01", "--count", "3"},  // the report
        {"--object", "moon", "--start", "2026-01-01", "--count", "3", "--events"},
        {"--help"},
        {"--version"},
        {"--check-ephemeris", "de430.bsp"},
        {},  // the dialogue
    };
    struct Mode {
        const char *name;
        const char *stdout_to;
        long limit;
    } modes[] = {{"full device", "/dev/full", -1}, {"closed", "-", -1}, {"size limit", "", 8}};
    for (const Mode &m : modes) {
        for (const auto &args : commands) {
            std::string line = m.name;
            for (auto &a : args) line += " " + a;
            SCOPED_TRACE(line);
            RunSetup s = setup_with(args);
            s.stdout_to = m.stdout_to;
            s.fsize_limit = m.limit;
            if (args.empty()) s.input = "2026\n1\n1\n0\n0\n0\n1\n1\n0\n-1\n";
            RunResult r = run_orl430(s);
            EXPECT_EQ(r.status, 1) << r.err;
            if (m.limit < 0) {
                EXPECT_EQ(count_of(r.err, "\n"), 1) << r.err;
                EXPECT_EQ(r.err.rfind("orl430: ", 0), 0u) << r.err;
            }
        }
    }
    // The chart is committed only with the table.
    RunSetup s = setup_with({"--object", "sun", "--start", "2026-01-01", "--events", "--chart",
                             "c.svg", "--output", "full"});
    s.links.push_back({"full", "/dev/full"});
    RunResult r = run_orl430(s);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("No space left"), std::string::npos) << r.err;
    bool there;
    left_file(r, "c.svg", &there);
    EXPECT_FALSE(there);
}

// SIGINT, SIGTERM or SIGHUP during a run: no temporary file left, and the
// file that --output names as it was.
TEST(Outputs, StoppedRunLeavesNothingBehind) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        TempDir d;
        ASSERT_FALSE(d.path.empty());
        {
            std::ofstream(d.path + "/orl430_bsp.ini") << default_ini();
            std::ofstream(d.path + "/t.csv") << "old\n";
        }
        ASSERT_EQ(symlink(test_bsp().c_str(), (d.path + "/de430.bsp").c_str()), 0);
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(d.path.c_str()) != 0) _exit(127);
            int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            execl(ORL_EXE, "orl430", "--object", "moon", "--start", "2026-01-01", "--step", "1s",
                  "--count", "2000000", "--format", "csv", "--output", "t.csv", (char *)nullptr);
            _exit(127);
        }
        // Wait for the temporary file, then stop the run.
        auto temps = [&] {
            int n = 0;
            if (DIR *dp = opendir(d.path.c_str())) {
                while (struct dirent *e = readdir(dp))
                    if (std::string(e->d_name).rfind(".orl430-", 0) == 0) n++;
                closedir(dp);
            }
            return n;
        };
        for (int i = 0; i < 1000 && temps() == 0; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(temps(), 1);
        kill(pid, sig);
        int st = 0;
        waitpid(pid, &st, 0);
        EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == sig) << st;
        EXPECT_EQ(temps(), 0);
        EXPECT_EQ(file_contents(d.path + "/t.csv"), "old\n");
    }
}

}  // namespace
