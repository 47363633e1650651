#include "shell/SettingsBench.h"

#include "model/Allchannels.h"

namespace {

const QString CU6804 = QStringLiteral("CU6804");
const QString CUManage = QStringLiteral("CUManage");
const QString CU = QStringLiteral("CU");
const QString CU7009 = QStringLiteral("CU7009");

}  // namespace

void LoadBenchSections(const TSettingsFile& file, TBenchSettingsHolder& bench) {
  TBenchFormSettings settings = bench.BenchFormSettings();
  settings.ComSpinEdit = file.ReadInteger(CU6804, QStringLiteral("ComPort"), 1);
  settings.CUDebugCheckBox = file.ReadBool(CU6804, QStringLiteral("Debug"), false);
  settings.WorkMode = file.ReadInteger(CUManage, QStringLiteral("WorkMode"), 1);
  settings.TestMaskText = file.ReadString(CUManage, QStringLiteral("StrMaskOp"), QString());
  bench.SetBenchFormSettings(settings);

  // The form keeps the type within -1..3; -1 is nothing chosen, which no bench device answers to.
  bench.ChooseBenchType(file.ReadInteger(CUManage, QStringLiteral("TypeCU"), 0));
  bench.ChooseBenchType(file.ReadInteger(CU, QStringLiteral("NameID"), bench.BenchType()));

  // Read after the choice: the form's handling of a choice may have changed its values.
  settings = bench.BenchFormSettings();
  settings.CUNumber = file.ReadString(CU, QStringLiteral("SerNum"), settings.CUNumber);
  settings.CertNumber = file.ReadString(CU, QStringLiteral("CertNum"), settings.CertNumber);
  settings.BeginCertDate = file.ReadDate(CU, QStringLiteral("BeginCertDate"), settings.BeginCertDate);
  settings.EndCertDate = file.ReadDate(CU, QStringLiteral("EndCertDate"), settings.EndCertDate);
  bench.SetBenchFormSettings(settings);
}

void LoadNoBenchFlag(TBenchSettingsHolder& bench) {
  bench.SetNoBench(bench.BenchType() == TBenchSettingsHolder::NoBenchType);
}

void LoadCU7009Section(const TSettingsFile& file, TBenchSettingsHolder& bench, TAllChannelsZovSc* channels) {
  TBenchFormSettings settings = bench.BenchFormSettings();
  settings.ComSpinEdit = file.ReadInteger(CU7009, QStringLiteral("ComPortCU7006"), 1);
  settings.ComCU7008 = file.ReadInteger(CU7009, QStringLiteral("ComPortCU7008"), 1);
  settings.FSpeedCh_CU7006 = file.ReadInteger(CU7009, QStringLiteral("ComSpeedCU7006"), 0);
  settings.FSpeedCh_CU7008 = file.ReadInteger(CU7009, QStringLiteral("ComSpeedCU7008"), 0);
  settings.FNewCU7006 = file.ReadBool(CU7009, QStringLiteral("NewCU7006"), false);
  bench.SetBenchFormSettings(settings);
  // -1 (nothing chosen) becomes a type that selects no device: anything that needs one refuses.
  if (channels != nullptr) channels->SelectBenchDevice(static_cast<unsigned>(bench.BenchType()));
}

void SaveBenchSections(TSettingsFile& file, TBenchSettingsHolder& bench) {
  const TBenchFormSettings settings = bench.BenchFormSettings();
  file.WriteBool(CU6804, QStringLiteral("Debug"), settings.CUDebugCheckBox);
  file.WriteInteger(CU6804, QStringLiteral("ComPort"), settings.ComSpinEdit);

  file.WriteInteger(CUManage, QStringLiteral("TypeCU"), bench.BenchType());
  file.WriteInteger(CUManage, QStringLiteral("WorkMode"), settings.WorkMode);
  file.WriteString(CUManage, QStringLiteral("StrMaskOp"), bench.BuildTestMaskText());

  file.WriteInteger(CU7009, QStringLiteral("ComPortCU7006"), settings.ComSpinEdit);
  file.WriteInteger(CU7009, QStringLiteral("ComPortCU7008"), settings.ComCU7008);
  file.WriteInteger(CU7009, QStringLiteral("ComSpeedCU7006"), settings.FSpeedCh_CU7006);
  file.WriteInteger(CU7009, QStringLiteral("ComSpeedCU7008"), settings.FSpeedCh_CU7008);
  file.WriteBool(CU7009, QStringLiteral("NewCU7006"), settings.FNewCU7006);
}

void SaveCUSection(TSettingsFile& file, const TBenchSettingsHolder& bench) {
  const TBenchFormSettings settings = bench.BenchFormSettings();
  file.WriteInteger(CU, QStringLiteral("NameID"), bench.BenchType());
  file.WriteString(CU, QStringLiteral("SerNum"), settings.CUNumber);
  file.WriteString(CU, QStringLiteral("CertNum"), settings.CertNumber);
  file.WriteDate(CU, QStringLiteral("BeginCertDate"), settings.BeginCertDate);
  file.WriteDate(CU, QStringLiteral("EndCertDate"), settings.EndCertDate);
}

void ReadBenchSettings(TSettingsReadStep step, const TSettingsFile& file, TBenchSettingsHolder& bench,
                       TAllChannelsZovSc* channels) {
  switch (step) {
    case TSettingsReadStep::BenchSections:
      LoadBenchSections(file, bench);
      break;
    case TSettingsReadStep::NoBenchFlag:
      LoadNoBenchFlag(bench);
      break;
    case TSettingsReadStep::CU7009AndBenchDevice:
      LoadCU7009Section(file, bench, channels);
      break;
    case TSettingsReadStep::VklReport:
      break;
  }
}

void WriteBenchSettings(TSettingsWriteStep step, TSettingsFile& file, TBenchSettingsHolder& bench) {
  switch (step) {
    case TSettingsWriteStep::BenchSections:
      SaveBenchSections(file, bench);
      break;
    case TSettingsWriteStep::BenchCU:
      SaveCUSection(file, bench);
      break;
    case TSettingsWriteStep::VklReport:
      break;
  }
}
