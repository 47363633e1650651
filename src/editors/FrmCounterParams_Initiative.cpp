// The configuration editor: initiative output (read, fill, write): which journals the meter sends
// on its own, its Ethernet target and its GSM target with the SMS energy period.

#include "driver/Drvzovsc.h"
#include "driver/RelayRecords.h"
#include "editors/FrmCounterParams.h"
#include "editors/FrmCounterParams_Exchange.h"
#include "model/Allchannels.h"
#include "model/Schzovsc.h"
#include "model/ValueTexts.h"
#include "platform/Clock.h"

namespace {

/// The journals with a row; the row of journal N stands for bit N - 1 of the selection. Journals
/// from 44 on exist only in the 7-byte layout.
constexpr int JournalRows[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 23, 28, 29,
                               34, 36, 38, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53};
constexpr int FirstNewerJournal = 44;

QString JournalRow(int journal, bool profile) {
  return QStringLiteral("FFTransferInitiativeJournal%1").arg(journal) + (profile ? QStringLiteral("_Cfg") : QString());
}

bool Bit(const TSchTransferInitiativeJournalsParam& set, int bit) {
  return (set.Bits[static_cast<std::size_t>(bit / 8)] >> (bit % 8) & 1) != 0;
}

const QString EthernetTarget = QStringLiteral("vgcTransferInitiativeEthernet_Cfg");
const QString GsmTarget = QStringLiteral("vgcTransferInitiativeGSM_Cfg");

}  // namespace

bool TFrmParams::ReadInitiativeStep(TCfgRun& run) {
  TSchZovSc& m = *FMeter;
  TDrvZOVSC& driver = *m.Driver;
  const auto shown = [this](const QString& name) { return FReadAll || Model->Pair(Row(name).Pair).Visible; };
  SetRowPairApplicable(QStringLiteral("vgcTransferInitiative_Cfg"), m.HasJournalInitiative != 0);
  if (m.HasJournalInitiative != 0) {
    if (!CheckExchangeResult(run, m.OpenSession(run.Error, true), false, {})) return false;
    const bool newer = m.IsDeviceTestVersionFrom4_102();
    auto& journals = newer ? m.JournalInitiativeEx : m.JournalInitiative;
    const int code = newer ? driver.ReadTransferInitiativeJournalParamsEx(m.Address, run.Error, journals.Value)
                           : driver.ReadTransferInitiativeJournalParams(m.Address, run.Error, journals.Value);
    if (!CheckExchangeResult(run, code, true, {})) return false;
    journals.ReadTime = Clock().Now();
  }
  SetRowPairApplicable(EthernetTarget, m.HasEthernetInitiative != 0);
  if (m.HasEthernetInitiative != 0 && shown(EthernetTarget)) {
    if (!CheckExchangeResult(
            run, driver.ReadTransferInitiativeEthernetParams(m.Address, run.Error, m.EthernetInitiative.Value),
            true, {}))
      return false;
    m.EthernetInitiative.ReadTime = Clock().Now();
  }
  SetRowPairApplicable(GsmTarget, m.HasGsmInitiative != 0);
  if (m.HasGsmInitiative != 0 && shown(GsmTarget)) {
    if (!CheckExchangeResult(run,
                             driver.ReadTransferInitiativeGsmParams(m.Address, run.Error, m.GsmInitiative.Block,
                                                                    m.GsmInitiative.PhoneBook.Phones),
                             true, {}))
      return false;
    m.GsmInitiative.ReadTime = Clock().Now();
    if (m.IsDeviceTestVersionFrom4_77() &&
        !CheckExchangeResult(run, driver.ReadSmsEnergyPeriod(m.Address, run.Error, m.SmsEnergyPeriod), true, {}))
      return false;
  }
  return true;
}

void TFrmParams::FillInitiativeRows() {
  const TSchZovSc& m = *FMeter;
  const bool newer = m.IsDeviceTestVersionFrom4_102();
  SMSPKEControlsVisible(newer);
  const auto& journals = newer ? m.JournalInitiativeEx.Value : m.JournalInitiative.Value;
  for (int journal : JournalRows)
    if (newer || journal < FirstNewerJournal) SetRowValue(JournalRow(journal, false), Bit(journals, journal - 1));
  SetRowPairApplicable(EthernetTarget, m.HasEthernetInitiative != 0);
  if (m.HasEthernetInitiative != 0) {
    const TSchTransferInitiativeEthernetChParam& target = m.EthernetInitiative.Value;
    SetRowValue(QStringLiteral("FTransferInitiativeEthernetEnlb"), target.Enabled());
    SetRowValue(QStringLiteral("FTransferInitiativeEthernetIP"), QStringLiteral("%1.%2.%3.%4")
                                                                     .arg(target.IP[0])
                                                                     .arg(target.IP[1])
                                                                     .arg(target.IP[2])
                                                                     .arg(target.IP[3]));
    SetRowValue(QStringLiteral("FTransferInitiativeEthernetPort"), int(target.Port));
  }
  SetRowPairApplicable(GsmTarget, m.HasGsmInitiative != 0);
  if (m.HasGsmInitiative != 0) {
    SetRowValue(QStringLiteral("FTransferInitiativeGSMEnlb"), m.GsmInitiative.Enabled());
    for (int k = 0; k < TPhoneBook::Count; ++k)
      SetRowValue(QStringLiteral("FTransferInitiativeGSMPhone%1").arg(k + 1), m.GsmInitiative.PhoneBook.Phones[k]);
    SetRowValue(QStringLiteral("FPeriodSendSMS"), int(m.SmsEnergyPeriod));
  }
}

bool TFrmParams::WriteInitiativeBlock(TCfgRun& run) {
  BlockProgress(run, QStringLiteral("Параметры инициативного выхода"),
                           QStringLiteral("Установка параметров инициативного выхода..."), 1);
  const TSchZovSc& m = *FMeter;
  const auto profile = [this](const QString& name) { return GetRowValue(name + QStringLiteral("_Cfg")); };

  // Everything is built and checked first: a refused value stops the block before its first write.
  // The journal selection: bits of journals without a row keep what the meter holds.
  const bool newer = m.IsDeviceTestVersionFrom4_102();
  const TSchTransferInitiativeJournalsParam& storedJournals =
      newer ? m.JournalInitiativeEx.Value : m.JournalInitiative.Value;
  TSchTransferInitiativeJournalsParam journals = storedJournals;
  for (int journal : JournalRows) {
    if (!newer && journal >= FirstNewerJournal) continue;
    auto& byte = journals.Bits[static_cast<std::size_t>((journal - 1) / 8)];
    const auto bit = static_cast<std::uint8_t>(1u << ((journal - 1) % 8));
    byte = static_cast<std::uint8_t>(profile(JournalRow(journal, false)).toBool() ? byte | bit : byte & ~bit);
  }
  const bool writeJournals = journals.Bits != storedJournals.Bits;

  SetRowPairApplicable(EthernetTarget, m.HasEthernetInitiative != 0);
  TSchTransferInitiativeEthernetChParam ethernet = m.EthernetInitiative.Value;
  bool writeEthernet = false;
  if (m.HasEthernetInitiative != 0) {
    if (profile(QStringLiteral("FTransferInitiativeEthernetEnlb")).toBool()) {
      ethernet = {};
      ethernet.Flags = 1;
      if (!ParseIPv4(profile(QStringLiteral("FTransferInitiativeEthernetIP")).toString(), ethernet.IP)) {
        ValidationStop(QStringLiteral("Ошибка формата в 'IP адресе Ethernet'!"),
                       QStringLiteral("Проверка данных канала Ethernet"));
        return false;
      }
      if (!CheckFits(Row(QStringLiteral("FTransferInitiativeEthernetPort_Cfg")), 0, 0xFFFF)) return false;
      ethernet.Port = static_cast<std::uint16_t>(profile(QStringLiteral("FTransferInitiativeEthernetPort")).toInt());
    } else {
      // Switched off: the meter keeps its target, only the enable bit goes.
      ethernet.Flags = static_cast<std::uint8_t>(ethernet.Flags & ~1u);
    }
    writeEthernet = ethernet.Encode() != m.EthernetInitiative.Value.Encode();
  }

  SetRowPairApplicable(GsmTarget, m.HasGsmInitiative != 0);
  // The module as the GSM block of this write leaves it, else as last read.
  const bool gsm = m.HasGsmInitiative != 0 && run.GsmModuleOn.value_or(m.GsmParams.GsmSettings.Enabled());
  QString phones[TPhoneBook::Count];
  TTransferInitiativeGsmBlock block;
  bool writeGsm = false;
  bool writeSmsPeriod = false;
  if (gsm) {
    const TInitiativePhones stored = DecodeInitiativePhones(m.GsmInitiative.Block);
    for (int k = 0; k < TPhoneBook::Count; ++k) {
      const QString name = QStringLiteral("FTransferInitiativeGSMPhone%1").arg(k + 1);
      phones[k] = profile(name).toString();
      // A phone field holds 15 characters: a longer number is refused, never cut.
      if (phones[k].size() > 15) {
        ValidationStop(QStringLiteral("Недопустимое значение: ") +
                       Model->Pair(Row(name).Pair).Caption[cfgProfile] + QLatin1Char(' ') + phones[k]);
        return false;
      }
      writeGsm = writeGsm || phones[k] != stored[static_cast<std::size_t>(k)];
    }
    block.Bytes[gsm_initiative::OffFlags] = profile(QStringLiteral("FTransferInitiativeGSMEnlb")).toBool() ? 1 : 0;
    writeGsm = writeGsm || block.Bytes[gsm_initiative::OffFlags] != m.GsmInitiative.Block.Bytes[gsm_initiative::OffFlags];
    writeSmsPeriod = profile(QStringLiteral("FPeriodSendSMS")).toInt() != m.SmsEnergyPeriod;
    if (writeSmsPeriod && !CheckFits(Row(QStringLiteral("FPeriodSendSMS_Cfg")), 0, 0xFFFF)) return false;
  }

  TDrvZOVSC& driver = *m.Driver;
  return SendStep(run, writeJournals, QStringLiteral("Журналы инициативного выхода"),
                  [&] {
                    return newer ? driver.WriteTransferInitiativeJournalParamsEx(run.Target, journals, run.Error)
                                 : driver.WriteTransferInitiativeJournalParams(run.Target, journals, run.Error);
                  }) &&
         SendStep(run, writeEthernet, QStringLiteral("Конфигурация инициативного канала Ethernet"),
                  [&] { return driver.WriteTransferInitiativeEthernetParams(run.Target, ethernet, run.Error); }) &&
         SendStep(run, writeGsm, QStringLiteral("Конфигурация инициативного канала GSM"),
                  [&] { return driver.WriteTransferInitiativeGsmParams(run.Target, block, phones, run.Error); }) &&
         SendStep(run, writeSmsPeriod, QStringLiteral("Период передачи энергии по СМС"), [&] {
           return FChannels->GetCurrentDriver()->WriteSmsEnergyPeriod(
               run.Target, static_cast<std::uint16_t>(profile(QStringLiteral("FPeriodSendSMS")).toInt()), run.Error);
         });
}
