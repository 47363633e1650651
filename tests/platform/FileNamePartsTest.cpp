// A meter-supplied text must stay one name in its folder, and no path built from such texts may
// leave the folder the user chose, whatever ".." or links it passes through.
#include "platform/FileNameParts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace filenamepartstest {

namespace {

TEST(CleanFileNamePart, ReplacesForbiddenAndControlCharactersOnly) {
  struct Case {
    QString in, out;
  };
  const Case cases[] = {
      {"", ""},
      {"ТП-5 ввод №2", "ТП-5 ввод №2"},  // Cyrillic, blanks, № and dashes stay
      {"a/b\\c:d\"e?f*g|h<i>j", "a`b`c`d`e`f`g`h`i`j"},
      {"../x/1234567", "..`x`1234567"},
      {QString("a") + QChar(0) + "b\tc\r\nd" + QChar(0x1F) + QChar(0x7F) + QChar(0x85), "a`b`c``d```"},
      {"already`quoted", "already`quoted"},
  };
  for (const Case& c : cases) EXPECT_EQ(CleanFileNamePart(c.in), c.out) << c.in.toStdString();
}

class IsInsideFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.path();
    ASSERT_TRUE(QDir(root_).mkpath("chosen/sub"));
    ASSERT_TRUE(QDir(root_).mkpath("elsewhere"));
    ASSERT_TRUE(QFile::link(root_ + "/elsewhere", root_ + "/chosen/out"));     // link leaving the folder
    ASSERT_TRUE(QFile::link(root_ + "/chosen/sub", root_ + "/chosen/in"));      // link staying inside
    ASSERT_TRUE(QFile::link(root_ + "/nowhere/x", root_ + "/chosen/dangling"));  // link to nothing
  }
  QTemporaryDir dir_;
  QString root_;
};

TEST_F(IsInsideFolderTest, TableOfPaths) {
  struct Case {
    const char* path;    // below the temporary root
    const char* folder;  // below the temporary root
    bool inside;
  };
  const Case cases[] = {
      {"chosen/Report.txt", "chosen", true},
      {"chosen/Report.txt", "chosen/", true},                  // trailing separator of a dialog answer
      {"chosen/XML/01.03.2010/TechnicalProfile/a.xml", "chosen", true},  // folders still to be made
      {"chosen/sub/../Report.txt", "chosen", true},
      {"chosen/./Report.txt", "chosen", true},
      {"chosen/../Report.txt", "chosen", false},
      {"chosen/Report_..`x`1/../../x.txt", "chosen", false},
      {"chosen/new/../../elsewhere/x.txt", "chosen", false},
      {"chosen", "chosen", false},                             // the folder itself is no file in it
      {"chosen/", "chosen", false},
      {"chosenX/Report.txt", "chosen", false},                 // a sibling sharing the prefix
      {"elsewhere/Report.txt", "chosen", false},
      {"chosen/out/Report.txt", "chosen", false},              // through a link to outside
      {"chosen/in/Report.txt", "chosen", true},                // through a link to inside
      {"chosen/out/../x.txt", "chosen", false},                // ".." applies to the link's target
      {"chosen/dangling", "chosen", false},                    // writing would follow the link
      {"chosen/sub/x.txt", "chosen/in", true},                 // the folder given through a link
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsInsideFolder(root_ + "/" + c.path, root_ + "/" + c.folder), c.inside)
        << c.path << " in " << c.folder;
  }
}

TEST_F(IsInsideFolderTest, EmptyAndRelativeArguments) {
  EXPECT_FALSE(IsInsideFolder("", root_));
  EXPECT_FALSE(IsInsideFolder(root_ + "/chosen/a.txt", ""));
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(root_ + "/chosen"));
  EXPECT_TRUE(IsInsideFolder("sub/a.txt", root_ + "/chosen"));
  EXPECT_TRUE(IsInsideFolder("a.txt", "."));
  EXPECT_FALSE(IsInsideFolder("../a.txt", "."));
  ASSERT_TRUE(QDir::setCurrent(saved));
}

}  // namespace

}  // namespace filenamepartstest
