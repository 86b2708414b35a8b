// Finding the configuration and the data files: the working directory,
// the XDG base directories and the installation, in temporary trees.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "console/paths.h"

namespace {

// What a case sets up: files (paths below the root; a trailing '/' makes
// a directory) and the environment ("-" unsets a variable, a leading '@'
// stands for the root).
struct Tree {
    std::vector<std::string> files;
    // A null pointer leaves the variable as it was, which differs from "-" (unset) and from ""
    // (set but empty).
    const char *config_home;
    const char *data_home;
};

// Gives each case a private directory tree, with the working directory and HOME moved into it.
// Both belong to the whole process, so TearDown has to put them back, and cases cannot share a
// process in parallel.
struct Paths : testing::Test {
    std::string root, cwd0;
    // Not cleared by TearDown, so it gains three entries at each SetUp. The repeats hold the same
    // values, since the environment is restored before it is read again.
    std::vector<std::pair<std::string, std::string>> saved;  // variable, value ("\1": unset)

    void SetUp() override {
        // A writable array, because mkdtemp replaces the X's in place.
        char t[] = "/tmp/orl-paths-XXXXXX";
        ASSERT_NE(mkdtemp(t), nullptr);
        root = t;
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        // Taken before the chdir below, as TearDown needs the original directory to return to.
        cwd0 = buf;
        for (const char *v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            const char *x = getenv(v);
            saved.push_back({v, x ? x : "\1"});
        }
        ASSERT_EQ(mkdir((root + "/work").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((root + "/home").c_str(), 0755), 0);
        ASSERT_EQ(chdir((root + "/work").c_str()), 0);
        // Lookups below ~/.config and ~/.local/share now stay inside the tree, whatever the user
        // running the tests has installed.
        setenv("HOME", (root + "/home").c_str(), 1);
    }
    void TearDown() override {
        // Leaves the tree before it is deleted; otherwise the process would stand in a removed
        // directory and the getcwd of the next SetUp would fail.
        if (chdir(cwd0.c_str()) != 0) ADD_FAILURE();
        for (auto &s : saved) {
            if (s.second == "\1")
                unsetenv(s.first.c_str());
            else
                setenv(s.first.c_str(), s.second.c_str(), 1);
        }
        std::string cmd = "rm -rf '" + root + "'";
        if (system(cmd.c_str()) != 0) ADD_FAILURE();
    }

    // Makes the file or directory p below the root, with its parents.
    void make(const std::string &p) {
        std::string full = root + "/" + p;
        // Starts past the root's own slash and makes a directory at each later one, ignoring the
        // error for those that exist. "work/orl430_bsp.ini/" makes work, then work/orl430_bsp.ini,
        // so a trailing slash leaves nothing more to do.
        for (size_t i = root.size() + 1; i < full.size(); i++) {
            if (full[i] != '/') continue;
            mkdir(full.substr(0, i).c_str(), 0755);
        }
        if (full.back() == '/') return;
        // The file stays empty: these tests ask only which path is found.
        FILE *f = fopen(full.c_str(), "w");
        ASSERT_NE(f, nullptr) << full;
        fclose(f);
    }
    // "@/xdg" becomes the root followed by "/xdg"; an empty string comes back empty.
    std::string expand(const char *s) { return s[0] == '@' ? root + (s + 1) : s; }
    void env(const char *var, const char *v) {
        if (!v) return;  // as the fixture left it
        if (strcmp(v, "-") == 0)
            unsetenv(var);
        else
            setenv(var, expand(v).c_str(), 1);
    }
    void apply(const Tree &s) {
        for (const std::string &f : s.files) make(f);
        env("XDG_CONFIG_HOME", s.config_home);
        env("XDG_DATA_HOME", s.data_home);
    }
};

TEST_F(Paths, Configuration) {
    const std::string ini = "orl430/orl430_bsp.ini";
    struct Case {
        const char *what;
        Tree tree;
        int status;
        // Also checked when the status is -1: the buffer then holds the bare file name.
        const char *found;  // '@' for the root
    };
    // Most trees also hold a file at a place that must lose, so a wrong search order shows up as a
    // wrong path. A hit in the working directory is reported as a relative name.
    const Case cases[] = {
        {"working directory first",
         {{"work/orl430_bsp.ini", "xdg/" + ini, "home/.config/" + ini}, "@/xdg", "-"}, 0,
         "orl430_bsp.ini"},
        {"XDG_CONFIG_HOME", {{"xdg/" + ini, "home/.config/" + ini}, "@/xdg", "-"}, 0,
         "@/xdg/orl430/orl430_bsp.ini"},
        {"XDG_CONFIG_HOME unset", {{"home/.config/" + ini}, "-", "-"}, 0,
         "@/home/.config/orl430/orl430_bsp.ini"},
        {"XDG_CONFIG_HOME empty", {{"home/.config/" + ini}, "", "-"}, 0,
         "@/home/.config/orl430/orl430_bsp.ini"},
        {"XDG_CONFIG_HOME relative is ignored", {{"work/rel/" + ini, "home/.config/" + ini}, "rel", "-"},
         0, "@/home/.config/orl430/orl430_bsp.ini"},
        {"a directory of that name is not the file",
         {{"work/orl430_bsp.ini/", "xdg/" + ini}, "@/xdg", "-"}, 0, "@/xdg/orl430/orl430_bsp.ini"},
        {"not in XDG_CONFIG_HOME: no fallback to ~/.config", {{"home/.config/" + ini}, "@/xdg", "-"},
         -1, "orl430_bsp.ini"},
        {"nowhere", {{}, "-", "-"}, -1, "orl430_bsp.ini"},
    };
    for (const Case &c : cases) {
        // The framework has already run SetUp once, so that tree is removed first and each case
        // starts from an empty one. The last tree is left to the framework's own TearDown.
        TearDown();
        SetUp();
        apply(c.tree);
        // Preset so that a call that leaves the buffer untouched fails the comparison.
        char out[4096] = "x";
        EXPECT_EQ(findconfig(out, sizeof out), c.status) << c.what;
        EXPECT_EQ(out, expand(c.found)) << c.what;
    }
}

TEST_F(Paths, DataFiles) {
    struct Case {
        const char *what;
        Tree tree;
        const char *name;
        // Null stands for no installation directory at all.
        const char *installed;  // '@' for the root
        int status;
        const char *found;
    };
    // A name containing a slash is returned with status 0 without any search: "sub/x.bsp" stays as
    // given although inst/sub/x.bsp exists. A plain name found nowhere gives -1 and comes back
    // unchanged.
    const Case cases[] = {
        {"working directory first",
         {{"work/de430.bsp", "data/orl430/de430.bsp", "inst/de430.bsp"}, nullptr, "@/data"},
         "de430.bsp", "@/inst", 0, "de430.bsp"},
        {"XDG_DATA_HOME", {{"data/orl430/de430.bsp", "inst/de430.bsp"}, nullptr, "@/data"},
         "de430.bsp", "@/inst", 0, "@/data/orl430/de430.bsp"},
        {"XDG_DATA_HOME unset", {{"home/.local/share/orl430/moon.bpc"}, nullptr, "-"}, "moon.bpc",
         "@/inst", 0, "@/home/.local/share/orl430/moon.bpc"},
        {"XDG_DATA_HOME relative is ignored",
         {{"work/rel/orl430/de430.bsp", "home/.local/share/orl430/de430.bsp"}, nullptr, "rel"},
         "de430.bsp", nullptr, 0, "@/home/.local/share/orl430/de430.bsp"},
        {"the installation last", {{"inst/de430.bsp"}, nullptr, "@/data"}, "de430.bsp", "@/inst", 0,
         "@/inst/de430.bsp"},
        {"nowhere", {{"inst/other.bsp"}, nullptr, "@/data"}, "de430.bsp", "@/inst", -1, "de430.bsp"},
        {"no installation", {{}, nullptr, "-"}, "de430.bsp", nullptr, -1, "de430.bsp"},
        {"a name with a directory as given, even when missing", {{"inst/sub/x.bsp"}, nullptr, "-"},
         "sub/x.bsp", "@/inst", 0, "sub/x.bsp"},
        {"an absolute name as given", {{}, nullptr, "-"}, "/nonexistent/de430.bsp", "@/inst", 0,
         "/nonexistent/de430.bsp"},
        {"no name", {{"work/x"}, nullptr, "-"}, "", "@/inst", -1, ""},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        apply(c.tree);
        char out[4096] = "x";
        // Kept in a local so that the pointer passed below stays valid during the call; null is
        // passed on as null, not as an empty string.
        std::string inst = c.installed ? expand(c.installed) : "";
        EXPECT_EQ(finddatain(c.name, c.installed ? inst.c_str() : nullptr, out, sizeof out), c.status)
            << c.what;
        EXPECT_EQ(out, expand(c.found)) << c.what;
    }
}

// A path that does not fit the caller's buffer is not returned cut short.
TEST_F(Paths, PathTooLongForTheBuffer) {
    make("data/orl430/de430.bsp");
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    // The full path takes 43 characters (21 for the root, 22 for the rest) and cannot fit, while
    // the bare name needs only 10 bytes with its terminator.
    char out[16];
    EXPECT_EQ(finddatain("de430.bsp", nullptr, out, sizeof out), -1);
    EXPECT_STREQ(out, "de430.bsp");
    char big[4096];
    // The same tree with enough room succeeds, so the failure above came from the length and not
    // from a missing file.
    EXPECT_EQ(finddatain("de430.bsp", nullptr, big, sizeof big), 0);
}

// The installed directory comes from the build's install prefix.
TEST_F(Paths, InstalledDataDirectory) {
    std::string d = datadir();
    EXPECT_EQ(d[0], '/') << d;
    // 13 is the length of "/share/orl430". A shorter path would make the subtraction wrap and
    // substr throw.
    EXPECT_EQ(d.substr(d.size() - 13), "/share/orl430") << d;
    // Placed in the working directory, which is searched first, so the result does not depend on
    // what is installed on the machine.
    make("work/only-here.bsp");
    char out[4096];
    EXPECT_EQ(finddata("only-here.bsp", out, sizeof out), 0);
    EXPECT_STREQ(out, "only-here.bsp");
}

}  // namespace
