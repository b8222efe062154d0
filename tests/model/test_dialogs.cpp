// The save dialogs' extension rule: a name without an extension gets the
// kind's own, so that the open dialog, which lists that kind, finds it again.
#include "model/Dialogs.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

TEST(DialogSuffix, ANameWithoutExtensionGetsTheKindsOwn) {
  const struct {
    const char *path, *suffix, *expected;
  } cases[] = {
      {"/tmp/conf", "vdk", "/tmp/conf.vdk"},
      {"/tmp/conf.", "vdk", "/tmp/conf.vdk"},
      {"/tmp/conf.vdk", "vdk", "/tmp/conf.vdk"},
      {"/tmp/conf.VDK", "vdk", "/tmp/conf.VDK"},
      {"/tmp/conf.bak", "vdk", "/tmp/conf.bak"},
      {"/tmp/a.b/conf", "vdk", "/tmp/a.b/conf.vdk"}, // a dot in a folder is not the name's
      {"/tmp/conf", "", "/tmp/conf"},
      {"", "vdk", ""}, // cancelled
  };
  for (const auto &c : cases)
    EXPECT_EQ(WithDefaultSuffix(c.path, c.suffix), c.expected) << c.path << " " << c.suffix;
}

TEST(DialogSuffix, OnlyASaveTakesIt) {
  FileRequest r;
  r.defaultSuffix = "vdk";
  r.save = true;
  scripted().expectFile("/tmp/conf", true);
  EXPECT_EQ(AskFile(r), "/tmp/conf.vdk");
  r.save = false;
  scripted().expectFile("/tmp/conf", false);
  EXPECT_EQ(AskFile(r), "/tmp/conf");
}
