#pragma once
// Records of the main window that the settings file fills: result folders per meter family,
// firmware-load parameters of the bench, the update server, the group-operation files and the
// execution-code table's file. All of them are empty or zero until the settings are loaded.

#include <QString>
#include <cstdint>

class TSettingsExchange;

/// Folders of the calibration and verification protocols per meter family (0 Q48, 1 Q56, 2 Q64,
/// 3 QRVN, 7 Q92).
struct TCtlgMass {
  QString CtlgSaveNastrQ48;
  QString CtlgSavePoverQ48;
  QString CtlgSaveNastrQ56;
  QString CtlgSavePoverQ56;
  QString CtlgSaveNastrQ64;
  QString CtlgSavePoverQ64;
  QString CtlgSaveNastrQ92;
  QString CtlgSavePoverQRVN;
  QString CtlgSaveNastrQRVN;
  QString CtlgSavePoverQ92;

  /// Keys of section "MainPar", verification folders first as they are written.
  void Exchange(TSettingsExchange& file);
};

/// Firmware of the bench's firmware change per family (0, 1, 2, 7), block sizes in bytes and the
/// pause after each successful change (section "LdSchPrm").
struct TLoadSchPOPrm {
  QString TripQ48;
  QString TripQ56;
  QString TripQ64;
  QString TripQ92;
  std::int32_t BlokSizQ48 = 0;
  std::int32_t BlokSizQ56 = 0;
  std::int32_t BlokSizQ64 = 0;
  std::int32_t BlokSizQ92 = 0;
  /// ms.
  std::int32_t Delay = 0;

  void Exchange(TSettingsExchange& file);
};

/// The update server and its proxy (section "InterConnectParam").
struct TIntConnect {
  bool Enbl = false;
  QString SrvLog;
  QString SrvPswd;
  QString SrvHost;
  /// "NAN" stands for no proxy in the three proxy texts.
  QString ProxHost;
  QString ProxLog;
  QString ProxPswd;
  std::int32_t Proxport = 0;
  QString SrvCtlg;

  void Exchange(TSettingsExchange& file);
};

/// A firmware file of the group operations and its transfer block size.
struct TSaveLoadPOParametr {
  QString FileName;
  std::uint16_t LenSeg = 0;
};

/// The group operations' protocol folder and firmware files (section "GroupOperParam").
struct TGroupOper {
  QString DefaultFileLog;
  TSaveLoadPOParametr LoadPOParametrGSM;
  TSaveLoadPOParametr LoadPOParametr;

  void Exchange(TSettingsExchange& file);
};

/// The execution-code table's file, relative to the program folder (section "BaseImplementation").
struct TBaseImplementation {
  QString BaseImplementation_Q92_FileName;

  void Exchange(TSettingsExchange& file);
};
