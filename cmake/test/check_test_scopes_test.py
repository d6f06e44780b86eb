#!/usr/bin/env python3
"""The test-scope check on small planted sources."""

import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import check_test_scopes  # noqa: E402

# Everything the rule allows, with texts that look like what it refuses.
CLEAN = {
    "a_test.cpp": '#include "x.h"\n\nnamespace a_test {\nnamespace {\n'
                  'constexpr long kBig = 52\'428\'800;\n'
                  'const char* kText = R"(namespace { int x; })"; // namespace {\n'
                  '/* static int hidden; } */\n'
                  'const char* kClose = R"x(})x"; // }\n'
                  '#define TWICE(v) ((v) * 2)\n'
                  'int twice(int v) { return TWICE(v); }\n'
                  '#undef TWICE\n'
                  '} // namespace\n'
                  'TEST(A, Twice) { EXPECT_EQ(twice(kBig), 2 * kBig); }\n} // namespace a_test\n',
    "b_test.cpp": 'namespace shared_test::b_test {\nstruct Probe { int n; };\nTEST(B, Probe) {}\n}\n'
                  'template <>\nstruct fmt::formatter<shared_test::b_test::Probe> : fmt::formatter<int> {};\n',
    "harness_fuzz.cpp": 'namespace fuzz_harness {\nint helper();\n}\nQN_FUZZ_TARGET(harness)\n{\n    return 0;\n}\n',
    # Helper sources without tests that define one header's declarations.
    "counter.cpp": 'namespace helpers_test {\nint counted = 0;\n}\nvoid* operator new(std::size_t size)\n{\n'
                   '    return nullptr;\n}\n',
    "tree_text.cpp": 'namespace helpers_test {\nstd::string treeText() { return "}"; }\n}\n',
}


def found_in(files):
    with tempfile.TemporaryDirectory() as folder:
        paths = []
        for name, text in files.items():
            path = pathlib.Path(folder, name)
            path.write_text(text, encoding="utf-8")
            paths.append(str(path))
        return [line.replace(folder + "/", "") for line in check_test_scopes.problems(paths)]


class CheckTestScopes(unittest.TestCase):
    def test_sources_in_namespaces_of_their_own_pass(self):
        self.assertEqual(found_in(CLEAN), [])

    def test_each_breach_is_named_with_its_source_and_line(self):
        cases = [
            ("anonymous namespace", "namespace {\nint helper() { return 1; }\n}\n",
             "c_test.cpp:1: an anonymous namespace at file scope"),
            ("test at file scope", "namespace c_test {\n}\nTEST(C, Outside)\n{\n}\n",
             "c_test.cpp:3: at file scope, outside the source's namespace: TEST(C, Outside)"),
            ("static helper", "static int helper() { return 1; }\n",
             "c_test.cpp:1: at file scope, outside the source's namespace: static int helper()"),
            ("using-directive", "using namespace std;\nnamespace c_test {\n}\n",
             "c_test.cpp:1: at file scope, outside the source's namespace: using namespace std"),
            ("macro left defined", "namespace c_test {\n#define ONCE 1\n}\n",
             "c_test.cpp: macro ONCE is defined and never undefined"),
        ]
        for what, text, expected in cases:
            with self.subTest(what):
                found = found_in({**CLEAN, "c_test.cpp": text})
                self.assertEqual(len(found), 1, found)
                self.assertTrue(found[0].startswith(expected), found[0])

    def test_a_namespace_two_test_sources_open_names_both(self):
        found = found_in({**CLEAN, "c_test.cpp": "namespace a_test {\nTEST(C, Shared) {}\n}\n"})
        self.assertEqual(found, ["namespace a_test is opened by 2 test sources: a_test.cpp, c_test.cpp"])

    def test_a_test_source_may_not_join_a_helper_namespace(self):
        found = found_in({**CLEAN, "c_test.cpp": "namespace helpers_test {\nTEST(C, Joined) {}\n}\n"})
        self.assertEqual(len(found), 1)
        self.assertTrue(found[0].startswith("namespace helpers_test is opened by 3 test sources"), found[0])


if __name__ == "__main__":
    unittest.main()
