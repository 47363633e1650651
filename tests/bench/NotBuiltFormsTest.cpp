// Every form whose subsystem is not built yet: it carries its name and caption, shows its caption
// and "ещё не реализовано" and nothing else, derives from the base the program's panels and dialogs
// need, and, shown modally as a dialog, comes back with Cancel.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "panels/PKEFormUnit.h"
#include "panels/PowerUnit.h"
#include "panels/TITFormUnit.h"
#include "panels/ViewSostSchUnit.h"
#include "shell/ScrollWindow.h"

namespace notbuiltformstest {

namespace {

/// What a form is built on: the base panel, a dialog, or a plain form hosted by the main window.
enum class TBase { Panel, Dialog, Form };

struct TNotBuiltCase {
  const char* name;
  const char* caption;
  TBase base;
  std::function<std::unique_ptr<QWidget>()> make;
};

template <class T>
std::function<std::unique_ptr<QWidget>()> Make() {
  return [] { return std::make_unique<T>(); };
}

const TNotBuiltCase Cases[] = {
    {"PKEForm", "Данные ПКЭ", TBase::Panel, Make<TPKEForm>()},
    {"PowerForm", "Массив срезов мощности", TBase::Panel, Make<TPowerForm>()},
    {"TITForm", "Данные ТИТ", TBase::Panel, Make<TTITForm>()},
    {"ViewSostSchForm", "Состояние счетчика", TBase::Dialog, Make<TViewSostSchForm>()},
};

/// The texts of the labels a user sees on the form, top to bottom.
QStringList VisibleTexts(const QWidget& form) {
  QStringList texts;
  for (const QLabel* label : form.findChildren<QLabel*>())
    if (label->isVisibleTo(&form)) texts << label->text();
  return texts;
}

TEST(NotBuiltForms, EachShowsItsCaptionAndThatItIsNotBuiltAndNothingElse) {
  for (const TNotBuiltCase& c : Cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<QWidget> form = c.make();
    const QString caption = QString::fromUtf8(c.caption);
    EXPECT_EQ(form->objectName(), QString::fromLatin1(c.name));
    EXPECT_EQ(form->windowTitle(), caption);

    auto* panel = qobject_cast<TScrollWindow*>(form.get());
    EXPECT_EQ(panel != nullptr, c.base == TBase::Panel);
    EXPECT_EQ(qobject_cast<QDialog*>(form.get()) != nullptr, c.base == TBase::Dialog);
    // A panel's lines sit on its scrolled client, so a small docking area scrolls to them.
    if (panel) {
      EXPECT_EQ(panel->Client()->findChildren<QLabel*>().size(), 2);
    }

    form->show();
    EXPECT_EQ(VisibleTexts(*form), QStringList({caption, QStringLiteral("ещё не реализовано")}));
    EXPECT_TRUE(form->findChildren<QAbstractButton*>().isEmpty());
  }
}

TEST(NotBuiltForms, ADialogShownModallyShowsTheTextAndComesBackWithCancel) {
  for (const TNotBuiltCase& c : Cases) {
    if (c.base != TBase::Dialog) continue;
    SCOPED_TRACE(c.name);
    const std::unique_ptr<QWidget> form = c.make();
    auto* dialog = qobject_cast<QDialog*>(form.get());
    ASSERT_NE(dialog, nullptr);
    QStringList shown;
    bool modal = false;
    QTimer::singleShot(0, dialog, [&] {
      shown = VisibleTexts(*dialog);
      modal = dialog->isVisible() && dialog->isModal();
      // The user leaves the only way there is: Esc, as the window's close box would.
      QTest::keyClick(dialog, Qt::Key_Escape);
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the dialog stays open";
        dialog->done(QDialog::Accepted);
      }
    });
    EXPECT_EQ(dialog->exec(), QDialog::Rejected);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(shown.contains(QStringLiteral("ещё не реализовано"))) << shown.join(u'|').toStdString();
  }
}

}  // namespace

}  // namespace notbuiltformstest
