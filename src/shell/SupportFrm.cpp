#include "shell/SupportFrm.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <optional>

#include "platform/HandlerGuard.h"
#include "platform/ProgramFolder.h"
#include "shell/AboutPictures.h"
#include "shell/MakerTexts.h"
#include "shell/RtfText.h"

TSupportForm* SupportForm = nullptr;

namespace {

constexpr int DesignClientWidth = 837;
constexpr int DesignClientHeight = 485;

/// The plain text of an RTF file, or nothing when it cannot be read or is no RTF document.
std::optional<QString> ReadRtfFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  if (file.size() > TSupportForm::MaxSupportFileSize) return std::nullopt;
  // Read at most one byte over the limit: a file that grows while read is refused too.
  const QByteArray bytes = file.read(TSupportForm::MaxSupportFileSize + 1);
  if (bytes.size() > TSupportForm::MaxSupportFileSize || file.error() != QFileDevice::NoError)
    return std::nullopt;
  return RtfToPlainText(bytes);
}

}  // namespace

QString FolderOfFile(const QString& path) {
  const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  if (slash < 0) return {};
  QString folder = path.left(slash);
  // "a//b" names the same folder as "a/b".
  while (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) folder.chop(1);
  return folder;
}

TSupportForm::TSupportForm(QWidget* parent) : QDialog(parent), TextSupport(new QTextEdit(this)) {
  setObjectName(QStringLiteral("SupportForm"));
  setWindowTitle(QStringLiteral("Службы сервисной поддержки продуктов ") + MakerName());
  setWindowIcon(QIcon(ProgramIconPixmap()));
  TextSupport->setObjectName(QStringLiteral("TextSupport"));
  TextSupport->setReadOnly(true);
  TextSupport->setAcceptRichText(false);
  TextSupport->setPlainText(BuiltInSupportText());
  TextSupport->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(TextSupport);
  int minimumWidth = 0;
  int minimumHeight = 0;
  FormCanResize(minimumWidth, minimumHeight);
  setMinimumSize(minimumWidth, minimumHeight);
  resize(DesignClientWidth, DesignClientHeight);

  GuardedConnect(TextSupport->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
                 this, [this] { TextSupportResizeRequest(); });
  FormCreate();
}

void TSupportForm::FormCreate() {
  try {
    const QString path = ProgramPath(QStringLiteral("SUPPORT.RTF"));
    if (!QFileInfo(path).isFile()) return;
    if (const std::optional<QString> text = ReadRtfFile(path)) TextSupport->setPlainText(*text);
  } catch (const std::exception&) {
    // The support file is a convenience: the built-in text stays.
  }
}

void TSupportForm::FormCanResize(int& newWidth, int& newHeight) {
  newWidth = std::max(newWidth, MinimumSide);
  newHeight = std::max(newHeight, MinimumSide);
}

bool TSupportForm::TextSupportKeyPress(int key) {
  if (key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  close();
  return true;
}

void TSupportForm::TextSupportResizeRequest() {
  TextSupport->viewport()->update();
}

bool TSupportForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TextSupport && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    auto handler = [this, key] { return TextSupportKeyPress(key); };
    if (RunGuarded(handler)) return true;
  }
  return QDialog::eventFilter(watched, event);
}
