// The desktop's own shell: which browser starts and how the text reaches it, and the mail address
// handed to the desktop's mail handler.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <optional>

#include "kit/shell.h"

// Texts in failure messages as text rather than bytes.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace kit {
inline void PrintTo(const Browser& browser, std::ostream* out) {
  *out << "{desktopId \"" << browser.desktopId.toStdString() << "\", program \"" << browser.program.toStdString() << "\"}";
}
}  // namespace kit

namespace {

class ScratchDesktop;

// One desktop: what it holds beyond the common browsers, the browser it must choose, and the program
// that must receive the text with the arguments before it. Paths are relative to the scratch root.
struct DesktopCase {
  const char* name;
  std::function<void(ScratchDesktop&)> build;
  const char* desktopId;
  const char* program;
  const char* started;
  QStringList leading;
};
void PrintTo(const DesktopCase& c, std::ostream* out) { *out << c.name; }

// A scratch desktop: XDG folders, PATH, $BROWSER and session of its own, restored afterwards. GLib reads
// the XDG folders once per process, so a case builds its desktop before the first GIO call and needs a
// process of its own, which ctest gives every case.
class ScratchDesktop : public ::testing::TestWithParam<DesktopCase> {
public:
  void SetUp() override {
    if (glibSawADesktop) GTEST_SKIP() << "GLib keeps the first case's XDG folders: run each case alone, as ctest does";
    glibSawADesktop = true;
    ASSERT_TRUE(root_.isValid());
    for (const char* folder : {"config", "etc", "data/applications", "share/applications", "bin", "run"})
      ASSERT_TRUE(QDir(root_.path()).mkpath(QString::fromLatin1(folder)));
    Set("XDG_CONFIG_HOME", Path("config"));
    Set("XDG_CONFIG_DIRS", Path("etc"));
    Set("XDG_DATA_HOME", Path("data"));
    Set("XDG_DATA_DIRS", Path("share"));
    Set("PATH", Path("bin"));
    Set("BROWSER", std::nullopt);
    Set("XDG_CURRENT_DESKTOP", std::nullopt);
    // GIO announces a start on the session bus: keep it off the bus of the machine that runs the tests.
    Set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    Set("DISPLAY", std::nullopt);
    Set("XDG_RUNTIME_DIR", Path("run"));
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) qputenv(name.c_str(), *value);
      else qunsetenv(name.c_str());
    }
  }

  void Set(const char* name, std::optional<QString> value) {
    if (!saved_.count(name))
      saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    if (value) qputenv(name, value->toUtf8());
    else qunsetenv(name);
  }
  QString Path(const char* relative) const { return relative ? root_.filePath(QString::fromUtf8(relative)) : QString(); }
  void Write(const char* relative, const QByteArray& content, bool executable = false) {
    QFile file(Path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
  }
  // A browser that writes its arguments, each ended by a NUL byte, next to itself.
  void Browser(const char* relative) { Write(relative, "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$0.arguments\"\n", true); }
  void DesktopFile(const char* relative, const QByteArray& exec) {
    Write(relative, "[Desktop Entry]\nType=Application\nName=Browser\nExec=" + exec + "\n");
  }
  void Defaults(const char* relative, const QByteArray& handlers) {
    Write(relative, "[Default Applications]\ntext/html=nouri.desktop\nx-scheme-handler/http=" + handlers + "\n");
  }

private:
  static inline bool glibSawADesktop = false;
  QTemporaryDir root_;
  std::map<std::string, std::optional<QByteArray>> saved_;
};

const DesktopCase kDesktops[] = {
    {"UsersListBeforeTheSystems",
     [](ScratchDesktop& d) {
       d.Defaults("etc/mimeapps.list", "other.desktop");
       d.Defaults("config/mimeapps.list", "uninstalled.desktop;broken.desktop;chosen.desktop;");
     },
     "chosen.desktop", nullptr, "bin/chosen", {"--new-window"}},
    {"CurrentDesktopsListFirst",
     [](ScratchDesktop& d) {
       d.Set("XDG_CURRENT_DESKTOP", QStringLiteral("Test:Other"));
       d.Defaults("config/mimeapps.list", "chosen.desktop");
       d.Defaults("config/test-mimeapps.list", "other.desktop");
     },
     "other.desktop", nullptr, "bin/other", {}},
    {"SystemsList", [](ScratchDesktop& d) { d.Defaults("etc/mimeapps.list", "other.desktop"); },
     "other.desktop", nullptr, "bin/other", {}},
    {"XWwwBrowserWhenTheDefaultTakesNoUris",
     [](ScratchDesktop& d) {
       d.Defaults("config/mimeapps.list", "nouri.desktop");
       d.Browser("bin/x-www-browser");
       d.Set("BROWSER", d.Path("bin/chosen"));
     },
     nullptr, "bin/x-www-browser", "bin/x-www-browser", {}},
    {"FirstBrowserEntryThatIsAProgram",
     [](ScratchDesktop& d) {
       d.Set("BROWSER", QStringLiteral("other --private:missing:") + d.Path("bin/chosen") + u':' + d.Path("bin/other"));
     },
     nullptr, "bin/chosen", "bin/chosen", {}},
    {"NoBrowserAtAll", [](ScratchDesktop&) {}, nullptr, nullptr, nullptr, {}},
};

// Guards against the wrong browser, or a text that reaches it split, changed or through a shell: the
// desktop's default first (the current desktop's and the user's list before the system's; uninstalled,
// broken and URI-less defaults passed over), then x-www-browser, then $BROWSER; none at all is silent.
TEST_P(ScratchDesktop, StartsTheChosenBrowserWithTheTextAsOneArgument) {
  const DesktopCase& c = GetParam();
  Browser("bin/chosen");
  Browser("bin/other");
  DesktopFile("share/applications/chosen.desktop", "chosen --new-window %u");
  DesktopFile("data/applications/other.desktop", "other %u");
  DesktopFile("share/applications/broken.desktop", "missing-program %u");
  DesktopFile("share/applications/nouri.desktop", "other %f");
  c.build(*this);

  const kit::Browser expected{c.desktopId ? QString::fromUtf8(c.desktopId) : QString(), Path(c.program)};
  EXPECT_EQ(kit::ChosenBrowser(), expected);

  const QString witness = Path("pwned");
  const QString text = "www.example.org/a b;touch " + witness + " $(touch " + witness + ")&`touch " + witness +
                       "` 'q\"%u%%\\";
  kit::Shell().StartBrowser(text);
  if (!c.started) return;
  QFile arguments(Path(c.started) + ".arguments");
  ASSERT_TRUE(QTest::qWaitFor([&] { return arguments.exists() && arguments.size() > 0; }, 10000));
  ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
  QByteArray expectedArguments;
  for (const QString& argument : c.leading + QStringList{text}) expectedArguments += argument.toUtf8() + '\0';
  EXPECT_EQ(arguments.readAll(), expectedArguments);
  EXPECT_FALSE(QFile::exists(witness));
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScratchDesktop, ::testing::ValuesIn(kDesktops),
                         [](const auto& info) { return std::string(info.param.name); });

// Receives the URLs that QDesktopServices would hand the desktop's mail handler.
class MailHandler : public QObject {
  Q_OBJECT
public:
  QList<QUrl> urls;
public slots:
  void Open(const QUrl& url) { urls << url; }
};

// Guards against the mail text reaching the desktop's mail handler as something else than the address
// with its subject.
TEST(DesktopShell, OpenMailHandsTheAddressAndSubjectToTheMailHandler) {
  MailHandler handler;
  QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &handler, "Open");
  kit::Shell().OpenMail(QStringLiteral("mailto:a b@example.org?subject=Hra Portrix"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
  ASSERT_EQ(handler.urls.size(), 1);
  const QUrl& url = handler.urls.first();
  EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
  EXPECT_EQ(url.path(), QStringLiteral("a b@example.org"));
  EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Hra Portrix"));
}

}  // namespace

#include "shell_test.moc"
