// The report preview window.

#include "platform/ReportPreview.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/Prompt.h"
#include "platform/ReportExport.h"
#include "platform/ReportFile.h"
#include "platform/ReportPainter.h"

namespace {
const QString SavedFilter = QStringLiteral("Подготовленный отчет (*.fp3)");
const QString WarnCaption = QStringLiteral("Предупреждение!");
}  // namespace

/// The shown page, drawn at the window's zoom; clicks go back to the window in report units.
class TReportPageView : public QWidget {
 public:
  explicit TReportPageView(TReportPreview& preview) : QWidget(nullptr), preview_(preview) {
    setObjectName(QStringLiteral("PageView"));
  }
  void Resize() {
    const TPreparedPage* page = Page();
    const double scale = preview_.Zoom();
    resize(page == nullptr ? QSize(1, 1) : QSize(int(page->Width * scale) + 1, int(page->Height * scale) + 1));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const TPreparedPage* page = Page();
    if (page == nullptr) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(preview_.Zoom(), preview_.Zoom());
    DrawReportPage(painter, *page);
    const TReportFindHit hit = preview_.LastHit();
    if (hit.Found() && hit.Page == preview_.PageIndex() && hit.Object < int(page->Objects.size())) {
      const TReportObject& found = page->Objects[std::size_t(hit.Object)];
      painter.setPen(QPen(Qt::blue, 1.5));
      painter.drawRect(QRectF(found.Left, found.Top, found.Width, found.Height));
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    const QPointF p = event->position() / preview_.Zoom();
    preview_.ClickAt(p, event->button(), event->modifiers());
  }

 private:
  const TPreparedPage* Page() const {
    const TPreparedReport& report = preview_.Report();
    const int index = preview_.PageIndex();
    return index >= 0 && index < int(report.Pages.size()) ? &report.Pages[std::size_t(index)] : nullptr;
  }
  TReportPreview& preview_;
};

TReportPreview::TReportPreview(TPreparedReport& report, QWidget* parent) : QDialog(parent), report_(&report) {
  Build();
}

TReportPreview::TReportPreview(TPreparedReport&& report, QWidget* parent)
    : QDialog(parent), owned_(std::make_unique<TPreparedReport>(std::move(report))), report_(owned_.get()) {
  Build();
}

TReportPreview::~TReportPreview() = default;

void TReportPreview::Build() {
  setObjectName(QStringLiteral("ReportPreview"));
  setWindowTitle(QStringLiteral("Предварительный просмотр"));
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  resize(900, 1000);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("PreviewToolBar"));
  layout->addWidget(bar);
  auto add = [&](const char* name, const QString& text, void (TReportPreview::*handler)()) {
    QAction* action = bar->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  add("PrintAction", QStringLiteral("Печать"), &TReportPreview::Print);
  add("PageSetupAction", QStringLiteral("Параметры страницы"), &TReportPreview::PageSetup);
  loadAction_ = add("LoadAction", QStringLiteral("Открыть"), &TReportPreview::LoadFromFile);
  add("SaveAction", QStringLiteral("Сохранить"), &TReportPreview::SaveToFile);
  add("PdfAction", QStringLiteral("PDF"), &TReportPreview::ExportPdf);
  add("RtfAction", QStringLiteral("RTF"), &TReportPreview::ExportRtf);
  add("XlsxAction", QStringLiteral("Excel"), &TReportPreview::ExportSpreadsheet);
  bar->addSeparator();
  auto navigate = [&](const char* name, const QString& text, std::function<int()> target) {
    QAction* action = bar->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [this, target] { SetPageIndex(target()); });
  };
  navigate("FirstPageAction", QStringLiteral("|<"), [] { return 0; });
  navigate("PriorPageAction", QStringLiteral("<"), [this] { return page_ - 1; });
  navigate("NextPageAction", QStringLiteral(">"), [this] { return page_ + 1; });
  navigate("LastPageAction", QStringLiteral(">|"), [this] { return int(report_->Pages.size()) - 1; });
  pageLabel_ = new QLabel(bar);
  pageLabel_->setObjectName(QStringLiteral("PageLabel"));
  bar->addWidget(pageLabel_);
  bar->addSeparator();
  QAction* zoomIn = bar->addAction(QStringLiteral("+"));
  zoomIn->setObjectName(QStringLiteral("ZoomInAction"));
  connect(zoomIn, &QAction::triggered, this, [this] { SetZoom(zoom_ * 1.25); });
  QAction* zoomOut = bar->addAction(QStringLiteral("-"));
  zoomOut->setObjectName(QStringLiteral("ZoomOutAction"));
  connect(zoomOut, &QAction::triggered, this, [this] { SetZoom(zoom_ / 1.25); });
  bar->addSeparator();
  findEdit_ = new QLineEdit(bar);
  findEdit_->setObjectName(QStringLiteral("FindEdit"));
  findEdit_->setPlaceholderText(QStringLiteral("Найти"));
  findEdit_->setMaximumWidth(160);
  bar->addWidget(findEdit_);
  QAction* find = bar->addAction(QStringLiteral("Найти"));
  find->setObjectName(QStringLiteral("FindAction"));
  auto findNext = [this] {
    if (!FindNext(findEdit_->text()))
      Prompt().Info(windowTitle(), QStringLiteral("Текст не найден"), this);
  };
  connect(find, &QAction::triggered, this, findNext);
  connect(findEdit_, &QLineEdit::returnPressed, this, findNext);

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("PageScroll"));
  scroll_->setBackgroundRole(QPalette::Dark);
  scroll_->setAlignment(Qt::AlignHCenter);
  view_ = new TReportPageView(*this);
  scroll_->setWidget(view_);
  layout->addWidget(scroll_, 1);
  SetLoadAllowed(true);
  Refresh();
}

void TReportPreview::SetLoadAllowed(bool allowed) { loadAction_->setVisible(allowed); }

void TReportPreview::SetPageIndex(int page) {
  const int count = int(report_->Pages.size());
  page_ = std::clamp(page, 0, std::max(count - 1, 0));
  Refresh();
}

void TReportPreview::SetZoom(double zoom) {
  zoom_ = std::clamp(zoom, 0.25, 8.0);
  Refresh();
}

void TReportPreview::Refresh() {
  pageLabel_->setText(QStringLiteral("%1 / %2").arg(report_->Pages.empty() ? 0 : page_ + 1).arg(report_->Pages.size()));
  view_->Resize();
}

bool TReportPreview::FindNext(const QString& text) {
  if (text != lastFind_) hit_ = {0, -1};
  lastFind_ = text;
  TReportFindHit hit = FindReportText(*report_, text, hit_);
  if (!hit.Found()) {
    hit_ = {0, -1};
    Refresh();
    return false;
  }
  hit_ = hit;
  SetPageIndex(hit.Page);
  const TReportObject& found = report_->Pages[std::size_t(hit.Page)].Objects[std::size_t(hit.Object)];
  scroll_->ensureVisible(int(found.Left * zoom_), int(found.Top * zoom_));
  return true;
}

void TReportPreview::ClickAt(QPointF unitPoint, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  if (!click_ || page_ >= int(report_->Pages.size())) return;
  TPreparedPage& page = report_->Pages[std::size_t(page_)];
  const int index = ReportObjectAt(page, unitPoint.x(), unitPoint.y());
  if (index < 0) return;
  click_(page.Objects[std::size_t(index)], page, button, modifiers);
  if (page.Modified) view_->update();
}

void TReportPreview::Print() {
  QPrintDialog dialog(&printer_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  if (!PrintReport(*report_, printer_)) Prompt().Warn(WarnCaption, QStringLiteral("Не удалось начать печать"), this);
}

void TReportPreview::PageSetup() {
  QPageSetupDialog dialog(&printer_, this);
  dialog.exec();
}

void TReportPreview::Export(const QString& caption, const QString& filter, const QString& suffix,
                            const std::function<void(const QString&)>& write) {
  const QString path = Prompt().SaveFile(caption, QString(), filter, suffix, this);
  if (path.isEmpty()) return;
  try {
    write(path);
  } catch (const EReportError& error) {
    Prompt().Warn(WarnCaption, error.Text(), this);
  }
}

void TReportPreview::SaveToFile() {
  Export(QStringLiteral("Сохранить отчет"), SavedFilter, QStringLiteral("fp3"),
         [this](const QString& path) { SaveReportFile(*report_, path); });
}

void TReportPreview::LoadFromFile() {
  const QString path = Prompt().OpenFile(QStringLiteral("Открыть отчет"), QString(), SavedFilter, this);
  if (path.isEmpty()) return;
  try {
    TPreparedReport loaded = LoadReportFile(path);
    owned_ = std::make_unique<TPreparedReport>(std::move(loaded));
    report_ = owned_.get();
    hit_ = {0, -1};
    SetPageIndex(0);
  } catch (const EReportError& error) {
    Prompt().Warn(WarnCaption, error.Text(), this);
  }
}

void TReportPreview::ExportPdf() {
  Export(QStringLiteral("Экспорт в PDF"), QStringLiteral("Документ PDF (*.pdf)"), QStringLiteral("pdf"),
         [this](const QString& path) { ExportReportPdf(*report_, path); });
}

void TReportPreview::ExportRtf() {
  Export(QStringLiteral("Экспорт в RTF"), QStringLiteral("Документ RTF (*.rtf)"), QStringLiteral("rtf"),
         [this](const QString& path) { ExportReportRtf(*report_, path); });
}

void TReportPreview::ExportSpreadsheet() {
  Export(QStringLiteral("Экспорт в Excel"), QStringLiteral("Книга Excel (*.xlsx)"), QStringLiteral("xlsx"),
         [this](const QString& path) { ExportReportSpreadsheet(*report_, path); });
}
