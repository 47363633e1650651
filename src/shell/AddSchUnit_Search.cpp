// The search dialog's work: probing addresses, Stop, the end of a search and the adding of the
// listed meters.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <exception>

#include "driver/Drvzovsc.h"
#include "driver/ExchangeSettingsScope.h"
#include "model/Allchannels.h"
#include "model/Baseschzovsc.h"
#include "platform/Prompt.h"
#include "shell/AddSchUnit.h"
#include "shell/Progressunit.h"

namespace {

/// The meter's answer "Неверный пароль доступа или Не открыт сеанс связи": a meter is there.
constexpr int PasswordRefused = 3;

}  // namespace

TProbeEnd ProbeMeterAddress(TDrvZOVSC& driver, std::int32_t address, TFoundSchRec& record, QString& message) {
  const auto wire = static_cast<std::uint8_t>(address);
  const auto level = static_cast<std::uint8_t>(GetDefaultAccessLevel());
  const QString password = GetDefaultMeterPassword();
  QString text;
  // Every request of the probe can meet a dropped line; going on would probe the addresses after
  // it over a dead line, each for its whole time-out.
  const auto dropped = [&](int result) {
    if (!IsLineDropResult(driver, result, text)) return false;
    message = text;
    return true;
  };
  const int result = driver.OpenSession(wire, level, password, text);
  if (dropped(result)) return TProbeEnd::LineDropped;
  if (result != 0 && result != PasswordRefused) return TProbeEnd::Skipped;
  record = TFoundSchRec::Zeroed(address);
  if (result == 0) {
    // A meter that opened the session but cannot be identified is left alone; its session ends
    // by the meter's own time-out.
    const int read = driver.ReadDeviceInfo(wire, text, record.DevInfo);
    if (dropped(read)) return TProbeEnd::LineDropped;
    if (read != 0) return TProbeEnd::Skipped;
    record.Identified = 1;
    if (dropped(driver.CloseSession(wire, level, password, text))) return TProbeEnd::ListedLineDropped;
  }
  return TProbeEnd::Listed;
}

void MergeFoundRecord(std::vector<TFoundSchRec>& found, const TFoundSchRec& record) {
  for (TFoundSchRec& listed : found) {
    if (listed.Adr == record.Adr) {
      listed = record;
      return;
    }
  }
  found.push_back(record);
}

void TAddSchForm::FindBitBtnClick() {
  if (Searching()) return;
  int first = FirstAddress;
  int last = LastAddress;
  int wanted = LastAddress;
  SearchStatusPanel0->setText(QStringLiteral("Инициализация поиска"));
  SearchStatusPanel2->setText(QStringLiteral("0"));
  StopFlag = false;

  if (AdrDiapRadBut->isChecked()) {
    first = BegAdrCSpinEdit->value();
    last = EndAdrCSpinEdit->value();
    if (first >= last) {
      Prompt().Warn(QStringLiteral("Ошибка установки адресов"),
                    QStringLiteral("Начальный адрес должен быть меньше чем конечный!"), this);
      return;
    }
  }
  if (FindFirstRadBut->isChecked())
    wanted = 1;
  else if (FindFirstNRadBut->isChecked())
    wanted = WCntSchCSpinEdit->value();

  TDrvZOVSC* driver = Channels != nullptr ? Channels->GetCurrentDriver() : nullptr;
  if (driver == nullptr) return;

  FindBitBtn->setEnabled(false);
  ClearBitBtn->setEnabled(false);
  CntListView->setEnabled(false);
  WhereSearchGroupBox->setEnabled(false);
  SearchTypeGroupBox->setEnabled(false);
  OkButton->setEnabled(false);
  StopBitBtn->setEnabled(true);

  QString dropMessage;
  std::exception_ptr failure;
  {
    // The search's own time-out and attempts apply only while it runs, whatever ends it.
    TExchangeSettingsScope settings(*driver);
    SearchDriver = driver;
    Channels->SetProgressOwner(AsProgressOwner(this), fsNormal);
    try {
      SearchAddresses(first, last, wanted, dropMessage);
    } catch (...) {
      failure = std::current_exception();
    }
    Channels->EndProgress();
    SearchDriver = nullptr;
  }
  FinishSearch();
  if (!failure && !dropMessage.isEmpty()) Prompt().Warn(CaptionText, dropMessage, this);
  if (PendingResult) {
    const int result = *PendingResult;
    PendingResult.reset();
    if (!failure && result == QDialog::Accepted) AddFoundMeters();
    QDialog::done(failure ? QDialog::Rejected : result);
  }
  if (failure) std::rethrow_exception(failure);
}

void TAddSchForm::SearchAddresses(int first, int last, int wanted, QString& dropMessage) {
  const int wait = TaAnswCSpinEdit->value();
  const int repeats = RepCountCSE->value();
  for (int address = first; wanted > 0 && address <= last && Channels->OpenCurrentChannel() && !StopFlag;
       ++address) {
    SearchStatusPanel0->setText(QStringLiteral("Поиск счетчика по адресу ") + QString::number(address));
    SearchDriver->Timeout = wait;
    SearchDriver->Attempts = repeats;
    TFoundSchRec record;
    const TProbeEnd end = ProbeMeterAddress(*SearchDriver, address, record, dropMessage);
    if (end == TProbeEnd::LineDropped) return;
    if (end == TProbeEnd::Skipped) continue;
    MergeFoundRecord(Found, record);
    AddListRow(record);
    SearchStatusPanel2->setText(QString::number(Found.size()));
    --wanted;
    if (end == TProbeEnd::ListedLineDropped) return;
  }
}

void TAddSchForm::FinishSearch() {
  SetIdleControls();
  OkButton->setEnabled(!Found.empty());
  SearchStatusPanel0->setText(QStringLiteral("Поиск завершен."));
  // Rows appended during the search show an address found again twice; the list is rebuilt.
  CntListView->setRowCount(0);
  for (const TFoundSchRec& record : Found) AddListRow(record);
}

void TAddSchForm::StopBitBtnClick() {
  StopFlag = true;
  // The probe under way makes no further attempt after its current one; the search puts the
  // attempt count back when it ends.
  if (SearchDriver != nullptr) SearchDriver->Attempts = 1;
  OkButton->setEnabled(!Found.empty());
}

void TAddSchForm::OkButtonClick() {
  if (Searching()) {
    done(QDialog::Accepted);
    return;
  }
  AddFoundMeters();
  accept();
}

void TAddSchForm::AddFoundMeters() {
  if (Channels == nullptr) return;
  for (const TFoundSchRec& record : Found) {
    TSchZovSc* meter = Channels->AddMeter(static_cast<std::uint8_t>(record.Adr));
    if (meter != nullptr && record.Identified != 0) meter->DevInfo = record.DevInfo;
  }
}
