// The safe writer must leave either the old file or the new one, never a part, and no
// temporary file behind, whatever fails.
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace safefiletest {

namespace {

class SafeFileTest : public ::testing::Test {
protected:
  void TearDown() override { TSafeFile::SetTempOpenerForTests(nullptr); }

  QString Path(const QString& relative) const { return dir_.filePath(relative); }

  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
  }

  static void Put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // Every entry of a folder, hidden ones included: a left temporary file shows up here.
  static QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
  }

  static void ActOutFullDisk() {
    TSafeFile::SetTempOpenerForTests(
        [](const QString&) { return ::open("/dev/full", O_WRONLY | O_CLOEXEC); });
  }

  QTemporaryDir dir_;
};

TEST_F(SafeFileTest, WritesNewFileCreatingMissingFolders) {
  const QString path = Path("a/b/c.txt");
  QString error;
  ASSERT_TRUE(TSafeFile::WriteWhole(path, "new text", &error)) << error.toStdString();
  EXPECT_EQ(Read(path), "new text");
  EXPECT_EQ(Entries(Path("a/b")), QStringList{"c.txt"});
}

TEST_F(SafeFileTest, ReplacesOldFileKeepingItsPermissions) {
  const QString path = Path("settings.ini");
  Put(path, "old");
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  TSafeFile file(path);
  ASSERT_TRUE(file.Open());
  // Several pieces, as callers that stream records write them.
  ASSERT_TRUE(file.Write("one ", 4));
  ASSERT_TRUE(file.Write("two", 3));
  ASSERT_TRUE(file.Write("", 0));
  EXPECT_EQ(Read(path), "old");  // nothing visible before Commit
  ASSERT_TRUE(file.Commit()) << file.ErrorText().toStdString();
  EXPECT_EQ(Read(path), "one two");
  struct stat info;
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Entries(dir_.path()), QStringList{"settings.ini"});
}

TEST_F(SafeFileTest, WithoutCommitTheOldFileStaysAndNoTemporaryFileRemains) {
  const QString path = Path("data.bin");
  Put(path, "old");
  {
    TSafeFile file(path);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("half", 4));
  }
  EXPECT_EQ(Read(path), "old");
  EXPECT_EQ(Entries(dir_.path()), QStringList{"data.bin"});
}

TEST_F(SafeFileTest, FullDiskFailsTheWriteAndCommitKeepsTheOldFile) {
  const QString path = Path("settings.ini");
  Put(path, "old");
  ActOutFullDisk();
  TSafeFile file(path);
  ASSERT_TRUE(file.Open());
  EXPECT_FALSE(file.Write("new", 3));
  const QString reason = file.ErrorText();
  EXPECT_TRUE(reason.contains("No space left on device")) << reason.toStdString();
  EXPECT_TRUE(reason.contains(path)) << reason.toStdString();
  EXPECT_FALSE(file.Write("more", 4));
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(file.ErrorText(), reason);
  EXPECT_EQ(Read(path), "old");
  EXPECT_EQ(Entries(dir_.path()), QStringList{"settings.ini"});

  QString error;
  EXPECT_FALSE(TSafeFile::WriteWhole(path, "new", &error));
  EXPECT_EQ(error, reason);
}

TEST_F(SafeFileTest, FailsCleanlyWhereTheFileCannotBeWritten) {
  Put(Path("plain"), "a file, not a folder");
  ASSERT_TRUE(QDir(dir_.path()).mkpath("busy/inner"));  // a folder in the target's place
  struct TCase {
    const char* target;
    const char* reason;
  };
  const TCase cases[] = {
      {"plain/settings.ini", "Not a directory"},
      {"plain/deeper/settings.ini", "Not a directory"},
      {"busy", "Is a directory"},
  };
  for (const TCase& c : cases) {
    QString error;
    EXPECT_FALSE(TSafeFile::WriteWhole(Path(c.target), "new", &error)) << c.target;
    EXPECT_TRUE(error.contains(c.reason)) << c.target << ": " << error.toStdString();
  }
  EXPECT_EQ(Read(Path("plain")), "a file, not a folder");
  EXPECT_EQ(Entries(dir_.path()), (QStringList{"busy", "plain"}));
  EXPECT_EQ(Entries(Path("busy")), QStringList{"inner"});
}

TEST_F(SafeFileTest, ReadOnlyFolderReportsTheReason) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  ASSERT_TRUE(QDir(dir_.path()).mkdir("locked"));
  ASSERT_EQ(::chmod(QFile::encodeName(Path("locked")).constData(), 0555), 0);
  QString error;
  EXPECT_FALSE(TSafeFile::WriteWhole(Path("locked/x.ini"), "new", &error));
  EXPECT_TRUE(error.contains("Permission denied")) << error.toStdString();
  ::chmod(QFile::encodeName(Path("locked")).constData(), 0755);
}

TEST_F(SafeFileTest, SymbolicLinkStaysAndItsTargetIsReplaced) {
  Put(Path("real.ini"), "old");
  ASSERT_TRUE(QFile::link(Path("real.ini"), Path("link.ini")));
  ASSERT_TRUE(TSafeFile::WriteWhole(Path("link.ini"), "new"));
  EXPECT_TRUE(QFileInfo(Path("link.ini")).isSymLink());
  EXPECT_EQ(Read(Path("real.ini")), "new");
}

TEST_F(SafeFileTest, SeamDescriptorOfARegularFileIsCommittedLikeATemporaryFile) {
  const QString staged = Path("staged");
  TSafeFile::SetTempOpenerForTests([staged](const QString&) {
    return ::open(QFile::encodeName(staged).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  });
  ASSERT_TRUE(TSafeFile::WriteWhole(Path("target"), "new"));
  EXPECT_EQ(Read(Path("target")), "new");
  EXPECT_EQ(Entries(dir_.path()), QStringList{"target"});

  TSafeFile::SetTempOpenerForTests([](const QString&) {
    errno = EACCES;
    return -1;
  });
  QString error;
  EXPECT_FALSE(TSafeFile::WriteWhole(Path("target"), "newer", &error));
  EXPECT_TRUE(error.contains("Permission denied")) << error.toStdString();
  EXPECT_EQ(Read(Path("target")), "new");
}

TEST_F(SafeFileTest, ACommitRemovesTheTemporaryFilesACrashLeftOfTheSameTargetOnly) {
  const QString path = Path("settings.ini");
  Put(path, "old");
  // A writer that dies between opening and committing leaves its temporary file.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TSafeFile file(path);
    const bool written = file.Open() && file.Write("half", 4);
    ::_exit(written ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const QStringList afterCrash = Entries(dir_.path());
  ASSERT_EQ(afterCrash.size(), 2) << afterCrash.join(' ').toStdString();

  // Names that only look alike belong to someone else and stay.
  const QStringList alike = {".settings.ini.Ab3xZ",   ".settings.ini.Ab3xZ9x", ".settings.ini.Ab-xZ9",
                             ".settings.ini2.Ab3xZ9", "settings.ini.Ab3xZ9",   ".other.ini.Ab3xZ9"};
  for (const QString& name : alike) Put(Path(name), "theirs");
  ASSERT_TRUE(QDir(dir_.path()).mkdir(".settings.ini.Fold3r"));
  ASSERT_TRUE(QFile::link(Path("other.ini"), Path(".settings.ini.L1nk00")));
  Put(Path(".settings.ini.Ab3xZ8"), "another crash");
  // A writer of the same target still at work keeps its file.
  TSafeFile busy(path);
  ASSERT_TRUE(busy.Open());
  ASSERT_TRUE(busy.Write("busy", 4));

  ASSERT_TRUE(TSafeFile::WriteWhole(path, "new"));
  EXPECT_EQ(Read(path), "new");
  QStringList kept = alike;
  kept << ".settings.ini.Fold3r" << ".settings.ini.L1nk00" << "settings.ini";
  const QStringList left = Entries(dir_.path());
  for (const QString& name : kept) EXPECT_TRUE(left.contains(name)) << name.toStdString();
  EXPECT_FALSE(left.contains(".settings.ini.Ab3xZ8"));
  for (const QString& name : afterCrash) EXPECT_TRUE(name == "settings.ini" || !left.contains(name));
  EXPECT_EQ(left.size(), kept.size() + 1) << left.join(' ').toStdString();  // the busy writer's file

  ASSERT_TRUE(busy.Commit()) << busy.ErrorText().toStdString();
  EXPECT_EQ(Read(path), "busy");
  EXPECT_EQ(Entries(dir_.path()).size(), kept.size());
}

TEST_F(SafeFileTest, MisuseIsRefusedWithAReason) {
  TSafeFile unopened(Path("x"));
  EXPECT_FALSE(unopened.Write("a", 1));
  EXPECT_FALSE(unopened.Commit());
  EXPECT_FALSE(unopened.ErrorText().isEmpty());

  TSafeFile nameless{QString()};
  EXPECT_FALSE(nameless.Open());
  EXPECT_FALSE(nameless.ErrorText().isEmpty());

  TSafeFile twice(Path("y"));
  ASSERT_TRUE(twice.Open());
  ASSERT_TRUE(twice.Commit());
  EXPECT_FALSE(twice.Commit());
  EXPECT_EQ(Read(Path("y")), "");
}

}  // namespace

}  // namespace safefiletest
