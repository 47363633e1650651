// The configuration editor as the user edits it: the in-place editor of a profile value cell opened
// with a double click, a value typed or chosen and committed with Enter (or dropped with Escape);
// the journal rows a meter's version decides; and the two grids level in the offscreen window.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "FrmParamsKit.h"
#include "platform/Win1251.h"

namespace frmparamseditingtest {

namespace {

using editortest::TEditorAlone;
using zovtest::Control;

class TEditorOnScreen : public TEditorAlone {
 protected:
  void SetUp() override {
    form_.resize(900, 700);
    form_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
    profile_ = Control<QTreeView>(form_, "VGParamsConfig");
    meter_view_ = Control<QTreeView>(form_, "VGParamsCounter");
  }
  void TearDown() override { form_.hide(); }
  QModelIndex Cell(const char* name) const {
    return form_.Rows().IndexOf(P(name).Pair, TCfgRowModel::ProfileValue);
  }
  /// The user brings the row into sight and double-clicks its value cell; the editor that opens.
  QWidget* OpenEditor(const char* name) {
    const QModelIndex cell = Cell(name);
    profile_->scrollTo(cell);
    QCoreApplication::processEvents();
    const QPoint at = profile_->visualRect(cell).center();
    QTest::mouseClick(profile_->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(profile_->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    return profile_->indexWidget(cell);
  }
  /// Enter or Escape in the editor; the grid closes it on its next turn.
  void Press(QWidget* editor, Qt::Key key) {
    QWidget* target = editor->focusProxy() != nullptr ? editor->focusProxy() : editor;
    QTest::keyClick(target, key);
    QCoreApplication::processEvents();
  }
  QString Shown(const char* name) const {
    return form_.Rows().data(Cell(name), Qt::DisplayRole).toString();
  }

  QTreeView* profile_ = nullptr;
  QTreeView* meter_view_ = nullptr;
};

TEST_F(TEditorOnScreen, TypedValuesLandInTheirRowsOnEnter) {
  struct TCase {
    const char* row;
    QString typed;       // keys typed into the emptied editor
    QVariant stored;     // the row's value afterwards
    QString shown;       // what the cell shows then
  };
  const TCase cases[] = {
      {"FAddress_Cfg", QStringLiteral("42"), 42, QStringLiteral("42")},
      {"FKoeffI_Cfg", QStringLiteral("2.5"), 2.5, QString()},  // shown with the program's separator
      {"FNamePoint_Cfg", QStringLiteral("TP-3 Sever"), QStringLiteral("TP-3 Sever"), QStringLiteral("TP-3 Sever")},
      {"FPasswordGPRS_Cfg", QStringLiteral("s3cret"), QStringLiteral("s3cret"), QStringLiteral("******")},
  };
  form_.SetRowValue(QStringLiteral("FActiveGSM_Cfg"), true);
  form_.ApplyCheckBoxToChildren(P("FActiveGSM_Cfg"));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.row);
    QWidget* editor = OpenEditor(c.row);
    ASSERT_NE(editor, nullptr) << "no editor opened on the double click";
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      // The password is never seen while it is typed.
      EXPECT_EQ(line->echoMode(), QString::fromLatin1(c.row) == QLatin1String("FPasswordGPRS_Cfg")
                                      ? QLineEdit::Password
                                      : QLineEdit::Normal);
      line->selectAll();
      QTest::keyClicks(line, c.typed);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor)) {
      spin->selectAll();
      QString typed = c.typed;
      QTest::keyClicks(spin, typed.replace(QLatin1Char('.'), spin->locale().decimalPoint()));
    } else {
      FAIL() << "unexpected editor " << editor->metaObject()->className();
    }
    Press(editor, Qt::Key_Return);
    EXPECT_EQ(profile_->indexWidget(Cell(c.row)), nullptr) << "Enter leaves the editor open";
    if (c.stored.typeId() == QMetaType::Double)
      EXPECT_DOUBLE_EQ(form_.Rows().Value(P(c.row)).toDouble(), c.stored.toDouble());
    else
      EXPECT_EQ(form_.Rows().Value(P(c.row)).toString(), c.stored.toString());
    if (!c.shown.isEmpty()) {
      EXPECT_EQ(Shown(c.row), c.shown);
    }
  }
}

TEST_F(TEditorOnScreen, AListRowTakesTheChosenItemAndRunsItsRule) {
  // "Прозрачный" is chosen by keyboard in the drop-down; its rule then frees the line settings.
  const TCfgPair& proto = form_.Rows().Pair(P("FProtoRS485_1_Cfg").Pair);
  int transparent = -1;
  for (std::size_t i = 0; i < proto.Items.size(); ++i)
    if (proto.Items[i].Text == QStringLiteral("Прозрачный")) transparent = static_cast<int>(i);
  ASSERT_GE(transparent, 0);
  struct TCase {
    const char* row;
    int item;
  };
  const TCase cases[] = {{"FSpeedRS485_1_Cfg", 6}, {"FProtoRS485_1_Cfg", transparent}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.row);
    auto* list = qobject_cast<QComboBox*>(OpenEditor(c.row));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentIndex(), form_.GetRowValue(QString::fromLatin1(c.row)).toInt())
        << "the drop-down opens on the row's item";
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < c.item; ++i) QTest::keyClick(list, Qt::Key_Down);
    Press(list, Qt::Key_Return);
    EXPECT_EQ(form_.GetRowValue(QString::fromLatin1(c.row)).toInt(), c.item);
    EXPECT_EQ(Shown(c.row), form_.Rows().Pair(P(c.row).Pair).Items[static_cast<std::size_t>(c.item)].Text);
  }
  EXPECT_EQ(form_.GetRowValue(QStringLiteral("FDelayRS485_1_Cfg")).toInt(), 100);
  EXPECT_TRUE(form_.Rows().Pair(P("FDelayRS485_1_Cfg").Pair).Editable);
}

TEST_F(TEditorOnScreen, SpaceTogglesACheckBoxRowAndItsChildren) {
  // A check box has no editor: the user selects the cell and presses Space, twice.
  struct TCase {
    const char* row;
    QVariant start;
    QString on, off;           // the stored value ticked and cleared (Boolean or text-typed box)
    const char* child;         // a row the box opens for editing, or nullptr
  };
  const TCase cases[] = {
      {"FActiveZigBee_Cfg", false, QStringLiteral("true"), QStringLiteral("false"), "FTypeDevZigBee_Cfg"},
      {"FOn_Cfg", QStringLiteral("False"), QStringLiteral("True"), QStringLiteral("False"), nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.row);
    form_.SetRowValue(QString::fromLatin1(c.row), c.start);
    const QModelIndex cell = Cell(c.row);
    profile_->scrollTo(cell);
    profile_->setCurrentIndex(cell);
    profile_->setFocus();
    for (const bool on : {true, false}) {
      QTest::keyClick(profile_, Qt::Key_Space);
      EXPECT_EQ(form_.Rows().Value(P(c.row)).toString(), on ? c.on : c.off);
      EXPECT_EQ(form_.Rows().data(cell, Qt::CheckStateRole).toInt(), on ? Qt::Checked : Qt::Unchecked);
      if (c.child != nullptr) {
        EXPECT_EQ(form_.Rows().Pair(P(c.child).Pair).Editable, on) << c.child;
      }
    }
  }
}

TEST_F(TEditorOnScreen, EscapeDropsWhatWasTyped) {
  form_.SetRowValue(QStringLiteral("FAddress_Cfg"), 17);
  form_.SetRowValue(QStringLiteral("FNamePoint_Cfg"), QStringLiteral("Подстанция"));
  form_.SetRowValue(QStringLiteral("FSpeedRS485_1_Cfg"), 5);
  for (const char* row : {"FAddress_Cfg", "FNamePoint_Cfg", "FSpeedRS485_1_Cfg"}) {
    SCOPED_TRACE(row);
    const QVariant before = form_.Rows().Value(P(row));
    QWidget* editor = OpenEditor(row);
    ASSERT_NE(editor, nullptr);
    if (auto* list = qobject_cast<QComboBox*>(editor)) {
      QTest::keyClick(list, Qt::Key_Down);
    } else {
      QWidget* target = editor->focusProxy() != nullptr ? editor->focusProxy() : editor;
      QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(target, QStringLiteral("99"));
    }
    Press(editor, Qt::Key_Escape);
    EXPECT_EQ(profile_->indexWidget(Cell(row)), nullptr) << "Escape leaves the editor open";
    EXPECT_EQ(form_.Rows().Value(P(row)), before);
  }
}

TEST_F(TEditorOnScreen, VisitingCellsBeyondTheirLimitsChangesNoRow) {
  // The rows hold what a meter holds; their limits bound typing only.
  const std::pair<const char*, QVariant> held[] = {{"FTimeOutDataGSM_Cfg", 120},
                                                   {"FIDNetZigBee_Cfg", 20000},
                                                   {"FKoeffI_Cfg", 0.123456},
                                                   {"FSpeedRS485_1_Cfg", QStringLiteral("1234")}};
  for (const char* active : {"FActiveGSM_Cfg", "FActiveZigBee_Cfg"}) {
    form_.SetRowValue(QString::fromLatin1(active), true);
    form_.ApplyCheckBoxToChildren(P(active));
  }
  const auto hold = [&] {
    for (const auto& [row, value] : held) form_.SetRowValue(QString::fromLatin1(row), value);
  };
  const auto expectKept = [&] {
    for (const auto& [row, value] : held)
      EXPECT_EQ(form_.Rows().Value(P(row)).toString(), value.toString()) << row;
  };
  std::vector<const char*> rows;
  for (const auto& [row, value] : held) rows.push_back(row);
  for (const editortest::TCellVisit way :
       {editortest::TCellVisit::ByClick, editortest::TCellVisit::ByArrows}) {
    SCOPED_TRACE(way == editortest::TCellVisit::ByClick ? "by click" : "by the arrow keys");
    hold();
    editortest::VisitProfileCells(form_, rows, way);
    expectKept();
  }
}

TEST_F(TEditorOnScreen, EveryMeterRowIsLevelWithItsProfileRow) {
  // The profile side has its tool bar and column header above its grid; the meter side's rows
  // still stand at the same height on the screen, also after a scroll.
  for (int scroll : {0, 1}) {
    SCOPED_TRACE(scroll);
    if (scroll == 1) profile_->verticalScrollBar()->setValue(profile_->verticalScrollBar()->maximum() / 3);
    QCoreApplication::processEvents();
    int compared = 0;
    for (int p = 0; p < form_.Rows().PairCount(); ++p) {
      const QRect left = profile_->visualRect(form_.Rows().IndexOf(p, TCfgRowModel::ProfileCaption));
      const QRect right = meter_view_->visualRect(form_.Rows().IndexOf(p, TCfgRowModel::MeterValue));
      if (left.isEmpty() || !profile_->viewport()->rect().intersects(left)) continue;
      EXPECT_EQ(profile_->viewport()->mapTo(&form_, left.topLeft()).y(),
                meter_view_->viewport()->mapTo(&form_, right.topLeft()).y())
          << form_.Rows().Pair(p).Name[cfgProfile].toStdString();
      ++compared;
    }
    EXPECT_GT(compared, 10);
  }
}

TEST_F(TEditorAlone, VoltageQualityJournalsFollowTheMetersVersion) {
  // Journals 44..53 (frequency and phase-voltage deviations, dip, overvoltage) exist only from
  // version 4.102: shown in both grids or marked away; the older journals stay as they were.
  struct TCase {
    bool visible;
    int mark;
  };
  for (const TCase c : {TCase{false, 2}, TCase{true, 1}, TCase{false, 2}}) {
    SCOPED_TRACE(c.visible);
    form_.SMSPKEControlsVisible(c.visible);
    for (int n = 44; n <= 53; ++n) {
      const TCfgRow row = form_.Row(QStringLiteral("FFTransferInitiativeJournal%1").arg(n));
      ASSERT_TRUE(row.Valid()) << n;
      EXPECT_EQ(form_.Rows().Pair(row.Pair).Mark, c.mark) << n;
      EXPECT_EQ(form_.Rows().Pair(row.Pair).Visible, c.visible) << n;
      EXPECT_EQ(form_.Row(QStringLiteral("FFTransferInitiativeJournal%1_Cfg").arg(n)).Pair, row.Pair) << n;
    }
    for (const char* older : {"FFTransferInitiativeJournal43_Cfg", "FFTransferInitiativeJournal1_Cfg"}) {
      EXPECT_EQ(form_.Rows().Pair(P(older).Pair).Mark, 0) << older;
      EXPECT_TRUE(Shown(older)) << older;
    }
    EXPECT_TRUE(Shown("vgcTransferInitiativeJournal_Cfg"));
  }
  // Marked away, the rows are left out of a profile save; a reset brings them back.
  const QString path = TFrmParams::ProfileFolder() + QStringLiteral("journals.ini");
  ASSERT_TRUE(form_.LoadOrSaveConfigFile(path, TCfgFileDirection::Save));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString saved = DecodeWin1251(file.readAll());
  EXPECT_TRUE(saved.contains(form_.Rows().Pair(P("FFTransferInitiativeJournal43_Cfg").Pair).Caption[cfgProfile]));
  EXPECT_FALSE(saved.contains(form_.Rows().Pair(P("FFTransferInitiativeJournal44_Cfg").Pair).Caption[cfgProfile]));
  form_.ResetView();
  EXPECT_TRUE(Shown("FFTransferInitiativeJournal44_Cfg"));
  EXPECT_EQ(form_.Rows().Pair(P("FFTransferInitiativeJournal44_Cfg").Pair).Mark, 0);
}

}  // namespace

}  // namespace frmparamseditingtest
