#pragma once
// The commissioning-protocol input form "Параметры поверки узла учета": what the protocol prints
// that the meter cannot supply, and the choice of a connection-scheme picture from the "Schemes"
// folder beside the program. The main window copies its record in before showing the form and
// takes the answers back after "Просмотр отчета".

#include <QImage>
#include <QStringList>

#include "shell/HostedPanels.h"
#include "shell/ScrollWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TPrepVklForm : public TScrollWindow, public TCommissioningInput {
  Q_OBJECT

 public:
  explicit TPrepVklForm(QWidget* parent = nullptr);

  void FormShow(QObject* sender) override;

  // TCommissioningInput.
  void PutRecord(const TRepVklEditData& data) override;
  bool ShowModalOk() override;
  void TakeRecord(TRepVklEditData& data) override;
  QString SelectedScheme() const override { return ImageShemFile; }

  /// Adds folder + group + every "*.bmp" file (any letter case) to `paths` and group + file name to
  /// `names`, in the order of the file names.
  static void AddShemFiles(const QString& folder, const QString& group, QStringList& paths, QStringList& names);
  /// Shows the picture of the selected scheme and remembers its full path; a file that cannot be
  /// read shows no picture.
  void ShowSelectedShem();
  /// The folder the scheme groups are searched in ("Schemes" beside the program); tests point it
  /// elsewhere.
  QString SchemesFolder;

  /// Before showing: the list text of the stored choice. After showing: the full path of the
  /// picture shown, empty when the list is empty.
  QString ImageShemFile;
  /// Full paths of the list's entries, index for index.
  QStringList ImageShemPaths;
  /// The picture ImageShem shows (null when none).
  QImage ShownPicture;

  QTabWidget* PageControl1;
  QPlainTextEdit* DoerMemo;
  QPlainTextEdit* CustomerMemo;
  QLineEdit* NameObjectEdit;
  QLineEdit* NameConnectEdit;
  QLineEdit* MountingEdit;
  QComboBox* GoalComboBox;
  QLineEdit* ClilateEdit;
  QTableWidget* DKPStringGrid;
  QTableWidget* ISSStringGrid;
  QLineEdit* TransfEdit;
  QTableWidget* TTStringGrid;
  QListWidget* ImageShemListBox;
  QLabel* ImageShem;
  QLineEdit* ResistEdit;
  QLineEdit* IUSDataEdit;
  QComboBox* ComboBoxProtocol;
  QCheckBox* MapCheckBox;
  QCheckBox* DirectCheckBox;
  QPlainTextEdit* ConlusionMemo;
  QLineEdit* MasterDEdit;
  QLineEdit* MasterFEdit;
  QLineEdit* MemberDEdit;
  QLineEdit* MemberFEdit;
  QLineEdit* ChiefDEdit;
  QLineEdit* ChiefFEdit;
  QPushButton* QTimeButton;
  QPushButton* CancelButton;

  /// A grid cell by visual position; row 0 is the caption row. Empty outside the grid.
  static QString Cell(const QTableWidget* grid, int row, int column);
  static void SetCell(QTableWidget* grid, int row, int column, const QString& text);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildPages();
  void ShowPicture();
};

extern TPrepVklForm* PrepVklForm;
