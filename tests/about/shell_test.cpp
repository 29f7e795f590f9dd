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
#include <map>
#include <optional>

#include "kit/shell.h"

// Texts in failure messages as text rather than bytes.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

const QString kText = QStringLiteral("www.example.org/a b;c=$(d)&e='f'");

// Guards against an Exec line split or filled wrongly: the text must stay one argument however it
// looks, quoted programs must keep their blanks, and unknown field codes must not reach the browser.
TEST(ExecArguments, PutTheTextInPlaceOfTheFieldCode) {
  struct Case {
    const char* exec;
    QStringList expected;
  };
  const Case cases[] = {
      {"firefox %u", {"firefox", kText}},
      {"firefox", {"firefox", kText}},
      {"  firefox\t--new-window   %U  ", {"firefox", "--new-window", kText}},
      {"\"/opt/My Browser/run\" %f", {"/opt/My Browser/run", kText}},
      {"env A=1 /usr/bin/b %i %c %k %u", {"env", "A=1", "/usr/bin/b", kText}},
      {"b --url=%u", {"b", "--url=" + kText}},
      {"b \"say \\\"hi\\\" \\\\ %u\" 100%%", {"b", "say \"hi\" \\ %u", "100%", kText}},
      {"", {}},
      {"   ", {}},
      {"b \"open", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exec);
    EXPECT_EQ(kit::ExecArguments(QString::fromUtf8(c.exec), kText), c.expected);
  }
}

// A scratch desktop: XDG folders, PATH and $BROWSER of its own, restored afterwards.
class ScratchDesktop : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    for (const char* folder : {"config", "etc", "data/applications", "share/applications", "bin"})
      ASSERT_TRUE(QDir(root_.path()).mkpath(QString::fromLatin1(folder)));
    Set("XDG_CONFIG_HOME", Path("config"));
    Set("XDG_CONFIG_DIRS", Path("etc"));
    Set("XDG_DATA_HOME", Path("data"));
    Set("XDG_DATA_DIRS", Path("share"));
    Set("PATH", Path("bin"));
    Set("BROWSER", std::nullopt);
    Set("XDG_CURRENT_DESKTOP", std::nullopt);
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
  QString Path(const QString& relative) const { return root_.filePath(relative); }
  void Write(const QString& relative, const QByteArray& content, bool executable = false) {
    QFile file(Path(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
  }
  // A browser that writes its arguments, each ended by a NUL byte, next to itself.
  QString Browser(const QString& relative) {
    Write(relative, "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$0.arguments\"\n", true);
    return Path(relative);
  }
  void DesktopFile(const QString& relative, const QString& exec) {
    Write(relative, "[Desktop Entry]\nType=Application\nName=Browser\nExec=" + exec.toUtf8() + "\n");
  }
  void Defaults(const QString& relative, const QString& handlers) {
    Write(relative, "[Added Associations]\nx-scheme-handler/http=wrong.desktop;\n\n[Default Applications]\n"
                    "text/html=wrong.desktop\nx-scheme-handler/http=" + handlers.toUtf8() + "\n");
  }

  QTemporaryDir root_;
  std::map<std::string, std::optional<QByteArray>> saved_;
};

// Guards against the wrong order of choice: the desktop's default first (the user's and the current
// desktop's list before the others, uninstalled defaults passed over), then x-www-browser, then the
// first entry of $BROWSER that is a program by itself; nothing at all is no browser.
TEST_F(ScratchDesktop, BrowserCommandChoosesTheDesktopsDefaultFirst) {
  const QString chosen = Browser("bin/chosen");
  const QString other = Browser("bin/other");
  DesktopFile("share/applications/chosen.desktop", "chosen --new-window %u");
  DesktopFile("data/applications/other.desktop", "other %u");
  DesktopFile("data/applications/broken.desktop", "missing-program %u");
  DesktopFile("share/applications/wrong.desktop", "other %u");

  Defaults("etc/mimeapps.list", "other.desktop");
  Defaults("config/mimeapps.list", "uninstalled.desktop;broken.desktop;chosen.desktop;");
  EXPECT_EQ(kit::BrowserCommand(kText), (QStringList{chosen, "--new-window", kText})) << "user's list";

  Set("XDG_CURRENT_DESKTOP", QStringLiteral("Test:Other"));
  Defaults("config/test-mimeapps.list", "other.desktop");
  EXPECT_EQ(kit::BrowserCommand(kText), (QStringList{other, kText})) << "the current desktop's list";
  Set("XDG_CURRENT_DESKTOP", std::nullopt);

  QFile::remove(Path("config/mimeapps.list"));
  EXPECT_EQ(kit::BrowserCommand(kText), (QStringList{other, kText})) << "the system's list";

  QFile::remove(Path("etc/mimeapps.list"));
  Defaults("data/applications/mimeapps.list", "broken.desktop");
  const QString alternative = Browser("bin/x-www-browser");
  Set("BROWSER", chosen);
  EXPECT_EQ(kit::BrowserCommand(kText), (QStringList{alternative, kText})) << "no usable default";

  QFile::remove(alternative);
  Set("BROWSER", QStringLiteral("other --private:missing:") + chosen + u':' + other);
  EXPECT_EQ(kit::BrowserCommand(kText), (QStringList{chosen, kText})) << "$BROWSER";

  Set("BROWSER", std::nullopt);
  EXPECT_EQ(kit::BrowserCommand(kText), QStringList{}) << "no browser at all";
}

// Guards against the text reaching the browser through a shell, split, or changed on the way.
TEST_F(ScratchDesktop, StartBrowserPassesTheTextAsOneUnchangedArgument) {
  const QString browser = Browser("bin/x-www-browser");
  const QString witness = Path("pwned");
  const QString text = "www.example.org/a b;touch " + witness + " $(touch " + witness + ")&`touch " + witness + "`";
  kit::Shell().StartBrowser(text);
  QFile arguments(browser + ".arguments");
  ASSERT_TRUE(QTest::qWaitFor([&] { return arguments.exists() && arguments.size() > 0; }, 10000));
  ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
  EXPECT_EQ(arguments.readAll(), text.toUtf8() + '\0');
  EXPECT_FALSE(QFile::exists(witness));
}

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
