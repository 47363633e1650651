#include "reports/MainReportUnit.h"

#include <algorithm>
#include <cstddef>

#include "shell/NotBuiltYet.h"

TMainReportForm* MainReportForm = nullptr;

namespace {

template <std::size_t Count>
void TickFromMask(std::array<bool, Count>& ticks, const QString& mask) {
  ticks.fill(false);
  const std::size_t shown = std::min(Count, static_cast<std::size_t>(mask.size()));
  for (std::size_t item = 0; item < shown; ++item) ticks[item] = mask[static_cast<qsizetype>(item)] == u'1';
}

template <std::size_t Count>
QString MaskFromTicks(const std::array<bool, Count>& ticks) {
  QString mask;
  mask.reserve(static_cast<qsizetype>(Count));
  for (bool ticked : ticks) mask += ticked ? u'1' : u'0';
  return mask;
}

}  // namespace

TMainReportForm::TMainReportForm(QWidget* parent) : TScrollWindow(parent) {
  InstallNotBuiltText(this, QStringLiteral("MainReportForm"),
                      QStringLiteral("Выбор параметров запроса к счетчику"));
}

void TMainReportForm::FormShow(QObject* sender) {
  TScrollWindow::FormShow(sender);
  TickFromMask(TarifCheckListBox, Remembered.StrMaskEnTrf);
  TickFromMask(EventArhCheckListBox, Remembered.StrMaskEventArh);
  Shown = true;
}

QString TMainReportForm::GetTariffMask() {
  if (Shown) Remembered.StrMaskEnTrf = MaskFromTicks(TarifCheckListBox);
  return Remembered.StrMaskEnTrf;
}

QString TMainReportForm::GetJournalMask() {
  if (Shown) Remembered.StrMaskEventArh = MaskFromTicks(EventArhCheckListBox);
  return Remembered.StrMaskEventArh;
}

void TMainReportForm::SetRememberedChoices(const TReportQueryChoices& choices) {
  Remembered = choices;
}

TReportQueryChoices TMainReportForm::RememberedChoices() {
  GetTariffMask();
  GetJournalMask();
  return Remembered;
}
