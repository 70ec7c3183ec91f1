#include "program/command_line.h"

#include "support/run_kavelin.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, VersionHelpAndUnknownNeedNoDisplay) {
  CommandRun version = RunKavelin({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "Kavelin 0.7x\n");
  CommandRun help = RunKavelin({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.out.startsWith("usage: kavelin"));
  CommandRun unknown = RunKavelin({"frobnicate"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_TRUE(unknown.err.contains("unknown command 'frobnicate'"));
  EXPECT_TRUE(unknown.err.contains("usage: kavelin"));
  EXPECT_TRUE(unknown.out.isEmpty());
}

TEST(CommandLine, NoArgumentsMeansTheWindow) {
  EXPECT_FALSE(RunCommandLine({"kavelin"}).has_value());
}

}  // namespace
