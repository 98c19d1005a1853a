// Tagline file names that begin with "~/": the file under the user's home
// directory is tested, counted and read by /C, /U and the draw, while the
// stored name stays as it was written.
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "support/records.h"

namespace {

const std::string kHomeName = "~/taglines/kitchen.tag";

class HomeNames : public CommandTest {
 protected:
  // The home directory lies away from the current directory, and a
  // directory called "~" in the current directory holds a decoy, so a name
  // taken literally would find other lines.
  void SetUp() override {
    Dir.MakeDir("home");
    Dir.MakeDir("home/taglines");
    Dir.MakeDir("~");
    Dir.MakeDir("~/taglines");
    Dir.Write("~/taglines/kitchen.tag", "decoy\r\n");
  }

  RunOptions WithHome() const {
    RunOptions options;
    options.ExtraEnv = {Cat("HOME=", Dir.File("home"))};
    return options;
  }
};

TEST_P(HomeNames, CompileUpdateAndDrawUseTheHomeDirectory) {
  Dir.Write("home/taglines/kitchen.tag", TextLines({"Soup.", "Tea.", "Toast."}));
  Dir.Write("in.txt", TextLines({"; my tagline sets", "Kitchen", kHomeName, "0"}));
  RunResult compiled = Run({"/C", "in.txt", "out.cfg"}, WithHome());
  EXPECT_EQ(compiled.Status, 0);
  EXPECT_EQ(compiled.Out,
            Screen(GetParam(), {CompilingLine("in.txt", "out.cfg"), WritingLine(1, "out.cfg")}));
  EXPECT_EQ(Dir.Read("out.cfg"), EntryRecord("Kitchen", kHomeName, 3));

  Dir.Write("home/taglines/kitchen.tag", TextLines({"Soup.", "Tea.", "Toast.", "Jam."}));
  RunResult updated = Run({"/U", "out.cfg"}, WithHome());
  EXPECT_EQ(updated.Status, 0);
  EXPECT_EQ(updated.Out, Cat(Banner(), UpdatingLine("out.cfg"), Progress("Kitchen"),
                             Change("Kitchen", 4), kClosingBlank));
  EXPECT_EQ(Dir.Read("out.cfg"), EntryRecord("Kitchen", kHomeName, 4));

  // Quantity 1 draws line 1 of the file under the home directory.
  Dir.WriteConfig({EntryRecord("Kitchen", kHomeName, 1)}, "one.cfg");
  Dir.Write("msg.txt", "Hello\r\n");
  RunResult drawn = Run({"/D", "/AC", "one.cfg", "/O", "msg.txt"}, WithHome());
  EXPECT_EQ(drawn.Status, 0);
  EXPECT_EQ(drawn.Out, Screen(GetParam(), {"DEBUG: Using config file one.cfg",
                                           Cat("DEBUG: ", kHomeName, " contains 1 taglines"),
                                           "Soup.", "DEBUG: Appending tagline to \"msg.txt\"",
                                           "Adding tagline to \"msg.txt\" ..."}));
  EXPECT_EQ(Dir.Read("msg.txt"), TextLines({"Hello", "Soup.", GetParam().Credit}));
}

TEST_P(HomeNames, MissingFileUnderTheHomeDirectory) {
  // The decoy under "./~" exists, the file under the home does not.
  Dir.Write("in.txt", TextLines({"Kitchen", kHomeName, "0"}));
  RunResult compiled = Run({"/C", "in.txt", "out.cfg"}, WithHome());
  EXPECT_EQ(compiled.Status, 0);
  EXPECT_EQ(compiled.Out,
            Screen(GetParam(), {CompilingLine("in.txt", "out.cfg"),
                                Cat("WARNING: tagline file \"", kHomeName, "\" does not exist"),
                                WritingLine(1, "out.cfg")}));
  EXPECT_EQ(Dir.Read("out.cfg"), EntryRecord("Kitchen", kHomeName, 0));

  RunResult updated = Run({"/U", "out.cfg"}, WithHome());
  // The file opened is the one under the home directory.
  ExpectRuntimeError(GetParam(), updated, 2, std::nullopt,
                     Cat(Dir.File("home"), "/taglines/kitchen.tag: No such file or directory"));
  EXPECT_EQ(Dir.Read("out.cfg"), EntryRecord("Kitchen", kHomeName, 0));

  Dir.Write("msg.txt", "Hello\r\n");
  RunResult drawn = Run({"/AC", "out.cfg", "/O", "msg.txt"}, WithHome());
  EXPECT_EQ(drawn.Status, 255);
  EXPECT_EQ(drawn.Out,
            Screen(GetParam(), {MissingFileLine(kHomeName),
                                ErrorLine("config does not have enough valid tagline filenames")}));
  EXPECT_EQ(Dir.Read("msg.txt"), "Hello\r\n");
}

TEST_P(HomeNames, OnlyALeadingTildeSlashIsTheHomeDirectory) {
  // "~x/..." and a "~/" further on are names like any other, taken from the
  // current directory.
  Dir.Write("home/taglines/kitchen.tag", "home\r\n");
  Dir.MakeDir("~x");
  Dir.Write("~x/kitchen.tag", "tilde x\r\n");
  Dir.MakeDir("sub");
  Dir.MakeDir("sub/~");
  Dir.Write("sub/~/kitchen.tag", "sub tilde\r\n");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"~x/kitchen.tag", "tilde x"},
      {"sub/~/kitchen.tag", "sub tilde"},
      {"./~/taglines/kitchen.tag", "decoy"},
  };
  for (const auto& [name, shown] : cases) {
    SCOPED_TRACE(name);
    Dir.WriteConfig({EntryRecord("Tags", name, 1)});
    RunResult run = Run({}, WithHome());
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, Screen(GetParam(), {shown}));
  }
}

INSTANTIATE_TEST_SUITE_P(Both, HomeNames, testing::Values(kQuip, kQuip2), IdentityName());

}  // namespace
