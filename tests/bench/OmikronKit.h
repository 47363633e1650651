#pragma once
// The OMICRON driver against the simulated engine library, loaded by its absolute path as the
// program loads a real one. The kit keeps a reference of its own to the simulator, so that its
// state (and the record of the calls) lives across the driver's Release, and drives the simulator
// through its control entry point.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>

#include "bench/Omikron.h"
#include "platform/CmEngine.h"
#include "platform/Win1251.h"
#include "support/TestEnvironment.h"

namespace omikrontest {

inline const QString SimulatorPath = QStringLiteral(ZOV_CMC_SIMULATOR);
inline const QString NoDebugSimulatorPath = QStringLiteral(ZOV_CMC_SIMULATOR_NODEBUG);
/// The build that misbehaves when told: raises from CMExec, answers a forced result.
inline const QString FaultySimulatorPath = QStringLiteral(ZOV_CMC_SIMULATOR_FAULTY);

/// True while the process holds the library at `path` (whoever opened it).
inline bool IsLoaded(const QString& path) {
  void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

/// The control entry point of one simulator build.
class TSimulatorControl {
 public:
  explicit TSimulatorControl(const QString& path, int mode = RTLD_NOW | RTLD_LOCAL)
      : handle_(dlopen(QFile::encodeName(path).constData(), mode)) {
    if (handle_) control_ = reinterpret_cast<Control>(dlsym(handle_, "ZovCmcControl"));
  }
  ~TSimulatorControl() {
    if (handle_) dlclose(handle_);
  }
  TSimulatorControl(const TSimulatorControl&) = delete;
  TSimulatorControl& operator=(const TSimulatorControl&) = delete;

  bool Usable() const { return control_ != nullptr; }
  /// Runs a control line; the test fails when the simulator does not know it.
  std::string operator()(const std::string& line) {
    if (!control_) {
      ADD_FAILURE() << "no simulator";
      return {};
    }
    // The entry cuts a long answer (a whole run's record) to the room given: an answer that fills it
    // is asked again with more room. Only the queries answer, and asking one again changes nothing.
    // The room starts small: a run's clock tells the simulator every move of its own ("advance"),
    // tens of thousands of lines a run, and a room of 64 KiB cleared for each cost more than the
    // line itself.
    for (std::size_t room = 4096;; room *= 4) {
      std::string answer(room, '\0');
      EXPECT_EQ(control_(line.c_str(), answer.data(), static_cast<std::int32_t>(answer.size())), 1) << line;
      answer.resize(answer.find('\0'));
      if (answer.size() + 1 < room || room >= (std::size_t(1) << 28)) return answer;
    }
  }
  /// The engine calls since the last clear, one per entry.
  QStringList Record() {
    QStringList calls = QString::fromStdString((*this)("record?")).split(u'\n');
    calls.removeAll(QString());
    return calls;
  }

 private:
  using Control = std::int32_t (*)(const char*, char*, std::int32_t);
  void* handle_ = nullptr;
  Control control_ = nullptr;
};

/// The commands the test set got since the last clear of the simulator's record, as sent: the text
/// argument of each "CMExec(engine,device,command,size)" call, decoded from Windows-1251.
inline QStringList SentCommands(TSimulatorControl& sim) {
  QStringList commands;
  const QStringList calls = DecodeWin1251(QByteArray::fromStdString(sim("record?"))).split(u'\n');
  for (const QString& call : calls) {
    if (!call.startsWith(QStringLiteral("CMExec("))) continue;
    // The command itself may hold commas: it lies between the second and the last.
    const qsizetype first = call.indexOf(u',');
    const qsizetype second = call.indexOf(u',', first + 1);
    const qsizetype last = call.lastIndexOf(u',');
    commands << call.mid(second + 1, last - second - 1);
  }
  return commands;
}

/// A fresh program folder, the simulator (or another build of it) as the engine library, and a driver.
class OmikronFixture : public ::testing::Test {
 protected:
  explicit OmikronFixture(const QString& library = SimulatorPath) : library_(library), sim_(library) {}

  void SetUp() override {
    ASSERT_TRUE(sim_.Usable()) << library_.toStdString();
    sim_("reset");
    cmengine::SetLibraryPath(library_);
  }
  void TearDown() override {
    driver_.Release();
    cmengine::SetLibraryPath(QString());
  }

  /// Prepare and Activate, then a clean record.
  void Connect() {
    QString error;
    ASSERT_TRUE(driver_.Prepare(error));
    ASSERT_TRUE(driver_.Activate(error));
    sim_("record-clear");
  }

  /// Everything the driver logs wrote under the program folder's Log folder.
  QString DriverLogText() const {
    QString text;
    QDirIterator files(home_.File("Log"), {"Omikron*"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      QFile file(files.next());
      if (file.open(QIODevice::ReadOnly)) text += QString::fromUtf8(file.readAll());
    }
    return text;
  }

  zovtest::TFreshHome home_;
  QString library_;
  TSimulatorControl sim_;
  TOmikron driver_;
};

}  // namespace omikrontest
