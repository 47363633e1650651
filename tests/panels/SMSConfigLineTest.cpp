// The SMS notification editor against the meter emulator on a pseudo-terminal: it reads the meter's
// block and encoding when it opens, the user types into the grid's in-place editor (limits, counters,
// red frames of empty cells), writes (the questions, then the block the meter keeps) and deletes rows.
// The emulator's stored block is the oracle of every write.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <atomic>
#include <memory>
#include <vector>

#include "model/Schzovsc.h"
#include "panels/PanelKit.h"
#include "panels/PropSchUnit.h"
#include "panels/SMSConfig.h"
#include "platform/Win1251.h"
#include "support/ModalHand.h"
#include "support/WindowInput.h"

namespace smsconfiglinetest {

namespace {

using zovemu::TEmuCommBytes;
using zovemu::TEmuReply;

constexpr std::uint8_t SmsBlockObject = 79;
constexpr std::uint8_t SmsCodingObject = 80;
const zovemu::TEmuKey BlockWrite{9, SmsBlockObject, 2};

struct TEntry {
  int module, index;
  QString event, close, open;
};

/// The block as the meter keeps it: the count, then per entry the module number (low byte first),
/// the index and three zero-terminated Windows-1251 texts.
TEmuCommBytes Block(const std::vector<TEntry>& entries) {
  TEmuCommBytes bytes{std::uint8_t(entries.size())};
  for (const TEntry& e : entries) {
    bytes.push_back(std::uint8_t(e.module & 0xFF));
    bytes.push_back(std::uint8_t(e.module >> 8));
    bytes.push_back(std::uint8_t(e.index));
    for (const QString& text : {e.event, e.close, e.open}) {
      for (char c : EncodeWin1251(text)) bytes.push_back(std::uint8_t(c));
      bytes.push_back(0);
    }
  }
  return bytes;
}

const QString Q_Empty =
    QStringLiteral("Имеются не заполненые поля!\nSMS, содержащие такие поля не будут записаны.\nПродолжить?");
const QString Q_Cyrillic = QStringLiteral(
    "Имеются поля, содержащие символы кириллицы!\nSMS, содержащее символы кириллицы и отправленное в формате "
    "латиницы будет отображаться некорректно.\nПродолжить?");
bool IsInvalidQuestion(const QString& text) {
  return text.startsWith(QStringLiteral("Имеются поля, содержащие недопустимые символы!"));
}

/// Types the text key by key; a character outside ASCII comes as a key carrying that text.
void TypeText(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(widget, char(c.unicode()));
      continue;
    }
    QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

class SMSConfigLine : public paneltest::TPanelLine {
 protected:
  SMSConfigLine() {
    AddLineChannel();
    list_.AddMeter(modeltest::Meter);
    list_.SelectNodeByData(Meter());
    Meter()->DevInfo.Build(0, QStringLiteral("0123456789"), 2, 0);
    Coding(0);
  }
  TSchZovSc* Meter() { return list_.CurrentChannel->Meters.front().get(); }
  void Stored(const std::vector<TEntry>& entries) {
    emu_.UpdateMeter(modeltest::Meter,
                     [b = Block(entries)](zovemu::TEmuMeterState& m) { m.comm.prm[79] = b; });
  }
  void Coding(int coding) {
    emu_.UpdateMeter(modeltest::Meter, [coding](zovemu::TEmuMeterState& m) {
      m.comm.prm[SmsCodingObject] = TEmuCommBytes{std::uint8_t(coding)};
    });
  }
  TEmuCommBytes StoredBlock() {
    TEmuCommBytes block;
    emu_.UpdateMeter(modeltest::Meter, [&block](zovemu::TEmuMeterState& m) { block = m.comm.prm[79]; });
    return block;
  }
  /// The editor opened on the selected meter, as the properties panel opens it.
  void Open() {
    form_ = std::make_unique<TSMSConfig_Form>();
    form_->Init(&list_);
    form_->show();
    QApplication::setActiveWindow(form_.get());
  }
  QTableWidget& Grid() { return *form_->StringGrid1; }
  QString Cell(int row, int column) {
    const QTableWidgetItem* item = Grid().item(row, column);
    return item == nullptr ? QString() : item->text();
  }
  std::vector<QString> Row(int row) {
    std::vector<QString> cells;
    for (int c = 0; c < 5; ++c) cells.push_back(Cell(row, c));
    return cells;
  }
  /// The user double-clicks the cell's editor open and types; returns the editor.
  QLineEdit* TypeInto(int row, int column, const QString& keys) {
    Grid().setFocus();
    Grid().setCurrentCell(row, column);
    Grid().editItem(Grid().item(row, column));
    // The editor of an earlier cell is hidden and deleted later: the open one is the visible one.
    QLineEdit* editor = nullptr;
    for (QLineEdit* open : Grid().viewport()->findChildren<QLineEdit*>())
      if (open->isVisible()) editor = open;
    if (editor == nullptr) {
      ADD_FAILURE() << "no in-place editor";
      return nullptr;
    }
    editor->selectAll();
    if (keys.isEmpty())
      QTest::keyClick(editor, Qt::Key_Backspace);
    else
      TypeText(editor, keys);
    return editor;
  }
  /// Types a whole row's five cells, committing each with Enter.
  void FillRow(int row, const std::vector<QString>& cells) {
    for (int c = 0; c < 5; ++c) {
      // A negative number is typed as the user must: the digits, then the hyphen-minus before them
      // (a lone "-" would turn into "0" at its key release).
      const QString& text = cells[std::size_t(c)];
      const bool negative = c < 2 && text.startsWith(QLatin1Char('-'));
      QLineEdit* editor = TypeInto(row, c, negative ? text.mid(1) : text);
      if (editor == nullptr) continue;
      if (negative) {
        QTest::keyClick(editor, Qt::Key_Home);
        QTest::keyClicks(editor, QStringLiteral("-"));
      }
      QTest::keyClick(editor, Qt::Key_Return);
    }
  }
  void Click(QPushButton* button) { button->click(); }

  std::unique_ptr<TSMSConfig_Form> form_;
};

TEST_F(SMSConfigLine, AMeterWithoutNotificationsShowsOneFramedRow) {
  Open();
  EXPECT_EQ(Grid().rowCount(), 2);
  EXPECT_EQ(Row(0), (std::vector<QString>{QStringLiteral("Номер модуля"), QStringLiteral("Индекс ТС"),
                                          QStringLiteral("Событие"), QStringLiteral("Замыкание"),
                                          QStringLiteral("Размыкание")}));
  EXPECT_EQ(Row(1), std::vector<QString>(5));
  EXPECT_EQ(form_->Lbl_totleft->text(), QStringLiteral("960"));
  EXPECT_EQ(form_->Lbl_curleft->text(), QStringLiteral("-"));
  EXPECT_TRUE(prompt_.Records().empty());
  // Each of the five empty cells carries the red frame; the header cells do not.
  const QImage image = Grid().viewport()->grab().toImage();
  for (int column = 0; column < 5; ++column) {
    const QRect cell = Grid().visualRect(Grid().model()->index(1, column));
    const QColor frame = image.pixelColor(cell.left() + 1, cell.center().y());
    EXPECT_TRUE(frame.red() > 200 && frame.green() < 80 && frame.blue() < 80) << column;
    const QRect header = Grid().visualRect(Grid().model()->index(0, column));
    EXPECT_NE(image.pixelColor(header.left() + 1, header.center().y()), frame) << column;
  }
}

TEST_F(SMSConfigLine, TheEncodingLabelShowsWhatTheMeterSays) {
  struct TCase {
    const char* name;
    int family, coding;
    bool enabled;
    QString text;
  };
  const TCase cases[] = {{"Latin", 2, 0, true, QStringLiteral("Латиница")},
                         {"Cyrillic", 2, 1, true, QStringLiteral("Кириллица")},
                         {"not read (no GSM)", 0, 1, false, QStringLiteral("Кодировка")}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    Meter()->DevInfo.Build(0, QStringLiteral("0123456789"), std::uint8_t(c.family), 0);
    Coding(c.coding);
    Open();
    EXPECT_EQ(form_->LabelEncodingSMS->isEnabled(), c.enabled);
    EXPECT_EQ(form_->LabelEncodingSMS->text(), c.text);
  }
  EXPECT_TRUE(prompt_.Records().empty());
}

TEST_F(SMSConfigLine, ShowsTheMeterListAndOverlongTextsWhole) {
  const QString longEvent = QString(45, QLatin1Char('E'));
  Stored({{65535, 3, QStringLiteral("Дверь открыта"), QStringLiteral("ЗАКР"), QStringLiteral("ОТКР")},
          {7, 255, longEvent, QStringLiteral("a"), QStringLiteral("b")}});
  Open();
  ASSERT_EQ(Grid().rowCount(), 3);
  EXPECT_EQ(Row(1), (std::vector<QString>{QStringLiteral("65535"), QStringLiteral("3"),
                                          QStringLiteral("Дверь открыта"), QStringLiteral("ЗАКР"),
                                          QStringLiteral("ОТКР")}));
  EXPECT_EQ(Cell(2, 2), longEvent);
  EXPECT_EQ(form_->Lbl_totleft->text(), QString::number(963 - 6 - (13 + 4 + 4) - (45 + 2)));
  Grid().setCurrentCell(2, 2);
  form_->StringGrid1Click();
  EXPECT_EQ(form_->Lbl_curleft->text(), QStringLiteral("-6"));
  // A key released there leaves the meter's text whole; a character typed into it cuts it to its limit.
  QTest::keyClick(&Grid(), Qt::Key_Shift);
  EXPECT_EQ(Cell(2, 2), longEvent);
  QLineEdit* editor = TypeInto(2, 2, QString());
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_End);  // the Backspace took the selection: the cell is the user's now
  QTest::keyClicks(editor, longEvent);
  EXPECT_EQ(editor->text(), QString(39, QLatin1Char('E')));
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(Cell(2, 2), QString(39, QLatin1Char('E')));
  EXPECT_EQ(form_->Lbl_curleft->text(), QStringLiteral("0"));
}

TEST_F(SMSConfigLine, TypingIsHeldToTheCellLimits) {
  Open();
  struct TCase {
    const char* name;
    int column;
    QString typed, left;
  };
  const TCase cases[] = {
      {"40th character of an event", 2, QString(40, QLatin1Char('x')), QString(39, QLatin1Char('x'))},
      {"10th character of a closing word", 3, QStringLiteral("abcdefghij"), QStringLiteral("abcdefghi")},
      {"10th character of an opening word", 4, QStringLiteral("0123456789"), QStringLiteral("012345678")},
      {"module number above 65535", 0, QStringLiteral("70000"), QStringLiteral("65535")},
      {"TS index above 255", 1, QStringLiteral("300"), QStringLiteral("255")},
      {"a number cell emptied", 0, QString(), QStringLiteral("0")},
      {"no number", 1, QStringLiteral("ab"), QStringLiteral("0")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    QLineEdit* editor = TypeInto(1, c.column, c.typed);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), c.left);
    EXPECT_EQ(editor->cursorPosition(), c.left.size());
    EXPECT_FALSE(editor->hasSelectedText());
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Cell(1, c.column), c.left);
  }
  // A hyphen-minus put before the digits stays.
  QLineEdit* editor = TypeInto(1, 0, QStringLiteral("5"));
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Home);
  QTest::keyClicks(editor, QStringLiteral("-"));
  EXPECT_EQ(editor->text(), QStringLiteral("-5"));
  QTest::keyClick(editor, Qt::Key_Return);
  // Moving into an empty number cell the user never typed in leaves it as it is.
  form_->AddRow();
  Grid().setCurrentCell(1, 1);
  QTest::keyClick(&Grid(), Qt::Key_Down);
  EXPECT_EQ(Grid().currentRow(), 2);
  EXPECT_EQ(Cell(2, 1), QString());
}

TEST_F(SMSConfigLine, OverTheBudgetAKeyCutsTheCellByTheOverflow) {
  Open();
  FillRow(1, {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("abcdefghijklmnopqrst"),
              QStringLiteral("on"), QStringLiteral("off")});
  // Each added row costs three characters: 20 + 2 + 3 + 3 * 313 rows = 964, one over.
  while (Grid().rowCount() < 314) form_->AddRow();
  EXPECT_EQ(form_->Lbl_totleft->text(), QStringLiteral("-1"));
  QLineEdit* editor = TypeInto(1, 2, QStringLiteral("abcdefghijklmnopqrst"));
  ASSERT_NE(editor, nullptr);
  // The last key released brought it to 20 again, one over: it lost its last character.
  EXPECT_EQ(editor->text(), QStringLiteral("abcdefghijklmnopqrs"));
  QTest::keyClick(editor, Qt::Key_Return);
  // Forty rows more: the overflow exceeds a short cell, which becomes empty.
  for (int i = 0; i < 40; ++i) form_->AddRow();
  editor = TypeInto(1, 3, QStringLiteral("x"));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), QString());
}

// Texts the meter sent beyond the cell limits and the budget go back whole however the user moves
// through the grid: arrows and Tab through every cell, then "Записать", all through the window. Only
// a cell the user types into is cut.
TEST_F(SMSConfigLine, MovingThroughTheGridWritesBackTheBlockAsRead) {
  const QString longEvent = QString(45, QLatin1Char('E'));
  // 3 + 45 + 12 + 5, and fifteen rows of 3 + 39 + 9 + 9: 965 characters, two over the budget.
  std::vector<TEntry> entries{{1, 1, longEvent, QStringLiteral("ClosedLatch"), QStringLiteral("Open!")}};
  entries[0].close += QLatin1Char('X');  // twelve characters
  for (int i = 0; i < 15; ++i)
    entries.push_back(
        {2, i, QString(39, QChar(u'a' + i)), QString(9, QLatin1Char('c')), QString(9, QLatin1Char('o'))});
  Stored(entries);
  Open();
  ASSERT_EQ(Grid().rowCount(), 17);
  EXPECT_EQ(form_->Lbl_totleft->text(), QStringLiteral("-2"));
  const TEmuCommBytes read = StoredBlock();
  QWidget& window = *form_;
  zovtest::ClickThroughWindow(*Grid().viewport(), Qt::LeftButton,
                              Grid().visualRect(Grid().model()->index(1, 0)).center());
  ASSERT_EQ(Grid().currentRow(), 1);
  for (int key = 0; key < 5 * 16 - 1; ++key) zovtest::KeyThroughWindow(window, Qt::Key_Tab);
  EXPECT_EQ(Grid().currentRow(), 16);
  for (int column = 4; column >= 0; --column) {
    for (int row = 16; row > 1; --row) zovtest::KeyThroughWindow(window, Qt::Key_Up);
    if (column > 0) zovtest::KeyThroughWindow(window, Qt::Key_Left);
    for (int row = 1; row < 16 && column > 0; ++row) zovtest::KeyThroughWindow(window, Qt::Key_Down);
  }
  EXPECT_EQ(Cell(1, 2), longEvent);
  EXPECT_EQ(Cell(1, 3), entries[0].close);
  emu_.ClearRequests();
  zovtest::ClickThroughWindow(*form_->BtnWrite);
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_EQ(CountOf(BlockWrite), 1);
  EXPECT_EQ(StoredBlock(), read);

  // A character typed at the end of the long text: over the budget by three, the cell loses three.
  zovtest::ClickThroughWindow(*Grid().viewport(), Qt::LeftButton,
                              Grid().visualRect(Grid().model()->index(1, 2)).center());
  zovtest::KeyThroughWindow(window, Qt::Key_F2);
  zovtest::KeyThroughWindow(window, Qt::Key_End);
  zovtest::TypeThroughWindow(window, QStringLiteral("x"));
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), QString(43, QLatin1Char('E')));
}

struct TWriteCase {
  const char* name;
  int coding;
  std::vector<std::vector<QString>> rows;
  std::vector<TPromptAnswer> answers;
  std::vector<QString> questions;  // "?" stands for the invalid-characters question
  std::vector<TEntry> stored;      // what the meter keeps afterwards; empty: the original block
  bool sent;
};

TEST_F(SMSConfigLine, AWriteSendsTheCompleteRowsAfterItsQuestions) {
  const auto ok = TPromptAnswer::Ok;
  const std::vector<TEntry> original{
      {9, 9, QStringLiteral("orig"), QStringLiteral("c"), QStringLiteral("o")}};
  const QString inv = QStringLiteral("?");
  const std::vector<QString> a{"1", "2", "Alarm", "on", "off"};
  const std::vector<QString> b{"3", "4", "Door", "shut", "open"};
  const std::vector<QString> half{"5", "5", "x", "", "z"};
  const TEntry ea{1, 2, "Alarm", "on", "off"}, eb{3, 4, "Door", "shut", "open"};
  const TWriteCase cases[] = {
      {"incomplete among complete", 0, {a, half, b}, {ok}, {Q_Empty}, {ea, eb}, true},
      {"declined", 0, {a, half}, {TPromptAnswer::Cancel}, {Q_Empty}, {}, false},
      // Nothing complete: nothing is sent and the meter keeps its list, and the user is told so.
      {"all incomplete",
       0,
       {half},
       {ok, ok},
       {Q_Empty, QStringLiteral("Нет полностью заполненных строк: SMS уведомления в счетчик не записаны.")},
       {},
       false},
      {"quote and apostrophe",
       0,
       {{"1", "2", "say \"hi\" it's", "on", "off"}},
       {},
       {},
       {{1, 2, "say \"hi\" it's", "on", "off"}},
       true},
      {"hyphen", 0, {{"1", "2", "a-b", "on", "off"}}, {ok}, {inv}, {{1, 2, "a-b", "on", "off"}}, true},
      {"solidus", 0, {{"1", "2", "a/b", "on", "off"}}, {ok}, {inv}, {{1, 2, "a/b", "on", "off"}}, true},
      {"low line", 0, {{"1", "2", "a_b", "on", "off"}}, {ok}, {inv}, {{1, 2, "a_b", "on", "off"}}, true},
      {"negative number",
       0,
       {{"-1", "2", "ab", "on", "off"}},
       {ok},
       {inv},
       {{65535, 2, "ab", "on", "off"}},
       true},
      {"no Windows-1251 byte goes as ?",
       0,
       {{"1", "2", QStringLiteral("a€b✓"), "on", "off"}},
       {ok},
       {inv},
       {{1, 2, QStringLiteral("a€b?"), "on", "off"}},
       true},
      {"Cyrillic under Latin",
       0,
       {{"1", "2", QStringLiteral("Авария"), "on", "off"}},
       {ok},
       {Q_Cyrillic},
       {{1, 2, QStringLiteral("Авария"), "on", "off"}},
       true},
      {"Cyrillic under Cyrillic",
       1,
       {{"1", "2", QStringLiteral("Авария"), "on", "off"}},
       {},
       {},
       {{1, 2, QStringLiteral("Авария"), "on", "off"}},
       true},
      {"Ё alone",
       0,
       {{"1", "2", QStringLiteral("Ёё"), "on", "off"}},
       {},
       {},
       {{1, 2, QStringLiteral("Ёё"), "on", "off"}},
       true},
  };
  for (const TWriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    Stored(original);
    Coding(c.coding);
    Open();
    ASSERT_EQ(Grid().rowCount(), 2);
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      if (r > 0) form_->AddRow();
      FillRow(int(r) + 1, c.rows[r]);
    }
    prompt_.Clear();
    emu_.ClearRequests();
    for (TPromptAnswer answer : c.answers) prompt_.QueueAnswer(answer);
    Click(form_->BtnWrite);
    std::vector<QString> asked;
    for (const auto& box : prompt_.Boxes()) {
      asked.push_back(IsInvalidQuestion(box.text) ? inv : box.text);
      EXPECT_EQ(box.caption, QStringLiteral("Предупреждение!"));
    }
    EXPECT_EQ(asked, c.questions);
    EXPECT_EQ(CountOf(BlockWrite), c.sent ? 1 : 0);
    EXPECT_EQ(StoredBlock(), Block(c.stored.empty() ? original : c.stored));
    // Rows left out stay on screen.
    EXPECT_EQ(Grid().rowCount(), int(c.rows.size()) + 1);
    prompt_.CheckAllUsed();
    prompt_.Clear();
  }
}

TEST_F(SMSConfigLine, DeleteRemovesTheEntryTheRowShows) {
  const TEntry ea{1, 1, "A", "a", "a"}, eb{2, 2, "B", "b", "b"};
  Stored({});
  Open();
  // Rows [incomplete, A, B] written: the meter holds [A, B], the first row stays on screen.
  form_->AddRow();
  form_->AddRow();
  FillRow(1, {"5", "5", "", "y", "z"});
  FillRow(2, {"1", "1", "A", "a", "a"});
  FillRow(3, {"2", "2", "B", "b", "b"});
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  Click(form_->BtnWrite);
  ASSERT_EQ(StoredBlock(), Block({ea, eb}));
  EXPECT_EQ(form_->EntryOfRow(1), -1);
  EXPECT_EQ(form_->EntryOfRow(2), 0);
  EXPECT_EQ(form_->EntryOfRow(3), 1);

  // Deleting A removes A, not B, and that row alone; the incomplete row stays as the user left it.
  Grid().setCurrentCell(2, 0);
  Click(form_->Btn_Del);
  ASSERT_EQ(Meter()->SmsConfig.size(), 1u);
  EXPECT_EQ(Meter()->SmsConfig.GetAt(0)->EventText, QByteArray("B"));
  EXPECT_EQ(Grid().rowCount(), 3);
  EXPECT_EQ(Row(1), (std::vector<QString>{"5", "5", "", "y", "z"}));
  EXPECT_EQ(Row(2), (std::vector<QString>{"2", "2", "B", "b", "b"}));
  EXPECT_EQ(form_->EntryOfRow(2), 0);
  // The next write keeps B in the meter (the old mapping would have removed B and lost it here).
  prompt_.Clear();
  prompt_.QueueAnswer(TPromptAnswer::Ok);  // the incomplete row
  Click(form_->BtnWrite);
  EXPECT_EQ(StoredBlock(), Block({eb}));
}

TEST_F(SMSConfigLine, DeletingRowsOutsideTheListRemovesNoEntry) {
  const TEntry ea{1, 1, "A", "a", "a"};
  Stored({ea});
  Open();
  form_->AddRow();
  FillRow(2, {"3", "3", "new", "n", "n"});
  FillRow(1, {"1", "1", "edited", "a", "a"});
  Grid().setCurrentCell(2, 2);
  Click(form_->Btn_Del);
  // Nothing removed; the row above keeps its edit.
  EXPECT_EQ(Meter()->SmsConfig.size(), 1u);
  EXPECT_EQ(Grid().rowCount(), 2);
  EXPECT_EQ(Row(1), (std::vector<QString>{"1", "1", "edited", "a", "a"}));
  // The single data row stays, emptied, and the list is empty.
  Grid().setCurrentCell(1, 0);
  Click(form_->Btn_Del);
  EXPECT_TRUE(Meter()->SmsConfig.empty());
  EXPECT_EQ(Grid().rowCount(), 2);
  EXPECT_EQ(Row(1), std::vector<QString>(5));
  EXPECT_EQ(StoredBlock(), Block({ea}));  // a delete sends nothing
}

// The user's path through the window: edits in some rows, then a delete of another. The delete takes
// that row alone out of the grid and the list, asks the meter nothing, and the next write sends what
// the user typed.
TEST_F(SMSConfigLine, ADeleteKeepsWhatTheUserTypedInTheOtherRows) {
  const TEntry first{1, 1, "First", "on", "off"}, second{2, 2, "Second", "on", "off"},
      third{3, 3, "Third", "on", "off"};
  Stored({first, second, third});
  Open();
  ASSERT_EQ(Grid().rowCount(), 4);
  QWidget& window = *form_;
  const auto clickCell = [this](int row, int column) {
    zovtest::ClickThroughWindow(*Grid().viewport(), Qt::LeftButton,
                                Grid().visualRect(Grid().model()->index(row, column)).center());
  };
  // A key over a cell opens its editor with the cell's text selected: the typed text replaces it.
  const auto typeCell = [&](int row, int column, const QString& text) {
    clickCell(row, column);
    zovtest::TypeThroughWindow(window, text);
    zovtest::KeyThroughWindow(window, Qt::Key_Return);
  };
  typeCell(3, 2, QStringLiteral("Changed"));
  zovtest::ClickThroughWindow(*form_->Btn_Add);
  ASSERT_EQ(Grid().rowCount(), 5);
  const std::vector<QString> added{"4", "4", "NewRow", "up", "down"};
  for (int column = 0; column < 5; ++column) typeCell(4, column, added[std::size_t(column)]);

  clickCell(1, 0);
  emu_.ClearRequests();
  zovtest::ClickThroughWindow(*form_->Btn_Del);
  EXPECT_TRUE(emu_.Requests().empty());
  ASSERT_EQ(Grid().rowCount(), 4);
  EXPECT_EQ(Row(1), (std::vector<QString>{"2", "2", "Second", "on", "off"}));
  EXPECT_EQ(Row(2), (std::vector<QString>{"3", "3", "Changed", "on", "off"}));
  EXPECT_EQ(Row(3), added);
  ASSERT_EQ(Meter()->SmsConfig.size(), 2u);
  EXPECT_EQ(Meter()->SmsConfig.GetAt(0)->EventText, QByteArray("Second"));
  EXPECT_EQ(StoredBlock(), Block({first, second, third}));

  zovtest::ClickThroughWindow(*form_->BtnWrite);
  EXPECT_TRUE(prompt_.Records().empty());
  EXPECT_EQ(CountOf(BlockWrite), 1);
  EXPECT_EQ(StoredBlock(), Block({second, {3, 3, "Changed", "on", "off"}, {4, 4, "NewRow", "up", "down"}}));

  // Deleting down to the last entry leaves one empty row and an empty list, still without a request.
  for (int left = 3; left > 1; --left) {
    clickCell(1, 0);
    zovtest::ClickThroughWindow(*form_->Btn_Del);
  }
  ASSERT_EQ(Grid().rowCount(), 2);
  EXPECT_EQ(Row(1), added);
  ASSERT_EQ(Meter()->SmsConfig.size(), 1u);
  emu_.ClearRequests();
  clickCell(1, 2);
  zovtest::ClickThroughWindow(*form_->Btn_Del);
  EXPECT_TRUE(emu_.Requests().empty());
  EXPECT_EQ(Grid().rowCount(), 2);
  EXPECT_EQ(Row(1), std::vector<QString>(5));
  EXPECT_TRUE(Meter()->SmsConfig.empty());
}

// A text the user typed keeps its mark on the row it moved to, and a meter text below it that is
// over its limit stays unmarked: moving through it leaves it whole.
TEST_F(SMSConfigLine, ADeleteMovesTheTypedMarksWithTheirRows) {
  const QString longEvent = QString(45, QLatin1Char('E'));
  const TEntry first{1, 1, "First", "on", "off"}, second{2, 2, "Second", "on", "off"},
      third{3, 3, longEvent, "on", "off"};
  Stored({first, second, third});
  Open();
  QWidget& window = *form_;
  const auto clickCell = [this](int row, int column) {
    zovtest::ClickThroughWindow(*Grid().viewport(), Qt::LeftButton,
                                Grid().visualRect(Grid().model()->index(row, column)).center());
  };
  clickCell(2, 2);
  zovtest::TypeThroughWindow(window, QStringLiteral("Changed"));
  zovtest::KeyThroughWindow(window, Qt::Key_Return);
  clickCell(1, 0);
  zovtest::ClickThroughWindow(*form_->Btn_Del);
  ASSERT_EQ(Grid().rowCount(), 3);
  EXPECT_EQ(Cell(1, 2), QStringLiteral("Changed"));
  clickCell(1, 2);
  zovtest::KeyThroughWindow(window, Qt::Key_Down);
  zovtest::KeyThroughWindow(window, Qt::Key_Up);
  zovtest::KeyThroughWindow(window, Qt::Key_Down);
  EXPECT_EQ(Cell(2, 2), longEvent);
  emu_.ClearRequests();
  zovtest::ClickThroughWindow(*form_->BtnWrite);
  EXPECT_EQ(StoredBlock(), Block({{2, 2, "Changed", "on", "off"}, third}));
}

TEST_F(SMSConfigLine, AFailedReadShowsOneEmptyRow) {
  Stored({{1, 1, "A", "a", "a"}});
  emu_.AddRule(paneltest::Match({9, SmsBlockObject, 1}), {TEmuReply::Answer(5)});
  prompt_.QueueAnswer(TPromptAnswer::Ok);
  Open();
  ASSERT_EQ(prompt_.Boxes().size(), 1u);
  EXPECT_EQ(prompt_.Boxes()[0].caption, QStringLiteral("Обмен данными"));
  EXPECT_EQ(Grid().rowCount(), 2);
  EXPECT_EQ(Row(1), std::vector<QString>(5));
  EXPECT_EQ(form_->Lbl_totleft->text(), QStringLiteral("960"));
}

// The editor's read runs the list's read and then the encoding's, each in a progress run of its own
// (the list's ends before the encoding's session is opened): a window is up through each request,
// and one Cancel in either ends the whole read with no further request.
TEST_F(SMSConfigLine, EachRunOfTheReadShowsItsWindowAndOneCancelEndsTheRead) {
  const struct {
    const char* name;
    std::uint8_t silentObject;
    int runs;  // the runs up to the cancel, each showing the window once
  } cases[] = {{"ListSilent", SmsBlockObject, 1}, {"EncodingSilent", SmsCodingObject, 2}};
  Stored({{1, 1, "A", "a", "a"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    emu_.ClearRules();
    emu_.ClearRequests();
    const zovemu::TEmuMatch silent = paneltest::Match({9, c.silentObject, 1});
    emu_.AddRule(silent, {TEmuReply::Silence()});
    std::vector<bool> shownInWait;
    auto fired = std::make_shared<std::atomic<bool>>(false);
    emu_.SetObserver([this, silent, fired, &shownInWait](const zovemu::TEmuRecord& record) {
      if (silent.Matches(record.frame) && !fired->exchange(true))
        modeltest::DuringWait([this, &shownInWait] {
          shownInWait.push_back(progress_.Visible() && !progress_.OwnerEnabled());
          progress_.PressCancel();
        });
    });
    const int shows = progress_.Shows();
    for (int box = 0; box < 3; ++box) prompt_.QueueAnswer(TPromptAnswer::Ok);
    Open();
    emu_.SetObserver({});
    EXPECT_EQ(shownInWait, std::vector<bool>{true});
    EXPECT_EQ(progress_.Shows(), shows + c.runs);
    EXPECT_FALSE(progress_.Visible());
    EXPECT_TRUE(progress_.OwnerEnabled());
    // Nothing asked after the cancelled request.
    if (c.silentObject == SmsBlockObject) {
      EXPECT_EQ(CountOf({9, SmsCodingObject, 1}), 0);
    }
    for (const auto& box : prompt_.Boxes())
      EXPECT_FALSE(box.text.contains(QStringLiteral("Нет ответа"))) << box.text.toStdString();
    prompt_.Clear();
    form_.reset();
  }
}

TEST_F(SMSConfigLine, ThePropertiesPanelOpensTheEditorForEachUse) {
  Stored({{4, 2, "Door", "shut", "open"}});
  TPropSchForm panel;
  panel.SetChannels(&list_);
  Meter()->DeviceTestVersion = {4, 128};
  panel.show();
  panel.ShowMeterProperties();
  ASSERT_TRUE(panel.Btn_SMSConfig->isEnabled());
  zovtest::TModalHand hand;
  for (int use = 0; use < 2; ++use) {
    SCOPED_TRACE(use);
    std::vector<QString> shown;
    hand.Then([&shown](QDialog& dialog) {
      auto* grid = zovtest::Child<QTableWidget>(dialog, "StringGrid1");
      for (int c = 0; c < 5; ++c) shown.push_back(grid->item(1, c)->text());
      dialog.close();
    });
    panel.Btn_SMSConfig->click();
    EXPECT_EQ(shown, (std::vector<QString>{"4", "2", "Door", "shut", "open"}));
    // The editor is gone once closed.
    EXPECT_TRUE(panel.SMSConfigForm.isNull());
    EXPECT_TRUE(panel.findChildren<TSMSConfig_Form*>().isEmpty());
  }
  EXPECT_TRUE(prompt_.Records().empty());
}

}  // namespace

}  // namespace smsconfiglinetest
