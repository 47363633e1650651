#pragma once
// The report data module: the four report forms the protocols are filled into (read from our
// layouts when the module is created and kept, run-time changes included, for the whole run), the
// three lists behind the tariff protocol's tables, the in-memory tables of the workbook reports
// under their names, and the preview events every protocol shares: the preview-start tick and the
// Shift+click through which the main window edits a shown protocol.
//
// The archive database connection of the module is not built: nothing in the program opens it.

#include <QObject>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

#include "platform/Report.h"
#include "shell/HostedPanels.h"

class TMemTable;
class QWidget;

class TSchSborDM : public QObject, public TReportPreviewHooks {
  Q_OBJECT

 public:
  /// Clicks this soon after a preview started are taken for the double click that opened it.
  static constexpr std::uint32_t ClickGuardMs = 500;

  explicit TSchSborDM(QObject* parent = nullptr);
  ~TSchSborDM() override;

  // ---- Report forms. ----
  std::unique_ptr<TReport> frxReportVkl;
  std::unique_ptr<TReport> frxReportView;
  std::unique_ptr<TReport> frxReportProgr;
  std::unique_ptr<TReport> frxReportProgrTrf;

  /// The rows of the tariff protocol's three tables: schedule, spacer, display mode.
  QStringList Element1List;
  QStringList Element2List;
  QStringList Element3List;

  /// Called with the clicked picture of a protocol preview; empty until the main window sets it.
  TClick OnPictureClick;
  /// Called with the clicked text field of a protocol preview; empty until the main window sets it.
  TClick OnMemoClick;
  /// Steady milliseconds (as unsigned 32 bits) of the last preview start; all bits set at creation.
  std::uint32_t LastPreviewTick = 0xFFFFFFFF;

  /// The in-memory table of that name (without case) that the workbook reports fill, or nullptr.
  TMemTable* DataSet(const QString& name) const;

  // ---- Events. ----
  /// Preview start of every form but the tariff protocol: remembers the tick.
  void frxReportVklPreview();
  /// A click on an object of a shown protocol (see the rules in the unit).
  void frxReportVklClickObject(TReportObject& view, TPreparedPage& page, Qt::MouseButton button,
                               Qt::KeyboardModifiers shift);
  /// The tariff protocol's variables "element1" .. "element3" for a record of their data set; other
  /// names leave `value` alone.
  void frxReportProgrTrfGetValue(const QString& name, int record, QString& value) const;

  /// The preview window's parent; the program sets the main window.
  QWidget* PreviewParent = nullptr;

  // ---- TReportPreviewHooks ----
  void SetPreviewCallbacks(TClick pictureClick, TClick memoClick) override;
  TReport* ReportForm(const QString& name) override;
  void ShowPreview(TReport& report) override;
  QStringList* ElementList(int table) override;
  void BindUserDataSet(int table, int count) override;
};

extern TSchSborDM* SchSborDM;
