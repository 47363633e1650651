// The parameter dialog: the parameter and threshold reads under the progress window, the number
// checks of the writes, the text checks of the point name, and the run frame the writes share.

#include <QCheckBox>

#include "editors/SetPrmUnit.h"
#include "editors/SetPrmUnit_TabWidgets.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "model/Smsconfig.h"
#include "model/StepReporter.h"
#include "panels/PanelExchange.h"
#include "platform/NumberText.h"
#include "platform/Prepstrfloatunit.h"
#include "platform/Prompt.h"
#include "platform/Win1251.h"
#include "shell/Progressunit.h"

namespace {

const QString NumberErrorCaption = QStringLiteral("Ошибка перевода формата данных");

/// The single-byte code of a character, or -1 when Windows-1251 has none for it.
int Code1251(QChar c) {
  QByteArray bytes;
  if (!EncodeWin1251Strict(QString(c), bytes) || bytes.size() != 1) return -1;
  return static_cast<unsigned char>(bytes.at(0));
}

bool BytesHaveCyrillic(const QByteArray& bytes) {
  for (const char b : bytes)
    if (static_cast<unsigned char>(b) >= 0xC0) return true;
  return false;
}

}  // namespace

bool TSetPrmForm::BeginQuery(int steps) {
  if (FChannels == nullptr || FMeter == nullptr) return false;
  // Opening the channel may show its own windows: the progress window is centred on the dialog again.
  FChannels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  if (!FChannels->OpenCurrentChannel()) return false;
  FChannels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  FChannels->BeginProgress(QStringLiteral("Подождите идёт опрос счетчика"), QStringLiteral("Открытие сеанса обмена"),
                           steps);
  QString error;
  if (FMeter->OpenSession(error, true) != 0) {
    FChannels->EndProgress();
    return false;
  }
  return true;
}

bool TSetPrmForm::EndQuery() {
  QString error;
  const bool closed = FMeter->CloseSession(error, true) == 0;
  FChannels->EndProgress();
  return closed;
}

bool TSetPrmForm::FailQuery(const QString& caption, const QString& text) {
  FChannels->EndProgress();
  if (!IsCancelledText(text)) Prompt().Warn(caption, text, this);
  return false;
}

bool TSetPrmForm::QueryMeter(int steps, bool (TSchZovSc::*read)(QString&, TStepReporter*), const QString& caption) {
  if (!BeginQuery(steps)) return false;
  QString error;
  TStepReporter reporter = FChannels->StepReporter();
  if (!(FMeter->*read)(error, &reporter)) return FailQuery(caption, error);
  return EndQuery();
}

bool TSetPrmForm::QueryMeterParameters() {
  return QueryMeter(19, &TSchZovSc::ReadParameters, QStringLiteral("Запрос параметров счетчика"));
}

bool TSetPrmForm::QueryMeterThresholds() {
  return QueryMeter(18, &TSchZovSc::ReadThresholds, QStringLiteral("Запрос порогов счетчика"));
}

void TSetPrmForm::QueryMainParamButtonClick() {
  QueryMeterParameters();
  FillFromMeter();
}

void TSetPrmForm::NameTUCheckBoxClick() {
  FillFromMeter();
}

bool TSetPrmForm::RefuseNumber(const QString& name, const QString& text) {
  Prompt().Warn(NumberErrorCaption,
                QStringLiteral("Неверно задано число для параметра (") + name + QStringLiteral(") :") + text,
                this);
  return false;
}

bool TSetPrmForm::ParseFloatParam(const QString& name, const QString& text, float& value) {
  double parsed = 0;
  if (!TryStrToFloatAnySeparator(text, &parsed)) {
    return RefuseNumber(name, text);
  }
  value = static_cast<float>(parsed);
  return true;
}

bool TSetPrmForm::ParseKeptFloat(const QString& name, const QLineEdit* edit, float& value) {
  if (const std::optional<float> kept = TKeptValue::KeptFloat(*edit)) {
    value = *kept;
    return true;
  }
  return ParseFloatParam(name, edit->text(), value);
}

bool TSetPrmForm::ParseIntParam(const QString& name, const QString& text, std::int32_t& value) {
  int parsed = 0;
  if (!TryStrToInt(text, parsed)) {
    return RefuseNumber(name, text);
  }
  value = parsed;
  return true;
}

bool TSetPrmForm::HasCyrillic(const QString& text) {
  for (const QChar c : text)
    if (Code1251(c) >= 0xC0) return true;
  return false;
}

bool TSetPrmForm::HasNonSmsCharacters(const QString& text) {
  for (const QChar c : text) {
    const int code = Code1251(c);
    const bool allowed = code == 0x20 || code == 0xA8 || code == 0xB8 || (code >= 0x21 && code <= 0x2E && code != 0x2D) ||
                         (code >= 0x3A && code <= 0x40) || code >= 0xC0 || (code >= 0x41 && code <= 0x5A) ||
                         (code >= 0x61 && code <= 0x7A) || (code >= 0x30 && code <= 0x39);
    if (!allowed) return true;
  }
  return false;
}

bool TSetPrmForm::SmsTextsHaveCyrillic() {
  QString error;
  if (FMeter->OpenSession(error, true) != 0) return false;
  FChannels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  FChannels->ReadSmsConfigOnce();
  for (const SMS& entry : FMeter->SmsConfig)
    if (BytesHaveCyrillic(entry.EventText + entry.CloseText + entry.OpenText)) return true;
  return false;
}

bool TSetPrmForm::IsSmsEncodingCyrillic() {
  // The GSM tab's box answers once the GSM settings were read; otherwise the meter is asked.
  QCheckBox* box = findChild<QCheckBox*>(QStringLiteral("cbSMSEncoding"));
  if (box != nullptr && box->isEnabled()) return box->isChecked();
  QString error;
  if (FMeter->OpenSession(error, true) != 0) return false;
  TStepReporter reporter = FChannels->StepReporter();
  if (!FMeter->ReadSmsEncoding(error, &reporter)) return false;
  return FMeter->GsmParams.SmsEncoding == 1;
}

// ---- Run frame of the writes. ----

bool TSetPrmForm::StartRun(const QString& caption, const QString& text, int steps) {
  FChannels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  if (!FChannels->OpenCurrentChannel()) return false;
  FChannels->SetProgressOwner(AsProgressOwner(this), fsNormal);
  FChannels->BeginProgress(caption, text, steps);
  FProgressPosition = 0;
  if (FMeter->OpenSession(FError, true) != 0) {
    FChannels->EndProgress();
    return false;
  }
  return true;
}

void TSetPrmForm::Step(const QString& text) {
  FChannels->SetProgress(text, ++FProgressPosition);
}

bool TSetPrmForm::Fail(const QString& error) {
  FChannels->EndProgress();
  if (!IsCancelledText(error)) Prompt().Warn(QStringLiteral("Обмен данными"), error, this);
  return false;
}

bool TSetPrmForm::CloseRun() {
  const int closed = FMeter->CloseSession(FError, true);
  FChannels->EndProgress();
  return closed == 0;
}

bool TSetPrmForm::EnsureLevel1() {
  if (FChannels->EnsureAccessLevel(1)) return true;
  FChannels->EndProgress();
  return false;
}
