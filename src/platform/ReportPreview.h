#pragma once
// The preview window of a prepared report: one page at a time at a chosen zoom, page navigation,
// find, page setup, print, save, load (where the caller allows it) and exports to PDF, RTF and a
// spreadsheet. A click on an object is handed to the caller with its button and modifiers; the
// caller may change the object and mark its page modified, and the window then redraws the page
// as it is now, so printing and every export show the change.

#include <QDialog>
#include <QPrinter>
#include <functional>
#include <memory>

#include "platform/Report.h"

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class TReportPageView;

class TReportPreview : public QDialog {
  Q_OBJECT
 public:
  /// A click on an object of a page: the object may be changed and page.Modified set.
  using TObjectClick =
      std::function<void(TReportObject& object, TPreparedPage& page, Qt::MouseButton button, Qt::KeyboardModifiers)>;

  /// Shows `report`, which must outlive the window (a report's own prepared pages).
  explicit TReportPreview(TPreparedReport& report, QWidget* parent = nullptr);
  /// Shows a report the window owns (one read from a file).
  explicit TReportPreview(TPreparedReport&& report, QWidget* parent = nullptr);
  ~TReportPreview() override;

  void SetObjectClick(TObjectClick click) { click_ = std::move(click); }
  /// Whether the window offers to load a saved report in place of the shown one.
  void SetLoadAllowed(bool allowed);

  TPreparedReport& Report() { return *report_; }
  int PageIndex() const { return page_; }
  void SetPageIndex(int page);
  double Zoom() const { return zoom_; }
  void SetZoom(double zoom);
  /// Finds the next visible text holding `text` (without case) after the last hit, from the first
  /// page when there is none; shows its page. False when no further text holds it.
  bool FindNext(const QString& text);
  TReportFindHit LastHit() const { return hit_; }

  /// Hands a click at a point of the shown page (report units) to the caller's click handler.
  void ClickAt(QPointF unitPoint, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

  // Toolbar handlers.
  void Print();
  void PageSetup();
  void SaveToFile();
  void LoadFromFile();
  void ExportPdf();
  void ExportRtf();
  void ExportSpreadsheet();

 private:
  void Build();
  void Refresh();
  /// Runs an export with the chosen file name; a failure is shown in a warning box.
  void Export(const QString& caption, const QString& filter, const QString& suffix,
              const std::function<void(const QString&)>& write);

  std::unique_ptr<TPreparedReport> owned_;
  TPreparedReport* report_ = nullptr;
  TObjectClick click_;
  int page_ = 0;
  double zoom_ = 1.0;
  TReportFindHit hit_{0, -1};
  QString lastFind_;
  QPrinter printer_;

  TReportPageView* view_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QLabel* pageLabel_ = nullptr;
  QLineEdit* findEdit_ = nullptr;
  QAction* loadAction_ = nullptr;
};
