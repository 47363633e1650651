// The configuration editor: main parameters and thresholds (fill from the meter object, write).

#include <cfloat>
#include <cmath>

#include "driver/Drvzovsc.h"
#include "editors/FrmCounterParams.h"
#include "editors/FrmCounterParams_Exchange.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "model/StepReporter.h"
#include "platform/Prompt.h"

namespace {

/// The nine threshold groups in the order of the meter's threshold list (lower, then upper).
const char* const ThresholdGroups[] = {"UPhaseA", "UPhaseB", "UPhaseC", "IPhaseA", "IPhaseB",
                                       "IPhaseC", "APower",  "RPower",  "Freq"};

QString ThresholdRow(int index) {
  return QString::fromLatin1(index % 2 == 0 ? "FLowThreshold_" : "FHeightThreshold_") +
         QString::fromLatin1(ThresholdGroups[index / 2]);
}

bool FloatsEqual(double a, double b) {
  return std::fabs(static_cast<float>(a) - static_cast<float>(b)) <= kFloatTolerance;
}

}  // namespace

bool TFrmParams::ReadParametersStep(TCfgRun& run) {
  TStepReporter steps = FChannels->StepReporter();
  return CheckObjectResult(run, FMeter->ReadParameters(run.Error, &steps), true);
}

bool TFrmParams::ReadThresholdsStep(TCfgRun& run) {
  TStepReporter steps = FChannels->StepReporter();
  return CheckObjectResult(run, FMeter->ReadThresholds(run.Error, &steps), true);
}

void TFrmParams::FillMainRows() {
  const TSchZovSc& m = *FMeter;
  SetRowValue(QStringLiteral("FNamePoint"), m.PointName);
  SetRowValue(QStringLiteral("FAddress"), int(m.MeterAddressRead));
  const std::uint8_t group = m.GroupAddress.Value;
  const bool used = group != 0 && group != 255;
  SetRowValue(QStringLiteral("FUsingGroupAddress"), used);
  SetRowValue(QStringLiteral("FGroupAddress"), used ? int(group) : 1);
  SetRowValue(QStringLiteral("FKoeffI"), static_cast<double>(m.CurrentRatio.Value));
  SetRowValue(QStringLiteral("FKoeffU"), static_cast<double>(m.VoltageRatio.Value));
  SetRowValue(QStringLiteral("FCommercialInterval"), static_cast<int>(m.CommercialSliceInterval));
  SetRowValue(QStringLiteral("FTechnicalInterval"), static_cast<int>(m.TechnicalSliceInterval));
  SetRowValue(QStringLiteral("FSchemeConnection"), int(m.ConnectionScheme));
}

void TFrmParams::FillThresholdRows() {
  for (int i = 0; i < TSchZovSc::ThresholdCount; ++i)
    SetRowValue(ThresholdRow(i), static_cast<double>(FMeter->Thresholds[static_cast<std::size_t>(i)]));
}

bool TFrmParams::WriteMainBlock(TCfgRun& run) {
  TSchZovSc& m = *FMeter;
  TDrvZOVSC& driver = *FMeter->Driver;
  const auto profile = [this](const char* name) {
    return GetRowValue(QString::fromLatin1(name) + QStringLiteral("_Cfg"));
  };
  const auto meter = [this](const char* name) { return GetRowValue(QString::fromLatin1(name)); };

  // What differs is decided and checked before anything is sent: a value the profile file put
  // into a row that its field cannot hold is refused, never cut.
  const QString name = profile("FNamePoint").toString();
  const bool writeName = name != meter("FNamePoint").toString();
  if (writeName && name.size() > 20) {
    ValidationStop(QStringLiteral("Недопустимое значение: ") +
                   Model->Pair(Row(QStringLiteral("FNamePoint")).Pair).Caption[cfgProfile]);
    return false;
  }
  const TCfgRow addressRow = Row(QStringLiteral("FAddress_Cfg"));
  const bool writeAddress = !FKeepAddress && profile("FAddress").toInt() != m.MeterAddressRead;
  if (writeAddress) {
    if (!CheckFits(addressRow, 1, 254)) return false;
    const auto address = static_cast<std::uint8_t>(profile("FAddress").toInt());
    TChannelZovSc* channel = FChannels->CurrentChannel;
    if (channel != nullptr && !channel->CheckAddressFree(address, m.Address, false)) {
      ValidationStop(QStringLiteral("Счетчик с адресом ") + QString::number(address) +
                     QStringLiteral(" уже используется в этом канале!"));
      return false;
    }
  }
  const bool useGroup = profile("FUsingGroupAddress").toBool();
  if (useGroup && !CheckFits(Row(QStringLiteral("FGroupAddress_Cfg")), 1, 254)) return false;
  const int group = profile("FGroupAddress").toInt();
  // Compared with the address the meter answers at once this block has written its own.
  if (useGroup && group == (writeAddress ? profile("FAddress").toInt() : int(m.MeterAddressRead))) {
    ValidationStop(QStringLiteral("Групповой адрес счетчика совпадает с индивидуальным!"));
    return false;
  }
  const bool writeKi = !FloatsEqual(profile("FKoeffI").toDouble(), meter("FKoeffI").toDouble());
  const bool writeKu = !FloatsEqual(profile("FKoeffU").toDouble(), meter("FKoeffU").toDouble());
  // A ratio that is not above 0 makes every later parameter read of the meter fail.
  if (writeKi && !CheckFits(Row(QStringLiteral("FKoeffI_Cfg")), FLT_TRUE_MIN, FLT_MAX)) return false;
  if (writeKu && !CheckFits(Row(QStringLiteral("FKoeffU_Cfg")), FLT_TRUE_MIN, FLT_MAX)) return false;
  const bool writeCommercial = profile("FCommercialInterval").toInt() != meter("FCommercialInterval").toInt();
  const bool writeTechnical = m.DevInfo.GetFamily() != 7 &&
                              profile("FTechnicalInterval").toInt() != meter("FTechnicalInterval").toInt();
  // A profile interval of 0 stops the meter's profile and its read.
  if (writeCommercial && !CheckFits(Row(QStringLiteral("FCommercialInterval_Cfg")), 1, 255)) return false;
  if (writeTechnical && !CheckFits(Row(QStringLiteral("FTechnicalInterval_Cfg")), 1, 255)) return false;
  const bool writeScheme = profile("FSchemeConnection").toInt() != meter("FSchemeConnection").toInt();
  if (writeScheme && !CheckFits(Row(QStringLiteral("FSchemeConnection_Cfg")), 0, 255)) return false;
  // The later blocks judge by the address and the ratios the meter will hold.
  if (writeAddress) run.WrittenAddress = static_cast<std::uint8_t>(profile("FAddress").toInt());
  if (writeKi) run.WrittenCurrentRatio = static_cast<float>(profile("FKoeffI").toDouble());
  if (writeKu) run.WrittenVoltageRatio = static_cast<float>(profile("FKoeffU").toDouble());
  if (run.Rehearsal) return true;

  BlockProgress(run, QStringLiteral("Запись основных параметров"),
                           QStringLiteral("Запись основных параметров"), 9);
  const auto write = [&](bool wanted, const QString& caption, const std::function<int()>& request) {
    if (!wanted) return true;
    FChannels->StepProgress(caption);
    return CheckExchangeResult(run, request(), true, caption);
  };
  if (!write(writeName, QStringLiteral("Наименование точки учета"),
             [&] { return driver.WriteMeteringPointName(run.Target, name, run.Error); }))
    return false;
  if (writeAddress) {
    const auto address = static_cast<std::uint8_t>(profile("FAddress").toInt());
    if (!write(true, QStringLiteral("Адрес счетчика"),
               [&] { return driver.WriteMeterAddress(run.Target, address, run.Error); }))
      return false;
    m.MeterAddressRead = address;
    if (m.Address != 0) {
      const std::uint8_t opened = m.SessionAddress;
      run.Target = address;
      // A family-7 meter closes its session at the address it was opened with.
      const bool renamed = m.DevInfo.GetFamily() == 7
                               ? FChannels->ChangeCurrentMeterAddresses(address, opened, false)
                               : FChannels->ChangeCurrentMeterAddress(address, QString(), false);
      if (!renamed)
        Prompt().Warn(QStringLiteral("Адрес счетчика"),
                      QStringLiteral("Адрес счетчика записан, но программа не смогла перейти на адрес ") +
                          QString::number(address) + QLatin1Char('.'),
                      this);
      UpdateCaption();
    }
  }
  if (useGroup) {
    const bool differs = !meter("FUsingGroupAddress").toBool() || meter("FGroupAddress").toInt() != group;
    if (!write(differs, QStringLiteral("Групповой адрес"), [&] {
          return driver.WriteGroupAddress(run.Target, static_cast<std::uint8_t>(group), run.Error);
        }))
      return false;
  }
  if (!write(writeKi, QStringLiteral("Коэффициент трансформации по току"), [&] {
        return driver.WriteTransformationRatio(run.Target, 0,
                                               static_cast<float>(profile("FKoeffI").toDouble()), run.Error);
      }))
    return false;
  if (!write(writeKu, QStringLiteral("Коэффициент трансформации по напряжению"), [&] {
        return driver.WriteTransformationRatio(run.Target, 1,
                                               static_cast<float>(profile("FKoeffU").toDouble()), run.Error);
      }))
    return false;
  if (!write(writeCommercial, QStringLiteral("Коммерческий интервал интегрирования"), [&] {
        return driver.WriteSliceAveragingInterval(
            run.Target, 0, static_cast<std::uint32_t>(profile("FCommercialInterval").toInt()), run.Error);
      }))
    return false;
  if (!write(writeTechnical, QStringLiteral("Технический интервал интегрирования"), [&] {
        return driver.WriteSliceAveragingInterval(
            run.Target, 1, static_cast<std::uint32_t>(profile("FTechnicalInterval").toInt()), run.Error);
      }))
    return false;
  return write(writeScheme, QStringLiteral("Конфигурация подключения счетчика"), [&] {
    return driver.WriteConnectionScheme(
        run.Target, static_cast<std::uint32_t>(profile("FSchemeConnection").toInt()), run.Error);
  });
}

bool TFrmParams::WriteThresholdsBlock(TCfgRun& run) {
  TSchZovSc& m = *FMeter;
  std::array<double, TSchZovSc::ThresholdCount> wanted{};
  std::array<double, TSchZovSc::ThresholdCount> held{};
  for (int i = 0; i < TSchZovSc::ThresholdCount; ++i) {
    const QString name = ThresholdRow(i);
    wanted[static_cast<std::size_t>(i)] = GetRowValue(name + QStringLiteral("_Cfg")).toDouble();
    held[static_cast<std::size_t>(i)] = GetRowValue(name).toDouble();
  }
  const bool family7 = m.DevInfo.GetFamily() == 7;
  const auto written = [&](int i) {
    if (family7 && !m.Driver->IsCommandSupported(9, 2, 6 + i)) return false;
    return !FloatsEqual(wanted[static_cast<std::size_t>(i)], held[static_cast<std::size_t>(i)]);
  };
  for (int i = 0; i < TSchZovSc::ThresholdCount; ++i)
    if (written(i) && !CheckFits(Row(ThresholdRow(i) + QStringLiteral("_Cfg")), -FLT_MAX, FLT_MAX))
      return false;
  if (run.Rehearsal) return true;
  if (!run.SessionOpen) {
    if (!FChannels->OpenChannel(m.Driver)) return false;
    if (!CheckExchangeResult(run, m.OpenSession(run.Error, true), false, {})) return false;
  }
  for (int i = 0; i < TSchZovSc::ThresholdCount; ++i) {
    if (!written(i)) continue;
    const int code = m.Driver->WriteThreshold(
        run.Target, 6 + i, static_cast<float>(wanted[static_cast<std::size_t>(i)]), run.Error);
    if (code != 0)
      Prompt().Warn(QStringLiteral("Запись порогов"),
                    QStringLiteral("Не удалось записать пороги: Код ошибки:") + QString::number(code) +
                        QStringLiteral(" Счетчик: ") + FChannels->GetCurrentMeterCaption(),
                    this);
    FChannels->StepProgress(QStringLiteral("Пороги"));
    if (!CheckExchangeResult(run, code, true, QStringLiteral("Пороги"))) return false;
  }
  return true;
}
