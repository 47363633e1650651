#include "shell/BasalAboutFrm.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>

#include "platform/DateTime.h"
#include "platform/HandlerGuard.h"
#include "platform/ProcessLaunch.h"
#include "platform/ProgramFolder.h"
#include "platform/VersionResource.h"
#include "shell/AboutPictures.h"
#include "shell/Filecheck.h"
#include "shell/MakerTexts.h"
#include "shell/SupportFrm.h"

TBasalAboutForm* BasalAboutForm = nullptr;

namespace {

const QString NoInformation = QStringLiteral("Нет информации.");
/// Russian, Windows-1251: the translation of a resource without "\VarFileInfo\Translation".
const QString DefaultTranslation = QStringLiteral("041904E3");
constexpr int IconSide = 40;

/// The strings of one version resource under its first translation.
class TVersionStrings {
 public:
  explicit TVersionStrings(const TVersionResource& resource) : Resource(resource) {
    const TVersionValue pairs = Resource.Query(QStringLiteral("\\VarFileInfo\\Translation"));
    if (pairs.Kind != TVersionValue::TKind::Translation || pairs.Pairs.empty()) return;
    const TTranslationPair& first = pairs.Pairs.front();
    Translation = QStringLiteral("%1%2")
                      .arg(first.Language, 4, 16, QLatin1Char('0'))
                      .arg(first.CodePage, 4, 16, QLatin1Char('0'))
                      .toUpper();
  }

  /// The value of the key, or nothing when the key is missing.
  std::optional<QString> Value(const char* key) const {
    const TVersionValue value = Resource.Query(QStringLiteral("\\StringFileInfo\\") + Translation +
                                               QLatin1Char('\\') + QString::fromUtf8(key));
    if (value.Kind != TVersionValue::TKind::Text) return std::nullopt;
    return value.Text;
  }

 private:
  const TVersionResource& Resource;
  QString Translation = DefaultTranslation;
};

QLabel* AboutLabel(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setTextFormat(Qt::PlainText);
  return label;
}

QPlainTextEdit* AboutMemo(const char* name, const QString& text, QWidget* parent) {
  auto* memo = new QPlainTextEdit(text, parent);
  memo->setObjectName(QLatin1String(name));
  memo->setReadOnly(true);
  return memo;
}

QPushButton* AboutButton(const char* name, const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  return button;
}

}  // namespace

TBasalAboutForm::TBasalAboutForm(QWidget* parent)
    : QDialog(parent),
      ProgramImage(AboutLabel("ProgramImage", QString(), this)),
      ImagePanel(AboutLabel("ImagePanel", QString(), this)),
      ProgramName(AboutLabel("ProgramName", QStringLiteral("Редактор. Версия от "), this)),
      ProductName(AboutLabel("ProductName", QString(), this)),
      CopyrightSymbolLabel(AboutLabel("CopyrightSymbolLabel", QStringLiteral("©"), this)),
      CopyrightLabel(AboutLabel("CopyrightLabel", MakerCopyrightLine(), this)),
      CompanyURLLabel(AboutLabel("CompanyURLLabel", MakerWebAddress(), this)),
      InfoBevel(new QFrame(this)),
      InfoMemo(AboutMemo("InfoMemo", QStringLiteral("Darodidirido vevozaziz"), this)),
      Comments(AboutLabel("Comments", QStringLiteral("Разработчики и служба сервисной поддержки: "), this)),
      DevelopersMemo(AboutMemo("DevelopersMemo", DevelopersList().join(QLatin1Char('\n')), this)),
      OkBtn(AboutButton("OkBtn", QStringLiteral("OK"), this)),
      SupportBtn(AboutButton("SupportBtn", QStringLiteral("Поддержка…"), this)),
      FileName(ProgramFileName()) {
  setObjectName(QStringLiteral("BasalAboutForm"));
  setWindowTitle(QStringLiteral("О программе"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);

  ProgramImage->setFixedSize(IconSide, IconSide);
  ProgramImage->setAlignment(Qt::AlignCenter);
  ImagePanel->setPixmap(MakerLogoPixmap());
  ImagePanel->setScaledContents(true);
  ImagePanel->setFixedWidth(96);

  CompanyURLLabel->setCursor(Qt::PointingHandCursor);
  CompanyURLLabel->setStyleSheet(QStringLiteral("color: blue;"));
  CompanyURLLabel->setToolTip(QStringLiteral("Открыть веб-сайт разработчика"));

  InfoBevel->setObjectName(QStringLiteral("InfoBevel"));
  InfoBevel->setFrameShape(QFrame::HLine);
  InfoBevel->setFrameShadow(QFrame::Sunken);

  InfoMemo->setFrameShape(QFrame::NoFrame);
  InfoMemo->setBackgroundRole(QPalette::Button);
  InfoMemo->viewport()->setBackgroundRole(QPalette::Button);
  InfoMemo->setFixedHeight(InfoMemo->fontMetrics().lineSpacing() * 2 + 8);
  InfoMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  DevelopersMemo->setFrameShape(QFrame::NoFrame);
  DevelopersMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  DevelopersMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  DevelopersMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  DevelopersMemo->setMinimumSize(360, 110);

  OkBtn->setDefault(true);
  OkBtn->setAutoDefault(true);
  SupportBtn->setAutoDefault(false);

  auto* names = new QVBoxLayout;
  names->addWidget(ProgramName);
  names->addWidget(ProductName);
  auto* top = new QHBoxLayout;
  top->addWidget(ProgramImage, 0, Qt::AlignTop);
  top->addLayout(names, 1);
  auto* copyright = new QHBoxLayout;
  copyright->addWidget(CopyrightSymbolLabel);
  copyright->addWidget(CopyrightLabel, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SupportBtn);
  buttons->addStretch();
  buttons->addWidget(OkBtn);
  auto* info = new QVBoxLayout;
  info->addLayout(top);
  info->addLayout(copyright);
  info->addWidget(CompanyURLLabel);
  info->addWidget(InfoBevel);
  info->addWidget(InfoMemo);
  info->addWidget(Comments);
  info->addWidget(DevelopersMemo, 1);
  info->addLayout(buttons);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(ImagePanel);
  layout->addLayout(info, 1);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Escape and Enter close the box from these, whichever has the focus.
  for (QWidget* bound : std::initializer_list<QWidget*>{this, OkBtn, InfoMemo, DevelopersMemo, SupportBtn})
    bound->installEventFilter(this);
  CompanyURLLabel->installEventFilter(this);

  GuardedConnect(OkBtn, &QPushButton::clicked, this, &TBasalAboutForm::accept);
  GuardedConnect(SupportBtn, &QPushButton::clicked, this, &TBasalAboutForm::SupportBtnClick);
}

void TBasalAboutForm::Execute(const QString& fileName, const QString& title) {
  SetFileName(fileName);
  if (!title.isEmpty()) setWindowTitle(title);
  FillFromVersionInfo();
  exec();
}

void TBasalAboutForm::SetFileName(const QString& fileName) {
  FileName = fileName;
}

void TBasalAboutForm::FillFromVersionInfo() {
  std::optional<TVersionResource> resource;
  if (!FileName.isEmpty()) {
    DrawProgramIcon();
    resource = GetFileVersionResource(FileName);
  }
  if (!resource) {
    ProgramName->setText(NoInformation);
    CompanyURLLabel->setText(NoInformation);
    return;
  }
  const TVersionStrings strings(*resource);

  QString version = QStringLiteral("Версия ") + strings.Value("FileVersion").value_or(NoInformation);
  // Never in the program's own resource, but a described file may carry one.
  if (const std::optional<QString> revision = strings.Value("Revision"); revision && !revision->isEmpty())
    version += QStringLiteral(" Ревизия ") + *revision;
  const TDateTime written = GetFileLocalWriteTime(FileName);
  if (std::trunc(written) > 1) version += QStringLiteral(" от ") + DateToStr(std::trunc(written));

  QString productVersion;
  if (const std::optional<QString> value = strings.Value("ProductVersion"))
    productVersion = QStringLiteral(". Версия ") + *value;
  if (const std::optional<QString> product = strings.Value("ProductName"))
    ProductName->setText(QStringLiteral("Включено в ") + *product + productVersion);
  else
    ProductName->setText(NoInformation);

  QString name;
  if (const std::optional<QString> value = strings.Value("Название")) {
    name = *value;
    if (!name.isEmpty()) name += QStringLiteral(". ");
  }
  ProgramName->setText(name + version);

  CopyrightLabel->setText(strings.Value("LegalCopyright").value_or(NoInformation));
  if (const std::optional<QString> url = strings.Value("CompanyURL")) CompanyURLLabel->setText(*url);
  // The memo keeps the product's name; only a resource without a description clears it, for good.
  if (!strings.Value("FileDescription")) InfoMemo->clear();
}

QString TBasalAboutForm::GetFileVersion() const {
  if (FileName.isEmpty()) return {};
  const std::optional<TVersionResource> resource = GetFileVersionResource(FileName);
  if (!resource) return {};
  return TVersionStrings(*resource).Value("FileVersion").value_or(QString());
}

void TBasalAboutForm::DrawProgramIcon() {
  const std::optional<QPixmap> icon = FileMainIcon(FileName);
  if (!icon) return;
  QPixmap canvas(ProgramImage->size());
  canvas.fill(palette().color(QPalette::Button));
  QPainter painter(&canvas);
  painter.drawPixmap(0, 0, *icon);
  painter.end();
  ProgramImage->setPixmap(canvas);
}

bool TBasalAboutForm::FormKeyDown(int key) {
  if (key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  close();
  return true;
}

void TBasalAboutForm::CompanyURLLabelClick() {
  const QUrl url(CompanyURLLabel->text().trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme();
  // Only a web link is handed on: the label may read "Нет информации." or name a local file.
  if (!url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return;
  OpenDocument(url.toString());
}

void TBasalAboutForm::SupportBtnClick() {
  const auto support = std::make_unique<TSupportForm>(this);
  support->exec();
}

bool TBasalAboutForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched != CompanyURLLabel) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    auto handler = [this, key] { return FormKeyDown(key); };
    if (RunGuarded(handler)) return true;
  } else if (watched == CompanyURLLabel && event->type() == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
             CompanyURLLabel->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
    auto handler = [this] { CompanyURLLabelClick(); };
    RunGuarded(handler);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
