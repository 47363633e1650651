// Preparing a report: bands laid out below each other, master bands once per data row, pages added
// where a row no longer fits.

#include "platform/Report.h"

namespace {

/// The text with every "[Field]" replaced by the row's value of that field.
QString FillFields(const QString& text, const TReportDataSet& dataSet, int row) {
  QString out;
  qsizetype from = 0;
  while (true) {
    const qsizetype open = text.indexOf(QLatin1Char('['), from);
    const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
    if (close < 0) break;
    out += QStringView(text).mid(from, open - from);
    out += dataSet.Value ? dataSet.Value(row, text.mid(open + 1, close - open - 1)) : QString();
    from = close + 1;
  }
  out += QStringView(text).mid(from);
  return out;
}

}  // namespace

TReportFindHit FindReportText(const TPreparedReport& report, const QString& text, TReportFindHit after) {
  if (text.isEmpty()) return {};
  for (int p = std::max(after.Page, 0); p < int(report.Pages.size()); ++p) {
    const std::vector<TReportObject>& objects = report.Pages[std::size_t(p)].Objects;
    for (int o = p == after.Page ? after.Object + 1 : 0; o < int(objects.size()); ++o) {
      const TReportObject& object = objects[std::size_t(o)];
      if (object.Kind == TReportObjectKind::Memo && object.Visible && object.Text.contains(text, Qt::CaseInsensitive))
        return {p, o};
    }
  }
  return {};
}

std::vector<TReportObject*> TReport::AllObjects() const {
  std::vector<TReportObject*> all;
  for (const auto& page : Pages)
    for (const auto& band : page->Bands)
      for (const auto& object : band->Objects) all.push_back(object.get());
  return all;
}

TReportObject* TReport::FindObject(const QString& name) const {
  for (TReportObject* object : AllObjects())
    if (object->Name.compare(name, Qt::CaseInsensitive) == 0) return object;
  return nullptr;
}

TReportBand* TReport::FindBand(const QString& name) const {
  for (const auto& page : Pages)
    for (const auto& band : page->Bands)
      if (band->Name.compare(name, Qt::CaseInsensitive) == 0) return band.get();
  return nullptr;
}

void TReport::SetDataSet(TReportDataSet dataSet) {
  for (TReportDataSet& known : dataSets_)
    if (known.Name.compare(dataSet.Name, Qt::CaseInsensitive) == 0) {
      known = std::move(dataSet);
      return;
    }
  dataSets_.push_back(std::move(dataSet));
}

const TReportDataSet* TReport::DataSet(const QString& name) const {
  for (const TReportDataSet& known : dataSets_)
    if (known.Name.compare(name, Qt::CaseInsensitive) == 0) return &known;
  return nullptr;
}

bool TReport::Prepare() {
  prepared_.Pages.clear();
  error_.clear();
  for (const auto& page : Pages) {
    const double printable = page->PrintableHeight();
    for (const auto& band : page->Bands)
      for (const auto& object : band->Objects)
        if (band->Visible && object->Visible && object->Height > printable) {
          error_ = QStringLiteral("Объект ") + object->Name + QStringLiteral(" выше страницы");
          prepared_.Pages.clear();
          return false;
        }

    auto newPage = [&] {
      TPreparedPage prepared;
      prepared.Width = page->PaperWidth;
      prepared.Height = page->PaperHeight;
      prepared_.Pages.push_back(std::move(prepared));
    };
    newPage();
    double y = 0;  // from the top of the printable part
    for (const auto& band : page->Bands) {
      if (!band->Visible) continue;
      const TReportDataSet* dataSet = band->Kind == TReportBandKind::Master ? DataSet(band->DataSet) : nullptr;
      const int rows = band->Kind == TReportBandKind::Fixed ? 1 : dataSet != nullptr ? std::max(dataSet->Count, 0) : 0;
      // A band taller than the page gets its own page and is cut at the page's bottom.
      const double height = std::min(band->Height, printable);
      for (int row = 0; row < rows; ++row) {
        if (y > 0 && y + height > printable + 1e-6) {
          newPage();
          y = 0;
        }
        TPreparedPage& target = prepared_.Pages.back();
        for (const auto& object : band->Objects) {
          if (!object->Visible) continue;
          TReportObject copy = *object;
          copy.Left += page->MarginLeft;
          copy.Top += page->MarginTop + y;
          if (dataSet != nullptr && copy.Kind == TReportObjectKind::Memo) copy.Text = FillFields(copy.Text, *dataSet, row);
          target.Objects.push_back(std::move(copy));
        }
        y += height;
      }
    }
  }
  return true;
}
