#pragma once
// The About box: describes one program file by its icon, version and file date, the product it
// belongs to, its copyright line and the maker's web link, taken from the file's version resource.
// Created once at start-up for the program's own file; every Execute fills it afresh, and a label
// that no rule touches keeps what an earlier showing gave it. It also gives other parts of the
// program the program's "FileVersion" text. No box is ever shown from here: whatever is missing
// reads "Нет информации.".

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TBasalAboutForm : public QDialog {
  Q_OBJECT

 public:
  /// The described file is the program's own.
  explicit TBasalAboutForm(QWidget* parent = nullptr);

  QLabel* ProgramImage;          ///< the file's icon
  QLabel* ImagePanel;            ///< the maker's logo
  QLabel* ProgramName;           ///< name, version, revision and file date
  QLabel* ProductName;           ///< product name and product version
  QLabel* CopyrightSymbolLabel;  ///< "©"
  QLabel* CopyrightLabel;        ///< "LegalCopyright"
  QLabel* CompanyURLLabel;       ///< the maker's web address; a click opens it
  QFrame* InfoBevel;
  QPlainTextEdit* InfoMemo;  ///< the product's name; cleared for good when "FileDescription" is missing
  QLabel* Comments;
  QPlainTextEdit* DevelopersMemo;
  QPushButton* OkBtn;
  QPushButton* SupportBtn;

  /// Describes the file, takes the title when it is not empty, fills the box and shows it modally;
  /// returns when it closes.
  void Execute(const QString& fileName, const QString& title);
  void SetFileName(const QString& fileName);
  /// Fills icon and labels from the described file's version resource.
  void FillFromVersionInfo();
  /// "FileVersion" of the described file; empty without a file name, a resource or the key.
  QString GetFileVersion() const;

  /// Escape and Enter close the box, whichever of its controls has the focus; true when the key did.
  bool FormKeyDown(int key);
  /// Opens the web address the label shows, when it is an http or https link; failures are ignored.
  void CompanyURLLabelClick();
  /// Shows a fresh support window modally over the box and destroys it when it closes.
  void SupportBtnClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void DrawProgramIcon();

  QString FileName;
};

/// The About box, created at start-up and alive until exit.
extern TBasalAboutForm* BasalAboutForm;
