// The README's recipes, taken from the README itself and run as they stand
// there: an editor wrapper for $EDITOR, a mail client's signature command
// and an offline mail reader's editor hook. Only the editor is a stand-in.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace {

// The block of the README that follows the marker "<!-- recipe: <name> -->".
std::string Recipe(const std::string& name) {
  std::string readme = ReadFileBytes(QUIP_SOURCE_DIR "/README.md");
  std::size_t marker = readme.find(Cat("<!-- recipe: ", name, " -->"));
  if (marker == std::string::npos) return {};
  std::size_t open = readme.find("```", marker);
  std::size_t start = readme.find('\n', open) + 1;
  std::size_t close = readme.find("\n```", start);
  if (open == std::string::npos || close == std::string::npos) return {};
  return readme.substr(start, close + 1 - start);
}

class Recipes : public testing::TestWithParam<ProgramIdentity> {
 protected:
  // A home with one tagline set named the "~/" way, and the program under
  // test as `quip` on PATH.
  void SetUp() override {
    home = dir.MakeDir("home");
    bin = dir.MakeDir("home/bin");
    dir.MakeDir("home/taglines");
    dir.Write("home/taglines/kitchen.tag", "Carpe diem.\n");
    dir.WriteConfig({EntryRecord("Kitchen", "~/taglines/kitchen.tag", 1)},
                    "home/taglines/QUIP.CFG");
    ASSERT_EQ(symlink(GetParam().Binary, (bin + "/quip").c_str()), 0);
    // The editor stand-in adds what it is given in EDIT_TEXT to the file.
    Script("editor",
           "#!/bin/sh\nfor f in \"$@\"; do :; done\nprintf '%s' \"$EDIT_TEXT\" >> \"$f\"\n");
  }

  std::string Script(const std::string& name, const std::string& text) const {
    std::string path = dir.Write(Cat("home/bin/", name), text);
    chmod(path.c_str(), 0755);
    return path;
  }

  RunResult Run(const std::vector<std::string>& command, std::vector<std::string> env,
                RunOptions options = {}) const {
    options.Cwd = dir.Path;
    options.PathVariable = Cat(bin, ":/usr/bin:/bin");
    env.push_back(Cat("HOME=", home));
    options.ExtraEnv = env;
    std::vector<std::string> args(command.begin() + 1, command.end());
    return RunProcess(command[0], args, options);
  }

  std::string Tagged() const { return TextLines({"... Carpe diem.", GetParam().Credit}, "\n"); }

  RunDir dir;
  std::string home, bin;
};

TEST_P(Recipes, EditorWrapperTagsTheMessageOnce) {
  std::string wrapper = Script("tagline-editor", Recipe("editor-wrapper"));
  ASSERT_FALSE(Recipe("editor-wrapper").empty());
  std::string editor = bin + "/editor";
  const std::string body = "Hello all,\n\nsee you.\n";
  RunResult edited =
      Run({wrapper, "+1", "msg.txt"}, {Cat("TAGLINE_EDITOR=", editor), Cat("EDIT_TEXT=", body)});
  EXPECT_EQ(edited.Status, 0) << edited.Err;
  EXPECT_EQ(edited.Out, "");
  EXPECT_EQ(edited.Err, "");
  EXPECT_EQ(dir.Read("msg.txt"), body + Tagged());

  // Opened again and left as it was: no second tagline.
  RunResult again = Run({wrapper, "msg.txt"}, {"TAGLINE_EDITOR=true"});
  EXPECT_EQ(again.Status, 0);
  EXPECT_EQ(dir.Read("msg.txt"), body + Tagged());

  // A failed edit keeps the editor's status and adds nothing.
  RunResult failed = Run({wrapper, "msg.txt"}, {"TAGLINE_EDITOR=false"});
  EXPECT_EQ(failed.Status, 1);
  EXPECT_EQ(dir.Read("msg.txt"), body + Tagged());
}

TEST_P(Recipes, SignatureCommandWritesExactlyTheSignature) {
  std::string line = Recipe("signature");
  const std::string head = "set signature=\"", tail = " |\"\n";
  ASSERT_TRUE(line.starts_with(head) && line.ends_with(tail)) << line;
  std::string command = line.substr(head.size(), line.size() - head.size() - tail.size());
  // The mail client runs the command through the shell and reads its output.
  RunResult run = Run({"/bin/sh", "-c", command}, {});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Tagged());
  EXPECT_EQ(run.Err, "");
}

TEST_P(Recipes, OfflineReaderHookEndsTheReplyAndWaitsWhenItFails) {
  std::string hook = Script("reader-editor", Recipe("reader-editor"));
  ASSERT_FALSE(Recipe("reader-editor").empty());
  std::string editor = Cat("EDITOR=", bin, "/editor");
  // A re-edited reply comes without its final line end.
  const std::string reply = "Re: hello\n\nThanks";
  RunResult edited = Run({hook, "REPLY.MSG"}, {editor, Cat("EDIT_TEXT=", reply)});
  EXPECT_EQ(edited.Status, 0) << edited.Err;
  EXPECT_EQ(edited.Err, "");
  EXPECT_EQ(dir.Read("REPLY.MSG"), reply + "\n" + Tagged());
  RunResult again = Run({hook, "REPLY.MSG"}, {"EDITOR=true"});
  EXPECT_EQ(again.Status, 0);
  EXPECT_EQ(dir.Read("REPLY.MSG"), reply + "\n" + Tagged());

  // Edited once more, the reader has put a line of one blank and its
  // tearline after the credit line, without a final line end: still tagged.
  const std::string tearline = " \n--- MultiMail/Linux v0.52";
  RunResult reread = Run({hook, "REPLY.MSG"}, {editor, Cat("EDIT_TEXT=", tearline)});
  EXPECT_EQ(reread.Status, 0);
  EXPECT_EQ(reread.Err, "WARNING: output file \"REPLY.MSG\" already holds a tagline\n");
  EXPECT_EQ(dir.Read("REPLY.MSG"), reply + "\n" + Tagged() + tearline);

  // A tagline run that fails (a set of empty lines): the hook says so and
  // waits for a key on the terminal before the reader repaints.
  dir.Write("home/taglines/kitchen.tag", "\n\n");
  dir.Write("OTHER.MSG", "Hi\n");
  RunOptions terminal;
  terminal.Terminal = true;
  terminal.Stdin = "\n";
  RunResult failed = Run({hook, "OTHER.MSG"}, {"EDITOR=true"}, terminal);
  EXPECT_EQ(failed.Status, 0);
  EXPECT_EQ(failed.Err, Cat(ErrorLine("tagline file has too many empty lines"), "\n",
                            "No tagline was added. Press Enter. "));
  EXPECT_EQ(dir.Read("OTHER.MSG"), "Hi\n");
}

INSTANTIATE_TEST_SUITE_P(Both, Recipes, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
