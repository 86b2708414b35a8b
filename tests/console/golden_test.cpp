// Whole scripted runs compared byte for byte with their recorded results:
// standard output, the answer file (and whether it exists) and the exit
// status.  The cases and their results live in tests/golden/cases/ (see
// tests/golden/regen.sh, which records them); this guards the program's
// output while its inside is rearranged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/angles.h"
#include "console/answer.h"
#include "core/constants.h"
#include "core/place.h"
#include "console/printing.h"
#include "core/records.h"
#include "core/state.h"
#include "time/calendar.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

std::string cases_dir() { return source_dir() + "/tests/golden/cases"; }

bool read_text(const std::string &path, std::string *text) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::stringstream ss;
    ss << f.rdbuf();
    *text = ss.str();
    return true;
}

// Names of the cases: every NAME.in in the cases directory, sorted.
std::vector<std::string> case_names() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(cases_dir(), ec))
        if (e.path().extension() == ".in") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> v;
    size_t b = 0;
    while (b < text.size()) {
        size_t e = text.find('\n', b);
        if (e == std::string::npos) {
            v.push_back(text.substr(b));  // last line, without its newline
            break;
        }
        v.push_back(text.substr(b, e - b + 1));
        b = e + 1;
    }
    return v;
}

// The first line where two texts differ, shown from each (a line's own
// newline shows whether it had one).
std::string first_difference(const std::string &want, const std::string &got) {
    std::vector<std::string> w = lines_of(want), g = lines_of(got);
    size_t i = 0;
    while (i < w.size() && i < g.size() && w[i] == g[i]) ++i;
    auto show = [&](const std::vector<std::string> &v) {
        if (i >= v.size()) return std::string("(end of text)");
        std::string s;
        for (char c : v[i]) s += c == '\n' ? std::string("\\n") : std::string(1, c);
        return "\"" + s + "\"";
    };
    std::ostringstream os;
    os << "first difference at line " << i + 1 << "\n  expected: " << show(w)
       << "\n  actual:   " << show(g) << "\n  (" << want.size() << " bytes expected, "
       << got.size() << " actual)";
    return os.str();
}

class Golden : public testing::TestWithParam<std::string> {};

TEST_P(Golden, RunMatchesTheRecord) {
    const std::string base = cases_dir() + "/" + GetParam();
    RunSetup s;
    ASSERT_TRUE(read_text(base + ".in", &s.input)) << base;
    s.has_ini = read_text(base + ".ini", &s.ini);
    std::string links;
    if (read_text(base + ".links", &links)) {
        std::istringstream in(links);
        std::string name, target;
        while (in >> name >> target) s.links.push_back({name, shared_dir() + "/" + target});
    }
    s.timeout_s = 60;

    std::string out, ans, status;
    ASSERT_TRUE(read_text(base + ".out", &out)) << base << ".out missing";
    ASSERT_TRUE(read_text(base + ".status", &status)) << base << ".status missing";
    const bool ans_expected = read_text(base + ".ans", &ans);

    RunResult r = run_orl430(s);
    EXPECT_EQ(std::to_string(r.status) + "\n", status) << "exit status";
    EXPECT_TRUE(r.out == out) << "standard output: " << first_difference(out, r.out);
    EXPECT_EQ(r.ans_exists, ans_expected) << "eph.ans exists";
    if (r.ans_exists && ans_expected) {
        EXPECT_TRUE(r.ans == ans) << "eph.ans: " << first_difference(ans, r.ans);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(case_names()),
                         [](const testing::TestParamInfo<std::string> &info) {
                             std::string n = info.param;
                             for (char &c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });
// An empty cases directory leaves Golden uninstantiated, which GoogleTest
// reports as a failure.

}  // namespace
