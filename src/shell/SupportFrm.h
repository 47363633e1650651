#pragma once
// The support window: the maker's support services as the text file "SUPPORT.RTF" beside the
// program describes them, shown as plain text, or the built-in text when that file is missing or
// cannot be read. The About box makes a fresh window for every press of its support button.

#include <QDialog>
#include <QString>

class QTextEdit;

class TSupportForm : public QDialog {
  Q_OBJECT

 public:
  /// The smallest width and height the window can be given.
  static constexpr int MinimumSide = 300;
  /// "SUPPORT.RTF" files above this size are not read: the built-in text stays.
  static constexpr qint64 MaxSupportFileSize = 4 * 1024 * 1024;

  explicit TSupportForm(QWidget* parent = nullptr);

  /// Read-only, fills the window.
  QTextEdit* TextSupport;

  /// Replaces the built-in text with the text of "SUPPORT.RTF" beside the program when that file
  /// exists and reads as an RTF document; any failure leaves the text as it is, without a message.
  void FormCreate();
  /// Raises a requested width or height below MinimumSide to MinimumSide.
  static void FormCanResize(int& newWidth, int& newHeight);
  /// Escape and Enter close the window; true when the key did.
  bool TextSupportKeyPress(int key);
  /// Redraws the editor when its text asks for another size.
  void TextSupportResizeRequest();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

/// The path's drive and folder, without a trailing separator ("/opt/zov/zovconf" -> "/opt/zov"); the
/// empty text for a bare file name. Either "/" or "\" separates.
QString FolderOfFile(const QString& path);

/// The window the program creates at start-up; the About box does not use it.
extern TSupportForm* SupportForm;
