#include "reports/SchSborDMUnit.h"

#include <utility>

#include "model/ReportDataSets.h"
#include "platform/Clock.h"
#include "platform/ReportLayout.h"
#include "platform/ReportPreview.h"

TSchSborDM* SchSborDM = nullptr;

namespace {

/// The user data sets of the tariff protocol, in the order of its three tables.
const char* const UserDataSetNames[] = {"frxUserDataSet1", "frxUserDataSet2", "frxUserDataSet3"};
const char* const ElementNames[] = {"element1", "element2", "element3"};

/// Pictures whose click lets the user replace them; every other picture only draws smoother.
bool IsReplaceablePicture(const QString& name) {
  return name == QLatin1String("ShemVklPicture") || name == QLatin1String("FazVectorDiagrammaPicture") ||
         name == QLatin1String("PowerVectorDiagrammaPicture");
}

}  // namespace

TSchSborDM::TSchSborDM(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("SchSborDM"));
  // The workbook reports' tables exist from now on, created empty in their order.
  ReportDataSets();
  frxReportVkl = LoadReportLayout(QStringLiteral(":/reports/Vkl.xml"));
  frxReportView = LoadReportLayout(QStringLiteral(":/reports/View.xml"));
  frxReportProgr = LoadReportLayout(QStringLiteral(":/reports/Progr.xml"));
  frxReportProgrTrf = LoadReportLayout(QStringLiteral(":/reports/ProgrTrf.xml"));
  for (int table = 1; table <= 3; ++table) BindUserDataSet(table, 1);
}

TSchSborDM::~TSchSborDM() = default;

TMemTable* TSchSborDM::DataSet(const QString& name) const {
  return ReportDataSets().Find(name);
}

void TSchSborDM::frxReportVklPreview() {
  LastPreviewTick = static_cast<std::uint32_t>(Clock().SteadyMs());
}

void TSchSborDM::frxReportVklClickObject(TReportObject& view, TPreparedPage& page, Qt::MouseButton button,
                                         Qt::KeyboardModifiers shift) {
  if (button != Qt::LeftButton || !shift.testFlag(Qt::ShiftModifier)) return;
  // Unsigned arithmetic: a tick count that wrapped since the preview started still measures right.
  const std::uint32_t now = static_cast<std::uint32_t>(Clock().SteadyMs());
  if (std::uint32_t(now - LastPreviewTick) < ClickGuardMs) return;
  if (view.Kind == TReportObjectKind::Memo) {
    // Fixed captions keep their text.
    if (view.Name.contains(QLatin1String("Memo"), Qt::CaseSensitive)) return;
    if (OnMemoClick) OnMemoClick(view);
    page.Modified = true;
  } else if (view.Kind == TReportObjectKind::Picture) {
    view.HighQuality = true;
    if (!IsReplaceablePicture(view.Name)) return;
    if (OnPictureClick) OnPictureClick(view);
    page.Modified = true;
  }
}

void TSchSborDM::frxReportProgrTrfGetValue(const QString& name, int record, QString& value) const {
  const QStringList* lists[] = {&Element1List, &Element2List, &Element3List};
  for (int table = 0; table < 3; ++table) {
    if (name != QLatin1String(ElementNames[table])) continue;
    const QStringList& list = *lists[table];
    // A record beyond the list (its count bound higher than the list is long) prints empty.
    value = record >= 0 && record < list.size() ? list[record] : QString();
    return;
  }
}

void TSchSborDM::SetPreviewCallbacks(TClick pictureClick, TClick memoClick) {
  OnPictureClick = std::move(pictureClick);
  OnMemoClick = std::move(memoClick);
}

TReport* TSchSborDM::ReportForm(const QString& name) {
  if (name == QLatin1String("frxReportVkl")) return frxReportVkl.get();
  if (name == QLatin1String("frxReportView")) return frxReportView.get();
  if (name == QLatin1String("frxReportProgr")) return frxReportProgr.get();
  if (name == QLatin1String("frxReportProgrTrf")) return frxReportProgrTrf.get();
  return nullptr;
}

void TSchSborDM::ShowPreview(TReport& report) {
  TReportPreview preview(report.Prepared(), PreviewParent);
  preview.setWindowTitle(report.Name.isEmpty() ? QStringLiteral("Предварительный просмотр") : report.Name);
  preview.SetObjectClick(
      [this](TReportObject& object, TPreparedPage& page, Qt::MouseButton button,
             Qt::KeyboardModifiers shift) { frxReportVklClickObject(object, page, button, shift); });
  // The commissioning protocol's preview offers no load; the other forms do.
  preview.SetLoadAllowed(&report != frxReportVkl.get());
  // The tariff protocol's form has no preview-start event: its clicks are measured against the
  // last preview of the other forms.
  if (&report != frxReportProgrTrf.get()) frxReportVklPreview();
  preview.exec();
}

QStringList* TSchSborDM::ElementList(int table) {
  switch (table) {
    case 1:
      return &Element1List;
    case 2:
      return &Element2List;
    case 3:
      return &Element3List;
    default:
      return nullptr;
  }
}

void TSchSborDM::BindUserDataSet(int table, int count) {
  if (table < 1 || table > 3) return;
  const int index = table - 1;
  TReportDataSet dataSet;
  dataSet.Name = QLatin1String(UserDataSetNames[index]);
  dataSet.Count = count;
  dataSet.Value = [this, index](int record, const QString& field) {
    QString value;
    if (field.compare(QLatin1String(ElementNames[index]), Qt::CaseInsensitive) == 0)
      frxReportProgrTrfGetValue(QLatin1String(ElementNames[index]), record, value);
    return value;
  };
  frxReportProgrTrf->SetDataSet(std::move(dataSet));
}
