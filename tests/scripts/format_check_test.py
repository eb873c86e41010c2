#!/usr/bin/env python3
"""scripts/format-check on small git repositories of its own: it fails on a
badly formatted line that a change touches, names it, and lets a badly
formatted line that nobody touched be; on a clone of one branch it checks
the last commit.

Each case makes a repository under --work holding a copy of the script (in
scripts/) and of the project's .clang-format, commits to it and runs the
copy there. Git reads no configuration of the machine or the user.

    format_check_test.py --script scripts/format-check --style .clang-format --work DIR
"""
import argparse
import os
import shutil
import subprocess
import sys

SKIP = 77  # CTest's SKIP_RETURN_CODE

GOOD = "int sum(int a, int b) { return a + b; }\n"
UNTOUCHED_BAD = "int  untouched   =  1;\n"  # in the first commit; no change touches it
BAD = "int   added=2;\n"
ALSO_GOOD = "int product(int a, int b) { return a * b; }\n"

ENV = dict(os.environ, GIT_CONFIG_GLOBAL=os.devnull, GIT_CONFIG_NOSYSTEM="1",
           GIT_AUTHOR_NAME="t", GIT_AUTHOR_EMAIL="t@example.org",
           GIT_COMMITTER_NAME="t", GIT_COMMITTER_EMAIL="t@example.org")
ENV.pop("FORMAT_BASE", None)


class Repo:
    def __init__(self, path):
        self.path = path

    def git(self, *args):
        return subprocess.run(["git", *args], cwd=self.path, env=ENV, check=True,
                              capture_output=True, text=True).stdout

    def write(self, name, text):
        with open(os.path.join(self.path, name), "w") as out:
            out.write(text)

    def commit(self, name, text, message):
        self.write(name, text)
        self.git("add", name)
        self.git("commit", "-q", "-m", message)

    def read(self, name):
        with open(os.path.join(self.path, name)) as data:
            return data.read()

    def check(self, *args):
        return subprocess.run([os.path.join(self.path, "scripts", "format-check"), *args],
                              cwd=self.path, env=ENV, capture_output=True, text=True)


def new_repo(options, name):
    """main holds the script, the style and code.cpp: a good line, then one
    badly formatted line."""
    path = os.path.join(options.work, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(os.path.join(path, "scripts"))
    shutil.copy(options.script, os.path.join(path, "scripts", "format-check"))
    shutil.copy(options.style, os.path.join(path, ".clang-format"))
    repo = Repo(path)
    repo.git("init", "-q", "-b", "main")
    repo.git("add", ".")
    repo.git("commit", "-q", "-m", "the script and the style")
    repo.commit("code.cpp", GOOD + UNTOUCHED_BAD, "code with a badly formatted line")
    return repo


def clone(options, repo, name, *args):
    path = os.path.join(options.work, name)
    shutil.rmtree(path, ignore_errors=True)
    subprocess.run(["git", "clone", "-q", *args, "file://" + repo.path, path], env=ENV,
                   check=True, capture_output=True)
    return Repo(path)


def expect(run, status, named=(), not_named=(), says=None):
    """The faults of one run: its exit status, the places its output names
    and does not name, and a text it must hold."""
    text = run.stdout + run.stderr
    faults = []
    if run.returncode != status:
        faults.append(f"exit status {run.returncode}, expected {status}")
    faults += [f"{place} is not named" for place in named if place not in text]
    faults += [f"{place} is named" for place in not_named if place in text]
    if says and says not in text:
        faults.append(f"the output does not say {says!r}")
    if faults:
        faults.append("output: " + text.strip()[:800])
    return faults


def branch_adds_a_bad_line(options):
    repo = new_repo(options, "branch_bad")
    repo.git("checkout", "-q", "-b", "feature")
    repo.commit("code.cpp", GOOD + UNTOUCHED_BAD + BAD, "a badly formatted line")
    return expect(repo.check(), 1, named=["code.cpp:3:"], not_named=["code.cpp:2:"],
                  says="since the merge base with main")


def branch_adds_a_good_line_beside_an_untouched_bad_one(options):
    repo = new_repo(options, "branch_good")
    repo.git("checkout", "-q", "-b", "feature")
    repo.commit("code.cpp", GOOD + UNTOUCHED_BAD + ALSO_GOOD, "a good line")
    repo.commit("notes.txt", "int   not=C++;\n", "a text file is no source")
    return expect(repo.check(), 0, not_named=["code.cpp:2:"])


def base_given_by_name(options):
    """The change since another branch, given as the argument or in FORMAT_BASE."""
    repo = new_repo(options, "base_named")
    repo.git("checkout", "-q", "-b", "topic")
    repo.commit("topic.cpp", BAD, "a badly formatted line")
    repo.git("checkout", "-q", "-b", "feature")
    repo.commit("code.cpp", GOOD + UNTOUCHED_BAD + ALSO_GOOD, "a good line")
    faults = expect(repo.check("topic"), 0, not_named=["topic.cpp"])
    faults += expect(repo.check(), 1, named=["topic.cpp:1:"])  # since main, the topic's line too
    faults += expect(repo.check("no-such-branch"), 2, says="no-such-branch names no commit")
    return faults


def clone_of_main_checks_the_last_commit(options):
    repo = new_repo(options, "origin")
    repo.commit("code.cpp", GOOD + UNTOUCHED_BAD + BAD, "a badly formatted line")
    ci = clone(options, repo, "clone_bad", "--single-branch", "--branch", "main")
    faults = expect(ci.check(), 1, named=["code.cpp:3:"], not_named=["code.cpp:2:"],
                    says="in the last commit")
    repo.commit("code.cpp", GOOD + UNTOUCHED_BAD + BAD + ALSO_GOOD, "a good line")
    ci = clone(options, repo, "clone_good", "--single-branch", "--branch", "main")
    return faults + expect(ci.check(), 0, not_named=["code.cpp:3:"])


def a_merge_brings_its_branch(options):
    repo = new_repo(options, "merged")
    repo.git("checkout", "-q", "-b", "feature")
    repo.commit("feature.cpp", BAD, "a badly formatted line")
    repo.commit("feature.cpp", BAD + ALSO_GOOD, "a good line after it")
    repo.git("checkout", "-q", "main")
    repo.commit("other.cpp", ALSO_GOOD, "main goes on")
    repo.git("merge", "-q", "--no-edit", "--no-ff", "feature")
    return expect(repo.check(), 1, named=["feature.cpp:1:"], not_named=["code.cpp"])


def uncommitted_and_untracked_files_count(options):
    repo = new_repo(options, "uncommitted")
    repo.write("code.cpp", GOOD + UNTOUCHED_BAD + BAD)
    faults = expect(repo.check(), 1, named=["code.cpp:3:"])
    repo.git("checkout", "-q", "--", "code.cpp")
    repo.write("new.h", BAD)
    return faults + expect(repo.check(), 1, named=["new.h:1:"])


def fix_formats_only_the_touched_lines(options):
    repo = new_repo(options, "fix")
    repo.git("checkout", "-q", "-b", "feature")
    repo.commit("code.cpp", GOOD + UNTOUCHED_BAD + BAD, "a badly formatted line")
    faults = expect(repo.check("--fix"), 0)
    if repo.read("code.cpp") != GOOD + UNTOUCHED_BAD + "int added = 2;\n":
        faults.append("--fix left code.cpp as " + repr(repo.read("code.cpp")))
    return faults + expect(repo.check(), 0)


def shallow_clone_checks_nothing(options):
    repo = new_repo(options, "shallow_origin")
    repo.commit("code.cpp", GOOD + UNTOUCHED_BAD + BAD, "a badly formatted line")
    ci = clone(options, repo, "shallow", "--depth", "1")
    return expect(ci.check(), 0, says="nothing checked")


def a_moved_file_is_checked_only_where_it_changed(options):
    """A file moved to another folder keeps its untouched lines untouched."""
    repo = new_repo(options, "moved")
    repo.git("checkout", "-q", "-b", "feature")
    os.makedirs(os.path.join(repo.path, "sub"))
    repo.git("mv", "code.cpp", "sub/code.cpp")
    repo.commit("sub/code.cpp", GOOD + UNTOUCHED_BAD + ALSO_GOOD, "move the code, add a line")
    faults = expect(repo.check(), 0, not_named=["code.cpp:2:"])
    repo.commit("sub/code.cpp", GOOD + UNTOUCHED_BAD + ALSO_GOOD + BAD, "a badly formatted line")
    return faults + expect(repo.check(), 1, named=["sub/code.cpp:4:"], not_named=["code.cpp:2:"])


CASES = [branch_adds_a_bad_line, branch_adds_a_good_line_beside_an_untouched_bad_one,
         base_given_by_name, clone_of_main_checks_the_last_commit, a_merge_brings_its_branch,
         uncommitted_and_untracked_files_count, fix_formats_only_the_touched_lines,
         shallow_clone_checks_nothing, a_moved_file_is_checked_only_where_it_changed]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True)
    parser.add_argument("--style", required=True)
    parser.add_argument("--work", required=True)
    options = parser.parse_args()
    for tool in ("git", "clang-format"):
        if not shutil.which(tool):
            print(f"skipped: {tool} is not installed")
            return SKIP
    options.script, options.style = os.path.abspath(options.script), os.path.abspath(options.style)
    options.work = os.path.abspath(options.work)
    failed = 0
    for case in CASES:
        faults = case(options)
        print(("FAIL " if faults else "ok   ") + case.__name__)
        for fault in faults:
            print("     " + fault)
        failed += bool(faults)
    print(f"{len(CASES) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
