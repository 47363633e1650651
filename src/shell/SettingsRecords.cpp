#include "shell/SettingsRecords.h"

#include "shell/SettingsExchange.h"
#include "shell/SettingsFile.h"

namespace {

const QString LdSchPrm = QStringLiteral("LdSchPrm");
const QString InterConnectParam = QStringLiteral("InterConnectParam");
const QString GroupOperParam = QStringLiteral("GroupOperParam");

}  // namespace

void TCtlgMass::Exchange(TSettingsExchange& file) {
  file.Text(TSettingsFile::MainParSection, QStringLiteral("CtlgSavePoverQ48"), CtlgSavePoverQ48);
  file.Text(TSettingsFile::MainParSection, QStringLiteral("CtlgSavePoverQ56"), CtlgSavePoverQ56);
  file.Text(TSettingsFile::MainParSection, QStringLiteral("CtlgSavePoverQ64"), CtlgSavePoverQ64);
  file.Text(TSettingsFile::MainParSection, QStringLiteral("CtlgSavePoverQRVN"), CtlgSavePoverQRVN);
  file.Text(TSettingsFile::MainParSection, QStringLiteral("CtlgSavePoverQ92"), CtlgSavePoverQ92);
  file.Text(TSettingsFile::MainParSection, QStringLiteral("CtlgSaveNastrQ48"), CtlgSaveNastrQ48);
  file.Text(TSettingsFile::MainParSection, QStringLiteral("CtlgSaveNastrQ56"), CtlgSaveNastrQ56);
  file.Text(TSettingsFile::MainParSection, QStringLiteral("CtlgSaveNastrQ64"), CtlgSaveNastrQ64);
  file.Text(TSettingsFile::MainParSection, QStringLiteral("CtlgSaveNastrQRVN"), CtlgSaveNastrQRVN);
  file.Text(TSettingsFile::MainParSection, QStringLiteral("CtlgSaveNastrQ92"), CtlgSaveNastrQ92);
}

void TLoadSchPOPrm::Exchange(TSettingsExchange& file) {
  file.Text(LdSchPrm, QStringLiteral("TripQ48"), TripQ48);
  file.Text(LdSchPrm, QStringLiteral("TripQ56"), TripQ56);
  file.Text(LdSchPrm, QStringLiteral("TripQ64"), TripQ64);
  file.Text(LdSchPrm, QStringLiteral("TripQ92"), TripQ92);
  file.Integer(LdSchPrm, QStringLiteral("BlokSizQ48"), BlokSizQ48, 0);
  file.Integer(LdSchPrm, QStringLiteral("BlokSizQ56"), BlokSizQ56, 0);
  file.Integer(LdSchPrm, QStringLiteral("BlokSizQ64"), BlokSizQ64, 0);
  file.Integer(LdSchPrm, QStringLiteral("BlokSizQ92"), BlokSizQ92, 0);
  file.Integer(LdSchPrm, QStringLiteral("Delay"), Delay, 0);
}

void TIntConnect::Exchange(TSettingsExchange& file) {
  file.Flag(InterConnectParam, QStringLiteral("Enbl"), Enbl, false);
  file.Text(InterConnectParam, QStringLiteral("SrvHost"), SrvHost);
  file.Text(InterConnectParam, QStringLiteral("SrvLog"), SrvLog);
  file.Text(InterConnectParam, QStringLiteral("SrvPswd"), SrvPswd);
  file.Text(InterConnectParam, QStringLiteral("ProxHost"), ProxHost);
  file.Text(InterConnectParam, QStringLiteral("ProxLog"), ProxLog);
  file.Text(InterConnectParam, QStringLiteral("ProxPswd"), ProxPswd);
  file.Integer(InterConnectParam, QStringLiteral("Proxport"), Proxport, 0);
  file.Text(InterConnectParam, QStringLiteral("SrvCtlg"), SrvCtlg);
}

void TGroupOper::Exchange(TSettingsExchange& file) {
  file.Text(GroupOperParam, QStringLiteral("DefaultFileLog"), DefaultFileLog);
  file.Text(GroupOperParam, QStringLiteral("LoadPOParametrGSMFileName"), LoadPOParametrGSM.FileName);
  file.Word(GroupOperParam, QStringLiteral("LoadPOParametrGSMLenSeg"), LoadPOParametrGSM.LenSeg, 0);
  file.Text(GroupOperParam, QStringLiteral("LoadPOParametrFileName"), LoadPOParametr.FileName);
  file.Word(GroupOperParam, QStringLiteral("LoadPOParametrLenSeg"), LoadPOParametr.LenSeg, 0);
}

void TBaseImplementation::Exchange(TSettingsExchange& file) {
  file.Text(QStringLiteral("BaseImplementation"), QStringLiteral("BaseImplementation_Q92_FileName"),
            BaseImplementation_Q92_FileName, QStringLiteral("\\Implementation\\implementation_Q92.csv"));
}
