// File types in the registry and the desktop's data folder, the program a type opens with, and programs
// started with argument lists.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "app/desktop/shell_integration.h"
#include "picture/file_helpers.h"
#include "picture/registry.h"
#include "testsupport/temp_folder.h"
#include "vyx/help_opener.h"
#include "vyx/testdata/qt_application.h"

namespace {

std::string File(const testsupport::TempDataHome& data, const std::string& name) {
  return (data.Path() / name).string();
}

std::string ClassesDefault(const std::string& key) {
  return ReadRegistryString(RegistryRoot::ClassesRoot, key + "\\", "", "<none>");
}

TEST(ShellIntegration, RegisteringATypeWritesTheRegistryAndTheDesktopEntries) {
  testsupport::TempSettingsStore store;
  testsupport::TempDataHome data;
  // The file checks below look under the temporary folder, so they prove something only if the
  // code under test writes there too.
  EXPECT_EQ(DesktopDataFolder(), data.Path().string());
  // The blank and the quotes put the escaping of the Exec line to work; the registry takes the
  // same path unchanged.
  const std::string program = "/opt/my \"suite\"/programs/orvexky";
  EXPECT_EQ(RegisterFileType(".ovc", "Orvex.Ky.Composition", "Orvex Ky Composition", program, 5, true, true), 1);
  EXPECT_EQ(ClassesDefault(".ovc"), "Orvex.Ky.Composition");
  EXPECT_EQ(ClassesDefault("Orvex.Ky.Composition"), "Orvex Ky Composition");
  EXPECT_EQ(ClassesDefault("Orvex.Ky.Composition\\Shell\\Open\\Command"), program + " %1");
  EXPECT_EQ(ClassesDefault("Orvex.Ky.Composition\\DefaultIcon"), program + ",5");
  // The other branch of both switches: without passFile the command has no " %1", and without
  // iconFromProgram the icon is "%1" and index 7 goes unused. This type also stays registered, to
  // show below that removing the first leaves it alone.
  EXPECT_EQ(RegisterFileType(".sel", "Orvex.Ky.Selection", "Orvex Ky Selection", program, 7, false, false), 1);
  EXPECT_EQ(ClassesDefault("Orvex.Ky.Selection\\Shell\\Open\\Command"), program);
  EXPECT_EQ(ClassesDefault("Orvex.Ky.Selection\\DefaultIcon"), "%1");

  // The entry is named after the type, lower-cased and with dots turned to hyphens, while the MIME
  // package further down is named after the extension without its dot.
  const std::string desktop = testsupport::ReadFileBytes(File(data, "applications/orvexky-orvex-ky-composition.desktop"));
  // Each quote in the path is escaped twice: " becomes \" for the Exec argument, then the
  // backslash is doubled for the desktop-entry string, so the file holds \\"suite\\". The %f stays
  // outside the quotes, where the desktop replaces it with the file.
  EXPECT_NE(desktop.find("Exec=\"/opt/my \\\\\"suite\\\\\"/programs/orvexky\" %f\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("MimeType=application/x-orvex-ky-composition;\n"), std::string::npos) << desktop;
  const std::string mime = testsupport::ReadFileBytes(File(data, "mime/packages/orvexky-ovc.xml"));
  EXPECT_NE(mime.find("<mime-type type=\"application/x-orvex-ky-composition\">"), std::string::npos) << mime;
  EXPECT_NE(mime.find("<glob pattern=\"*.ovc\"/>"), std::string::npos) << mime;

  // Registering the same type again leaves the desktop's files as they are.
  const auto written = std::filesystem::last_write_time(File(data, "mime/packages/orvexky-ovc.xml"));
  // Moving the time back an hour makes a rewrite visible even where file times are coarse; an
  // equal text must be left unwritten.
  std::filesystem::last_write_time(File(data, "mime/packages/orvexky-ovc.xml"), written - std::chrono::hours(1));
  RegisterFileType(".ovc", "Orvex.Ky.Composition", "Orvex Ky Composition", program, 5, true, true);
  EXPECT_EQ(std::filesystem::last_write_time(File(data, "mime/packages/orvexky-ovc.xml")),
            written - std::chrono::hours(1));

  UnregisterFileType(".ovc", "Orvex.Ky.Composition");
  EXPECT_EQ(ClassesDefault(".ovc"), "<none>");
  // Reading a key below the type shows that the whole tree went, not just its default value.
  EXPECT_EQ(ClassesDefault("Orvex.Ky.Composition\\Shell\\Open\\Command"), "<none>");
  EXPECT_FALSE(std::filesystem::exists(File(data, "mime/packages/orvexky-ovc.xml")));
  EXPECT_FALSE(std::filesystem::exists(File(data, "applications/orvexky-orvex-ky-composition.desktop")));
  EXPECT_EQ(ClassesDefault(".sel"), "Orvex.Ky.Selection");

  // Patterns are no extensions; names that could leave the data folder get registry entries only.
  EXPECT_EQ(RegisterFileType(".*", "Orvex.Ky.Picture", "Orvex Ky Picture", program, 3, true, true), 0);
  EXPECT_EQ(ClassesDefault(".*"), "<none>");
  // Without a '*' the registry entries are written and the result is 1, but the '/' is not a
  // plain-name character, so the desktop's entries are skipped.
  EXPECT_EQ(RegisterFileType("./../x", "Orvex.Ky.Picture", "Orvex Ky Picture", program, 3, true, true), 1);
  EXPECT_FALSE(std::filesystem::exists(File(data, "mime/x.xml")));
}

TEST(ShellIntegration, AssociatedProgramsWithAndWithoutTheDot) {
  testsupport::TempSettingsStore store;
  WriteRegistryString(RegistryRoot::ClassesRoot, ".abc\\", "", "Some.Type");
  // The mixed upper case checks that both %systemroot% and /dde are matched without regard to
  // case.
  WriteRegistryString(RegistryRoot::ClassesRoot, "Some.Type\\Shell\\Open\\Command\\", "", "%SYSTEMROOT%/viewer /DDE %1");
  WriteRegistryString(RegistryRoot::ClassesRoot, ".xyz\\Shell\\Open\\Command\\", "", "direct %1");
  std::string windows;
  GetWindowsAndCurrentFolder(&windows, nullptr);
  // Removing "/DDE" leaves the blanks on both sides of it, hence two before %1. The last blank is
  // added only when the command is found through a type name, so the direct command of .xyz has
  // none.
  const std::string viaType = windows + "/viewer  %1 ";
  // A path without a dot is taken as the extension, so "abc" and ".abc" find the same type. The
  // .EXE path needs no registry entry and comes back as it is. For .none the classes root has
  // nothing and the desktop is asked, whereas the empty path ends before that.
  const struct {
    const char* path;
    std::string program;
  } cases[] = {
      {"/pictures/a.abc", viaType}, {"abc", viaType},       {".abc", viaType}, {"/pictures/b.xyz", "direct %1"},
      {"/tools/run.EXE", "/tools/run.EXE"}, {"/pictures/c.none", ""}, {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindAssociatedProgram(c.path), c.program) << c.path;
    EXPECT_EQ(HasOpenCommand(c.path), c.program.empty() ? 0 : 1) << c.path;
  }
}

// A program (its name holds a blank) that writes each of its arguments in brackets, then the folder it
// runs in, into the file `output`.
std::string ArgumentEchoProgram(const testsupport::TempFolder& folder, const std::string& output) {
  const std::string script = folder.File("echo args");
  // The first redirection starts the file afresh and pwd appends to it, so the folder is the last
  // line. The output path stands in single quotes and must not hold one itself.
  testsupport::WriteFileBytes(script, "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '" + output + "'\npwd >> '" +
                                          output + "'\n");
  ::chmod(script.c_str(), 0755);
  return script;
}

// What the program wrote, once it has written the folder.
std::string EchoedArguments(const std::string& output) {
  // The program runs detached and gives no sign of its end, so its file is polled, for about 3 s
  // at most (150 times 20 ms). After that whatever is there is returned and the caller's
  // comparison fails.
  for (int i = 0; i < 150 && testsupport::ReadFileBytes(output).find('/') == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return testsupport::ReadFileBytes(output);
}

TEST(ShellIntegration, ProgramsGetTheirArgumentsUntouchedByAnyShell) {
  testsupport::TempFolder folder;
  const std::string output = folder.File("out");
  const std::string script = ArgumentEchoProgram(folder, output);
  // A shell would split the first argument, run the second as a command and expand the third. The
  // program runs in this folder, so an injected touch would leave its file where the check below
  // looks.
  EXPECT_EQ(RunProgram(script, {"a b", "; touch injected", "$HOME"}, folder.Path().string()), 1);
  EXPECT_EQ(EchoedArguments(output), "[a b]\n[; touch injected]\n[$HOME]\n" + folder.Path().string() + "\n");
  EXPECT_FALSE(std::filesystem::exists(folder.File("injected")));
  EXPECT_EQ(RunProgram(folder.File("missing"), {}, ""), 0);
  // The same missing program as above, but this call drops the result of the start and reports 1.
  EXPECT_EQ(StartProgramNoWait(folder.File("missing")), 1);
  EXPECT_EQ(ShellOpenFile(folder.File("missing.htm")), 0);
}

// Waiting for a program leaves the event loop running: a timer ticks all along, the call returns at
// once, and the ending is told once the program has done its work.
TEST(ShellIntegration, AProgramWaitedForKeepsTheUserInterfaceLiveUntilItEnds) {
  // Comes first because the timer and the process's signals need Qt's application object and its
  // event loop.
  TestApplication();
  testsupport::TempFolder folder;
  const std::string output = folder.File("out");
  const std::string script = folder.File("slow echo");
  // The sleep sets the least running time that the checks below rely on. With exec the echo
  // program takes over the same process, so the process ends only after the output is written.
  testsupport::WriteFileBytes(script, "#!/bin/sh\nsleep 0.6\nexec '" + ArgumentEchoProgram(folder, output) + "' \"$@\"\n");
  ::chmod(script.c_str(), 0755);
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(20);
  QElapsedTimer clock;
  clock.start();
  std::optional<qint64> endedAt;
  int ticksAtEnd = 0;
  std::string outputAtEnd;
  // The values are taken inside the callback, so they show the state at the moment the ending is
  // told, not after the wait.
  ASSERT_EQ(RunProgramAndWait(script, {"a b", "; touch injected"}, folder.Path().string(), [&] {
              endedAt = clock.elapsed();
              ticksAtEnd = ticks;
              outputAtEnd = testsupport::ReadFileBytes(output);
            }),
            1);
  // The program sleeps 600 ms, so a return within 500 ms cannot have waited for its end.
  EXPECT_LT(clock.elapsed(), 500) << "the call waited for the program";
  // Runs the event loop, which delivers both the ticks and the ending; without it the callback
  // would not come.
  ASSERT_TRUE(QTest::qWaitFor([&] { return endedAt.has_value(); }, 20000));
  EXPECT_GE(*endedAt, 600);
  // At 20 ms a tick about 30 fit into the sleep; asking for 5 leaves room for a slow machine.
  EXPECT_GE(ticksAtEnd, 5) << "the event loop did not run while the program ran";
  EXPECT_EQ(outputAtEnd, "[a b]\n[; touch injected]\n" + folder.Path().string() + "\n");

  bool told = false;
  EXPECT_EQ(RunProgramAndWait(folder.File("missing"), {}, "", [&] { told = true; }), 0);
  // Gives a callback that was wrongly queued the time to run before the flag is checked.
  QTest::qWait(100);
  EXPECT_FALSE(told);
}

// Open with the program of a type the classes root holds: the command names a program whose path holds
// a blank, followed by %1, which the file takes; the program runs in the file's folder.
TEST(ShellIntegration, OpenRunsTheTypesProgramWithTheFile) {
  testsupport::TempSettingsStore store;
  testsupport::TempDataHome data;
  // Two folders, so that the working folder written by the program can be told to be the file's
  // and not the program's own.
  testsupport::TempFolder folder, documents;
  const std::string output = folder.File("out");
  // The command is stored unquoted as "<folder>/echo args %1". Opening strips the " %1" from its
  // end and takes all the rest as the program, so the blank in the name does not split it.
  ASSERT_EQ(RegisterFileType(".qqq", "Test.Type", "Test file", ArgumentEchoProgram(folder, output), 0, false, true), 1);
  const std::string file = documents.File("a b.qqq");
  testsupport::WriteFileBytes(file, "x");
  EXPECT_EQ(HasOpenCommand(file), 1);
  EXPECT_EQ(OpenWithAssociatedProgram(file), 1);
  EXPECT_EQ(EchoedArguments(output), "[" + file + "]\n" + documents.Path().string() + "\n");
  // The type is still registered, so the 0 comes from the check that the file exists, made before
  // any command is looked up.
  EXPECT_EQ(OpenWithAssociatedProgram(documents.File("missing.qqq")), 0);
}

TEST(ShellIntegration, TypeNamesAndIcons) {
  TestApplication();
  testsupport::TempFolder folder;
  const std::string page = folder.File("page.html");
  testsupport::WriteFileBytes(page, "<html></html>");
  EXPECT_NE(GetFileTypeName(page), "Unknown");
  EXPECT_EQ(GetFileTypeName(folder.File("x.qqqqqq")).empty(), false);
  // The text is cut at its last comma and the index dropped, so the result depends on the file
  // alone.
  EXPECT_TRUE(ExtractIconFromText(folder.File("missing.html") + ",3").isNull());
  EXPECT_FALSE(ExtractIconFromText(page + ",0").isNull());
}

}  // namespace
