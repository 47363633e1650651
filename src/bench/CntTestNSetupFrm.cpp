#include "bench/CntTestNSetupFrm.h"

#include "model/Allchannels.h"
#include "platform/DateTime.h"
#include "shell/NotBuiltYet.h"
#include "shell/SettingsBench.h"

TCntTestNSetupForm* CntTestNSetupForm = nullptr;

TCntTestNSetupForm::TCntTestNSetupForm(QWidget* parent)
    : TScrollWindow(parent),
      SelectUstRG({QStringLiteral("Без установки"), QStringLiteral("ЦУ6804М"), QStringLiteral("ЦУ7009"),
                   QStringLiteral("Омикрон")},
                  NoBenchType) {
  BeginCertDate = EncodeDate(1970, 1, 1);
  EndCertDate = BeginCertDate;
  InstallNotBuiltText(this, QStringLiteral("CntTestNSetupForm"),
                      QStringLiteral("Настройка и поверка счетчиков"));
  SelectUstRG.OnClick = [this] { SelectUstRGClick(); };
}

void TCntTestNSetupForm::ApplyBenchChoice() {
  const int type = SelectUstRG.ItemIndex();
  // Nothing chosen selects no bench device.
  if (TAllChannelsZovSc* channels = GetChannels()) channels->SelectBenchDevice(static_cast<unsigned>(type));
  NoBenchFlag = type == NoBenchType;
}

void TCntTestNSetupForm::SelectUstRGClick() {
  ApplyBenchChoice();
}

void TCntTestNSetupForm::FormShow(QObject* sender) {
  TScrollWindow::FormShow(sender);
  ApplyBenchChoice();
}

QString TCntTestNSetupForm::BuildTestMaskText() {
  return TestMask;
}

TBenchFormSettings TCntTestNSetupForm::BenchFormSettings() const {
  return *this;
}

void TCntTestNSetupForm::SetBenchFormSettings(const TBenchFormSettings& settings) {
  static_cast<TBenchFormSettings&>(*this) = settings;
}

void TCntTestNSetupForm::ReadSettings(TSettingsReadStep step, const TSettingsFile& file) {
  ReadBenchSettings(step, file, *this, GetChannels());
}

void TCntTestNSetupForm::WriteSettings(TSettingsWriteStep step, TSettingsFile& file) {
  WriteBenchSettings(step, file, *this);
}
